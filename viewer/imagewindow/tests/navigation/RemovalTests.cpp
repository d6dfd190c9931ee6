/*
 * Checks how removing one image updates the series, its windowing settings, the image bar and the
 * deferred queue. It also covers the cases where removal is refused or where the image's whole
 * series goes. Each test builds a NavigationWindow from lists of image numbers per series and
 * calls RemoveCurrentImage or mnuRemoveImage_Click. It checks the state straight away, then runs
 * the queue to check the redisplay.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NavigationFixture.h"
#include "clsWFrame.h"
#include "clsWImage.h"
#include "clsWSeries.h"
#include "clsWStudy.h"
#include "clsWin.h"

namespace viewer {
namespace {

using testing::NavigationWindow;
using testing::Range;
using Numbers = std::vector<std::string>;

TEST(RemoveCurrentImage, TakesTheActivePanesImageAndItsDisplayNode) {
  NavigationWindow w({{Range(1, 10)}, {Range(1, 2)}});
  w.state.SetPanesCount(4);
  w.state.iActivePane = 2;
  w.state.lCurrImage = 5;
  // Marks the settings of image 8, so the check below can see them land in slot 7 once image 7 is
  // gone.
  w.state.CWindowing().CurrentWin(8, 1)->Width = 808;
  // The removed image is the current image plus the active pane, 5 + 2 = 7, which is why "7" is
  // missing from the list below.
  w.navigation.RemoveCurrentImage();
  EXPECT_EQ(w.Numbers(), (Numbers{"1", "2", "3", "4", "5", "6", "8", "9", "10"}));
  EXPECT_EQ(w.state.CWindowing().CurWin(1)->CurWin(1)->ImageCount(), 9);
  EXPECT_TRUE(w.state.bRemovePending);
  EXPECT_EQ(w.view.images.Max, 9);
  EXPECT_EQ(w.state.Deferred.Text(), "SCROLL");
  EXPECT_FALSE(w.nav.seriesBarEnabled);
  EXPECT_EQ(w.state.CWindowing().CurWin(1)->CurWin(1)->CurWin(7)->CurWin(1)->CurWin()->Width, 808)
      << "later settings moved down with their images";

  // bRemovePending is still set, so this call leaves the count at 9: no second removal happens
  // until the queued redisplay has run.
  w.navigation.RemoveCurrentImage();  // a second Delete before the redisplay
  EXPECT_EQ(w.Numbers().size(), 9u);
  // Running the deferred SCROLL clears the pending flag and reloads the image count from the
  // series record.
  w.RunQueue();
  EXPECT_FALSE(w.state.bRemovePending);
  EXPECT_EQ(w.state.CWindowing().CurrentSeries(), 1) << "the series is taken anew from the bar";
  EXPECT_EQ(w.state.lImagesCount, w.state.Studies[0]->SeriesRecord(1)->ImagesCount());
}

TEST(RemoveCurrentImage, RefusesAMultiFrameImageAndWorksAgainAfterwards) {
  NavigationWindow w({{Range(1, 3)}});
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, 4));
  w.navigation.RemoveCurrentImage();
  // A four-frame image is refused with a message built from two text entries; nothing is removed
  // or left pending.
  EXPECT_EQ(w.nav.messages, (std::vector<std::string>{"<314>: <313>"}));
  EXPECT_EQ(w.Numbers(), Range(1, 3));
  EXPECT_FALSE(w.state.bRemovePending);
  w.state.SetPaneDCM(0, testing::ImageOfSize(8, 8, 1));
  w.navigation.RemoveCurrentImage();
  EXPECT_EQ(w.Numbers(), (Numbers{"2", "3"}));
}

TEST(RemoveCurrentImage, TheOnlyImageTakesItsSeriesUnlessItIsTheOnlySeries) {
  // The middle series holds a single image, so removing it removes the series and the third series
  // moves up to position 2.
  NavigationWindow w({{Range(1, 3)}, {{"42"}}, {{"7", "8"}}});
  w.state.CWindowing().CurrentSeries(2);
  w.view.series.Value = 2;
  w.navigation.RemoveCurrentImage();
  EXPECT_EQ(w.state.Studies[0]->SeriesCount(), 2);
  EXPECT_EQ(w.state.Studies[0]->SeriesRecord(2)->ImageRecord(1)->ImageNumbe, "7") << "the later series moved up";
  EXPECT_EQ(w.state.CWindowing().CurWin(1)->SeriesCount(), 2);
  EXPECT_EQ(w.view.series.Max, 2);
  w.RunQueue();
  EXPECT_EQ(w.state.lImagesCount, 2);

  // Removing the only image of the only series changes nothing and queues nothing.
  NavigationWindow alone({{{"1"}}});
  alone.navigation.RemoveCurrentImage();
  EXPECT_EQ(alone.state.Studies[0]->SeriesCount(), 1);
  EXPECT_EQ(alone.Numbers(), (Numbers{"1"}));
  EXPECT_TRUE(alone.state.Deferred.Empty());
}

TEST(RemoveImageMenu, RemovesTheClickedPanesImage) {
  NavigationWindow w({{Range(1, 6)}});
  w.state.SetPanesCount(4);
  w.state.iActivePane = 0;
  w.state.lCurrImage = 2;
  // With current image 2, clicking pane 3 removes image 2 + 3 = 5, whatever pane is active.
  w.removal.mnuRemoveImage_Click(3);
  EXPECT_EQ(w.Numbers(), (Numbers{"1", "2", "3", "4", "6"}));
  EXPECT_EQ(w.state.CWindowing().CurWin(1)->CurWin(1)->ImageCount(), 5);
  w.RunQueue();
  EXPECT_EQ(w.state.lImagesCount, 5);
}

}  // namespace
}  // namespace viewer
