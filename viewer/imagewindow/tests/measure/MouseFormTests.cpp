// The mouse tools in the image window as the program assembles it,
// offscreen on the sample CT, driven by mouse events through the window
// system: dragging with the windowing button changes the pane's window and
// its label; measurements are drawn on the image they were made on,
// wherever it is shown.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Color.h>
#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/Screenshot.h>
#include <platform/Simulate.h>

#include "Config.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

// Grey images never show the measurement colour (red or yellow).
bool InColour(Color c, int32_t colour) {
  // A channel matches when it is within 39 of the measurement colour's channel, and all three
  // channels must match.
  const auto near = [](int a, int b) { return a > b - 40 && a < b + 40; };
  const auto m = static_cast<Color>(colour);
  return near(RedOf(c), RedOf(m)) && near(GreenOf(c), GreenOf(m)) && near(BlueOf(c), BlueOf(m));
}

class MouseFormTest : public ::testing::Test {
 protected:
  // Reads the sample CT and opens it in a fully assembled window, requiring at least one image.
  // The window is then sized and settled, so every test starts from a first render.
  void SetUp() override {
    ct = SampleCt::Read(list);
    ASSERT_EQ(ct.status, 0);
    ASSERT_FALSE(ct.uid.empty());
    assembly = std::make_unique<ImageWindowAssembly>(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    ASSERT_GE(ct.Open(*assembly, list), 1);
    Window().Move(0, 0, 15000, 10000);
    SampleCt::Settle(Window());
  }
  void TearDown() override {
    // The assembly is destroyed first, then the window button is set back to right, since that
    // setting persists outside the fixture.
    assembly.reset();
    Config::SetWindowButton(RightButton);
  }

  frmImageNew& Window() { return assembly->Window(); }
  ViewerState& State() { return Window().State(); }
  // The stored window of the image shown in the given pane, found as the current image number plus
  // the pane's index.
  clsWin& Shown(int pane = 0) { return *State().CWindowing().CurrentWin(State().lCurrImage + pane, 1); }

  // A press, a move by (dx, dy) pixels and a release with the button.
  void Drag(int button, int dx, int dy) {
    auto& pane = Window().Picture1(0);
    // Inside the pane, clear of the labels over it.
    Simulate::MouseDown(pane, button, 0, 200, 200);
    // The move goes halfway and then the whole way, so the handler sees more than one move event
    // before the release.
    Simulate::MouseMove(pane, button, 0, 200 + dx / 2, 200 + dy / 2);
    Simulate::MouseMove(pane, button, 0, 200 + dx, 200 + dy);
    Simulate::MouseUp(pane, button, 0, 200 + dx, 200 + dy);
    SampleCt::Settle(Window());
  }

  testing::EnvironmentScope env;
  clsDICOMPatients list;
  SampleCt ct;
  std::unique_ptr<ImageWindowAssembly> assembly;
};

TEST_F(MouseFormTest, DraggingWithTheWindowButtonWindowsThePaneAndItsLabel) {
  Config::SetWindowButton(RightButton);
  const int32_t width = Shown().Width;
  const int32_t centre = Shown().Center;
  ASSERT_GT(width, 0) << "the first render stored the image's window";
  const std::string label = Window().labCW(0).Caption();
  const auto before = SampleCt::Bits(Window().Picture1(0).Image());

  // 60 pixels right and 40 down.
  Drag(RightButton, 60, 40);

  EXPECT_GT(Shown().Width, width) << "a drag to the right widens the window";
  EXPECT_LT(Shown().Center, centre) << "a drag down lowers the centre";
  // The pane's picture uses the same width as the stored window.
  EXPECT_EQ(State().PaneDCM(0).GetWidth(), Shown().Width);
  EXPECT_NE(Window().labCW(0).Caption(), label);
  EXPECT_NE(Window().labCW(0).Caption().find(std::to_string(Shown().Width)), std::string::npos)
      << Window().labCW(0).Caption();
  EXPECT_NE(SampleCt::Bits(Window().Picture1(0).Image()), before) << "the pane shows the new window";
  EXPECT_FALSE(State().bWindowDragging);
  Screenshot::Of(Window()).SavePng(std::string(KAVRIN_BIN_DIR) + "/windowing-drag.png");
}

TEST_F(MouseFormTest, WithTheMiddleButtonConfiguredShiftRightWindowsAndAPlainMiddleDrag) {
  Config::SetWindowButton(MiddleButton);
  const int32_t width = Shown().Width;
  Drag(MiddleButton, 60, 0);
  const int32_t afterMiddle = Shown().Width;
  EXPECT_GT(afterMiddle, width);

  auto& pane = Window().Picture1(0);
  // Shift with right drags 60 pixels left, so the width must shrink even though middle is the
  // configured button.
  Simulate::MouseDown(pane, RightButton, ShiftKey, 200, 200);
  Simulate::MouseMove(pane, RightButton, ShiftKey, 140, 200);
  Simulate::MouseUp(pane, RightButton, ShiftKey, 140, 200);
  SampleCt::Settle(Window());
  EXPECT_LT(Shown().Width, afterMiddle) << "Shift with right windows whatever the button";
}

TEST_F(MouseFormTest, APressOnTheWindowLabelWindowsAsOnTheImage) {
  Config::SetWindowButton(RightButton);
  auto& label = Window().labCW(0);
  ASSERT_TRUE(label.Visible());
  const int32_t width = Shown().Width;
  Simulate::MouseDown(label, RightButton, 0, 5, 5);
  EXPECT_TRUE(State().bWindowDragging);
  // The press position inside the label, (5, 5), is stored in the pane's twips, offset by the
  // label's left.
  EXPECT_NEAR(State().sngDownX, label.Left() + Window().Picture1(0).PixelsToScaleX(5), 1.0) << "the point in the pane's twips";
  Simulate::MouseMove(label, RightButton, 0, 45, 5);
  Simulate::MouseUp(label, RightButton, 0, 45, 5);
  SampleCt::Settle(Window());
  EXPECT_GT(Shown().Width, width);
}

TEST_F(MouseFormTest, ALeftWindowButtonDragStartsFromItsOwnPress) {
  Config::SetWindowButton(LeftButton);
  // What an earlier drag left: a start point far away.
  State().sngWinDownX = -40000;
  State().sngWinDownY = -40000;
  const int32_t width = Shown().Width;
  const int32_t centre = Shown().Center;
  auto& pane = Window().Picture1(0);
  Simulate::MouseDown(pane, LeftButton, 0, 200, 200);
  const float factor = State().sngWinFactor;
  ASSERT_GT(factor, 0);
  Simulate::MouseMove(pane, LeftButton, 0, 230, 200);
  Simulate::MouseUp(pane, LeftButton, 0, 230, 200);
  SampleCt::Settle(Window());
  // 30 pixels in twips times the factor captured at the press gives the expected gain in width.
  // With no vertical move the centre stays the same.
  const double moved = 30.0 * Window().Picture1(0).PixelsToScaleX(1);
  EXPECT_NEAR(Shown().Width, width + moved * factor, 2.0);
  EXPECT_EQ(Shown().Center, centre);
}

TEST_F(MouseFormTest, MeasurementsAreDrawnOnTheirImageWhereverItIsShown) {
  Window().Command8_Click(2);  // four panes
  SampleCt::Settle(Window());
  ASSERT_EQ(State().GetPanesCount(), 4);
  // Image 1 is in pane 0, so a line on image 2 shows in pane 1.
  ASSERT_EQ(State().lCurrImage, 1);
  auto& tree = State().CWindowing();
  auto line = std::make_shared<clsLine>();
  line->StudyNo = tree.CurrentStudy();
  line->SeriesNo = tree.CurrentSeries();
  line->ImageNo = 2;
  line->x1 = 300;
  line->y1 = 600;
  line->x2 = 1500;
  line->y2 = 600;
  State().GraphManage().LineAdd(line);

  // Where the line lies now: it keeps to its place on the image, whatever
  // size the pane showing it has.
  auto lineAt = [&](int pane) {
    // Samples the middle of the line in the pane's coordinates and checks it for the measurement
    // colour.
    return InColour(Window().Picture1(pane).Point((line->x1 + line->x2) / 2.0f, static_cast<float>(line->y1)),
                    State().lActiveGColor);
  };
  // One step down makes image 2 current, so it moves to pane 0.
  Simulate::Scroll(Window().scrImages, ScrollAction::LineDown);
  SampleCt::Settle(Window());
  ASSERT_EQ(State().lCurrImage, 2);
  EXPECT_TRUE(lineAt(0)) << "image 2 is in the first pane now";
  EXPECT_FALSE(lineAt(1));

  Simulate::Scroll(Window().scrImages, ScrollAction::LineUp);
  SampleCt::Settle(Window());
  ASSERT_EQ(State().lCurrImage, 1);
  EXPECT_FALSE(lineAt(0));
  EXPECT_TRUE(lineAt(1)) << "and in the second pane again";

  // The hide menu toggles, so it is clicked twice to put the strip back.
  Window().mnuHide_Click();  // the strip hidden: the same format laid out again
  SampleCt::Settle(Window());
  EXPECT_TRUE(lineAt(1)) << "laying the panes out again keeps the line";
  Window().mnuHide_Click();
  SampleCt::Settle(Window());

  // Only runs when the study has a second series to switch to.
  if (State().lSeriesCount > 1) {
    const int series = Window().scrSeries.Value();
    Window().scrSeries.SetValue(series == 1 ? 2 : 1);
    SampleCt::Settle(Window());
    if (State().lImagesCount >= 2) EXPECT_FALSE(lineAt(1)) << "another series' image 2 has no line";
    Window().scrSeries.SetValue(series);
    SampleCt::Settle(Window());
    EXPECT_EQ(State().GraphManage().GetLinesCount(), 1);
    // Image 2 sits in pane 1 when image 1 is current, and in pane 0 otherwise.
    EXPECT_TRUE(lineAt(State().lCurrImage == 1 ? 1 : 0)) << "back on its series the line is there";
  }
  Screenshot::Of(Window()).SavePng(std::string(KAVRIN_BIN_DIR) + "/measurement-panes.png");
}

// A line drawn with the line tool stays on the anatomy it was drawn over:
// panned by (dx, dy) it is drawn (dx, dy) further, zoomed it grows with the
// image about the pane's centre.
TEST_F(MouseFormTest, AMeasurementFollowsThePanAndTheZoomOfItsImage) {
  auto& pane = Window().Picture1(0);
  auto& tools = assembly->MouseTools();
  // Picks the line tool, then a left drag from (100, 300) to (300, 300) draws one line.
  Simulate::Click(*tools.plcLine, LeftButton);
  ASSERT_TRUE(State().GraphManage().isLine);
  Simulate::MouseDown(pane, LeftButton, 0, 100, 300);
  Simulate::MouseMove(pane, LeftButton, 0, 200, 300);
  Simulate::MouseMove(pane, LeftButton, 0, 300, 300);
  Simulate::MouseUp(pane, LeftButton, 0, 300, 300);
  SampleCt::Settle(Window());
  ASSERT_EQ(State().GraphManage().GetLinesCount(), 1);
  const clsLine& line = *State().GraphManage().Lines()[0];
  const int x1 = line.x1, y1 = line.y1, x2 = line.x2;
  const double twips = pane.PixelsToScaleX(1);
  auto lineAt = [&](double x, double y) {
    return InColour(pane.Point(static_cast<float>(x), static_cast<float>(y)), State().lActiveGColor);
  };
  ASSERT_TRUE(lineAt((x1 + x2) / 2.0, y1));

  // The pan tool, a drag of 40 pixels right and 25 down.
  Simulate::MouseDown(*tools.plcMoveEdit, LeftButton);
  // The pan tool's tag is expected to read "R" once it is pressed.
  ASSERT_EQ(tools.plcMoveEdit->Tag(), "R");
  Simulate::MouseDown(pane, LeftButton, 0, 250, 250);
  Simulate::MouseMove(pane, LeftButton, 0, 270, 262);
  Simulate::MouseMove(pane, LeftButton, 0, 290, 275);
  Simulate::MouseUp(pane, LeftButton, 0, 290, 275);
  SampleCt::Settle(Window());
  ASSERT_NE(Shown().offsetX, 0) << "the image was panned";
  // The expected shift of 40 and 25 pixels in twips, checked within 3 pixels.
  const double dx = 40 * twips, dy = 25 * twips;
  EXPECT_NEAR(line.x1, x1 + dx, 3 * twips);
  EXPECT_NEAR(line.y1, y1 + dy, 3 * twips);
  EXPECT_NEAR(line.x2, x2 + dx, 3 * twips);
  // The picture moves by whole image pixels, so it may stop a screen pixel
  // short of the drag; the line keeps to the picture (within the margin
  // above) and is drawn at its new place.
  EXPECT_TRUE(lineAt((line.x1 + line.x2) / 2.0, line.y1)) << "drawn where the panned image shows its place";
  EXPECT_FALSE(lineAt((x1 + x2) / 2.0, y1)) << "not left at its old place on the screen";

  // Back unpanned, then zoomed 2 through the zoom box: twice as long.
  Simulate::MouseDown(*tools.plcMoveEdit, RightButton);
  SampleCt::Settle(Window());
  EXPECT_NEAR(line.x1, x1, 2 * twips);
  Simulate::MouseDown(Window().plcZoom, LeftButton);
  Window().txtZoom.SetText("2");
  Simulate::Key(Window().txtZoom, KeyReturn);
  SampleCt::Settle(Window());
  // Zoom 2 doubles the line's length, checked within 6 pixels.
  EXPECT_NEAR(line.x2 - line.x1, 2.0 * (x2 - x1), 6 * twips);
  EXPECT_TRUE(lineAt((line.x1 + line.x2) / 2.0, line.y1));
  Screenshot::Of(Window()).SavePng(std::string(KAVRIN_BIN_DIR) + "/measurement-follows.png");
}

TEST_F(MouseFormTest, AltLeftResetsTheWindowOfThePressedPanesOwnImage) {
  Window().Command8_Click(2);  // four panes
  SampleCt::Settle(Window());
  auto& tree = State().CWindowing();
  const int32_t own = tree.CurrentWin(2, 1)->Width;
  ASSERT_GT(own, 0);
  // Distinct widths for images 1 and 2, so the test can tell which image got reset.
  tree.CurrentWin(1, 1)->Width = 3333;
  tree.CurrentWin(2, 1)->Width = 4444;
  Simulate::Click(*assembly->MouseTools().plcLine, LeftButton);  // a tool, so that Alt+left is no browse
  ASSERT_TRUE(State().GraphManage().isLine);
  // Alt with left on pane 1, which shows image 2.
  Simulate::MouseDown(Window().Picture1(1), LeftButton, AltKey, 100, 100);
  Simulate::MouseUp(Window().Picture1(1), LeftButton, AltKey, 100, 100);
  SampleCt::Settle(Window());
  EXPECT_EQ(tree.CurrentWin(2, 1)->Width, own) << "the pressed pane's image has its own window again";
  EXPECT_EQ(tree.CurrentWin(1, 1)->Width, 3333) << "the first pane's image keeps its window";
}

TEST_F(MouseFormTest, TheFullResolutionViewShowsNoMeasurements) {
  auto& tree = State().CWindowing();
  auto line = std::make_shared<clsLine>();
  line->StudyNo = tree.CurrentStudy();
  line->SeriesNo = tree.CurrentSeries();
  line->ImageNo = 1;
  line->x1 = 300;
  line->y1 = 600;
  line->x2 = 3000;
  line->y2 = 600;
  State().GraphManage().LineAdd(line);
  // Draws the measurements first, so the line is on screen before full resolution is switched on.
  // The point (900, 600) lies on it.
  assembly->MouseTools().RedrawMeasurements(0, 1);
  ASSERT_TRUE(InColour(Window().Picture1(0).Point(900, 600), State().lActiveGColor));
  Window().plcFullRes_Click();
  SampleCt::Settle(Window());
  // The full resolution button's tag reads "F" while that view is on, and a second click leaves
  // it.
  ASSERT_EQ(Window().plcFullRes.Tag(), "F");
  EXPECT_FALSE(InColour(Window().Picture1(0).Point(900, 600), State().lActiveGColor));
  Window().plcFullRes_Click();
  SampleCt::Settle(Window());
  EXPECT_TRUE(InColour(Window().Picture1(0).Point(900, 600), State().lActiveGColor)) << "back in the pane";
}

TEST_F(MouseFormTest, TheAutomaticWindowButtonGivesThePaneItsOwnWindowBack) {
  auto& tree = State().CWindowing();
  const int32_t own = tree.CurrentWin(1, 1)->Width;
  Drag(RightButton, 60, 40);
  ASSERT_NE(tree.CurrentWin(1, 1)->Width, own);
  // A press and release on the automatic window button put back both the stored width and the
  // pane's width.
  Simulate::MouseDown(*assembly->MouseTools().plcAutoWindow, LeftButton);
  Simulate::MouseUp(*assembly->MouseTools().plcAutoWindow, LeftButton);
  SampleCt::Settle(Window());
  EXPECT_EQ(tree.CurrentWin(1, 1)->Width, own);
  EXPECT_EQ(State().PaneDCM(0).GetWidth(), own);
}

TEST_F(MouseFormTest, AMeasurementLabelFollowsALeftDragOnly) {
  auto& label = assembly->MouseTools().labAngle(0);
  label.SetCaption("90");
  label.Move(1500, 1500);
  label.SetVisible(true);
  const double step = Window().Picture1(0).PixelsToScaleX(1);
  // After a press at (2, 2) and a move to (12, 6), the label is expected within one pixel of 1500
  // plus 12 and 6 pixels in twips.
  Simulate::MouseDown(label, LeftButton, 0, 2, 2);
  Simulate::MouseMove(label, LeftButton, 0, 12, 6);
  EXPECT_NEAR(label.Left(), 1500 + 12 * step, step);
  EXPECT_NEAR(label.Top(), 1500 + 6 * step, step);
  const double left = label.Left();
  // A move with the right button, or with left plus Shift, must leave the label where it is.
  Simulate::MouseMove(label, RightButton, 0, 12, 6);
  Simulate::MouseMove(label, LeftButton, ShiftKey, 12, 6);
  EXPECT_EQ(label.Left(), left) << "another button or a modifier leaves it";
  Simulate::MouseUp(label, LeftButton, 0, 12, 6);
}

}  // namespace
}  // namespace viewer
