// Saving pictures and videos from the image window as its user does: the
// button or the keys, the save dialogue answered with a typed name, then
// the files read back.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <testing/ImageWriter.h>

#include <platform/Events.h>
#include <platform/Picture.h>
#include <platform/ScriptedResponder.h>

#include "AppInfo.h"
#include "Config.h"
#include "Utils.h"
#include "DCMclass.h"
#include <platform/KeyCode.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "ImagePath.h"
#include "PictureNames.h"
#include "OutputWindowFixture.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::OutputWindow;

// Reads at most the first four bytes and names the format by its signature: "BM" for a bitmap,
// bytes FF D8 for JPEG, "RIFF" for the video container. The buffer starts zeroed, so a missing or
// shorter file gives "?".
std::string Magic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char b[4] = {};
  in.read(b, 4);
  if (b[0] == 'B' && b[1] == 'M') return "BMP";
  if (static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8) return "JPEG";
  if (std::string(b, 4) == "RIFF") return "RIFF";
  return "?";
}

// Nearly white pixels in a band of the top sixth, from x0 to x1 (fractions of
// the width), where the CT shows air and the data texts stand.
int WhiteAtTop(const platform::Picture& picture, double x0, double x1) {
  // Width and Height come from the picture's own description, so the scan adapts to whatever size
  // was saved.
  const auto info = picture.GetObject();
  int white = 0;
  // Only the top sixth is scanned. For a height of 512 that is rows 0 to 84, since 512 / 6
  // truncates to 85.
  for (int y = 0; y < info.Height / 6; ++y)
    for (int x = static_cast<int>(info.Width * x0); x < static_cast<int>(info.Width * x1); ++x) {
      // The top byte is masked off, so only the three colour bytes count. A pixel counts as nearly
      // white only when each of them is above 200.
      const uint32_t c = picture.PixelAt(x, y) & 0xFFFFFF;
      if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200) ++white;
    }
  return white;
}

// One save of a single picture. `typed` is what the user enters in the dialogue, `written` is the
// one file expected in the output folder, and `magic` is what Magic must report for it.
struct ImageCase {
  const char* name;
  bool jpegChosen;
  const char* typed;
  const char* written;
  const char* magic;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

// The chosen type wins over any extension the user types, whatever its case. For example,
// "scan.JPG" with BMP chosen becomes "scan.bmp", not a JPEG.
const ImageCase kImages[] = {
    {"BmpChosen", false, "scan", "scan.bmp", "BMP"},
    {"JpegChosen", true, "scan", "scan.jpg", "JPEG"},
    {"JpegChosenOverBmpName", true, "scan.bmp", "scan.jpg", "JPEG"},
    {"BmpChosenOverJpgName", false, "scan.JPG", "scan.bmp", "BMP"},
};

// Runs each ImageCase on the image-window fixture, with its responder, output folder and window.
class SaveImage : public OutputWindow, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(SaveImage, WritesTheChosenTypeAtTheExportWidthWithTheTextsBurntIn) {
  // The chosen type must be set before the click, because the save reads it when it builds the
  // file name.
  const auto& c = GetParam();
  Config::SetAddJPEGorBMP(c.jpegChosen);
  responder.AnswerFileDialog(Out(c.typed));
  output.plcSaveBMPImage->OnClick();
  // gtest builds the streamed message only when the assertion fails, so front() is read only when
  // an error exists.
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  // The file dialogue is the only question. A second entry would be a failure message.
  ASSERT_EQ(responder.Asked().size(), 1u) << "no failure was told";

  // Exactly one file, with the extension of the chosen type and not the typed one.
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{c.written});
  const std::string file = Out(c.written);
  EXPECT_EQ(Magic(file), c.magic);
  const platform::Picture saved = platform::Picture::Load(file);
  ASSERT_FALSE(saved.IsEmpty());
  // The saved width is the configured export width, not the size of the pane on screen.
  EXPECT_EQ(saved.GetObject().Width, Config::BMPPrintMatrix());
  // Kept as the baseline that the save without texts is measured against below.
  const int withTexts = WhiteAtTop(saved, 0, 0.25);
  EXPECT_GT(withTexts, 50) << "the data texts are burnt in";
  // The right-hand texts end at the right edge, whole: most of them stand
  // left of the last 30 pixels.
  EXPECT_GT(WhiteAtTop(saved, 0.75, 0.975), 4 * WhiteAtTop(saved, 0.975, 1.0)) << "texts at the right edge are whole";

