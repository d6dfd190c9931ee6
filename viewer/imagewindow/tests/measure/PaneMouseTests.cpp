// The pane mouse handlers: for each tool state, button and modifier, which
// worker a press, a move and a release reach. The order of the tests decides
// which tool wins when several are on.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Config.h"
#include "FakePaneRenderView.h"
#include "FakeWindowView.h"
#include "IMouseWorkers.h"
#include "IPaneMouseView.h"
#include "MeasureFakes.h"
#include "MouseFakes.h"
#include "PaneMeasurements.h"
#include "PaneMouse.h"
#include "PaneRenderer.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using testing::FakePaneRenderView;
using testing::FakeShapes;
using testing::FakeSurface;
using testing::FakeMouseView;
using testing::RecordingWorkers;

enum class Tool { None, Line, ROI, Cursor, Angle, Delete, Move };

// Button arguments are bit values, so a move with left and right held passes L + R = 3. The shift
// argument is a bit set too: the cases pass 1 with Shift, 3 with Shift and Ctrl and 4 with Alt, as
// their names tell.
constexpr int L = 1, R = 2, M = 4;

// The case tables fill this aggregate by position, so the field order is part of every case. For
// example, {Tool::None, 2, false, true} sets blind for the crop cases, and a sixth true sets pan.
struct Setting {
  Tool tool = Tool::None;
  // Takes the same bit values as L, R and M. The cases use 1 to make the left button window and 4
  // to make the middle button window, and 2 (right) is the default the destructor restores.
  int windowButton = 2;
  bool fullRes = false;
  bool blind = false;
  bool zoom = false;
  bool pan = false;
};

class PaneMouseFixture {
 public:
  // Only panes 0 and 1 get an image, so a press on pane 5 or 9 meets a pane without one. Four
  // panes are shown.
  explicit PaneMouseFixture(const Setting& s) {
    // This writes a global setting, which the destructor sets back to 2 so it does not carry into
    // later tests.
    Config::SetWindowButton(static_cast<int16_t>(s.windowButton));
    for (int pane : {0, 1}) state.SetPaneDCM(pane, testing::ImageOfSize(64, 64));
    state.SetPanesCount(4);
    state.bBlindMode = s.blind;
    view.fullRes = s.fullRes;
    view.zoom = s.zoom;
    view.pan = s.pan;
    clsGraphManage& store = state.GraphManage();
    // Each tool sets exactly one of these seven flags; Tool::None sets isNothing.
    store.isNothing = s.tool == Tool::None;
    store.isLine = s.tool == Tool::Line;
    store.isROI = s.tool == Tool::ROI;
    store.isCursor = s.tool == Tool::Cursor;
    store.isAngle = s.tool == Tool::Angle;
    store.bDelete = s.tool == Tool::Delete;
    store.bMove = s.tool == Tool::Move;
    // A line with an end and its label at (1000, 1000).
    line = std::make_shared<clsLine>();
    // The label box covers 950 to 1150 on both axes, so a press at (1000, 1000) lands in it for
    // the move tool. The delete cases count (1050, 1050) as on the line's end and (2000, 2000),
    // though on the segment, as a miss.
    line->x1 = line->y1 = 1000;
    line->x2 = line->y2 = 3000;
    line->LabelLeft = line->LabelTop = 950;
    line->LabelWidth = line->LabelHeight = 200;
    store.LineAdd(line);
    // The -1 keeps "browse" from being reported unless a press stores its own rounded point here.
    state.lBrowseLastX = -1;
  }
  ~PaneMouseFixture() { Config::SetWindowButton(2); }

  // What the press did, the workers and view calls in order and the state
  // changes after them, joined by "+".
  std::string Reached(float x, float y) {
    // View entries come before worker entries, and the state tags follow in a fixed order. An
    // expected string such as "windowing+browse" depends on that order.
    std::vector<std::string> all = view.log;
    all.insert(all.end(), workers.log.begin(), workers.log.end());
    const auto& store = state.GraphManage();
    // The store starts with the fixture's single line, so a count of zero means the press deleted
    // it.
    if (store.GetLinesCount() == 0) all.push_back("delete");
    if (store.LineInLabel == 1) all.push_back("grab");
    // The point is compared after rounding, so a press at (500.4, 500.6) must store 500 and 501.
    if (state.lBrowseLastX == std::lround(x) && state.lBrowseLastY == std::lround(y)) all.push_back("browse");
    // These shape tags look only at pane 1. A press on pane 0 shows up only through the logs and
    // the state tags.
    if (shapes.LineVisible(1, ShapeLine::Line1)) all.push_back("line");
    if (shapes.OvalVisible(1)) all.push_back("region");
    if (shapes.LabelShown(1, ShapeLabel::labCross)) all.push_back("cursor");
    if (shapes.LineVisible(1, ShapeLine::LineAng1)) all.push_back("angle");
    std::string out;
    // A press that reached nothing yields the empty string.
    for (const auto& s : all) out += (out.empty() ? "" : "+") + s;
    return out;
  }

