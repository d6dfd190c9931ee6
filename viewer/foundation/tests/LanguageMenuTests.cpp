/*
 * Drives LanguageMenu inside a fake main window made of platform controls. Language files are
 * written under the prog folder named by the Localisation suite value. A test calls
 * LoadAllTextToModules for the configured file, then FillLanguageMenu to list files, then makes a
 * simulated menu choice. That choice switches Config's language file and recaptions the window.
 * Failures reach the user as scripted message boxes and end the program through the exit callback,
 * which only counts calls here. The later suites check a registry message taken from the language
 * table, and the mapping from a file name to a toolkit language code.
 */
#include <gtest/gtest.h>

#include <platform/CommandButton.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "Config.h"
#include "LanguageMenu.h"
#include "UiFixture.h"

namespace viewer {
namespace {

// The main window as far as its language texts go.
class FakeMainWindow : public platform::Form {
 public:
  platform::CommandButton plcDispImages{*this};
  platform::CommandButton plcDispMiniImages{*this};
  platform::CommandButton plcReadNewCDx{*this};
  platform::CommandButton plcOK{*this};
  platform::CommandButton plcSendViaDICOM{*this};
  platform::CommandButton plcSelectAll{*this};
  platform::CommandButton plcHelp{*this};
  platform::Menu mnuFile{*this, "Plik"};
  platform::Menu mnusep1a{mnuFile, "-"};
  platform::Menu mnuCurrServer{*this, "Serwer"};
  platform::Menu mnuLanguage{*this, "Język"};
  platform::Menu mnuHelp{*this, "Pomoc"};
  platform::ControlArray<platform::Menu> mnuL;
  int exits = 0;
  // Declared after every control it refers to, because members are built in declaration order and
  // LanguageMenu receives references to them. The lambda counts exit requests instead of ending
  // the program.
  LanguageMenu language{{*this, plcDispImages, plcDispMiniImages, plcReadNewCDx, plcOK, plcSendViaDICOM,
                         plcSelectAll, plcHelp, mnuCurrServer, mnuLanguage, mnuHelp, mnusep1a, mnuL},
                        [this] { ++exits; }};

  // Builds the state the menu expects before it is filled. It loads kMaxLanguages items under
  // mnuLanguage and routes each click to mnuL_Click with its index. It hides the language menu,
  // its separator and every item but the first.
  FakeMainWindow() {
    mnuL.Wire([this](int i, platform::Menu& item) { item.OnClick = [this, i] { language.mnuL_Click(i); }; });
    for (int i = 0; i < LanguageMenu::kMaxLanguages; ++i) mnuL.Load(i, mnuLanguage, "Polski");
    mnusep1a.SetVisible(false);
    mnuLanguage.SetVisible(false);
    for (int i = 1; i < LanguageMenu::kMaxLanguages; ++i) mnuL(i).SetVisible(false);
  }
};

class LanguageMenuTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Every language file of this suite is written under prog, the folder this setting names.
    SetSuiteValue("Localisation", folder_ + "prog");
  }
  // A language whose main-window texts all carry `tag`.
  void WriteLanguage(const std::string& name, const std::string& tag) {
    // Module 100 text 12 becomes the window caption, and module 39 texts become tooltips and menu
    // captions. Each new line is prepended, so the file lists module 39 from 35 down to 2 and ends
    // with 1000012, which tests out-of-order texts.
    std::string text = "1000012:" + tag + " program\n";
    for (int n : {2, 3, 4, 5, 17, 25, 30, 31, 34, 35}) {
      char line[32];
      // %04d pads the number, so n = 5 gives 0390005:.
      std::snprintf(line, sizeof line, "039%04d:", n);
      text = line + tag + " " + std::to_string(n) + "\n" + text;
    }
    WriteFile("prog/" + name, text);
  }
};