  // Without data texts the corner stays dark.
  window.mnuOFFData.SetChecked(true);
  // A second save in the same test, after the data texts are switched off.
  responder.AnswerFileDialog(Out("plain"));
  output.plcSaveBMPImage->OnClick();
  // The extension follows the same chosen type as the first save.
  const std::string plain = Out(std::string("plain") + (c.jpegChosen ? ".jpg" : ".bmp"));
  const platform::Picture bare = platform::Picture::Load(plain);
  ASSERT_FALSE(bare.IsEmpty());
  // Fewer than a quarter of the white pixels seen with texts. Some air may still be light, so zero
  // is not required.
  EXPECT_LT(WhiteAtTop(bare, 0, 0.25), withTexts / 4);
}

// The name generator makes each instance's test name the case's name.
INSTANTIATE_TEST_SUITE_P(Types, SaveImage, ::testing::ValuesIn(kImages),
                         [](const auto& info) { return std::string(info.param.name); });

// Where each save dialogue opened.
class FolderRecorder : public platform::ScriptedResponder {
 public:
  using ScriptedResponder::AnswerFileDialog;
  // Records the folder each dialogue opens in, then defers to the base class so the queued answers
  // are still used in order.
  std::optional<std::string> AnswerFileDialog(const platform::FileDialogRequest& request) override {
    folders.push_back(request.InitDir);
    return ScriptedResponder::AnswerFileDialog(request);
  }
  std::vector<std::string> folders;
};

// The user's pictures never start among the viewer's internal files: the
// temporary folder (the default folder of pictures) gives way to his home,
// and his last folder is taken while it exists.
TEST_F(OutputWindow, SaveDialoguesStartInTheUsersLastFolderOrHomeNeverInTheTemporaryFolder) {
  const fs::path home = env.root / "home";
  fs::create_directories(home);
  // The old HOME is kept, or "" when none was set, so it can be restored once the dialogues are
  // done.
  const std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", home.c_str(), 1);
  FolderRecorder recorder;
  platform::ResponderScope recording{recorder};
  // Precondition: the pictures folder defaults to somewhere inside the temporary folder, so the
  // first dialogue has to turn away from it.
  ASSERT_TRUE(Config::BMPImagesPath().starts_with(Config::TempDir())) << "no folder of pictures is configured";

  // The first save writes into `out`, which becomes the user's last folder.
  recorder.AnswerFileDialog(Out("first"));
  output.plcSaveBMPImage->OnClick();
  // A cancelled answer: only the folder the dialogue opened in matters here.
  recorder.AnswerFileDialog(std::nullopt);
  output.plcSaveSeries->OnMouseUp(1, 0, 0, 0);
  // A last folder in the temporary folder, as earlier versions kept it.
  Utils::SaveUserSetting("View", "BMPPath", Config::TempDir(), AppInfo::ExeName());
  // Here the stored last folder points into the temporary folder, so the third dialogue must fall
  // back to home again.
  recorder.AnswerFileDialog(std::nullopt);
  output.plcSaveBMPImage->OnClick();
  ::setenv("HOME", oldHome.c_str(), 1);

  ASSERT_TRUE(recorder.Errors().empty()) << recorder.Errors().front();
  // The three start folders, in order: home (the temporary default is rejected), `out` (the folder
  // of the first save), and home again (the stored temporary folder is rejected). Each has a
  // trailing slash.
  EXPECT_EQ(recorder.folders, (std::vector<std::string>{home.string() + "/", out.string() + "/", home.string() + "/"}));
  // Either extension passes, since this test leaves the picture type as configured.
  EXPECT_TRUE(fs::exists(Out("first.bmp")) || fs::exists(Out("first.jpg")));
}

