// The header dump: the text it shows and saves, its caption.

#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Clipboard.h>
#include <platform/GuiError.h>
#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <testing/Element.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "HeaderDump.h"
#include "frmTagInfo.h"

namespace viewer {
namespace {

// Tests the header dump in three parts. HeaderDump::Text turns tag lines into the dump text. The
// frmTagInfo window shows that text and saves, copies or prints it from Ctrl keys, sent with shift
// state 2. HeaderDump::Print pages the text onto a printer surface, whose recorded log the tests
// compare. The window tests share one CT image parsed in SetUp. They point the settings, machine
// and home folders into a scratch folder, so the remembered save folder starts fresh in each test.
struct LineCase {
  const char* name;
  std::vector<std::string> lines;
  std::string text;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Every line ends in CR LF, so no lines give an empty string. A 3000-character line is cut to its
// first 1024 characters, and each NUL byte shows as an underscore: a, NUL, b, NUL gives "a_b_".
const LineCase kLines[] = {
    {"None", {}, ""},
    {"TwoLines", {"a", "b"}, "a\r\nb\r\n"},
    {"LongLineCut", {std::string(3000, 'x')}, std::string(1024, 'x') + "\r\n"},
    {"NulsShown", {std::string("a\0b\0", 4)}, "a_b_\r\n"},
};

class DumpLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(DumpLines, BecomeTheDumpText) { EXPECT_EQ(HeaderDump::Text(GetParam().lines), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(HeaderDump, DumpLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TagInfoTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform::Application::Ensure();
    // Saving remembers its folder per user: the user's and the machine's
    // settings, and the home folder, are the test's own.
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("KAVRIN_MACHINE_REGISTRY", (dir / "machine").c_str(), 1);
    std::filesystem::create_directories(dir / "home");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    testing_fixtures::ImageSpec spec;
    spec.modality = "CT";
    auto bytes = testing_fixtures::EncodeImage(spec);
    ASSERT_EQ(image.AnalyzeDICOMBuffer(bytes.data(), bytes.size(), false, false), 0);
  }

  DCMclass image;
  platform::ScriptedResponder responder;
  platform::ResponderScope responderScope{responder};
  testing_fixtures::ScratchDir dir{"dump"};
};

TEST_F(TagInfoTest, ShowsEveryElementAndCountsThemInTheCaption) {
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(image);
  std::vector<std::string> lines;
  const int32_t count = image.GetTagsInfo(lines);
  ASSERT_GT(count, 5);
  // The returned count, not the vector's size, decides how many lines the window shows, so the
  // vector is cut or padded to it.
  lines.resize(static_cast<size_t>(count));
  EXPECT_EQ(dump.DumpText(), HeaderDump::Text(lines));
  // The box shows the lines; it keeps its own line ends.
  std::string shown = dump.DumpText();
  std::erase(shown, '\r');
  EXPECT_EQ(dump.txtTaginfo.Text(), shown);
  // The tag count sits between "<" and " >": 12 tags would give "DICOM header dump<12 >".
  EXPECT_EQ(dump.Caption(), "DICOM header dump<" + std::to_string(image.GetTagCount()) + " >");
  EXPECT_NE(dump.DumpText().find("(0008,0060)"), std::string::npos);
}

TEST_F(TagInfoTest, EmptyObjectLeavesWindowAndCaptionAlone) {
  DCMclass empty;
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(empty);
  EXPECT_EQ(dump.txtTaginfo.Text(), "");
  EXPECT_EQ(dump.Caption(), "DICOM header dump");
}

TEST_F(TagInfoTest, CtrlSSavesTheTextWithOneMoreLineEnd) {
  const auto path = dir / "dump.txt";
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(image);
  responder.DriveModalForm([&dump](platform::Form&) {
    // Ctrl+S opens the save dialogue, answered from the path queued below, then Escape ends the
    // modal showing so Show returns.
    platform::Simulate::Key(dump.txtTaginfo, 'S', 2);
    platform::Simulate::Key(dump.txtTaginfo, platform::KeyEscape);
  });
  responder.AnswerFileDialog(path.string());
  dump.Show(platform::ShowMode::Modal);
  const std::string saved = ReadFile(path);
  // Saving adds one more CR LF, so a dump that already ends in one leaves the file ending in two.
  EXPECT_EQ(saved, dump.DumpText() + "\r\n");
  ASSERT_GE(saved.size(), 4U);
  EXPECT_EQ(saved.substr(saved.size() - 4), "\r\n\r\n");
  EXPECT_TRUE(responder.Errors().empty());
}

TEST_F(TagInfoTest, CtrlCCopiesTheWholeTextWhenNothingIsSelected) {
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(image);
  platform::Clipboard::SetText("before");
  dump.Show();
  // The whole text must replace "before" on the clipboard; carriage returns are dropped on both
  // sides so only the lines are compared.
  platform::Simulate::Key(dump.txtTaginfo, 'C', 2);
  std::string copied = platform::Clipboard::GetText();
  std::erase(copied, '\r');
  std::string shown = dump.DumpText();
  std::erase(shown, '\r');
  EXPECT_EQ(copied, shown);
  dump.Unload();
}

TEST_F(TagInfoTest, CancelledSaveWritesNothing) {
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(image);
  // A nullopt answer cancels the dialogue; afterwards the only regular files allowed under the
  // scratch folder are in the user's settings folder.
  responder.AnswerFileDialog(std::nullopt);
  dump.SaveDump();
  // Only the user's settings were read (which makes their file).
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
    if (entry.is_regular_file()) EXPECT_EQ(entry.path().parent_path(), dir / "config" / "kavrin") << entry.path();
}

// Where each save dialogue opened.
class FolderRecorder : public platform::ScriptedResponder {
 public:
  using ScriptedResponder::AnswerFileDialog;
  // Records the folder each dialogue opens in, then answers from the queued script; the
  // using-declaration keeps the base's queuing overload visible beside this override.
  std::optional<std::string> AnswerFileDialog(const platform::FileDialogRequest& request) override {
    folders.push_back(request.InitDir);
    return ScriptedResponder::AnswerFileDialog(request);
  }
  std::vector<std::string> folders;
};

// A dump is the user's file: the dialogue opens in his home the first time,
// then where he saved the last one, never in the temporary folder.
TEST_F(TagInfoTest, TheSaveStartsAtHomeThenInTheLastFolder) {
  const auto kept = dir / "dumps";
  std::filesystem::create_directories(kept);
  FolderRecorder recorder;
  platform::ResponderScope recording{recorder};
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(image);
  // The first save starts at home and saves into dumps; the second starts in dumps; once dumps is
  // deleted, the third must start at home again.
  recorder.AnswerFileDialog((kept / "first.txt").string());
  dump.SaveDump();
  recorder.AnswerFileDialog(std::nullopt);
  dump.SaveDump();
  std::filesystem::remove_all(kept);
  recorder.AnswerFileDialog(std::nullopt);
  dump.SaveDump();
  EXPECT_TRUE(recorder.Errors().empty());
  const std::string home = (dir / "home").string() + "/";
  EXPECT_EQ(recorder.folders, (std::vector<std::string>{home, kept.string() + "/", home}));
}


// A page of four lines: Arial 10 lines are 240 twips high on the recording printer.
TEST(HeaderDumpPrint, HeadingThenTheLinesPagedWhereTheyNoLongerFit) {
  // A page 1000 twips high has rows at 0, 240, 480 and 720. The heading, l1 and l2 take three of
  // them and the blank line writes no text. l4, at 960, would overrun, so it opens page 2 at 0.
  platform::RecordingSurface printer(11520, 1000);
  printer.Print("left over");  // an unfinished document is thrown away first
  HeaderDump::Print(printer, "KOWALSKI^JAN", "l1\r\nl2\r\n\r\nl4\r\nl5\r\n");
  EXPECT_EQ(printer.LogText(),
            "Page 1\n"
            "Text 0,0 \"left over\" Arial 10 #000000\n"
            "KillDoc\n"
            "Page 1\n"
            "Text 0,0 \"<KOWALSKI^JAN>\" Arial 10 #000000\n"
            "Text 0,240 \"l1\" Arial 10 #000000\n"
            "Text 0,480 \"l2\" Arial 10 #000000\n"
            "Page 2\n"
            "Text 0,0 \"l4\" Arial 10 #000000\n"
            "Text 0,240 \"l5\" Arial 10 #000000\n"
            "EndDoc");
}

class RefusingPrinter : public platform::RecordingSurface {
 public:
  void EndDoc() override { throw platform::GuiError(platform::GuiError::PrinterError, "refused"); }
};

TEST_F(TagInfoTest, CtrlPPrintsAndAFailingPrinterLeavesNoDocument) {
  RefusingPrinter printer;
  // Print must let the GuiError through, and its last call on the surface must be KillDoc, so the
  // refused document is abandoned.
  EXPECT_THROW(HeaderDump::Print(printer, "X", "a\r\n"), platform::GuiError);
  EXPECT_EQ(printer.Log().back(), "KillDoc");

  // One printer, Dump, whose factory builds a recording surface, so the Ctrl+P output can be read
  // from CurrentPrinter's log; the empty catalogue at the end removes it for later tests.
  platform::SetPrinterCatalogue({{"Dump"}, "Dump", [](const std::string& name) {
                                   return std::make_unique<platform::RecordingSurface>(11520, 15120, 12240, 15840,
                                                                                       name);
                                 }});
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(image);
  dump.Show();
  platform::Simulate::Key(dump.txtTaginfo, 'P', 2);
  const auto& log = dynamic_cast<platform::RecordingSurface&>(platform::CurrentPrinter()).Log();
  ASSERT_GE(log.size(), 3u);
  // log[0] starts the page; the first text is the patient's name in angle brackets at the top
  // left.
  EXPECT_EQ(log[1], "Text 0,0 \"<" + image.GetPatName() + ">\" Arial 10 #000000");
  EXPECT_EQ(log.back(), "EndDoc");
  dump.Unload();
  platform::SetPrinterCatalogue({});
}

}  // namespace
}  // namespace viewer