// There are six .lang files but only kMaxLanguages items. The test expects the names in sorted
// order with the last one, polski, left off, even though it is the current file. notatki.txt is
// not a .lang file and never appears.
TEST_F(LanguageMenuTest, ListsFiveOfSixFilesAndSwitchingRecaptions) {
  for (const char* name : {"polski", "angielski", "czeski", "duński", "estoński", "fiński"})
    WriteLanguage(std::string(name) + ".lang", name);
  WriteFile("prog/notatki.txt", "0390002:x\n");
  Config::SetLangFile(folder_ + "prog/polski.lang");
  FakeMainWindow window;
  window.language.LoadAllTextToModules();
  window.language.FillLanguageMenu();
  window.Show();

  EXPECT_TRUE(window.mnuLanguage.Visible());
  EXPECT_TRUE(window.mnusep1a.Visible());
  std::vector<std::string> listed;
  for (int i = 0; i < LanguageMenu::kMaxLanguages; ++i) {
    EXPECT_TRUE(window.mnuL(i).Visible());
    listed.push_back(window.mnuL(i).Caption());
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"angielski", "czeski", "duński", "estoński", "fiński"}));
  // Shows the texts of the configured file were applied before any choice.
  EXPECT_EQ(window.plcOK.ToolTipText(), "polski 5");

  // Index 2 is the third listed name, duński.
  platform::Simulate::ChooseMenu(window.mnuL(2));
  EXPECT_EQ(Config::LangFile(), folder_ + "prog/duński.lang");
  // The caption is text 100/12 followed by " v. " and AppInfo's major, minor and revision numbers.
  const std::string version = std::to_string(AppInfo::Major()) + "." + std::to_string(AppInfo::Minor()) +
                              " rev." + std::to_string(AppInfo::Revision());
  EXPECT_EQ(window.Caption(), "duński program v. " + version);
  // Each button and the text number of module 39 its tooltip must carry after the switch.
  const std::pair<platform::Control*, int> kTips[] = {
      {&window.plcDispImages, 2},   {&window.plcDispMiniImages, 3}, {&window.plcReadNewCDx, 4},
      {&window.plcOK, 5},           {&window.plcSendViaDICOM, 25},  {&window.plcSelectAll, 34},
      {&window.plcHelp, 35}};
  for (const auto& [control, number] : kTips) EXPECT_EQ(control->ToolTipText(), "duński " + std::to_string(number));
  EXPECT_EQ(window.mnuCurrServer.Caption(), "duński 17");
  EXPECT_EQ(window.mnuLanguage.Caption(), "duński 30");
  EXPECT_EQ(window.mnuHelp.Caption(), "duński 31");
  // A valid switch neither exits nor reports an error.
  EXPECT_EQ(window.exits, 0);
  EXPECT_TRUE(responder_.Errors().empty());
}

// With no .lang file in the folder, the language menu and its separator stay hidden as the
// constructor left them.
TEST_F(LanguageMenuTest, WithoutLanguageFilesTheMenuStaysHidden) {
  WriteFile("prog/readme.txt", "");
  FakeMainWindow window;
  window.language.FillLanguageMenu();
  EXPECT_FALSE(window.mnuLanguage.Visible());
  EXPECT_FALSE(window.mnusep1a.Visible());
}

TEST_F(LanguageMenuTest, MalformedChoiceTellsFileAndLineThenEnds) {
  WriteLanguage("angielski.lang", "angielski");
  WriteFile("prog/zepsuty.lang", "0390002:a\n# uwaga\n0390003:Tak, nie\n");
  Config::SetLangFile(folder_ + "prog/angielski.lang");
  FakeMainWindow window;
  window.language.LoadAllTextToModules();
  window.language.FillLanguageMenu();
  responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::ChooseMenu(window.mnuL(1));
  EXPECT_EQ(window.exits, 1);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Title, "LoadExternalLanguage");
  EXPECT_NE(responder_.Asked()[0].Prompt.find("zepsuty.lang, wiersz 3:"), std::string::npos)
      << responder_.Asked()[0].Prompt;
  EXPECT_TRUE(responder_.Errors().empty());
}

// Unlike Load_StrInfos on a missing file, the start-up load shows a message naming the missing
// path and then exits.
TEST_F(LanguageMenuTest, MissingFileAtStartTellsWhichThenEnds) {
  Config::SetLangFile(folder_ + "prog/brak.lang");
  FakeMainWindow window;
  responder_.AnswerMessageBox(platform::Ok);
  window.language.LoadAllTextToModules();
  EXPECT_EQ(window.exits, 1);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_NE(responder_.Asked()[0].Prompt.find(folder_ + "prog/brak.lang"), std::string::npos);
  EXPECT_TRUE(responder_.Errors().empty());
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

using SystemMessagesTest = testing::UiFixture;

// A refused registry path is shown with its text from the language table.
TEST_F(SystemMessagesTest, FoundationFailuresReachTheSystemMessageBox) {
  // Module 32 text 1 is the message prefix. The expected prompt is that text, a line break, then
  // the key path.
  ASSERT_EQ(modStrInfos::Load_StrInfos(WriteFile("pl.lang", "0320001:Zła ścieżka klucza:\n")), 0);
  responder_.AnswerMessageBox(platform::Ok);
  modRegistry::ReadRegValue("Software\\Norvale", "x", true);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Prompt, "Zła ścieżka klucza:\nSoftware\\Norvale");
  EXPECT_TRUE(responder_.Errors().empty());
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// file may carry any folder and any letter case. code is what ToolkitLanguage must return, and it
// is empty when the name holds no known language.
struct ToolkitLanguageCase {
  const char* name;
  const char* file;
  const char* code;
};

void PrintTo(const ToolkitLanguageCase& c, std::ostream* os) { *os << c.name; }

const ToolkitLanguageCase kToolkitLanguages[] = {
    {"ShippedPolish", "/opt/kavrin/orvane_polish.lang", "pl"},
    {"UpperCaseName", "C:\\KAVRIN\\ORVANE_POLISH.LANG", "pl"},
    {"German", "orvane_deutsch.lang", "de"},
    {"NameWithoutLanguage", "texts.lang", ""},
};

class ToolkitLanguageTest : public ::testing::TestWithParam<ToolkitLanguageCase> {};

TEST_P(ToolkitLanguageTest, TheFileNameTellsTheToolkitsLanguage) {
  EXPECT_EQ(LanguageMenu::ToolkitLanguage(GetParam().file), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Files, ToolkitLanguageTest, ::testing::ValuesIn(kToolkitLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
