// The image window speaks the language chosen in the main window's language
// menu, and the shipped Polish file holds every text the window asks for.

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/RegistryStore.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "EnvironmentScope.h"
#include "FormMouseTools.h"
#include "FormOutput.h"
#include "FormPrinting.h"
#include "FormReferenceImage.h"
#include "ImageWindowHandOver.h"
#include "ImageWindowNavigation.h"
#include "SampleCt.h"
#include "Utils.h"
#include "frmImageNew.h"
#include "frmKavrinLite.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kShipped = std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang";

// The image window with every part the program plugs into it.
struct ProgramWindow {
  explicit ProgramWindow(const testing::EnvironmentScope& env)
      : image(ImageWindowSettings(AppInfo::ExeName(), env.Program(), env.Temp())) {}
  ImageWindowHandOver image;
  FormOutput output{image.Assembly()};
  FormPrinting printing{image.Assembly()};
  frmImageNew& w = image.Window();
};

// A control of each part of the window, with its text in the shipped file.
struct Shown {
  const char* name;
  std::function<std::string(ProgramWindow&)> text;
  std::string polish;
};

// An icon menu's caption without the blanks that place it beside the picture.
std::string MenuItemText(IcoMenu& menu, int item) {
  const std::string caption = menu.LBLmenu(item).Caption();
  const size_t first = caption.find_first_not_of(' ');
  return first == std::string::npos ? "" : caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

std::vector<Shown> ShownTexts() {
  return {
      {"mnuExit", [](ProgramWindow& p) { return p.w.mnuExit.Caption(); }, "Wyjście"},
      {"mnuHideGraphics", [](ProgramWindow& p) { return p.w.mnuHideGraphics.Caption(); }, "Ukryj opcje graficzne"},
      {"mnuCopying", [](ProgramWindow& p) { return p.w.mnuCopying.Caption(); }, "Wyświetlanie - Kopiowanie"},
      {"plcOK", [](ProgramWindow& p) { return p.w.plcOK.ToolTipText(); }, "Zamknij okno obrazów"},
      {"plcRotateLeft", [](ProgramWindow& p) { return p.w.plcRotateLeft.ToolTipText(); }, "Obrót w lewo 90 stopni"},
      {"SelGraphMenu(2)", [](ProgramWindow& p) { return MenuItemText(p.w.SelGraphMenu, 2); }, "Odległość"},
      {"mnuZ1", [](ProgramWindow& p) { return p.image.Assembly().MouseTools().mnuZ1->Caption(); }, "Powiększenie"},
      {"plcZoomGlass", [](ProgramWindow& p) { return p.image.Assembly().MouseTools().plcZoomGlass->ToolTipText(); },
       "Lupa"},
      {"plcRefImage", [](ProgramWindow& p) { return p.image.Assembly().Reference().plcRefImage->ToolTipText(); },
       "Obraz referencyjny"},
      {"Check2", [](ProgramWindow& p) { return p.image.Assembly().Navigation().Check2->Caption(); },
       "Wyświetl w tył i przód"},
      {"plcReadImg", [](ProgramWindow& p) { return p.image.Assembly().plcReadImg().ToolTipText(); },
       "Otwórz plik DICOM"},
      {"plcSaveBMPImage", [](ProgramWindow& p) { return p.output.plcSaveBMPImage->ToolTipText(); },
       "Zapisz obraz (BMP lub JPEG)"},
      {"mnuPrint", [](ProgramWindow& p) { return p.printing.mnuPrint->Caption(); }, "Drukowanie"},
  };
}

class WindowLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    // The language menu lists the files of the program folder.
    platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine)
        .WriteString("Software\\Norvale\\Orvane", "Localisation", env.Program(), platform::KeyCreation::CreateKey);
    // The one-time hint is not part of this. Reading makes the key.
    Utils::GetUserSetting("ShowHelp", "View", AppInfo::ExeName(), "");
    Utils::SaveUserSetting("ShowHelp", "View", "1", AppInfo::ExeName());
    fs::copy_file(kShipped, env.Program() + "orvane_polish.lang");
    fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/DICOMTags.txt", env.Program() + "DICOMTags.txt");
    // A second language: every text of the image and main windows marked.
    const std::regex text("^(\"?0(?:09|39)[0-9]{4}:)", std::regex::multiline);
    std::ofstream(env.Program() + "english.lang", std::ios::binary)
        << std::regex_replace(ReadFile(kShipped), text, "$1EN ");
  }
  void TearDown() override {
    DICOM::SelectedPatients().Clear();
    modStrInfos::Clear();
    for (const auto& question : responder.Asked()) ADD_FAILURE() << "asked: " << question.Prompt;
  }

  testing::EnvironmentScope env;
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

