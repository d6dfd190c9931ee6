// The image window as the program assembles it, on the sample disc, driven
// through its menus, buttons and panes: the window label under "Wyłącz
// wyświetlanie danych", the scale ruler, the Info box, the header dump, the
// magnifier, the scroll bars and the menus.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Clipboard.h>
#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>
#include <platform/WindowOrder.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "ImageWindowDialogs.h"
#include "SampleCt.h"
#include "ScaleRuler.h"
#include "clsDICOMPatients.h"
#include "Config.h"
#include "FormMouseTools.h"
#include "frmImgOpc.h"
#include "frmPowiekszacz.h"
#include "frmSplashDAT1.h"
#include "frmTagInfo.h"
#include "DICOM.h"

namespace viewer {
namespace {

using platform::Simulate;
using testing::SampleCt;

class ImageWindowPartsTest : public ::testing::Test {
 public:
  void SetUp() override {
    ct = SampleCt::Read(list);
    ASSERT_EQ(ct.status, 0);
    dialogs.Attach(assembly);
    ASSERT_GE(ct.Open(assembly, list), 1);
    Window().Move(0, 0, 15000, 10000);
    SampleCt::Settle(Window());
  }

  frmImageNew& Window() { return assembly.Window(); }

  bool RulerShown(int pane) {
    for (int i = 0; i < ScaleRuler::kLinesPerPane; ++i)
      if (Window().lScale(ScaleRuler::kLinesPerPane * pane + i).Visible()) return true;
    return false;
  }

