/*
 * Tests wheel and bar navigation through SeriesNavigation. They check that the wheel steps frames
 * before images and steps the zoom while the zoom tool is on. They also check what the image bar
 * renders in the active and following panes, how following panes fill with images or frames,
 * series changes, and wheel notches arriving during a change. Each test builds a NavigationWindow
 * and drives it through the navigation methods or the view's bar setters, sometimes running the
 * deferred queue. It then checks bar values, state fields and the render log. Each log entry names
 * a pane, a file and a frame, with -1 for a single-frame image.
 */
#include <clocale>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NavigationFixture.h"

namespace viewer {
namespace {

// Zoom factors show "0.00" with the separator of the locale the process runs in.
std::string Shown(std::string number) {
  // Each '.' becomes the first character of the C locale's decimal point, so "1.90" becomes "1,90"
  // under a comma locale.
  for (char& c : number)
    if (c == '.') c = *std::localeconv()->decimal_point;
  return number;
}


using testing::NavigationWindow;
using testing::Range;

// One wheel notch: the direction, the step, the frame count of the pane 0 image, the start
// position and the expected position.
struct WheelCase {
  const char* name;
  bool down;  // towards the user
  int step;
  int frames;  // frame count of the active image
  int image, frame;
  int wantImage, wantFrame;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

// As a step, this value sends the notch to the first or last image or frame, as DownCtrlToLast and
// FramesUpCtrlToFirstFrame show.
constexpr int kCtrl = SeriesNavigation::kWheelToEnd;

// A series of 30 images; a multi-frame image has its frames on the frame bar.
const WheelCase kWheel[] = {
    {"DownOne", true, 1, 1, 5, 1, 6, 1},
    {"UpOne", false, 1, 1, 5, 1, 4, 1},
    {"DownShiftTen", true, 10, 1, 5, 1, 15, 1},
    {"DownShiftPastEndDoesNothing", true, 10, 1, 25, 1, 25, 1},
    {"UpShiftPastStartDoesNothing", false, 10, 1, 5, 1, 5, 1},
    {"DownCtrlToLast", true, kCtrl, 1, 5, 1, 30, 1},
    {"UpCtrlToFirst", false, kCtrl, 1, 5, 1, 1, 1},
    {"DownAtLastImageStays", true, 1, 1, 30, 1, 30, 1},
    {"FramesDownOne", true, 1, 6, 5, 2, 5, 3},
    {"FramesDownCtrlToLastFrame", true, kCtrl, 6, 5, 2, 5, 6},
    {"FramesUpCtrlToFirstFrame", false, kCtrl, 6, 5, 4, 5, 1},
    {"LastFrameMovesToNextImage", true, 1, 6, 5, 6, 6, 1},
    {"FirstFrameUpMovesToPreviousImage", false, 1, 6, 5, 1, 4, 1},
    {"FewFramesLeftShiftMovesTenImages", true, 10, 6, 5, 2, 15, 1},
};

class Wheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(Wheel, MovesFramesFirstThenImages) {
  const auto& c = GetParam();
  NavigationWindow w({{Range(1, 30)}});
  // The frame count of the pane 0 image decides whether the wheel steps frames or images.
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, c.frames));
  w.view.images = {c.image, 1, 30};
  w.view.frames = {c.frame, 1, c.frames};
  w.state.lCurrImage = c.image;
  w.state.lCurrFrame = c.frame;
  // Fixture files are named /disc/s<series>i<image>, matching the render log entries.
  w.state.sCurrFile = "/disc/s1i" + std::to_string(c.image);
  // Frames step first and images after them: at frame 6 of 6, one notch down gives image 6 frame
  // 1. A step of 10 from frame 2 of 6 goes past the last frame, so it moves 10 images to 15. A
  // step going past 30 or below 1 does nothing.
  if (c.down)
    w.navigation.ScrollDown(c.step);
  else
    w.navigation.ScrollUp(c.step);
  EXPECT_EQ(w.view.images.Value, c.wantImage);
  EXPECT_EQ(w.state.lCurrImage, c.wantImage);
  EXPECT_EQ(w.view.frames.Value, c.wantFrame);
}

INSTANTIATE_TEST_SUITE_P(Steps, Wheel, ::testing::ValuesIn(kWheel),
                         [](const auto& info) { return std::string(info.param.name); });

struct ZoomCase {
  const char* name;
  bool down;
  const char* before;
  const char* after;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

// Each notch moves the zoom 0.10, held between 1.00 and 5.00; a start written with a comma,
// "1,50", still rises to "1.60".
const ZoomCase kZoom[] = {
    {"DownLowers", true, "2.00", "1.90"},
    {"DownStopsAtOne", true, "1.05", "1.00"},
    {"UpRaises", false, "1,50", "1.60"},
    {"UpStopsAtFive", false, "4.95", "5.00"},
};

class WheelZoom : public ::testing::TestWithParam<ZoomCase> {};

// A zoom step is applied once, and the image bar stays put.
TEST_P(WheelZoom, WithTheZoomToolStepsTheZoomWhateverTheKeys) {
  const auto& c = GetParam();
  NavigationWindow w({{Range(1, 30)}});
  w.view.zoomTool = true;
  w.nav.zoomText = c.before;
  // The step values here, the jump-to-end value and 10, still give a single 0.10 zoom step.
  if (c.down)
    w.navigation.ScrollDown(kCtrl);
  else
    w.navigation.ScrollUp(10);
  EXPECT_EQ(w.view.zoomText, Shown(c.after));
  EXPECT_EQ(w.nav.zoomApplied, 1);
  EXPECT_EQ(w.view.images.Value, 1) << "the images stay";
}

INSTANTIATE_TEST_SUITE_P(Zoom, WheelZoom, ::testing::ValuesIn(kZoom),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageBar, ChangeRendersTheActivePaneAndRefillsTheFollowingOnes) {
  NavigationWindow w({{Range(1, 40)}});
  w.state.SetPanesCount(4);
  w.view.images = {1, 1, 40};
  w.view.SetBarValue(NavBar::Images, 5);
  EXPECT_EQ(w.state.lCurrImage, 5);
  EXPECT_EQ(w.state.sCurrFile, "/disc/s1i5");
  // Pane 0 renders twice, once as the active pane and once in the refill. Panes 1 to 3 then take
  // images 6 to 8.
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i5 -1", "0 /disc/s1i5 -1", "1 /disc/s1i6 -1",
                                                   "2 /disc/s1i7 -1", "3 /disc/s1i8 -1"}));
  EXPECT_EQ(w.nav.imageText, "<9>5 {ID:5<10> 40}");
  EXPECT_EQ(w.nav.imagesTip, "<201>40");
  EXPECT_EQ(w.nav.seriesTip, "<202>1");
  EXPECT_EQ(w.nav.patientTip, "<203>1");
}