TEST_F(WindowLanguageTest, ChoosingALanguageRecaptionsTheImageWindowAtItsNextOpening) {
  ProgramWindow program(env);
  frmKavrinLite main({&program.image, nullptr, nullptr}, [] {}, env.Program());
  main.SetCommandLine(testing::SampleCt::Disc() + "DICOMDIR");
  main.Load();
  ASSERT_FALSE(main.Ended());
  ASSERT_EQ(main.mnuL(0).Caption(), "english");
  ASSERT_EQ(main.mnuL(1).Caption(), "orvane_polish");

  main.plcDispImages_Click();
  ASSERT_TRUE(program.image.Visible());
  for (const Shown& s : ShownTexts()) EXPECT_EQ(s.text(program), s.polish) << s.name;
  EXPECT_EQ(program.image.Assembly().MouseTools().plcLine->ToolTipText(),
            "Odległość (prawy przycisk - usuń wszystkie pomiary)");
  program.w.plcOK_Click();

  platform::Simulate::ChooseMenu(main.mnuL(0));
  main.plcDispImages_Click();
  ASSERT_TRUE(program.image.Visible());
  for (const Shown& s : ShownTexts()) EXPECT_EQ(s.text(program), "EN " + s.polish) << s.name;
  EXPECT_EQ(program.image.Assembly().MouseTools().plcLine->ToolTipText(),
            "EN Odległość (prawy przycisk - usuń wszystkie pomiary)");
  program.w.plcOK_Click();

  // And back: nothing of the other language stays behind.
  platform::Simulate::ChooseMenu(main.mnuL(1));
  main.plcDispImages_Click();
  for (const Shown& s : ShownTexts()) EXPECT_EQ(s.text(program), s.polish) << s.name;
  program.w.plcOK_Click();
  main.plcOK_Click();
}

// The texts of the image window's module that the program's sources ask
// for by number: Text(n), text_(n), T(n, ...), caption(n, ...) and the like,
// and the named text numbers (kMprText = 294).
std::set<int> TextNumbersInSources() {
  const fs::path root = KAVRIN_SOURCE_DIR;
  std::vector<fs::path> files;
  for (const char* folder : {"viewer/imagewindow", "viewer/output"})
    for (const auto& entry : fs::directory_iterator(root / folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  for (const char* file : {"viewer/tools/frmImgOpc.cpp", "viewer/tools/ImageCommentEditor.cpp",
                           "viewer/browser/frmHelpInfo.cpp"})
    files.push_back(root / file);
  const std::regex call(R"(\b(?:Text|text|text_|T|LanguageText|SetStatusText|caption|ApplyText\([^,()]+,)\(?\s*([0-9]+)\s*[,)+])");
  const std::regex direct(R"(GetStrInfo\(\s*([0-9]+)\s*,\s*(?:9|kModule)\s*\))");
  const std::regex named(R"(\bint\s+k\w*Text\s*=\s*([0-9]+)\s*;)");
  std::set<int> numbers;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    // The printer choice dialog has a module of its own.
    if (name == "frmSelectPrinter.cpp" || (file.extension() != ".cpp" && file.extension() != ".h")) continue;
    const std::string source = ReadFile(file);
    for (const std::regex* pattern : {&call, &direct, &named})
      for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it)
        if (const int n = std::stoi((*it)[1]); n > 0) numbers.insert(n);
  }
  return numbers;
}

TEST(ShippedLanguageFile, HoldsEveryTextTheImageWindowAsksFor) {
  platform::Application::Ensure();
  testing::EnvironmentScope env;
  modStrInfos::Clear();
  ASSERT_EQ(modStrInfos::Load_StrInfos(kShipped), 0);
  std::set<int> asked = TextNumbersInSources();
  // Numbers well inside the range the texts use, so the scan found the calls.
  ASSERT_TRUE(asked.count(306) && asked.count(59) && asked.count(270)) << asked.size();
  {
    ProgramWindow program(env);
    for (int n : program.w.Captions().Numbers()) asked.insert(n);
  }
  for (int n : asked) EXPECT_FALSE(modStrInfos::GetStrInfo(static_cast<int16_t>(n), 9).empty()) << "text 9:" << n;
  modStrInfos::Clear();
}

}  // namespace
}  // namespace viewer
