/*
 * Tests the Deferred word queue and the words RunDeferred handles. The queue is text of words
 * split by '|'. Each Tick takes the first word off, passes it to the callback, and keeps the timer
 * on at a 15 interval while words remain, turning it off once the text is empty. The single-word
 * tests call RunDeferred directly or go through RunQueue and check renders, texts and flags for
 * PICREFRESH, SCRCHANGE and SCROLL, plus a tick on an empty queue after a rendering.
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

struct QueueCase {
  const char* name;
  const char* queue;
  int ticks;
  // Queue text after each tick.
  std::vector<std::string> after;
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

// Traced: SCROLL|PICREFRESH runs SCROLL, then PICREFRESH, which queues PUTINFO, then PUTINFO.
// "PUTINFO||PUTINFO" runs an empty word between the two. Lower case is matched, and an unknown
// word is dropped without running anything.
const QueueCase kQueues[] = {
    {"ScrollAlone", "SCROLL", 1, {""}},
    {"ScrollThenRefresh", "SCROLL|PICREFRESH", 3, {"PICREFRESH", "PUTINFO", ""}},
    {"RefreshAddsNoSecondPutInfo", "PICREFRESH|PUTINFO", 2, {"PUTINFO", ""}},
    {"TwoSeparatorsRunTheEmptyWord", "PUTINFO||PUTINFO", 3, {"|PUTINFO", "PUTINFO", ""}},
    {"LowerCaseIsRecognised", "picrefresh", 2, {"PUTINFO", ""}},
    {"UnknownWordIsConsumed", "NOSUCH|SCROLL", 2, {"SCROLL", ""}},
};

class DeferredWords : public ::testing::TestWithParam<QueueCase> {};

TEST_P(DeferredWords, RunOneWordPerTickAndReArmWhileWordsRemain) {
  const auto& c = GetParam();
  NavigationWindow w({{Range(1, 5)}});
  w.state.Deferred.SetText(c.queue);
  for (int t = 0; t < c.ticks; ++t) {
    w.state.Deferred.Tick([&](const std::string& word) { w.navigation.RunDeferred(word); });
    EXPECT_EQ(w.state.Deferred.Text(), c.after[static_cast<size_t>(t)]) << "after tick " << t + 1;
    // The timer state is only checked while words remain; after the last tick it must be off.
    if (!w.state.Deferred.Empty()) {
      EXPECT_TRUE(w.state.Deferred.Enabled());
      EXPECT_EQ(w.state.Deferred.Interval(), 15);
    }
  }
  EXPECT_TRUE(w.state.Deferred.Empty());
  EXPECT_FALSE(w.state.Deferred.Enabled()) << "an empty list leaves the timer off";
}

INSTANTIATE_TEST_SUITE_P(Queue, DeferredWords, ::testing::ValuesIn(kQueues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeferredEmptyList, ATickAfterARenderingRedrawsThePaneFrame) {
  NavigationWindow w({{Range(1, 5)}});
  // Armed with an empty list, a tick redraws the pane frame, calls PlaceRefImage and leaves the
  // timer off.
  w.state.Deferred.Arm(50);  // what a rendering does
  w.RunQueue();
  EXPECT_EQ(w.view.frameDrawnPane, 0);
  EXPECT_TRUE(w.seams.Has("PlaceRefImage"));
  EXPECT_FALSE(w.state.Deferred.Enabled());
}

// A refresh (after a resize) draws the frame on show again, not the first.
TEST(DeferredPicRefresh, AMultiFrameImageStaysAtItsFrame) {
  // The pane's image has 12 frames and frame 3 is current, so the refresh renders frame 3, not
  // frame 1.
  NavigationWindow w({{Range(1, 1)}});
  w.state.SetPaneDCM(0, testing::ImageOfSize(16, 16, 12));
  w.state.lCurrFrame = 3;
  w.navigation.RunDeferred("PICREFRESH");
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i1 3"}));
}

TEST(DeferredPicRefresh, SkipsOnceAfterOpeningThenReloadsEveryPaneKeepingTheActiveOne) {
  NavigationWindow w({{Range(1, 10)}});
  w.state.SetPanesCount(4);
  w.state.iActivePane = 2;
  // The first refresh after opening renders nothing, clears the flag and queues PUTINFO. After the
  // queue is cleared, the next refresh renders panes 0 to 3 with images 1 to 4 and leaves pane 2
  // active.
  w.state.bStudyJustOpened = true;
  w.navigation.RunDeferred("PICREFRESH");
  EXPECT_TRUE(w.Renders().empty()) << "the opening rendered its panes itself";
  EXPECT_FALSE(w.state.bStudyJustOpened);
  EXPECT_EQ(w.state.Deferred.Text(), "PUTINFO");

  w.state.Deferred.Clear();
  w.navigation.RunDeferred("PICREFRESH");
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i1 -1", "1 /disc/s1i2 -1", "2 /disc/s1i3 -1",
                                                   "3 /disc/s1i4 -1"}));
  EXPECT_EQ(w.state.iActivePane, 2);
}

TEST(DeferredFrameChange, WhileTheWindowSetsItsControlsUpdatesTextsButRendersNothing) {
  NavigationWindow w({{Range(1, 2), "4"}});
  w.view.frames = {3, 1, 4};
  w.state.lCurrFrame = 3;
  w.state.sCurrFile = "/disc/s1i1";
  // While iSuppressEvents is nonzero, SCRCHANGE updates the frame text, the info and the image tip
  // but renders nothing. At 0 it renders frame 3 and loads that frame's window.
  w.state.iSuppressEvents = 1;
  w.navigation.RunDeferred("SCRCHANGE");
  EXPECT_TRUE(w.Renders().empty());
  EXPECT_EQ(w.nav.frameText, "<59> 3<7> 4");
  EXPECT_TRUE(w.seams.Has("PutInfo 0"));
  EXPECT_EQ(w.nav.imagesTip, "<201>2");

  w.state.iSuppressEvents = 0;
  w.navigation.RunDeferred("SCRCHANGE");
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i1 3"}));
  EXPECT_TRUE(w.state.CWindowing().CurrentWin(1, 3)->bLoaded) << "a new frame starts from frame 1's window";
}

TEST(DeferredFrameChange, TwoQuickChangesEachShowTheFrameThenStored) {
  NavigationWindow w({{Range(1, 1), "9"}});
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, 9));
  w.view.frames = {1, 1, 9};
  w.state.sCurrFile = "/disc/s1i1";
  // Each bar change queues its own SCRCHANGE. Both run after the bar already reads 6, so each
  // renders frame 6.
  w.view.SetBarValue(NavBar::Frames, 4);
  w.view.SetBarValue(NavBar::Frames, 6);
  EXPECT_EQ(w.state.Deferred.Text(), "SCRCHANGE|SCRCHANGE");
  EXPECT_EQ(w.RunQueue(), 2);
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i1 6", "0 /disc/s1i1 6"}));
}

TEST(DeferredSeriesChange, ShowsTheChosenSeriesFromItsFirstImageAndFreesTheBar) {
  NavigationWindow w({{Range(1, 3)}, {Range(1, 1)}, {{"7", "8"}}});
  // Setting the series bar queues SCROLL at interval 30 and disables the bar until the word runs.
  // Series 3 holds images 7 and 8; after the run the current file is s3i8, image 1 of 2, and the
  // bar is enabled again.
  w.view.SetBarValue(NavBar::Series, 3);
  EXPECT_FALSE(w.nav.seriesBarEnabled) << "the bar waits for the queued word";
  EXPECT_EQ(w.state.Deferred.Text(), "SCROLL");
  EXPECT_EQ(w.state.Deferred.Interval(), 30);
  w.RunQueue();
  EXPECT_EQ(w.state.CWindowing().CurrentSeries(), 3);
  EXPECT_EQ(w.state.lCurrImage, 1);
  EXPECT_EQ(w.state.lImagesCount, 2);
  EXPECT_EQ(w.state.sCurrFile, "/disc/s3i8") << "sorted: the highest number first";
  EXPECT_TRUE(w.nav.seriesBarEnabled);
  EXPECT_EQ(w.nav.seriesTip, "<202>3");
  EXPECT_EQ(w.nav.seriesText, "<8> 3<7> 3");
  EXPECT_EQ(w.view.frameDrawnPane, 0);
}

}  // namespace
}  // namespace viewer