// A drag step renders only the active pane. The drag's end refills only the following pane, with
// image 4.
TEST(ImageBar, EndOfADragRefreshesTheOthersWithoutRenderingTheActiveImageAgain) {
  NavigationWindow w({{Range(1, 10)}});
  w.state.SetPanesCount(2);
  w.view.images.Value = 3;
  w.navigation.ImageScrolled(3);
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i3 -1"}));
  w.seams.log.clear();
  w.navigation.ImageChanged(3);
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i3 -1", "1 /disc/s1i4 -1"}))
      << "only the following panes' refill renders";
}

TEST(ImageBar, PanOffsetsSurviveAFailedRender) {
  // Changes offsetX before throwing, to show that a failed render does not leave that change
  // behind.
  struct FailingRenderer : testing::RecordingSeams {
    platform::Picture DispImage(int, const std::string&, clsWin& win, int, int) override {
      win.offsetX = 999;
      throw std::runtime_error("unreadable file");
    }
  } failing;
  NavigationWindow w({{Range(1, 10)}});
  // The failing seams take all three seam slots, beside the fixture's state, view and nav.
  SeriesNavigation navigation(w.state, w.view, w.nav, failing, failing, failing, testing::Text);
  auto& anchor = *w.state.CWindowing().CurrentWin(4, 1);
  anchor.offsetX = 10;
  anchor.offsetY = -6;
  anchor.PixelZoom = 2;
  EXPECT_THROW(navigation.ShowImageInPane(4), std::runtime_error);
  EXPECT_EQ(anchor.offsetX, 10);
  EXPECT_EQ(anchor.offsetY, -6);
}