TEST_F(OutputWindow, KeysAndButtonsOpenTheSaveDialogueTheHelpAndTheDescription) {
  // Two cancels are queued, one for each of the two key presses below.
  responder.AnswerFileDialog(std::nullopt);
  responder.AnswerFileDialog(std::nullopt);
  int key = 'S';
  // The key is passed by reference and a handled key may be zeroed, so it is reset to 'S' before
  // each press.
  window.OnKeyDown(key, platform::CtrlKey);
  key = 'S';
  window.OnKeyDown(key, platform::CtrlKey | platform::ShiftKey);
  // Both Ctrl+S and Ctrl+Shift+S open a dialogue. Cancelling them must write nothing.
  ASSERT_EQ(responder.Asked().size(), 2u);
  EXPECT_EQ(responder.Asked()[0].What, platform::ScriptedResponder::Kind::FileDialog);
  EXPECT_TRUE(FilesIn(out).empty()) << "a cancelled dialogue writes nothing";

  key = platform::KeyF1;
  window.OnKeyDown(key, 0);
  // `opened` collects the pages the program opens. Without Viewer.htm in the program folder, F1
  // opens nothing.
  EXPECT_TRUE(opened.empty()) << "no help page in the program folder: nothing opens";
  std::ofstream(env.Program() + "Viewer.htm") << "<html></html>";
  key = platform::KeyF1;
  window.OnKeyDown(key, 0);
  output.mnuOpis->PerformClick();
  // F1 and the mnuOpis menu item both open the same help page once it exists.
  EXPECT_EQ(opened, (std::vector<std::string>{env.Program() + "Viewer.htm", env.Program() + "Viewer.htm"}));
  EXPECT_FALSE(window.mnuHelp.Visible());

  // The study's description page, by Ctrl+O, the menu and the button.
  auto& state = window.State();
  // CurrentStudy counts from 1, so the index into Studies is one less.
  const std::string id = state.Studies[static_cast<size_t>(state.CWindowing().CurrentStudy() - 1)]->DStudy()->PatientID;
  ASSERT_FALSE(id.empty());
  const fs::path medium = env.root / "medium";
  fs::create_directories(medium);
  std::ofstream(medium / (id + ".html")) << "<html></html>";
  // MainPath points at the folder that holds the page named by the patient ID. The trailing slash
  // matters because file names are appended to it directly.
  state.MainPath = medium.string() + "/";
  opened.clear();
  key = 'O';
  window.OnKeyDown(key, platform::CtrlKey);
  // Ctrl+O is consumed: the handler clears the key it was passed.
  EXPECT_EQ(key, 0) << "the key goes no further";
  output.mnuDispDescr->PerformClick();
  output.plcShowOpis->OnMouseDown(1, 0, 0, 0);
  // The right-button press adds no page, because that button goes to the comment editor (see the
  // next test). That is why three pages are expected from Ctrl+O, the menu and the left button.
  output.plcShowOpis->OnMouseDown(2, 0, 0, 0);
  ASSERT_EQ(opened.size(), 3u);
  for (const auto& page : opened) EXPECT_EQ(fs::path(page).filename().string(), id + ".html");
}

TEST_F(OutputWindow, DescriptionButtonRightButtonOpensTheCommentEditor) {
  int comments = 0;
  output.OnImageComment = [&comments] { ++comments; };
  // Button 2 is the right button. It fires the comment handler twice, and button 4 fires it not at
  // all.
  for (int button : {2, 4, 2}) output.plcShowOpis->OnMouseDown(button, 0, 0, 0);
  EXPECT_EQ(comments, 2);
  // Opening the comment editor asks the user nothing.
  EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(OutputWindow, AFailedWriteIsToldAndLeavesNoFile) {
  Config::SetAddJPEGorBMP(false);
  // The typed path names a folder that does not exist, so the write must fail.
  responder.AnswerFileDialog(Out("missing-folder/scan"));
  // The failure message is expected and acknowledged with Ok.
  responder.AnswerMessageBox(platform::Ok);
  output.plcSaveBMPImage->OnClick();
  ASSERT_EQ(responder.Asked().size(), 2u);
  EXPECT_EQ(responder.Asked()[1].What, platform::ScriptedResponder::Kind::MessageBox);
  // The message names the full file, with the extension the chosen BMP type added.
  EXPECT_NE(responder.Asked()[1].Prompt.find("scan.bmp"), std::string::npos);
  // The failed save does not create the missing folder.
  EXPECT_FALSE(fs::exists(Out("missing-folder")));
}

// A save the folder or file does not allow is told in the user's words,
// whichever road the save takes, and writes nothing. The folder's or
// file's own mark counts, as for the medium's files, whoever runs the
// program.
enum class Road { Image, Series, Video };

// One refused save. `written` is nullptr for a series, whose first file name the test builds from
// the window's counters. A nullptr `title` skips the title check.
struct RefusedCase {
  const char* name;
  Road road;
  bool jpeg;
  const char* typed;    // below the saving folder
  const char* written;  // the file the message names, below the saving folder
  const char* reason;
  const char* title;  // nullptr: the saving's own title
};

const RefusedCase kRefused[] = {
    {"ImageIntoReadOnlyFolder", Road::Image, false, "ro/scan", "ro/scan.bmp",
     "Folder jest tylko do odczytu (nośnik chroniony przed zapisem).", nullptr},
    {"JpegIntoReadOnlyFolder", Road::Image, true, "ro/scan", "ro/scan.jpg",
     "Folder jest tylko do odczytu (nośnik chroniony przed zapisem).", nullptr},
    {"ImageIntoMissingFolder", Road::Image, false, "missing/scan", "missing/scan.bmp", "Folder nie istnieje.", nullptr},
    {"ImageOverAReadOnlyFile", Road::Image, false, "locked", "locked.bmp", "Plik jest tylko do odczytu.", nullptr},
    {"SeriesIntoReadOnlyFolder", Road::Series, false, "ro/scan", nullptr,
     "Folder jest tylko do odczytu (nośnik chroniony przed zapisem).", nullptr},
    {"VideoIntoReadOnlyFolder", Road::Video, false, "ro/film", "ro/film.avi",
     "Folder jest tylko do odczytu (nośnik chroniony przed zapisem).", "SaveSeries"},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedSave : public OutputWindow, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  // Gives the read-only folder and file back their owner permissions so the fixture can remove
  // them. The error_code overloads keep a missing path from throwing.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(out / "ro", fs::perms::owner_all, ec);
    fs::permissions(out / "locked.bmp", fs::perms::owner_read | fs::perms::owner_write, ec);
  }
};

