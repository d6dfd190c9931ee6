/*
 * Checks NavigationArrows' arrow handlers against a NavigationWindow fixture. Each table case
 * fills the image or frame bar, sets the pane count and active pane, and presses one arrow with a
 * mouse button and shift state. It then checks the bar's value, which arrows stay shown, that the
 * pane frame is drawn on pane 0 and, for images, that pane 0 becomes active. Two further tests
 * cover a one-image series, where a press changes nothing, and the series arrows, whose second
 * click only queues a SCROLL word until the queue is run.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "NavigationArrows.h"
#include "NavigationFixture.h"

namespace viewer {
namespace {

using testing::NavigationWindow;
using testing::Range;

struct ArrowCase {
  const char* name;
  NavBar bar;
  int index, button, shift;
  int value, max, panes;
  int want;
  bool previousShown, nextShown;
};

void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

constexpr NavBar kImg = NavBar::Images;
constexpr NavBar kFrm = NavBar::Frames;
constexpr int L = NavigationArrows::kLeftButton;
constexpr int R = NavigationArrows::kRightButton;

// Traced: with 4 panes the right button pages by 4, taking 9 to 5 and 2 to 6. Near the end 14 goes
// to 17, which is 20 minus 4 plus 1; for 3 frames that sum gives 0, raised to 1. A left next at 7
// of 10 with 4 panes already shows the last image, so it stays.
const ArrowCase kArrows[] = {
    {"NextStopsWhereTheLastPaneShowsTheLastImage", kImg, 1, L, 0, 7, 10, 4, 7, true, false},
    {"NextShiftGoesThereToo", kImg, 1, L, 1, 7, 10, 4, 7, true, false},
    {"NextOne", kImg, 1, L, 0, 2, 10, 1, 3, true, true},
    {"PreviousOne", kImg, 0, L, 0, 2, 10, 1, 1, false, true},
    {"PreviousWithCtrlToFirst", kImg, 0, L, 2, 9, 10, 1, 1, false, true},
    {"RightPreviousImagesWithinAPageStay", kImg, 0, R, 0, 3, 10, 4, 3, true, true},
    {"RightPreviousFramesWithinAPageGoToOne", kFrm, 0, R, 0, 3, 10, 4, 1, false, true},
    {"RightPreviousAPage", kImg, 0, R, 0, 9, 20, 4, 5, true, true},
    {"RightNextAPage", kImg, 1, R, 0, 2, 20, 4, 6, true, true},
    {"RightNextNearTheEndToLast", kImg, 1, R, 0, 14, 20, 4, 17, true, false},
    {"RightNextFewFramesRaisedToOne", kFrm, 1, R, 0, 1, 3, 4, 1, false, false},
    {"MiddleButtonOnlyRedoesTheArrows", kImg, 1, 4, 0, 5, 10, 1, 5, true, true},
};

class Arrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(Arrows, MoveTheBarWithinItsRange) {
  const auto& c = GetParam();
  // One series of max images; when the frame bar is tested, its image has max frames.
  NavigationWindow w({{Range(1, c.max), c.bar == kFrm ? std::to_string(c.max) : "1"}});
  NavigationArrows arrows(w.state, w.view, w.nav);
  w.state.SetPanesCount(c.panes);
  // 2 % panes is 2 for four panes and 0 for one, so the reset to pane 0 checked below is visible
  // whenever there are several panes.
  w.state.iActivePane = 2 % c.panes;
  w.view.navigation = nullptr;  // the bar alone is under test
  (c.bar == kImg ? w.view.images : w.view.frames) = {c.value, 1, c.max};
  if (c.bar == kImg)
    arrows.plcIMG_MouseDown(c.index, c.button, c.shift);
  else
    arrows.plcFrm_MouseDown(c.index, c.button, c.shift);
  EXPECT_EQ(w.view.Bar(c.bar).Value, c.want);
  EXPECT_EQ(w.nav.arrows[static_cast<int>(c.bar)].previous, c.previousShown);
  EXPECT_EQ(w.nav.arrows[static_cast<int>(c.bar)].next, c.nextShown);
  EXPECT_EQ(w.view.frameDrawnPane, 0);
  if (c.bar == kImg) EXPECT_EQ(w.state.iActivePane, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, Arrows, ::testing::ValuesIn(kArrows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrowsOneImage, DoNothingAtAll) {
  NavigationWindow w({{{"1"}}});
  NavigationArrows arrows(w.state, w.view, w.nav);
  w.view.images = {1, 1, 1};
  w.nav.arrows[0] = {true, true};
  arrows.plcIMG_MouseDown(1, L, 0);
  EXPECT_TRUE(w.nav.arrows[0].next);
  EXPECT_EQ(w.view.frameDrawnPane, -1);
}

TEST(SeriesArrows, StepTheSeriesAndHideTheFrameLines) {
  NavigationWindow w({{Range(1, 2)}, {Range(1, 3)}, {Range(1, 4)}});
  NavigationArrows arrows(w.state, w.view, w.nav);
  arrows.plcSer_Click(0);
  EXPECT_EQ(w.view.series.Value, 1);
  EXPECT_FALSE(w.nav.arrows[static_cast<int>(NavBar::Series)].previous);
  EXPECT_EQ(w.view.frameHiddenCount, 1);
  arrows.plcSer_Click(1);
  EXPECT_EQ(w.state.Deferred.Text(), "SCROLL") << "the bar's change queues the series";
  w.RunQueue();
  EXPECT_EQ(w.state.CWindowing().CurrentSeries(), 2);
  EXPECT_EQ(w.state.lImagesCount, 3);
}

}  // namespace
}  // namespace viewer
