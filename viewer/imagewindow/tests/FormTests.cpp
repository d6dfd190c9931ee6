// The image window itself, offscreen, driven by user events.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "FakeWindowView.h"
#include "WindowSeams.h"
#include "frmImageNew.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using namespace platform;
using testing::EnvironmentScope;
using testing::ImageOfSize;
using testing::RecordingSeams;
using testing::ShowOneSeries;

// Each test builds its windows through NewWindow. Every window records its outside calls into the
// one seams log, which a test clears before the step it checks and then queries with Has or Count,
// or compares whole.
class ImageWindowTest : public ::testing::Test {
 protected:
  // Windows made one after another in a test share the fixture's seams and environment folders.
  // That is why a later window sees what an earlier one kept, as the restart test relies on.
  std::unique_ptr<frmImageNew> NewWindow() {
    return std::make_unique<frmImageNew>(testing::SeamsOf(seams),
                                         ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  }

  // The fixed 15000 by 10000 size gives every test the same starting layout. DoEvents runs the
  // queued show and resize events, so the panes are placed before the caller checks them.
  void Open(frmImageNew& window) {
    window.Load();
    window.Show();
    window.Move(0, 0, 15000, 10000);
    Application::DoEvents();
  }

  // The panes in use lie side by side in the free area, none over another.
  void ExpectPanesInFreeArea(frmImageNew& window, int panes) {
    // The free area runs from the tool panel's right edge to the window's width, starting at 0
    // when Picture3 is hidden, and down from the bottom of picMenu.
    const double right = window.Width();
    const double left = window.Picture3.Visible() ? window.Picture3.Width() : 0;
    for (int i = 0; i < panes; ++i) {
      SCOPED_TRACE("pane " + std::to_string(i));
      const auto& p = window.Picture1(i);
      EXPECT_TRUE(p.Visible());
      EXPECT_GE(p.Left(), left);
      EXPECT_LE(p.Left() + p.Width(), right);
      EXPECT_GE(p.Top(), window.picMenu.Height());
      // Overlap is checked only between consecutive panes in one row; the first pane of a new row
      // is held only to the area's bounds.
      if (i > 0 && window.Picture1(i - 1).Top() == p.Top())
        EXPECT_GE(p.Left(), window.Picture1(i - 1).Left() + window.Picture1(i - 1).Width());
    }
    for (int i = panes; i < frmImageNew::kPanes; ++i) EXPECT_FALSE(window.Picture1(i).Visible()) << i;
  }

  EnvironmentScope env;
  RecordingSeams seams;
};

// Command8(2) gives the four-pane format checked below. Clearing the log and the deferred queue
// after it leaves only what the resize itself causes.
TEST_F(ImageWindowTest, ResizeLaysOutAndRunsTheDeferredRefresh) {
  auto window = NewWindow();
  Open(*window);
  Simulate::Click(window->Command8(2));
  seams.log.clear();
  window->State().Deferred.Clear();

  window->Move(0, 0, 13000, 9000);
  Application::DoEvents();
  ExpectPanesInFreeArea(*window, 4);
  // The window's size is kept in whole screen pixels.
  const int pixel = Screen::TwipsPerPixelX();
  // The kept width may differ from 13000 by up to one pixel. At 15 twips per pixel, 13000 is
  // 866.67 pixels, so it lands on 12990 or 13005.
  EXPECT_NEAR(window->State().lLayoutWidth, 13000, pixel);
  // The queued refresh runs once the timer fires (perhaps already).
  EXPECT_TRUE(Application::RunUntil([&] { return seams.Has("RunDeferred PICREFRESH"); }, 10000));

  window->Move(0, 0, 5000, 4000);  // below the minimum
  Application::DoEvents();
  // The window stops shrinking at 9520 by 7050, so the smaller Move leaves it at that size, within
  // a pixel.
  EXPECT_NEAR(window->Width(), 9520, pixel);
  EXPECT_NEAR(window->Height(), 7050, pixel);
}

TEST_F(ImageWindowTest, FormatButtonsAndIconMenu) {
  auto window = NewWindow();
  Open(*window);
  // Command8(7) selects sixteen panes and turns green. Choosing "2x4" from the CommandX menu must
  // move the one green mark to Command8(6).
  Simulate::Click(window->Command8(7));
  ExpectPanesInFreeArea(*window, 16);
  EXPECT_EQ(window->Command8(7).BackColor(), colors::Green);
  Simulate::Click(window->CommandX);
  Simulate::Click(window->SelectionMenu.LBLmenu(5));  // "2x4"
  ExpectPanesInFreeArea(*window, 8);
  EXPECT_EQ(window->Command8(6).BackColor(), colors::Green);
  EXPECT_EQ(window->Command8(7).BackColor(), colors::ButtonFace);
}

TEST_F(ImageWindowTest, ToolPanelIsRememberedAcrossARestart) {
  {
    auto window = NewWindow();
    Open(*window);
    Simulate::Click(window->Command8(9));
    // Hiding the tool panel widens the free area to the left, so pane 0 must then start further
    // left than this.
    const double shownLeft = window->Picture1(0).Left();
    Simulate::ChooseMenu(window->mnuHideGraphics);
    EXPECT_FALSE(window->Picture3.Visible());
    EXPECT_TRUE(window->mnuHideGraphics.Checked());
    EXPECT_LT(window->Picture1(0).Left(), shownLeft);
    ExpectPanesInFreeArea(*window, 24);
    Simulate::Key(*window, KeyEscape);
  }
  auto again = NewWindow();
  Open(*again);
  EXPECT_FALSE(again->Picture3.Visible()) << "the hidden panel was not remembered";
  EXPECT_TRUE(again->mnuHideGraphics.Checked());
  Simulate::ChooseMenu(again->mnuHideGraphics);
  EXPECT_TRUE(again->Picture3.Visible());

  // A third window checks that showing the panel again is kept too, not only hiding it.
  auto third = NewWindow();
  Open(*third);
  EXPECT_TRUE(third->Picture3.Visible());
}

TEST_F(ImageWindowTest, ToolStripHidesAndComesBack) {
  auto window = NewWindow();
  Open(*window);
  Simulate::Click(window->Command8(8));
  const double height = window->picMenu.Height();
  Simulate::ChooseMenu(window->mnuHide);
  EXPECT_FALSE(window->picMenu.Visible());
  // With picMenu hidden the panes move up above its former height. Showing it again must restore
  // exactly that height.
  EXPECT_LT(window->Picture1(0).Top(), height);
  ExpectPanesInFreeArea(*window, 20);
  EXPECT_EQ(window->Command8(8).BackColor(), colors::Green);
  Simulate::ChooseMenu(window->mnuHide);
  EXPECT_TRUE(window->picMenu.Visible());
  EXPECT_EQ(window->picMenu.Height(), height);
}

TEST_F(ImageWindowTest, KeysReachTheirPartsThroughTheWindow) {
  auto window = NewWindow();
  Open(*window);
  // The maxima keep each step in range. The cleared log makes every count below cover only these
  // five keys.
  window->scrImages.SetMax(10);
  window->scrSeries.SetMax(3);
  seams.log.clear();

  // Each key must reach its seam exactly once, including Down sent to the window and Right sent
  // straight to the series bar.
  Simulate::Key(*window, KeyDown);
  Simulate::Key(window->scrSeries, KeyRight);
  Simulate::Key(*window, KeyF1);
  Simulate::Key(*window, 'C', CtrlKey);
  Simulate::Key(*window, KeyDelete);
  EXPECT_EQ(seams.Count("ImageChanged 2"), 1);
  EXPECT_EQ(seams.Count("SeriesChanged 2"), 1) << "Right moved the series once, the bar did not move it again";
  EXPECT_EQ(seams.Count("ShowHelp"), 1);
  EXPECT_EQ(seams.Count("SendToClipboard"), 1);
  EXPECT_EQ(seams.Count("RemoveCurrentImage"), 1);
}

TEST_F(ImageWindowTest, WheelOverAPaneStepsThroughTheSeries) {
  auto window = NewWindow();
  Open(*window);
  seams.log.clear();
  Simulate::Wheel(window->Picture1(0), 120);
  Simulate::Wheel(window->Picture1(0), 120, ShiftKey);
  Simulate::Wheel(window->Picture1(0), -120, CtrlKey);
  // The whole log is compared, so these three calls must appear in this order with nothing else
  // between them.
  EXPECT_EQ(seams.log, (std::vector<std::string>{"ScrollUp 1", "ScrollUp 10", "ScrollDown -99999"}));
}

TEST_F(ImageWindowTest, EscChainLeavesModesBeforeClosing) {
  auto window = NewWindow();
  Open(*window);
  // With cine running, Escape only stops it and the window stays. Ctrl+Escape does not close
  // either; only a plain Escape with no mode on hides the window.
  window->State().bCineRunning = true;
  Simulate::Key(*window, KeyEscape);
  EXPECT_EQ(seams.Count("ToggleCine"), 1);
  EXPECT_TRUE(window->Visible());

  window->State().bCineRunning = false;
  Simulate::Key(*window, KeyEscape, CtrlKey);
  EXPECT_TRUE(window->Visible());
  Simulate::Key(*window, KeyEscape);
  EXPECT_FALSE(window->Visible());
}

// Every way of closing runs the same clean-up.
class CloseTest : public ImageWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CloseTest, ClosingDeletesTheWindowsFiles) {
  const std::string way = GetParam();
  fs::path bitmap;
  {
    auto window = NewWindow();
    Open(*window);
    // The file at sTempPrefix.bmp and the armed PICREFRESH job give the clean-up work to undo.
    // ProgramEnd closes nothing here and leaves it all to the window's destruction at the block's
    // end.
    bitmap = window->State().sTempPrefix + ".bmp";
    std::ofstream(bitmap) << "x";
    window->State().Deferred.SetText("PICREFRESH");
    window->State().Deferred.Arm(1000);
    if (way == "Button") Simulate::Click(window->plcOK);
    if (way == "Menu") Simulate::ChooseMenu(window->mnuExit);
    if (way == "Esc") Simulate::Key(*window, KeyEscape);
    if (way == "TitleBar") Simulate::CloseBox(*window);
    // ProgramEnd never closes the window before it is destroyed, so only the file check after the
    // block applies to it.
    if (way != "ProgramEnd") {
      EXPECT_FALSE(window->Visible());
      EXPECT_FALSE(window->tmrRunDelay.Enabled());
      EXPECT_TRUE(window->State().Deferred.Empty());
    }
  }
  EXPECT_FALSE(fs::exists(bitmap));
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest, ::testing::Values("Button", "Menu", "Esc", "TitleBar", "ProgramEnd"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ImageWindowTest, FullResolutionViewScrollsByDragging) {
  auto window = NewWindow();
  Open(*window);
  ShowOneSeries(window->State(), {"/disc/big"});
  // The object reports 2048 columns over 64 by 64 pixels. The seams render a 2048-square 8-bit
  // picture whose pixel (x, y) holds (x + 2y) & 0xFF, so a shown value tells which image pixel
  // reached it.
  auto image = ImageOfSize(64, 64);
  image->GetOrgCols(2048);
  window->State().SetPaneDCM(0, image);
  std::vector<Color> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(Rgb(i, i, i));
  seams.rendered = Picture::Create8Bit(2048, 2048, grey);
  std::vector<uint8_t> bits(seams.rendered.ByteCount());
  // Rows are written at WidthBytes, the padded row length, not at the image width.
  const int stride = seams.rendered.GetObject().WidthBytes;
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 2048; ++x) bits[y * stride + x] = static_cast<uint8_t>((x + 2 * y) & 0xFF);
  seams.rendered.SetBitmapBits(bits.data(), bits.size());