  ViewerState state;
  FakeShapes shapes;
  FakePaneRenderView renderView;
  // Members are built in declaration order, and each of these takes references to the ones above
  // it, so moving a line up would hand it an unbuilt object.
  PaneRenderer renderer{state, renderView};
  FakeMouseView view{renderer, renderView};
  RecordingWorkers workers;
  PaneMeasurements measurements{state, shapes};
  PaneMouse mouse{state, view, shapes, measurements, workers};
  std::shared_ptr<clsLine> line;
};

// --- press ---------------------------------------------------------------------------

struct PressCase {
  const char* name;
  Setting setting;
  int pane, button, shift;
  float x, y;
  // The "+"-joined string Reached() must return after the press.
  const char* reached;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

const PressCase kPresses[] = {
    {"FullResPlainLeftOnlyActivates", {Tool::None, 2, true}, 1, L, 0, 500, 500, ""},
    {"FullResRightLeavesIt", {Tool::None, 2, true}, 1, R, 0, 500, 500, "leave"},
    {"FullResShiftLeftLeavesIt", {Tool::Line, 2, true}, 1, L, 1, 500, 500, "leave"},
    {"PlainRightWindowsByDefault", {}, 1, R, 0, 500, 500, "windowing"},
    {"ShiftRightOpensTheMenuByDefault", {}, 1, R, 1, 500, 500, "menu"},
    {"PlainRightOpensTheMenuWhenMiddleWindows", {Tool::None, 4}, 1, R, 0, 500, 500, "menu"},
    {"ShiftRightWindowsWhenMiddleWindows", {Tool::None, 4}, 1, R, 1, 500, 500, "windowing"},
    {"MiddleWindowsWhenConfigured", {Tool::None, 4}, 1, M, 0, 500, 500, "windowing"},
    {"MiddleDoesNothingByDefault", {}, 1, M, 0, 500, 500, ""},
    {"PlainLeftWithoutToolRecordsTheBrowsePoint", {}, 1, L, 0, 500.4f, 500.6f, "browse"},
    {"PlainLeftAlsoWindowsWhenLeftWindows", {Tool::None, 1}, 1, L, 0, 500, 500, "windowing+browse"},
    {"ShiftCtrlLeftGoesOnAsAnyLeftPress", {}, 1, L, 3, 500, 500, "browse"},
    {"ShiftCtrlRightEndsWithNothing", {}, 1, R, 3, 500, 500, ""},
    {"AltLeftWithoutToolBrowses", {}, 1, L, 4, 500, 500, "browse"},
    {"AltLeftWithAToolResetsTheWindow", {Tool::Line}, 1, L, 4, 500, 500, "reset"},
    {"LineToolStartsALine", {Tool::Line}, 1, L, 0, 500, 500, "line"},
    {"RegionToolStartsAnOval", {Tool::ROI}, 1, L, 0, 500, 500, "region"},
    {"CursorToolShowsTheCross", {Tool::Cursor}, 1, L, 0, 500, 500, "cursor"},
    {"AngleToolStartsALeg", {Tool::Angle}, 1, L, 0, 500, 500, "angle"},
    {"LineToolRightWindows", {Tool::Line}, 1, R, 0, 500, 500, "windowing"},
    {"LeftWindowsBeforeAToolDraws", {Tool::Line, 1}, 1, L, 0, 500, 500, "windowing"},
    {"LineToolMiddleDrawsNothing", {Tool::Line}, 1, M, 0, 500, 500, ""},
    {"DeleteToolOnALineEnd", {Tool::Delete}, 1, L, 0, 1050, 1050, "delete"},
    {"DeleteToolMissGoesOnToNothing", {Tool::Delete}, 1, L, 0, 2000, 2000, ""},
    {"DeleteToolRightWindows", {Tool::Delete}, 1, R, 0, 1050, 1050, "windowing"},
    {"MoveToolGrabsTheLabel", {Tool::Move}, 1, L, 0, 1000, 1000, "grab"},
    {"CropOnPaneZero", {Tool::None, 2, false, true}, 0, L, 0, 500, 500, "crop"},
    {"CropNotOnPaneOne", {Tool::None, 2, false, true}, 1, L, 0, 500, 500, "browse"},
    {"CropBeforeTheDeleteTool", {Tool::Delete, 2, false, true}, 0, L, 0, 1050, 1050, "crop"},
    {"ZoomToolLeavesTheLineToolDrawing", {Tool::Line, 2, false, false, true}, 1, L, 0, 500, 500, "line"},
};

class PanePress : public ::testing::TestWithParam<PressCase> {};

// Whatever the press reaches, the tested pane becomes active and its x is kept as the down point,
// including the "leave" and empty cases.
TEST_P(PanePress, ReachesOneWorker) {
  const PressCase& c = GetParam();
  PaneMouseFixture f(c.setting);
  f.mouse.Picture1_MouseDown(c.pane, c.button, c.shift, c.x, c.y);
  EXPECT_EQ(f.Reached(c.x, c.y), c.reached);
  EXPECT_EQ(f.state.iActivePane, c.pane);
  EXPECT_EQ(f.state.sngDownX, c.x);
}

INSTANTIATE_TEST_SUITE_P(Mouse, PanePress, ::testing::ValuesIn(kPresses),
                         [](const auto& info) { return std::string(info.param.name); });

// Shift with Ctrl, from either the left or the right button, adds nothing to the view's surface.
TEST(PaneMouseTest, ShiftWithCtrlDrawsNothingOnThePane) {
  PaneMouseFixture f({});
  f.mouse.Picture1_MouseDown(1, L, 3, 500, 500);
  f.mouse.Picture1_MouseDown(1, R, 3, 500, 500);
  EXPECT_TRUE(f.view.surface.lines.empty());
}

// Pane 5 has no image, so the press, move and release leave the active pane at 1 and reach no
// worker.
TEST(PaneMouseTest, APressOnAPaneWithoutAnImageDoesNothing) {
  PaneMouseFixture f({});
  f.state.iActivePane = 1;
  f.mouse.Picture1_MouseDown(5, R, 0, 500, 500);
  f.mouse.Picture1_MouseMove(5, R, 0, 600, 500);
  f.mouse.Picture1_MouseUp(5, R, 0, 600, 500);
  EXPECT_EQ(f.state.iActivePane, 1);
  EXPECT_EQ(f.Reached(500, 500), "");
}

// With the image's window fixed, a right press starts no drag and leaves the window factor at 3.
TEST(PaneMouseTest, AFixedWindowIgnoresTheWindowingPress) {
  PaneMouseFixture f({});
  f.state.PaneDCM(1).IsFixedWindow(true);
  f.state.sngWinFactor = 3;
  f.mouse.Picture1_MouseDown(1, R, 0, 500, 500);
  EXPECT_EQ(f.Reached(500, 500), "");
  EXPECT_FALSE(f.state.bWindowDragging);
  EXPECT_EQ(f.state.sngWinFactor, 3);
}

TEST(PaneMouseTest, TheWindowingPressStopsTheOverlayUntilTheRelease) {
  PaneMouseFixture f({});
  f.mouse.Picture1_MouseDown(1, R, 0, 500, 500);
  EXPECT_TRUE(f.state.bWindowDragging);
  // The release comes from another pane and another button than the press, and it still clears the
  // drag.
  f.mouse.Picture1_MouseUp(0, L, 0, 500, 500);
  EXPECT_FALSE(f.state.bWindowDragging) << "a release on any pane ends it";
  f.mouse.Picture1_MouseDown(1, R, 0, 500, 500);
  f.mouse.Picture1_MouseUp(9, R, 0, 500, 500);
  EXPECT_FALSE(f.state.bWindowDragging) << "also on a pane without an image";
}

TEST(PaneMouseTest, DeletingAnAngleHidesItsLegs) {
  PaneMouseFixture f({Tool::Delete});
  // Hits are measured against the leg's end at (5000, 4000). The press at (5050, 4050) lies 50
  // past it on each axis and still hits. The fixture's line, far away, stays stored.
  f.shapes.SetLine(1, ShapeLine::LineAng1, {4000, 4000, 5000, 4000});
  f.shapes.SetLineVisible(1, ShapeLine::LineAng1, true);
  f.shapes.SetLineVisible(1, ShapeLine::LineAng2, true);
  f.shapes.ShowLabel(1, ShapeLabel::labAngle, true);
  f.mouse.Picture1_MouseDown(1, L, 0, 5050, 4050);
  EXPECT_FALSE(f.shapes.LineVisible(1, ShapeLine::LineAng1));
  EXPECT_FALSE(f.shapes.LineVisible(1, ShapeLine::LineAng2));
  EXPECT_FALSE(f.shapes.LabelShown(1, ShapeLabel::labAngle));
  EXPECT_EQ(f.state.GraphManage().GetLinesCount(), 1) << "the stored line stays";
}

TEST(PaneMouseTest, AngleToolDrawsTheSecondLegFromTheVertexOnTheSecondPress) {
  PaneMouseFixture f({Tool::Angle});
  // The first press starts the first leg. The next line stands in for the drag that would have
  // stretched that leg to (2000, 1000).
  f.mouse.Picture1_MouseDown(1, L, 0, 1000, 1000);
  f.shapes.SetLine(1, ShapeLine::LineAng1, {1000, 1000, 2000, 1000});  // the first drag
  // The second press draws the second leg from the first leg's start (1000, 1000) to the press's y
  // of 300.
  f.mouse.Picture1_MouseDown(1, L, 0, 1000, 300);
  const LineEnds second = f.shapes.Line(1, ShapeLine::LineAng2);
  EXPECT_TRUE(f.shapes.LineVisible(1, ShapeLine::LineAng2));
  EXPECT_EQ(second.X1, 1000);
  EXPECT_EQ(second.Y1, 1000);
  EXPECT_EQ(second.Y2, 300);
  f.mouse.Picture1_MouseDown(1, L, 0, 3000, 3000);
  EXPECT_FALSE(f.shapes.LineVisible(1, ShapeLine::LineAng2)) << "a third press begins a new angle";
  EXPECT_EQ(f.shapes.Line(1, ShapeLine::LineAng1).X1, 3000);
}

TEST(PaneMouseTest, TheZoomToolKeepsTheZoomWithinOneToFive) {
  PaneMouseFixture f({Tool::Line, 2, false, false, true});
  testing::ShowOneSeries(f.state, {"a", "b", "c"});
  // This is the zoom record that a press on pane 1 of this three-image series reads.
  auto record = f.state.CWindowing().CurrentWin(2, 1);
  ASSERT_TRUE(record);
  record->sZoom = 7.5f;
  f.mouse.Picture1_MouseDown(1, L, 0, 500, 500);
  // 7.5 is brought down to the upper limit of 5, and the view shows it with two decimals.
  EXPECT_FLOAT_EQ(f.state.CWindowing().CurrentWin(2, 1)->sZoom, 5.0f);
  EXPECT_EQ(f.view.zoomText, "5.00");
}

// --- move ----------------------------------------------------------------------------

struct MoveCase {
  const char* name;
  Setting setting;
  int buttons, shift;
  const char* reached;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

const MoveCase kMoves[] = {
    {"NoButtonDoesNothing", {}, 0, 0, ""},
    {"FullResLeavesTheDragToTheView", {Tool::None, 2, true}, L, 0, ""},
    {"ZoomWinsOverEverything", {Tool::Line, 1, false, true, true}, L, 0, "no-ruler+zoom"},
    {"PanBeforeWindowing", {Tool::None, 1, false, false, false, true}, L, 0, "pan"},
    {"RightWindowsByDefault", {}, R, 0, "windowing"},
    {"ShiftRightWindows", {Tool::None, 4}, R, 1, "windowing"},
    {"LeftWindowsWhenLeftWindows", {Tool::Line, 1}, L, 0, "windowing"},
    {"CropBeforeBrowsing", {Tool::None, 2, false, true}, L, 0, "crop"},
    {"PlainLeftBrowses", {}, L, 0, "browse"},
    {"ShiftLeftWithoutToolDoesNothing", {}, L, 1, ""},
    {"LeftDrawsWithATool", {Tool::ROI}, L, 0, "graphics"},
    {"ShiftLeftDrawsWithATool", {Tool::ROI}, L, 1, "graphics"},
    {"DeleteToolDragDoesNothing", {Tool::Delete}, L, 0, ""},
    {"TwoButtonsDoNothing", {Tool::Line}, L + R, 0, ""},
};

class PaneMove : public ::testing::TestWithParam<MoveCase> {};

// Every move case uses pane 1 and the point (700, 700).
TEST_P(PaneMove, ReachesOneWorker) {
  const MoveCase& c = GetParam();
  PaneMouseFixture f(c.setting);
  f.mouse.Picture1_MouseMove(1, c.buttons, c.shift, 700, 700);
  EXPECT_EQ(f.Reached(700, 700), c.reached);
}

INSTANTIATE_TEST_SUITE_P(Mouse, PaneMove, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaneMouseTest, TheLabelMoveToolDragsTheGrabbedLabel) {
  PaneMouseFixture f({Tool::Move});
  // The line lies on the image pane 1 shows.
  f.line->StudyNo = f.state.CWindowing().CurrentStudy();
  // The line's image number is one above lCurrImage, which is how this line is tied to the image
  // on pane 1.
  f.line->SeriesNo = f.state.CWindowing().CurrentSeries();
  f.line->ImageNo = f.state.lCurrImage + 1;
  // The press at (1000, 1000) grabs the label, whose corner is at (950, 950).
  f.mouse.Picture1_MouseDown(1, L, 0, 1000, 1000);
  f.mouse.Picture1_MouseMove(1, L, 0, 2500, 1800);
  // The label's corner takes the pointer position itself, not the position shifted by the 50-twip
  // grab offset.
  EXPECT_EQ(f.line->LabelLeft, 2500);
  EXPECT_EQ(f.line->LabelTop, 1800);
  EXPECT_EQ(f.view.surface.lines.size(), 1u) << "the pane's measurements are drawn again";
}

TEST(PaneMouseTest, AZoomDragForgetsTheMeasurementsOfTheZoomedImage) {
  PaneMouseFixture f({Tool::None, 2, false, false, true});
  auto& tree = f.state.CWindowing();
  // The current image is 1. The fixture's line is put on image 1, and a copy of it is put on image
  // 2.
  tree.CurrentStudy(1);
  tree.CurrentSeries(1);
  tree.CurrentImage(1);
  f.line->StudyNo = f.line->SeriesNo = f.line->ImageNo = 1;
  auto other = std::make_shared<clsLine>(*f.line);
  other->ImageNo = 2;
  f.state.GraphManage().LineAdd(other);
  f.mouse.Picture1_MouseMove(1, L, 0, 700, 700);
  // The drag removes only the measurements of the zoomed image 1.
  ASSERT_EQ(f.state.GraphManage().GetLinesCount(), 1);
  EXPECT_EQ(f.state.GraphManage().Lines()[0]->ImageNo, 2);
}

// --- release -------------------------------------------------------------------------

struct ReleaseCase {
  const char* name;
  Setting setting;
  int button, shift;
  const char* reached;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

const ReleaseCase kReleases[] = {
    {"FullResOnlyRefreshesTheTexts", {Tool::Line, 2, true}, L, 0, ""},
    {"WindowingButtonEndsTheDrag", {}, R, 0, "windowing"},
    {"ShiftRightEndsTheDrag", {Tool::Line, 1}, R, 1, "windowing"},
    {"LeftOnZoomShowsTheRuler", {Tool::None, 2, false, false, true}, L, 0, "no-ruler"},
    {"CropEndsTheRectangleAndGivesThePointerBack", {Tool::Line, 2, false, true}, L, 0, "pointer+crop"},
    {"LeftCompletesAMeasurement", {Tool::Cursor}, L, 0, "graphics"},
    {"DeleteToolReleaseStillReachesTheCompletion", {Tool::Delete}, L, 0, "graphics"},
    {"ZoomWorkerOnAnotherButton", {Tool::None, 4, false, false, true}, R, 0, "zoom"},
    {"PanEndsWithoutTheRuler", {Tool::None, 2, false, false, false, true}, L, 0, ""},
    {"BrowseEndsWithTheRuler", {}, L, 0, "no-ruler"},
};

class PaneRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(PaneRelease, ReachesOneWorker) {
  const ReleaseCase& c = GetParam();
  PaneMouseFixture f(c.setting);
  // Every release starts with a windowing drag on and must end it, whichever path the release
  // takes.
  f.state.bWindowDragging = true;
  f.mouse.Picture1_MouseUp(1, c.button, c.shift, 700, 700);
  EXPECT_EQ(f.Reached(700, 700), c.reached);
  EXPECT_FALSE(f.state.bWindowDragging);
}

INSTANTIATE_TEST_SUITE_P(Mouse, PaneRelease, ::testing::ValuesIn(kReleases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