  testing::EnvironmentScope env;
  clsDICOMPatients list;
  SampleCt ct;
  ImageWindowDialogs dialogs{"KavrinLite"};
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp()), nullptr,
                               {dialogs.Options(), dialogs.ManualWindow()}};
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

// With every text switched off, no road that renders the pane again brings
// the window label back; switching the texts on shows it again.
TEST_F(ImageWindowPartsTest, WindowLabelStaysHiddenWhileDataDisplayIsOff) {
  frmImageNew& window = Window();
  ASSERT_TRUE(window.labCW(0).Visible());
  Simulate::ChooseMenu(window.mnuOFFData);
  ASSERT_TRUE(window.mnuOFFData.Checked());
  EXPECT_FALSE(window.labCW(0).Visible());

  Simulate::ChooseMenu(window.mnuWAuto);
  SampleCt::Settle(window);
  EXPECT_FALSE(window.labCW(0).Visible()) << "Auto";
  Simulate::ChooseMenu(window.mnuWindow1(0));
  SampleCt::Settle(window);
  EXPECT_FALSE(window.labCW(0).Visible()) << "the first preset";
  window.ReloadImage();
  EXPECT_FALSE(window.labCW(0).Visible()) << "the window dialog's reload";
  Simulate::Scroll(window.scrImages, platform::ScrollAction::LineDown);
  SampleCt::Settle(window);
  EXPECT_FALSE(window.labCW(0).Visible()) << "the next image";

  Simulate::ChooseMenu(window.mnuOFFData);
  Simulate::ChooseMenu(window.mnuWAuto);
  SampleCt::Settle(window);
  EXPECT_TRUE(window.labCW(0).Visible());
  EXPECT_EQ(window.labCW(0).Caption().substr(0, 2), "W:");
}

// Ticking "Drukuj skalę liniową" in "Parametry" shows the ruler on closing
// the dialog; clearing it hides the ruler again, without reopening the window.
TEST_F(ImageWindowPartsTest, RulerFollowsTheOptionTickedInParameters) {
  frmImageNew& window = Window();
  ASSERT_GT(window.State().PaneDCM(0).GetPixelSizeX(), 0);
  ASSERT_FALSE(RulerShown(0));
  for (const bool tick : {true, false}) {
    responder.DriveModalForm([&](platform::Form& form) {
      auto& options = dynamic_cast<frmImgOpc&>(form);
      if ((options.mnuPrintLineScale.Value() != 0) != tick) Simulate::Click(options.mnuPrintLineScale);
      options.plcClose.PerformClick();
    });
    Simulate::ChooseMenu(window.mnuParams);
    EXPECT_EQ(RulerShown(0), tick);
    Simulate::Scroll(window.scrImages, platform::ScrollAction::LineDown);
    SampleCt::Settle(window);
    EXPECT_EQ(RulerShown(0), tick) << "the next image";
  }
  EXPECT_TRUE(responder.Errors().empty());
}

// "Plik → Info" keeps the window's geometry and shows the information-only
// box over the window; a click on its text closes it.
TEST_F(ImageWindowPartsTest, InfoItemShowsTheInformationBoxOverTheWindow) {
  frmImageNew& window = Window();
  window.Move(300, 450, 14000, 9000);
  platform::Application::DoEvents();
  bool shown = false;
  bool loginShown = true;
  platform::Form* owner = nullptr;
  bool closed = false;
  responder.DriveModalForm([&](platform::Form& form) {
    auto& box = dynamic_cast<frmSplashDAT1&>(form);
    shown = box.Visible();
    loginShown = box.Frame2.Visible();
    owner = platform::OwnerOf(box);
    Simulate::Click(box.lblVersion);
    closed = !box.Visible();
    if (!closed) box.Hide();
  });
  Simulate::ChooseMenu(window.mnuInfo);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(loginShown);
  EXPECT_EQ(owner, &window);
  EXPECT_TRUE(closed);
  const ViewerState& state = window.State();
  EXPECT_NEAR(state.lSavedLeft, window.Left(), 15);
  EXPECT_NEAR(state.lSavedTop, window.Top(), 15);
  EXPECT_NEAR(state.lSavedWidth, window.Width(), 15);
  EXPECT_NEAR(state.lSavedHeight, window.Height(), 15);
  EXPECT_TRUE(responder.Errors().empty());
}

// A double-click on a pane keeps the window's geometry, makes the shown
// study entry 1 of the selection, and opens the dump over the window; what
// Ctrl+A, Ctrl+C copy has its lines ended as the dump's file has.
TEST_F(ImageWindowPartsTest, PaneDoubleClickOpensTheDumpOverTheWindow) {
  frmImageNew& window = Window();
  window.Move(240, 360, 14500, 9500);
  platform::Application::DoEvents();
  DICOM::SelectedPatients().Clear();
  platform::Form* owner = nullptr;
  std::string dumpText;
  std::string copied;
  std::string selected;
  responder.DriveModalForm([&](platform::Form& form) {
    auto& dump = dynamic_cast<frmTagInfo&>(form);
    owner = platform::OwnerOf(dump);
    dumpText = dump.DumpText();
    Simulate::Key(dump.txtTaginfo, 'A', platform::CtrlKey);
    selected = dump.txtTaginfo.SelText();
    Simulate::Key(dump.txtTaginfo, 'C', platform::CtrlKey);
    copied = platform::Clipboard::GetText();
    dump.Unload();
  });
  Simulate::DoubleClick(window.Picture1(0));
  EXPECT_EQ(owner, &window);
  const ViewerState& state = window.State();
  EXPECT_NEAR(state.lSavedLeft, window.Left(), 15);
  EXPECT_NEAR(state.lSavedTop, window.Top(), 15);
  EXPECT_NEAR(state.lSavedWidth, window.Width(), 15);
  EXPECT_NEAR(state.lSavedHeight, window.Height(), 15);
  ASSERT_GE(DICOM::SelectedPatients().count(), 1);
  ASSERT_FALSE(state.Studies.empty());
  EXPECT_EQ(DICOM::SelectedPatients().PatientData(1), state.Studies[0]);
  ASSERT_FALSE(dumpText.empty());
  EXPECT_EQ(selected.find("\xE2\x80\xA9"), std::string::npos) << "the selection has no paragraph separators";
  EXPECT_EQ(copied.find("\xE2\x80\xA9"), std::string::npos) << "nor has the copy";
  EXPECT_EQ(copied, dumpText) << "every line ended by CR LF, as in the dump";
  EXPECT_TRUE(responder.Errors().empty());
}

// The double-click puts the dumped file's path on the clipboard, in place of
// what was there, before the dump shows.
TEST_F(ImageWindowPartsTest, PaneDoubleClickPutsTheFilePathOnTheClipboard) {
  frmImageNew& window = Window();
  const std::string path = window.State().PaneDCM(0).FileName();
  ASSERT_FALSE(path.empty());
  platform::Clipboard::SetText("earlier text");
  std::string whileShown;
  responder.DriveModalForm([&](platform::Form& form) {
    whileShown = platform::Clipboard::GetText();
    form.Unload();
  });
  Simulate::DoubleClick(window.Picture1(0));
  EXPECT_EQ(whileShown, path);
  EXPECT_EQ(platform::Clipboard::GetText(), path) << "closing the dump leaves the path there";
  EXPECT_TRUE(responder.Errors().empty());
}

// The magnifier button opens the glass above every other window, owned by
// the image window, inside the window below its menu bar; a factor of 1 is
// taken as 2, which the options then show.
TEST_F(ImageWindowPartsTest, MagnifierOpensTopMostOverTheImageArea) {
  frmImageNew& window = Window();
  window.Move(600, 900, 14000, 9000);
  platform::Application::DoEvents();
  float factor = 1;
  Config::SetMagnifierZoom(factor);
  bool topMost = false;
  platform::Form* owner = nullptr;
  double left = 0, top = 0;
  float scroll = 0;
  responder.DriveModalForm([&](platform::Form& form) {
    auto& glass = dynamic_cast<frmPowiekszacz&>(form);
    topMost = platform::IsTopMost(glass);
    owner = platform::OwnerOf(glass);
    left = glass.Left();
    top = glass.Top();
    scroll = glass.Glass().ScrollValue();
    Simulate::Key(glass, platform::KeyEscape);
  });
  Simulate::Click(*assembly.MouseTools().plcZoomGlass);
  EXPECT_TRUE(topMost);
  EXPECT_EQ(owner, &window);
  EXPECT_FLOAT_EQ(scroll, 0.5f);
  EXPECT_FLOAT_EQ(Config::MagnifierZoom(), 2.0f);
  // Where the pane's top is on the screen: the window's inside, then the pane in it.
  const double paneTop =
      platform::Screenshot::Origin(window).Y * platform::Screen::TwipsPerPixelY() + window.Picture1(0).Top();
  EXPECT_GE(left, window.Left());
  EXPECT_GE(top, paneTop - 30) << "below the window's menus and tool strip";
  EXPECT_FALSE(assembly.Magnifier().Visible());
  EXPECT_TRUE(responder.Errors().empty());
}

// The send menu ends with the disabled e-mail submenu and its two items.
TEST_F(ImageWindowPartsTest, SendMenuEndsWithTheDisabledEmailSubmenu) {
  frmImageNew& window = Window();
  responder.AnswerPopupMenu(std::nullopt);
  Simulate::Click(window.plcSendViaDICOM);
  ASSERT_EQ(responder.Asked().size(), 1U);
  const auto items = window.mnuSendDCM.Items();
  ASSERT_FALSE(items.empty());
  const platform::Menu& email = *items.back();
  EXPECT_EQ(email.Caption(), "email");
  EXPECT_FALSE(email.Enabled());
  std::vector<std::string> captions;
  for (const platform::Menu* item : email.Items()) captions.push_back(item->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Wyślij pojedyńczy obrazek", "-", "Wyślij całą serię"}));
  EXPECT_TRUE(responder.Errors().empty());
}

// The window starts with small images enlarged in its active pane, and the
// reference picture's object follows the enlargement item.
TEST(ImageWindowExpansion, LoadSwitchesItOnAndTheReferenceAsksTheItem) {
  testing::EnvironmentScope env;
  ImageWindowAssembly fresh(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  fresh.Window().Load();
  ViewerState& state = fresh.Window().State();
  EXPECT_TRUE(state.PaneDCM(state.iActivePane).isExpansion());
}

TEST_F(ImageWindowPartsTest, ReferencePictureFollowsTheExpansionItem) {
  frmImageNew& window = Window();
  ViewerState& state = window.State();
  ASSERT_TRUE(window.mnuExpandOn.Checked());
  ASSERT_TRUE(state.bRefLoaded) << "the sample CT has a localizer";
  EXPECT_TRUE(state.RefDCM().isExpansion());
  Simulate::ChooseMenu(window.mnuExpandOn);
  ASSERT_FALSE(window.checkExpansion());
  Simulate::ChooseMenu(window.mnuRefImage);  // the reference off
  Simulate::ChooseMenu(window.mnuRefImage);  // and on again: loaded anew
  SampleCt::Settle(window);
  EXPECT_FALSE(state.RefDCM().isExpansion());
}

// With the tool panel shown, every shown control of the navigation frame
// lies whole inside the frame, and the frame inside the panel.
TEST_F(ImageWindowPartsTest, NavigationFrameShowsWholeOnThePanel) {
  frmImageNew& window = Window();
  if (!window.Picture3.Visible()) Simulate::ChooseMenu(window.mnuHideGraphics);
  SampleCt::Settle(window);
  ASSERT_TRUE(window.Picture3.Visible());
  ASSERT_TRUE(window.Frame1.Visible());
  EXPECT_LE(window.Frame1.Left() + window.Frame1.Width(), window.Picture3.Left() + window.Picture3.Width() + 1);
  int shown = 0;
  for (platform::Control* c : window.Controls()) {
    if (&c->Parent() != static_cast<platform::Container*>(&window.Frame1) || !c->Visible()) continue;
    ++shown;
    SCOPED_TRACE(c->ToolTipText());
    EXPECT_LE(c->Left() + c->Width(), window.Frame1.Width()) << "at " << c->Left() << "," << c->Top();
    EXPECT_LE(c->Top() + c->Height(), window.Frame1.Height()) << "at " << c->Left() << "," << c->Top();
  }
  EXPECT_GE(shown, 3) << "the series bar with its name and counter at least";
}

}  // namespace
}  // namespace viewer