TEST_P(RefusedSave, IsToldInPolishAndWritesNothing) {
  const RefusedCase& c = GetParam();
  fs::create_directories(out / "ro");
  // Read and enter only: the folder can be listed but nothing can be written into it.
  fs::permissions(out / "ro", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  // The locked file holds "kept" so the test can prove it was not overwritten.
  std::ofstream(Out("locked.bmp")) << "kept";
  fs::permissions(out / "locked.bmp", fs::perms::owner_read, fs::perm_options::replace);
  // The listing before the save, so the test can show that nothing was added.
  const auto before = FilesIn(out);
  Config::SetAddJPEGorBMP(c.jpeg);
  responder.AnswerFileDialog(Out(c.typed));
  responder.AnswerMessageBox(platform::Ok);
  // Series and Video share one control: the left button saves the series as pictures, the right
  // button as one video.
  switch (c.road) {
    case Road::Image:
      output.plcSaveBMPImage->OnClick();
      break;
    case Road::Series:
      output.plcSaveSeries->OnMouseUp(1, 0, 0, 0);
      break;
    case Road::Video:
      output.plcSaveSeries->OnMouseUp(2, 0, 0, 0);
      break;
  }
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  // One dialogue plus exactly one message box, whichever road the save took.
  ASSERT_EQ(responder.Asked().size(), 2u) << "the refusal is told once";
  const auto& told = responder.Asked()[1];
  EXPECT_EQ(told.What, platform::ScriptedResponder::Kind::MessageBox);
  // For a series the message names the first picture: the typed stem, the study and series
  // counters through TwoDigits, and "_1.bmp".
  const std::string written =
      c.written != nullptr
          ? Out(c.written)
          : Out("ro/scan_" + PictureNames::TwoDigits(window.State().CWindowing().CurrentStudy()) + "_" +
                PictureNames::TwoDigits(window.State().CWindowing().CurrentSeries()) + "_1.bmp");
  // The file name stands on a line of its own in the prompt, and the Polish reason is the prompt's
  // last line.
  EXPECT_NE(told.Prompt.find("\n" + written + "\n"), std::string::npos) << told.Prompt;
  EXPECT_TRUE(told.Prompt.ends_with("\n" + std::string(c.reason))) << told.Prompt;
  if (c.title != nullptr) EXPECT_EQ(told.Title, c.title);
  EXPECT_EQ(FilesIn(out), before);
  EXPECT_TRUE(FilesIn(out / "ro").empty());
  std::string kept;
  // Reads back the first word of the locked file, which must still be its original content.
  std::ifstream(Out("locked.bmp")) >> kept;
  EXPECT_EQ(kept, "kept");
  EXPECT_TRUE(FilesIn(env.Temp(), "avi").empty()) << "no frame was rendered for nothing";
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusedSave, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The series the window currently shows, looked up through its state.
std::shared_ptr<clstDICOMSeries> ShownSeries(frmImageNew& window) {
  return window.State().LookupCurrentSeries();
}

TEST_F(OutputWindow, SeriesFilesAreNumberedPerImage) {
  Config::SetAddJPEGorBMP(false);
  // Counted before the save, because every image of the series must become one file.
  const int images = ShownSeries(window)->ImagesCount();
  responder.AnswerFileDialog(Out("scan.bmp"));
  const std::string caption = window.Caption();
  const bool dicomPrint = window.mnuDICOMPrint.Enabled();
  output.plcSaveSeries->OnMouseUp(1, 0, 0, 0);
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  ASSERT_EQ(responder.Asked().size(), 1u) << "no failure was told";

  const auto& tree = window.State().CWindowing();
  // The file name is the typed stem, the study and series counters, then the image's number
  // counting from 1.
  const std::string stem = "scan_" + PictureNames::TwoDigits(tree.CurrentStudy()) + "_" +
                           PictureNames::TwoDigits(tree.CurrentSeries()) + "_";
  std::vector<std::string> expected;
  for (int i = 1; i <= images; ++i) expected.push_back(stem + std::to_string(i) + ".bmp");
  // Sorted because the names sort as text, so "_10" comes before "_2". With 10 images the order is
  // 1, 10, 2, …, 9.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(out), expected);
  for (const auto& name : expected) EXPECT_EQ(Magic(Out(name)), "BMP") << name;
  // The caption, enabled state and DICOM print item are read before the save, and compared after
  // it, to show that the save restored them.
  EXPECT_EQ(window.Caption(), caption);
  EXPECT_TRUE(window.Enabled());
  EXPECT_EQ(window.mnuDICOMPrint.Enabled(), dicomPrint) << "the keys keep their meaning after the save";
  // After the series is saved, the window is back at its first image.
  EXPECT_EQ(window.State().lCurrImage, 1);
}

TEST_F(OutputWindow, EveryImageIsSavedWhateverTheDisplayFormat) {
  // The display format chosen by 3 must show at least four panes, as asserted below.
  window.Command8_Click(3);
  testing::SampleCt::Settle(window);
  ASSERT_GE(window.State().GetPanesCount(), 4);
  Config::SetAddJPEGorBMP(false);
  const int images = ShownSeries(window)->ImagesCount();
  responder.AnswerFileDialog(Out("grid"));
  output.plcSaveSeries->OnMouseUp(1, 0, 0, 0);
  // On failure, prints the last prompt, which would be a failure message.
  ASSERT_EQ(responder.Asked().size(), 1u) << responder.Asked().back().Prompt;
  // One file per image of the series, not one per pane.
  EXPECT_EQ(FilesIn(out).size(), static_cast<size_t>(images));
}

TEST_F(OutputWindow, TheRightButtonMakesOneVideoOfTheSeriesAndRemovesItsFrames) {
  const int images = ShownSeries(window)->ImagesCount();
  Config::SetAddJPEGorBMP(true);
  // Typed with ".avi", the name is kept as "film.avi".
  responder.AnswerFileDialog(Out("film.avi"));
  output.plcSaveSeries->OnMouseUp(2, 0, 0, 0);
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  ASSERT_EQ(responder.Asked().size(), 1u) << "no failure was told";
  // The video's dialogue does not switch the configured picture type.
  EXPECT_TRUE(Config::AddJPEGorBMP()) << "the video's dialogue leaves the picture type alone";
  // The video flag is cleared again once the video is written.
  EXPECT_FALSE(output.Saving().bSaveAsAvi);

  ASSERT_EQ(FilesIn(out), std::vector<std::string>{"film.avi"});
  const std::string video = Out("film.avi");
  ASSERT_EQ(Magic(video), "RIFF");
  std::ifstream in(video, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // avih: total frames at 16 and width at 32 bytes into its body.
  const auto avih = std::search(bytes.begin(), bytes.end(), std::begin("avih"), std::end("avih") - 1);
  ASSERT_NE(avih, bytes.end());
  auto u32 = [&](std::ptrdiff_t at) {
    const auto p = avih + 8 + at;
    // Reads a little-endian 32-bit value, least significant byte first.
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
  };
  EXPECT_EQ(u32(16), static_cast<uint32_t>(images));
  // The video frames use the configured video width.
  EXPECT_EQ(u32(32), static_cast<uint32_t>(Config::BMPAVIMatrix()));
  EXPECT_TRUE(FilesIn(env.Temp(), "avi").empty()) << "the frames' bitmaps are gone";
}

// Finds and shows an image of the disc that passes the test; false when there is none.
template <typename Test>
bool ShowImageWhere(ImageWindowAssembly& assembly, Test test) {
  // Settings are changed through the assembly's navigation, and results are read from its window.
  frmImageNew& window = assembly.Window();
  const int entries = assembly.Navigation().cmbPatients->ListCount();
  // Patients are tried from the last list entry backwards, and the first image that passes is left
  // shown.
  for (int e = entries - 1; e >= 0; --e) {
    assembly.Navigation().cmbPatients->SetListIndex(e);
    testing::SampleCt::Settle(window);
    for (int s = window.scrSeries.Min(); s <= window.scrSeries.Max(); ++s) {
      // Sets the series scrollbar only when it shows another value, then waits for the window to
      // settle before testing the first pane.
      if (window.scrSeries.Value() != s) window.scrSeries.SetValue(s);
      testing::SampleCt::Settle(window);
      if (test(window.State().PaneDCM(0))) return true;
    }
  }
  // Every patient and series has been tried without a match.
  return false;
}

TEST_F(OutputWindow, TheFramesOfAMultiFrameImageAreSavedEachWithItsOwnTexts) {
  ASSERT_TRUE(ShowImageWhere(assembly, [](DCMclass& image) { return image.GetFramesNo() > 1; }))
      << "the sample disc holds a multi-frame image";
  // The number of frames is read from the image found above, in the first pane.
  const int frames = window.State().PaneDCM(0).GetFramesNo();
  Config::SetAddJPEGorBMP(false);
  responder.AnswerFileDialog(Out("frames"));
  output.plcSaveSeries->OnMouseUp(1, 0, 0, 0);
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  const auto& tree = window.State().CWindowing();
  const std::string stem = "frames_" + PictureNames::TwoDigits(tree.CurrentStudy()) + "_" +
                           PictureNames::TwoDigits(tree.CurrentSeries()) + "_";
  // One file per frame.
  ASSERT_EQ(FilesIn(out).size(), static_cast<size_t>(frames));
  EXPECT_EQ(window.State().lCurrFrame, frames) << "the window stays at the last frame";

  // Each frame's file is the picture a save of that frame alone gives.
  for (int frame : {2, frames}) {
    window.scrFrames.SetValue(frame);
    testing::SampleCt::Settle(window);
    ASSERT_EQ(window.State().lCurrFrame, frame);
    // Single saves go to env.root, outside `out`, so they never add to the files counted there.
    const std::string single = (env.root / ("single" + std::to_string(frame))).string();
    responder.AnswerFileDialog(single);
    output.plcSaveBMPImage->OnClick();
    std::ifstream a(single + ".bmp", std::ios::binary), b(Out(stem + std::to_string(frame) + ".bmp"), std::ios::binary);
    const std::string bytesA((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string bytesB((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytesA.empty());
    EXPECT_TRUE(bytesA == bytesB) << "frame " << frame;
  }

  // With two panes the second shows the next frame, and saving it saves that frame.
  window.Command8_Click(1);
  testing::SampleCt::Settle(window);
  window.scrFrames.SetValue(1);
  testing::SampleCt::Settle(window);
  ASSERT_GE(window.State().GetPanesCount(), 2);
  // Pane indices start at 0, so this makes the second pane the active one that the save reads.
  window.State().iActivePane = 1;
  const std::string second = (env.root / "second").string();
  responder.AnswerFileDialog(second);
  output.plcSaveBMPImage->OnClick();
  std::ifstream a(second + ".bmp", std::ios::binary), b(Out(stem + "2.bmp"), std::ios::binary);
  const std::string bytesA((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  const std::string bytesB((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytesA.empty());
  // The save of the second pane must equal the series file for frame 2.
  EXPECT_TRUE(bytesA == bytesB) << "the second pane's frame";
}

TEST_F(OutputWindow, AColourImageIsSavedAsThePaneShowsIt) {
  ASSERT_TRUE(ShowImageWhere(assembly, [](DCMclass& image) {
    const std::string p = image.GetPhotometric();
    // Any photometric value other than the two monochrome ones counts as colour.
    return p != "MONOCHROME1" && p != "MONOCHROME2";
  })) << "the sample disc holds a colour image";
  // The picture as the first pane shows it, read before the save for comparing sizes.
  const auto shown = window.Picture1(0).Picture().GetObject();
  Config::SetAddJPEGorBMP(false);
  responder.AnswerFileDialog(Out("colour"));
  output.plcSaveBMPImage->OnClick();
  ASSERT_EQ(responder.Asked().size(), 1u) << "no failure was told";
  const platform::Picture saved = platform::Picture::Load(Out("colour.bmp"));
  ASSERT_FALSE(saved.IsEmpty());
  // A colour image is saved at the size of the pane, not at the export width.
  EXPECT_EQ(saved.GetObject().Width, shown.Width);
  EXPECT_EQ(saved.GetObject().Height, shown.Height);
}

// Lit pixels of one column over the middle third of the picture.
int LitInColumn(const platform::Picture& picture, int x) {
  const auto info = picture.GetObject();
  int lit = 0;
  // Counts the pixels in the middle third of the rows whose lowest byte is above 40. The
  // comparison's true adds 1.
  for (int y = info.Height / 3; y < 2 * info.Height / 3; ++y) lit += (picture.PixelAt(x, y) & 0xFF) > 40;
  return lit;
}

TEST_F(OutputWindow, TheGreyScaleBoxOfTheImageOptionsAddsTheGreyBar) {
  Config::SetAddJPEGorBMP(false);
  const std::string program = AppInfo::ExeName();
  Utils::GetUserSetting("View", "GrayScale", program, "");
  // First unticked, then ticked. Each save is named after the value it used.
  for (const char* ticked : {"False", "True"}) {
    Utils::SaveUserSetting("View", "GrayScale", ticked, program);
    responder.AnswerFileDialog(Out(ticked));
    output.plcSaveBMPImage->OnClick();
  }
  const platform::Picture plain = platform::Picture::Load(Out("False.bmp"));
  const platform::Picture barred = platform::Picture::Load(Out("True.bmp"));
  ASSERT_FALSE(plain.IsEmpty());
  ASSERT_FALSE(barred.IsEmpty());
  // A column 14 pixels in from the right edge: air in the plain picture, grey bar in the barred
  // one.
  const int x = barred.GetObject().Width - 14;
  EXPECT_EQ(LitInColumn(plain, x), 0) << "air at the right edge";
  // The bar lights more than a quarter of the picture's height in that column.
  EXPECT_GT(LitInColumn(barred, x), barred.GetObject().Height / 4) << "the grey bar";
}

// The right-hand texts of a saved picture end inside it: nothing is drawn
// in its last columns, where a text placed by another font's width would run.
TEST_F(OutputWindow, SavedPictureKeepsTheRightHandTextsWhole) {
  Config::SetAddJPEGorBMP(false);
  responder.AnswerFileDialog(Out("prawa"));
  output.plcSaveBMPImage->OnClick();
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  const platform::Picture saved = platform::Picture::Load(Out("prawa.bmp"));
  ASSERT_FALSE(saved.IsEmpty());
  const int width = saved.GetObject().Width;
  // Texts must be present on the right half, or the empty-edge check below would prove nothing.
  ASSERT_GT(WhiteAtTop(saved, 0.5, 1.0), 50) << "the top right texts are burnt in";
  // The band starts at width - 4. For a width of 512, 1 - 4/512 times 512 gives 508, so columns
  // 508 to 511 must hold no white.
  EXPECT_EQ(WhiteAtTop(saved, 1.0 - 4.0 / width, 1.0), 0) << "nothing in the last four columns";
}

// "Wyświetl opis" and its separator show only once an image with a
// description is displayed, and the item then tells how many it holds.
TEST_F(OutputWindow, DescriptionItemShowsWithTheCountOfADescribedImage) {
  // Both items must exist before their visibility can be checked.
  ASSERT_TRUE(output.mnuDispDescr && output.mnusr1);
  EXPECT_FALSE(output.mnuDispDescr->Visible()) << "the sample CT has no description";
  EXPECT_FALSE(output.mnusr1->Visible());

  testing_fixtures::ImageSpec spec;
  spec.modality = "CT";
  spec.rows = 32;
  spec.columns = 32;
  // The test image is given one raw extra attribute. After it opens, the item shows with "(5)" in
  // its caption.
  spec.attributes.push_back(testing_fixtures::Bytes({0x0028, 0x0701}, {5, 0, 'A', 'B'}));
  const std::string file = Out("opisany.dcm");
  testing_fixtures::WriteImage(spec, file);
  responder.AnswerFileDialog(file);
  // Press and release on the read-image control open the dialogue, which the queued answer fills
  // with the written file.
  platform::Simulate::MouseDown(assembly.plcReadImg(), platform::LeftButton);
  platform::Simulate::MouseUp(assembly.plcReadImg(), platform::LeftButton);
  testing::SampleCt::Settle(window);
  EXPECT_TRUE(output.mnuDispDescr->Visible());
  EXPECT_TRUE(output.mnusr1->Visible());
  // rfind with position 0 works as a starts-with test on the caption.
  EXPECT_EQ(output.mnuDispDescr->Caption().rfind("Wyświetl opis", 0), 0U) << output.mnuDispDescr->Caption();
  EXPECT_NE(output.mnuDispDescr->Caption().find("(5)"), std::string::npos) << output.mnuDispDescr->Caption();
  EXPECT_TRUE(responder.Errors().empty());
}

// An image without a description shows the item when the medium holds the
// study's page: the patient ID with the file-name cleaner's characters and
// backslashes made "_", "_", the accession number (for an opened file its
// instance UID) and ".html". Choosing the item opens that page and no other.
struct PageProbeCase {
  const char* name;
  const char* patientId;
  std::vector<std::string> pages;  // relative to the opened file's folder
  const char* shown;               // the page the item is shown for, "" for none
  std::vector<std::string> opened;
};

void PrintTo(const PageProbeCase& c, std::ostream* os) { *os << c.name; }

// For "OtherStudyOfThePatientOpensWithoutItem" the item stays hidden, but the left button still
// opens the patient's other page. For ids starting "../" nothing opens.
const PageProbeCase kPageProbes[] = {
    {"AccessionKeepsItsDots", "AB12", {"AB12_1.2.3.4.html", "AB12_1.2.3.5.html"}, "AB12_1.2.3.4.html",
     {"AB12_1.2.3.4.html"}},
    {"ApostropheBecomesUnderscore", "O'Brien", {"O_Brien_1.2.3.4.html", "O''Brien_1.2.3.4.html"},
     "O_Brien_1.2.3.4.html", {"O_Brien_1.2.3.4.html"}},
    {"DoubledApostropheIsNotThePage", "O'Brien", {"O''Brien_1.2.3.4.html"}, "", {}},
    {"BlankSlashAndBackslashBecomeUnderscores", "A B/C\\D", {"A_B_C_D_1.2.3.4.html"}, "A_B_C_D_1.2.3.4.html",
     {"A_B_C_D_1.2.3.4.html"}},
    {"OtherStudyOfThePatientOpensWithoutItem", "AB12", {"AB12_2022.1.html"}, "", {"AB12_2022.1.html"}},
    {"IdLeadingOutOfTheMediumFindsNothing", "../AB12", {"../AB12_1.2.3.4.html", "../.._AB12.html"}, "", {}},
    {"NoPage", "AB12", {}, "", {}},
};

class DescriptionPageProbe : public OutputWindow, public ::testing::WithParamInterface<PageProbeCase> {};

TEST_P(DescriptionPageProbe, ShowsTheItemForThePageItsChoiceOpens) {
  const auto& c = GetParam();
  testing_fixtures::ImageSpec spec;
  spec.modality = "CT";
  spec.rows = 32;
  spec.columns = 32;
  spec.patientId = c.patientId;
  spec.sopInstanceUid = "1.2.3.4";
  // The opened file's folder stands in for the medium, inside the output folder.
  const fs::path folder = out / "medium";
  fs::create_directories(folder);
  const std::string file = (folder / "bez_opisu.dcm").string();
  testing_fixtures::WriteImage(spec, file);
  // Pages are written relative to that folder, so "../" names land outside it in `out`.
  for (const auto& page : c.pages) std::ofstream(folder / page) << "<html></html>";

  responder.AnswerFileDialog(file);
  platform::Simulate::MouseDown(assembly.plcReadImg(), platform::LeftButton);
  platform::Simulate::MouseUp(assembly.plcReadImg(), platform::LeftButton);
  testing::SampleCt::Settle(window);
  // Confirms the written file, and not a sample image, is in the first pane.
  ASSERT_EQ(window.State().PaneDCM(0).FileName(), file) << "the file is shown";

  // An empty `shown` means the item must stay hidden.
  const bool shown = *c.shown != '\0';
  EXPECT_EQ(output.mnuDispDescr->Visible(), shown);
  EXPECT_EQ(output.mnusr1->Visible(), shown);
  const auto& state = window.State();
  if (shown) {
    // Both sides are compared as paths, with the expected page made canonical.
    EXPECT_EQ(fs::path(state.sDescrFile), fs::canonical(folder / c.shown));
    EXPECT_EQ(state.lDescrSeries, -63);
    EXPECT_EQ(state.lDescrImage, -63);
    // When the item shows, it is chosen from the menu. Otherwise the description button's left
    // press is tried.
    platform::Simulate::ChooseMenu(*output.mnuDispDescr);
  } else {
    EXPECT_EQ(state.sDescrFile, "");
    platform::Simulate::MouseDown(*output.plcShowOpis, platform::LeftButton);
  }
  std::vector<std::string> names;
  for (const auto& page : opened) names.push_back(fs::path(page).filename().string());
  EXPECT_EQ(names, c.opened);
  // Every opened page lies in the canonical medium folder, so no id can lead outside it.
  for (const auto& page : opened) EXPECT_EQ(fs::path(page).parent_path(), fs::canonical(folder)) << page;
  EXPECT_TRUE(responder.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Ids, DescriptionPageProbe, ::testing::ValuesIn(kPageProbes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