  Simulate::Click(window->plcFullRes);
  ASSERT_EQ(window->plcFullRes.Tag(), "F");
  auto& pane = window->Picture1(0);
  const BitmapInfo shown = pane.Picture().GetObject();
  EXPECT_LT(shown.Width, 2048) << "the pane holds the whole image, not its window";
  EXPECT_EQ(pane.Picture().PixelAt(0, 0), Rgb(0, 0, 0));

  // Around the middle of the pane, clear of the corner texts.
  const int x = static_cast<int>(pane.Width() / Screen::TwipsPerPixelX() / 2) - 60;
  const int y = static_cast<int>(pane.Height() / Screen::TwipsPerPixelY() / 2);
  Simulate::MouseDown(pane, LeftButton, 0, x, y);
  Simulate::MouseMove(pane, LeftButton, 0, x + 100, y + 10);
  Simulate::MouseUp(pane, LeftButton, 0, x + 100, y + 10);
  EXPECT_EQ(window->State().FullRes->NewLeft, 100);
  EXPECT_EQ(window->State().FullRes->NewTop, 10);
  // After dragging 100 right and 10 down, the pane's first pixel is image pixel (100, 10), worth
  // (100 + 20) & 0xFF = 120.
  const int v = (100 + 2 * 10) & 0xFF;
  EXPECT_EQ(pane.Picture().PixelAt(0, 0), Rgb(v, v, v));

  // The first Escape only leaves the mode and clears the Tag. It also redraws pane 0 once with
  // gamma 1.
  Simulate::Key(*window, KeyEscape);
  EXPECT_EQ(window->plcFullRes.Tag(), "");
  EXPECT_TRUE(window->Visible()) << "Esc left the view and also closed the window";
  EXPECT_EQ(seams.Count("DispImage 0 /disc/big 1 -1 gamma 1.000000"), 1);
}

}  // namespace
}  // namespace viewer