// SCRCHANGE is queued only when the pane image has more than one frame and a current file is set;
// only then is lCurrFrame recorded.
TEST(FramesBar, QueuesNothingForASingleFrameImageOrWithoutAFile) {
  NavigationWindow w({{Range(1, 3)}});
  w.view.frames = {1, 1, 5};
  w.state.sCurrFile = "/disc/s1i1";
  w.navigation.FramesChanged(2);
  EXPECT_TRUE(w.state.Deferred.Empty()) << "single frame";
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, 5));
  w.state.sCurrFile.clear();
  w.navigation.FramesChanged(2);
  EXPECT_TRUE(w.state.Deferred.Empty()) << "no current file";
  w.state.sCurrFile = "/disc/s1i1";
  w.navigation.FramesChanged(2);
  EXPECT_EQ(w.state.Deferred.Text(), "SCRCHANGE");
  EXPECT_EQ(w.state.lCurrFrame, 2);
}

// Image 10 is the last of 10, so no following images exist: only pane 0 renders, and panes 1 to 23
// are hidden.
TEST(FollowingPanes, OnTheLastImageOnlyPaneZeroIsRenderedAndTheRestHidden) {
  NavigationWindow w({{Range(1, 10)}});
  w.state.SetPanesCount(6);
  w.state.lCurrImage = 10;
  w.navigation.PutNextImages(false, 0, true);
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i10 -1"}));
  EXPECT_TRUE(w.view.paneVisible[0]);
  for (int p = 1; p < 24; ++p) EXPECT_FALSE(w.view.paneVisible[static_cast<size_t>(p)]) << p;
}

// Image 1's three frames fill panes 0 to 2; pane 3 is hidden and the labels of panes 4 and 5 are
// cleared.
TEST(FollowingPanes, FramesFillPanesAndEmptyThoseBeyondTheLastFrame) {
  NavigationWindow w({{Range(1, 2), "3"}});
  w.state.SetPanesCount(6);
  w.view.labelsVisible.fill(true);
  w.navigation.PutNextImages(true, 0, true);
  EXPECT_EQ(w.Renders(),
            (std::vector<std::string>{"0 /disc/s1i1 1", "1 /disc/s1i1 2", "2 /disc/s1i1 3"}));
  EXPECT_FALSE(w.view.paneVisible[3]);
  EXPECT_FALSE(w.view.labelsVisible[4]);
  EXPECT_FALSE(w.view.labelsVisible[5]);
}

// With the frame count text blank, the two frames of the pane 0 image object decide how many panes
// are filled.
TEST(FollowingPanes, ABlankFrameCountTakesTheImageObjectsFrames) {
  NavigationWindow w({{Range(1, 2), "1"}});
  w.Image(1, 1).NumberOfFr = "";
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, 2));
  w.state.SetPanesCount(4);
  w.navigation.PutNextImages(true, 1, true);
  EXPECT_EQ(w.Renders(), (std::vector<std::string>{"0 /disc/s1i1 1", "1 /disc/s1i1 2"}));
}

// Series 1 holds one image, so the step controls hide; series 2 holds two, so they show, with the
// previous-image control hidden at position 1.
TEST(Series, OneImageHidesTheImageStepControls) {
  NavigationWindow w({{Range(1, 1)}, {Range(1, 2)}});
  w.navigation.ShowSeries(0, -1);
  EXPECT_FALSE(w.nav.imageStepVisible);
  EXPECT_TRUE(w.nav.seriesBarEnabled);
  w.state.CWindowing().CurrentSeries(2);
  w.navigation.ShowSeries(0, -1);
  EXPECT_TRUE(w.nav.imageStepVisible);
  EXPECT_FALSE(w.nav.prevImageVisible) << "the bar stands at 1";
  EXPECT_EQ(w.view.imagesLargeChange, 8);
}

