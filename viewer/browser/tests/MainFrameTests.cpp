/*
 * Drives the main viewer form, frmKavrinLite, through the fixture's offscreen windows and scripted
 * responder: resizing, the help page and its external opener, the Info box, the language menu and
 * the sample disc. Each test builds its own form on the fixture's program folder prog_. The form's
 * questions are answered by responder_ and checked afterwards through its Asked() and Errors()
 * lists. Answers are queued before the action that raises the question. The parameterised suites
 * name each instance after the case's name field, both in printing and in the test name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include <platform/Application.h>
#include <platform/ChildExitWatch.h>
#include <platform/KeyCode.h>
#include <platform/Screenshot.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "MainWindowFixture.h"
#include "clsDICOMPatients.h"
#include "PatientTree.h"
#include "clstDICOMStudy.h"
#include "frmKavrinLite.h"
#include "frmSplashDAT1.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// One width request, with the form and tree widths expected after the event loop has run.
struct ResizeCase {
  const char* name;
  double width;
  double expectedWidth;
  double treeWidth;
};

// A request below the minimum snaps the form back to 5475 with a 5295-wide tree. From 5595 up the
// width is kept and the tree is 270 narrower, e.g. 9000 gives 8730.
const ResizeCase kResizes[] = {
    {"NarrowSnapsBack", 3000, 5475, 5295},
    {"JustWideEnough", 5595, 5595, 5325},
    {"Wide", 9000, 9000, 8730},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizeTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, TreeFollowsTheWindowAboveAMinimumWidth) {
  frmKavrinLite form({}, [] {}, prog_);
  form.Show();
  form.SetWidth(GetParam().width);
  // DoEvents lets the form's resize handling run before the layout is read; the same holds after
  // the height change.
  platform::DoEvents();
  EXPECT_EQ(form.Width(), GetParam().expectedWidth);
  EXPECT_EQ(form.PatView.Left(), 60);
  EXPECT_EQ(form.PatView.Width(), GetParam().treeWidth);
  form.SetHeight(600);
  platform::DoEvents();
  EXPECT_EQ(form.PatView.Height(), 0) << "a window lower than the strip keeps an empty tree";
  form.Hide();
}

// The lambda makes the instance name the case name, e.g.
// Resize/ResizeTest.TreeFollowsTheWindowAboveAMinimumWidth/Wide.
INSTANTIATE_TEST_SUITE_P(Resize, ResizeTest, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

using MainFrameTest = testing::MainWindowFixture;

// No help page was written into prog_, so the click must say so in exactly one exclamation box
// with only an OK button.
TEST_F(MainFrameTest, MissingHelpPageIsSaid) {
  frmKavrinLite form({}, [] {}, prog_);
  // The OK answer is queued first so the box can be dismissed when it comes.
  responder_.AnswerMessageBox(platform::Ok);
  form.plcHelp_Click();
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Prompt, "Nie znaleziono pliku pomocy.");
  EXPECT_EQ(responder_.Asked()[0].Style, platform::OkOnly | platform::Exclamation);
}

// The help page goes to the desktop's opener, which may start and still
// fail: its failing end is told in Polish once it comes, a good one is not.
struct OpenerCase {
  const char* name;
  // The status the fake opener script exits with.
  int exitCode;
  const char* reason;  // the box's last line; nullptr: no box
};

// Codes 2 and 3 each get their own reason, while 4 gets a message that repeats the code.
const OpenerCase kOpeners[] = {
    {"Opened", 0, nullptr},
    {"NothingOpensTheKind", 3,
     "Nie znaleziono programu, który otwiera ten rodzaj dokumentu (na przykład przeglądarki internetowej). "
     "Poproś administratora o jego instalację."},
    {"DocumentMissing", 2, "Dokument nie istnieje lub nie można go odczytać."},
    {"OtherFailure", 4, "Program otwierający dokument (xdg-open) zakończył się błędem (kod 4)."},
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

// Each case puts a fake opener first on PATH, so the real value is saved in SetUp and put back in
// TearDown for the tests that follow.
class HelpOpenerTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<OpenerCase> {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // An unset PATH is kept as an empty string, and TearDown then restores it as set but empty.
    oldPath_ = getenv("PATH") != nullptr ? getenv("PATH") : "";
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    MainWindowFixture::TearDown();
  }
  std::string oldPath_;
};

TEST_P(HelpOpenerTest, AFailingOpenerIsToldInPolish) {
  const OpenerCase& c = GetParam();
  // The fake opener is a shell script that does nothing but exit with the case's code.
  const std::string opener = WriteFile("bin/xdg-open", "#!/bin/sh\nexit " + std::to_string(c.exitCode) + "\n");
  // owner_all makes the script executable for its owner, which running it by name needs.
  fs::permissions(opener, fs::perms::owner_all);
  // Putting folder_'s bin first makes this script the xdg-open the form finds before any installed
  // one.
  setenv("PATH", (folder_ + "bin:" + oldPath_).c_str(), 1);
  // The help page carries the program's own name with an .mhtml extension in the program folder,
  // and its path reappears in the expected prompt.
  const std::string page = WriteFile("prog/" + AppInfo::ExeName() + ".mhtml", "<html></html>");
  frmKavrinLite form({}, [] {}, prog_);
  // Load needs a disc on the command line, and with the standard disc it must not end the program
  // before the menu is used.
  form.SetCommandLine(WriteStandardDisc("disc"));
  form.Load();
  ASSERT_FALSE(form.Ended());
  // Only a failing opener raises a box, so an answer is queued just then.
  if (c.reason != nullptr) responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::ChooseMenu(form.mnuHelp);
  // The opener runs as a child process whose end is reported later, so the event loop runs until
  // no child watch is pending or the bound of 20000 passes.
  ASSERT_TRUE(platform::Application::RunUntil([] { return platform::PendingChildWatches() == 0; }, 20000))
      << "the opener's end was never seen";
  // gtest evaluates the streamed front() only when the check fails, that is when the list is not
  // empty; the same holds for Asked() below.
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  if (c.reason == nullptr) {
    EXPECT_TRUE(responder_.Asked().empty()) << responder_.Asked().front().Prompt;
  } else {
    ASSERT_EQ(responder_.Asked().size(), 1u);
    EXPECT_EQ(responder_.Asked()[0].Title, "Run HTML Page");
    // The prompt is the fixed first line, the page's full path, then the case's reason, joined by
    // newlines; e.g. code 2 ends with the DocumentMissing reason.
    EXPECT_EQ(responder_.Asked()[0].Prompt, "Nie można otworzyć dokumentu:\n" + page + "\n" + c.reason);
  }
}

INSTANTIATE_TEST_SUITE_P(ExitCodes, HelpOpenerTest, ::testing::ValuesIn(kOpeners),
                         [](const auto& info) { return std::string(info.param.name); });

// The Info item shows the information only: no login frame, and Enter,
// another key or a click on the text closes the box without a login.
TEST_F(MainFrameTest, InfoItemShowsTheInformationOnly) {
  frmKavrinLite form({}, [] {}, prog_);
  form.Show();
  // One way of closing the box, with the action that performs it on the shown box.
  struct Closing {
    const char* how;
    std::function<void(frmSplashDAT1&)> act;
  };
  const Closing closings[] = {
      {"Enter", [](frmSplashDAT1& box) { platform::Simulate::Key(box, platform::KeyReturn); }},
      {"a letter", [](frmSplashDAT1& box) { platform::Simulate::Key(box, 'X'); }},
      {"a click on the product name", [](frmSplashDAT1& box) { platform::Simulate::Click(box.lblProductName); }},
  };
  for (const Closing& closing : closings) {
    // Three of these starting values are the opposite of what is expected, so a callback that
    // never runs fails those checks.
    bool loginShown = true;
    double height = 0;
    bool stillShown = true;
    int16_t status = 1;
    // Runs when the box is shown modally. It records whether the login frame is visible and the
    // box's height, applies the closing, then reads back visibility and login status.
    responder_.DriveModalForm([&](platform::Form& shown) {
      auto& box = dynamic_cast<frmSplashDAT1&>(shown);
      loginShown = box.Frame2.Visible();
      height = box.ScaleHeight();
      closing.act(box);
      stillShown = box.Visible();
      status = box.LoginStatus();
      // A box the closing failed to hide is hidden here, so the modal call returns and the
      // remaining closings still run.
      if (stillShown) box.Hide();
    });
    // Choosing the item shows the box modally, which invokes the callback queued just above.
    platform::Simulate::ChooseMenu(form.mnuInfo);
    EXPECT_FALSE(loginShown) << closing.how;
    // 4500 is the bound this test sets for a box drawn without the login frame.
    EXPECT_LT(height, 4500) << closing.how << ": the height without the login frame";
    EXPECT_FALSE(stillShown) << closing.how;
    EXPECT_EQ(status, 0) << closing.how;
  }
  form.Hide();
}

TEST_F(MainFrameTest, LanguageMenuSwitchesTheCaptions) {
  // A second language file in prog_ whose texts are "EN <n>" for a few text numbers, placed beside
  // the Polish file the fixture copies in.
  WriteLanguage("english.lang", "EN");
  frmKavrinLite form({}, [] {}, prog_);
  form.SetCommandLine(WriteStandardDisc("disc"));
  form.Load();
  ASSERT_FALSE(form.Ended());
  // Before any choice, the Polish texts loaded by the fixture are in use.
  EXPECT_EQ(form.plcOK.ToolTipText(), "Wyjście");
  EXPECT_TRUE(form.mnuLanguage.Visible());
  // The menu lists exactly two languages, with item 0 named after the file without its extension;
  // item 2 stays hidden.
  ASSERT_TRUE(form.mnuL(0).Visible());
  ASSERT_TRUE(form.mnuL(1).Visible());
  EXPECT_FALSE(form.mnuL(2).Visible());
  EXPECT_EQ(form.mnuL(0).Caption(), "english");

  platform::Simulate::ChooseMenu(form.mnuL(0));
  // After choosing English the captions are the tagged texts, e.g. the exit button's tip comes
  // from the line numbered 5 and reads "EN 5".
  EXPECT_EQ(form.plcOK.ToolTipText(), "EN 5");
  EXPECT_EQ(form.plcDispImages.ToolTipText(), "EN 2");
  EXPECT_EQ(form.mnuLanguage.Caption(), "EN 30");
  // Checked as a prefix: the "EN program" text comes first, followed by " v. " and the version.
  EXPECT_EQ(form.Caption().rfind("EN program v. ", 0), 0u) << form.Caption();

  // Choosing item 1 brings back the Polish texts, and neither switch asks anything.
  platform::Simulate::ChooseMenu(form.mnuL(1));
  EXPECT_EQ(form.plcOK.ToolTipText(), "Wyjście");
  EXPECT_EQ(form.mnuLanguage.Caption(), "Język");
  EXPECT_TRUE(responder_.Asked().empty());
}

// The window a user sees on the sample disc; the picture is kept beside the
// tests for a person to look at.
TEST_F(MainFrameTest, SampleDiscShowsItsPatientsAndEscKeepsTheProgram) {
  // The sample disc's DICOMDIR is read directly first, so the test knows which patients the window
  // must list.
  const std::string dicomdir = std::string(KAVRIN_SAMPLE_DISC) + "/DICOMDIR";
  clsDICOMPatients expected;
  ASSERT_EQ(modDICOMDIR_READ().ReadDICOMDIR(dicomdir, "DICOMDIR", expected), 0);

  testing::FakeImageWindow image;
  int exits = 0;
  // Only the image-window slot gets a fake, and the exit callback counts how often the form asks
  // to leave.
  frmKavrinLite form({&image, nullptr, nullptr}, [&exits] { ++exits; }, prog_);
  form.SetCommandLine(dicomdir);
  form.Load();
  ASSERT_FALSE(form.Ended());
  // A fixed 9000 by 7200 size gives the screenshot a fixed layout.
  form.Move(0, 0, 9000, 7200);
  form.Show();
  ASSERT_EQ(static_cast<int>(form.PatView.Roots().size()), expected.count());
  platform::TreeNode& first = *form.PatView.Roots().front();
  // The first patient and its first child are expanded, so the picture shows nodes below the
  // patient level.
  first.SetExpanded(true);
  first.Children().front()->SetExpanded(true);
  // A condition that is never true makes RunUntil just pump events for its bound of 100, letting
  // the expansion be drawn before the shot.
  platform::Application::RunUntil([] { return false; }, 100);

  const auto shot = platform::Screenshot::Of(form);
  // The picture goes into a screenshots folder beside the build's bin directory, which is created
  // if missing.
  const fs::path png = fs::path(KAVRIN_BIN_DIR).parent_path() / "screenshots" / "main-window-sample-disc.png";
  fs::create_directories(png.parent_path());
  ASSERT_TRUE(shot.SavePng(png.string()));
  std::cout << "main window screenshot: " << png.string() << std::endl;
  EXPECT_GT(shot.Width(), 400);
  // Patients are 1-based in the model and 0-based among the roots, so root i-1 must carry patient
  // i's caption.
  for (int32_t i = 1; i <= expected.count(); ++i)
    EXPECT_EQ(form.PatView.Roots()[i - 1]->Text(), PatientTree::PatientCaption(*expected.PatientData(int16_t(i))));

  // Esc is for closing menus and dialogues; leaving takes the exit button.
  platform::Simulate::Key(form, platform::KeyEscape);
  // Esc leaves both the exit count and the window as they were.
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(form.Visible());
  // The exit button calls the exit callback once and hides the form.
  platform::Simulate::Click(form.plcOK);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(responder_.Asked().empty());
}

}  // namespace
}  // namespace viewer
