/*
 * Drives cine playback through ToggleCine, which both starts and stops it. While playing, the
 * fixture's view calls onEvents at each event pump. The tests watch the state there while
 * nav.progress reads "<287>": they record lCurrImage, change the speed, or call ToggleCine again
 * to stop. Sleeps are read from nav.sleeps and renders from the fixture. Further tests cover the
 * refusals, the warning for a long series, multi-frame images and the switch to one pane.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NavigationFixture.h"

namespace viewer {
namespace {

using testing::NavigationWindow;
using testing::Range;

// Playing pumps events after each picture (the position then is the one
// shown) and, at the end of a pass, after short sleeps of 10 ms.
void RecordPositions(NavigationWindow& w, std::vector<int>& positions, int stopAfter) {
  // A pump is counted only after some sleep other than the 10 ms one. Each counted pump appends 0
  // to the sleeps and records the image, and the stopAfter-th record toggles cine again.
  w.view.onEvents = [&w, &positions, stopAfter] {
    if (!w.state.bCineRunning || w.nav.progress != "<287>") return;
    if (w.nav.sleeps.empty() || w.nav.sleeps.back() == 10) return;
    w.nav.sleeps.push_back(0);
    positions.push_back(w.state.lCurrImage);
    if (static_cast<int>(positions.size()) == stopAfter) w.navigation.ToggleCine();  // the second click
  };
}

TEST(Cine, PlaysATwentyImageSeriesAtTheChosenSpeedAndStopsOnASecondClick) {
  NavigationWindow w({{Range(1, 20)}});
  std::vector<int> positions;
  RecordPositions(w, positions, 25);
  size_t rendersBeforePlaying = 0;
  // Every render made while the progress text is not "<287>" sets rendersBeforePlaying to the
  // render count at that moment.
  w.seams.onRender = [&] {
    if (w.nav.progress != "<287>") rendersBeforePlaying = w.Renders().size();
  };
  w.navigation.ToggleCine();
  EXPECT_EQ(w.Renders().size(), rendersBeforePlaying + 1) << "playing renders nothing; the stop renders once";
  std::vector<int> expected;
  for (int i = 1; i <= 20; ++i) expected.push_back(i);
  // Twenty-five recorded positions: the full pass 1 to 20, then 1 to 5 of the second pass, where
  // the stop is made.
  for (int i = 1; i <= 5; ++i) expected.push_back(i);
  EXPECT_EQ(positions, expected);
  EXPECT_FALSE(w.state.bCineRunning);
  EXPECT_FALSE(w.nav.cineLook);
  EXPECT_EQ(w.state.CinePictures.size(), 1u) << "the pictures are released";
  EXPECT_EQ(w.nav.sleeps.front(), 20) << "speed 1 is 20 ms per picture";
  EXPECT_EQ(w.Renders().back(), "0 /disc/s1i5 -1") << "the stop shows where the loop stood";
}

TEST(Cine, EscStopsThroughTheSameToggleAndTheSpeedIsReadAtEveryPicture) {
  NavigationWindow w({{Range(1, 20)}});
  int pictures = 0;
  w.view.onEvents = [&] {
    if (w.nav.progress != "<287>") return;
    ++pictures;
    // Speed goes from 1 to 5 at the third picture, and the fourth sleep is 100 ms, five times the
    // 20 ms of speed 1. So the speed is read for each picture.
    if (pictures == 3) w.nav.speed = 5;
    if (pictures == 6) w.navigation.ToggleCine();
  };
  w.navigation.ToggleCine();
  EXPECT_FALSE(w.state.bCineRunning);
  ASSERT_GE(w.nav.sleeps.size(), 4u);
  EXPECT_EQ(w.nav.sleeps[3], 100);
}

struct DirectionCase {
  const char* name;
  bool backForth;
  std::vector<int> order;
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

// From image 3 of 5: forward wraps from 5 to 1, while back and forth shows each end twice as the
// direction turns.
const DirectionCase kDirections[] = {
    {"ForwardFromThree", false, {3, 4, 5, 1, 2, 3, 4, 5, 1, 2}},
    {"BackAndForthFromThree", true, {3, 4, 5, 5, 4, 3, 2, 1, 1, 2}},
};

class CineDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(CineDirection, FirstPassFromTheCurrentImage) {
  NavigationWindow w({{Range(1, 5)}});
  // Bar and lCurrImage both stand at 3, where playback is expected to start.
  w.view.images.Value = 3;
  w.state.lCurrImage = 3;
  w.state.bCineBackForth = GetParam().backForth;
  std::vector<int> shown;
  w.view.onEvents = [&] {
    if (w.nav.progress != "<287>" || !w.state.bCineRunning) return;
    if (w.nav.sleeps.empty() || w.nav.sleeps.back() != 20) return;  // pass ends sleep 10 ms
    w.nav.sleeps.push_back(0);
    shown.push_back(w.state.lCurrImage);
    if (shown.size() == 10) w.navigation.ToggleCine();
  };
  // Pre-rendering moved the bar to the end; playback starts where cine was started.
  w.navigation.ToggleCine();
  EXPECT_EQ(shown, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Passes, CineDirection, ::testing::ValuesIn(kDirections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cine, FiveHundredThirteenImagesWarnAndDoNotPlay) {
  // With 513 images, ToggleCine shows one message and neither plays nor renders, though the pane
  // frame is still drawn on pane 0.
  NavigationWindow w({{Range(1, 513)}});
  w.state.iActivePane = 0;
  w.navigation.ToggleCine();
  EXPECT_EQ(w.nav.messages, (std::vector<std::string>{"<15>: <14>\r\n<77>"}));
  EXPECT_FALSE(w.state.bCineRunning);
  EXPECT_TRUE(w.Renders().empty());
  EXPECT_EQ(w.view.frameDrawnPane, 0);
}

TEST(Cine, FramesOfAMultiFrameImagePlayAndWindowCloseEndsTheLoop) {
  NavigationWindow w({testing::SeriesSpec{{"1"}, "12"}});
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, 12));
  w.view.frames = {1, 1, 12};
  w.state.sCurrFile = "/disc/s1i1";
  int pumps = 0;
  w.view.onEvents = [&] {
    // The fourth pump during playback cuts the pictures down to one, which ends the loop.
    if (w.nav.progress == "<287>" && ++pumps == 4) {
      // What closing the window does to the cine state.
      w.state.CinePictures.assign(1, platform::Picture());
    }
  };
  w.navigation.ToggleCine();
  EXPECT_EQ(w.Renders().front(), "0 /disc/s1i1 1");
  EXPECT_EQ(w.Renders().size(), 12u) << "frames rendered once; the loop ended without another render";
  EXPECT_EQ(w.view.framesLargeChange, 8);
}

// A lone single-frame image is refused and hides the frame once. The full resolution view, marked
// by fullResTag, is refused without hiding it.
TEST(Cine, RefusedForOneSingleFrameImageAndInTheFullResolutionView) {
  NavigationWindow one({{{"1"}}});
  one.navigation.ToggleCine();
  EXPECT_FALSE(one.state.bCineRunning);
  EXPECT_EQ(one.view.frameHiddenCount, 1);

  NavigationWindow full({{Range(1, 5)}});
  full.view.fullResTag = "F";
  full.navigation.ToggleCine();
  EXPECT_FALSE(full.state.bCineRunning);
  EXPECT_EQ(full.view.frameHiddenCount, 0);
}

TEST(Cine, ASeveralPaneFormatSwitchesToOnePane) {
  NavigationWindow w({{Range(1, 4)}});
  w.state.SetPanesCount(4);
  w.view.onEvents = [&] {
    // Stops at the first picture; by then format 0 has been applied and one pane remains.
    if (w.nav.progress == "<287>") w.navigation.ToggleCine();
  };
  w.navigation.ToggleCine();
  EXPECT_EQ(w.formatsApplied, (std::vector<int>{0}));
  EXPECT_EQ(w.state.GetPanesCount(), 1);
}

}  // namespace
}  // namespace viewer