// Wheel notches that arrive while a change lets messages through are handled
// inside it; the pane must end on the image the bar and the counter show.
struct BurstCase {
  const char* name;
  int start;
  std::vector<int> notches;  // +n towards the user, -n away, while the first change waits
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

const BurstCase kBursts[] = {
    {"DownSeven", 4, {1, 1, 1, 1, 1, 1, 1}},
    {"DownAndBack", 4, {1, 1, 1, -1, -1, 1, 1, 1, 1}},
    {"UpToTheFirst", 6, {-1, -1, -1, -1, -1}},
};

class WheelBurst : public ::testing::TestWithParam<BurstCase> {};

// Runs all notches nested inside the first ScrollDown, to check that the bar, the state, the last
// render and the counter agree at the end.
TEST_P(WheelBurst, PaneEndsOnTheImageTheBarShows) {
  const auto& c = GetParam();
  NavigationWindow w({{Range(1, 20)}});
  w.view.images.Value = c.start;
  w.state.lCurrImage = c.start;
  bool inside = false;
  w.view.onEvents = [&] {
    // The guard keeps the notches from running again when their own changes let events through.
    if (inside) return;
    inside = true;
    for (int notch : c.notches) notch > 0 ? w.navigation.ScrollDown(notch) : w.navigation.ScrollUp(-notch);
  };
  w.navigation.ScrollDown(1);
  const int shown = w.view.images.Value;
  EXPECT_EQ(w.state.lCurrImage, shown);
  ASSERT_FALSE(w.Renders().empty());
  EXPECT_EQ(w.Renders().back(), "0 /disc/s1i" + std::to_string(shown) + " -1");
  // The counter text must begin with text entry 9 and the shown position.
  EXPECT_EQ(w.nav.imageText.rfind("<9>" + std::to_string(shown) + " ", 0), 0u) << w.nav.imageText;
}

INSTANTIATE_TEST_SUITE_P(Notches, WheelBurst, ::testing::ValuesIn(kBursts),
                         [](const auto& info) { return std::string(info.param.name); });

// Changing series moves the bar from 6 back to 1; the first render is s2i8, the first image shown
// of series 2.
TEST(Series, AnotherSeriesIsShownFromItsFirstImageWhereverTheBarStood) {
  NavigationWindow w({{Range(1, 9)}, {{"7", "8"}}});
  w.navigation.ShowSeries(0, -1);
  w.view.SetBarValue(NavBar::Images, 6);
  w.seams.log.clear();
  w.view.SetBarValue(NavBar::Series, 2);
  w.RunQueue();
  EXPECT_EQ(w.state.lCurrImage, 1);
  EXPECT_EQ(w.view.images.Value, 1);
  ASSERT_FALSE(w.Renders().empty()) << "the pane shows the new series";
  EXPECT_EQ(w.Renders().front(), "0 /disc/s2i8 -1");
}

// A series change resets the frame bar from 10 to 1, and the wheel then steps the frames of the
// new image.
TEST(Series, AnotherSeriesStartsAtItsFirstFrame) {
  NavigationWindow w({{{"1"}, "10"}, {{"1"}, "10"}});
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, 10));
  w.navigation.ShowSeries(0, -1);
  w.view.frames = {1, 1, 10};
  w.state.sCurrFile = "/disc/s1i1";
  w.view.SetBarValue(NavBar::Frames, 10);
  w.RunQueue();
  ASSERT_EQ(w.state.lCurrFrame, 10);
  w.view.SetBarValue(NavBar::Series, 2);
  w.RunQueue();
  EXPECT_EQ(w.state.lCurrFrame, 1);
  EXPECT_EQ(w.view.frames.Value, 1);
  w.navigation.ScrollDown(1);
  EXPECT_EQ(w.view.frames.Value, 2) << "the wheel steps the frames of the new run";
}

}  // namespace
}  // namespace viewer
