// The copy menu: which fields reach which display records, and the refill.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DCMclass.h"
#include "DisplayCopy.h"
#include "FakePaneRenderView.h"
#include "FakeWindowView.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer {
namespace {

using testing::FakePaneRenderView;
using testing::ImageOfSize;
using testing::ShowOneSeries;

// A record whose every field differs from a new record's.
clsWin Distinct() {
  clsWin w;
  w.Center = 40;
  w.Width = 400;
  w.Gamma = 1.5;
  w.offsetX = 12;
  w.offsetY = -7;
  w.sZoom = 2.5f;
  w.PixelZoom = 3.0f;
  w.lMin = -100;
  w.lMax = 900;
  w.Inverse = true;
  // Inverse and bLoaded are set true here because CopiedFields checks them only for truth, not for
  // equality.
  w.bLoaded = true;
  w.Filter = 5;
  w.GaussLevel = 2.0f;
  w.lRotate = 1;
  w.hFlip = 1;
  w.vFlip = 1;
  return w;
}

// Each field group is a power of two, so CopiedFields can OR them into one mask; "All" expects
// 1|2|4|8|16 = 31.
enum Field { kWindow = 1, kZoom = 2, kOffset = 4, kSharpening = 8, kRest = 16 };

// Which fields of `target` carry the distinct source values.
int CopiedFields(const clsWin& t) {
  const clsWin s = Distinct();
  int fields = 0;
  // A group counts only when every field in it matches the source, so a target where Center was
  // copied but Gamma was not gets no kWindow bit.
  if (t.Center == s.Center && t.Width == s.Width && t.Gamma == s.Gamma) fields |= kWindow;
  if (t.sZoom == s.sZoom) fields |= kZoom;
  if (t.offsetX == s.offsetX && t.offsetY == s.offsetY) fields |= kOffset;
  if (t.Filter == s.Filter && t.GaussLevel == s.GaussLevel) fields |= kSharpening;
  if (t.PixelZoom == s.PixelZoom && t.lMin == s.lMin && t.lMax == s.lMax && t.Inverse && t.bLoaded &&
      t.lRotate == s.lRotate && t.hFlip == s.hFlip && t.vFlip == s.vFlip)
    fields |= kRest;
  return fields;
}

// Pairs a pointer to a DisplayCopy menu handler with the mask of groups that handler is expected
// to copy. The name serves for test names and PrintTo.
struct CopyCase {
  const char* name;
  void (DisplayCopy::*item)();
  int fields;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

// Each single item expects exactly its own bit, so a handler that also copied a neighbouring group
// fails. Only All expects kRest.
const CopyCase kItems[] = {
    {"Window", &DisplayCopy::mnuCWindow_Click, kWindow},
    {"Zoom", &DisplayCopy::mnuCZoom_Click, kZoom},
    {"Offset", &DisplayCopy::mnucOffset_Click, kOffset},
    {"Sharpening", &DisplayCopy::mnucEnh_Click, kSharpening},
    {"All", &DisplayCopy::mnuCAll_Click, kWindow | kZoom | kOffset | kSharpening | kRest},
};

class DisplayCopyTest : public ::testing::Test {
 public:
  // Three single-frame images; the active pane shows image 2.
  void SetUp() override {
    ShowOneSeries(state, {"a.dcm", "b.dcm", "c.dcm"});
    for (int p = 0; p < 3; ++p) state.SetPaneDCM(p, ImageOfSize(4, 4));
    state.lCurrImage = 1;
    state.lCurrFrame = 1;
    state.iActivePane = 1;
    // Image 2, frame 1 holds the source, so images 1 and 3 of the series are the copy targets.
    Record(2, 1) = Distinct();
  }

  // Dereferences what CurrentWin returns for the image and frame, so an assignment here changes
  // the stored record that the copy reads.
  clsWin& Record(int32_t image, int32_t frame) { return *state.CWindowing().CurrentWin(image, frame); }

  ViewerState state;
  FakePaneRenderView view;
  // Declared after state and view, so both are built before copy takes references to them.
  DisplayCopy copy{state, view};
};

class CopyItems : public DisplayCopyTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyItems, CopyTheirFieldsToEveryImageOfTheSeries) {
  state.SetPanesCount(4);
  (copy.*GetParam().item)();
  // Images 1 and 3 get exactly the item's groups, while the source image 2 still carries all five.
  for (int32_t image : {1, 3}) EXPECT_EQ(CopiedFields(Record(image, 1)), GetParam().fields) << image;
  EXPECT_EQ(CopiedFields(Record(2, 1)), kWindow | kZoom | kOffset | kSharpening | kRest);
  EXPECT_EQ(view.refills.size(), 1u);
  // The images are single-frame, so the one refill goes by images, not frames.
  EXPECT_FALSE(view.LastRefillByFrames());
}

TEST_P(CopyItems, WithOnePaneChangeRecordsButRefillNothing) {
  // With one pane the records still change, but no refill is requested.
  state.SetPanesCount(1);
  (copy.*GetParam().item)();
  EXPECT_EQ(CopiedFields(Record(3, 1)), GetParam().fields);
  EXPECT_EQ(view.refills.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Items, CopyItems, ::testing::ValuesIn(kItems),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayCopyTest, WindowOfAMultiFrameImageGoesToItsFramesOnly) {
  ShowOneSeries(state, {"multi.dcm", "other.dcm"}, "3");
  state.SetPaneDCM(0, ImageOfSize(4, 4, 3));
  state.SetPanesCount(2);
  state.iActivePane = 1;
  // The active pane shows frame 2 of image 1.
  Record(1, 2) = Distinct();
  copy.mnuCWindow_Click();
  // A window copy on a multi-frame image reaches frames 1 and 3 of that image, and image 2 gets
  // nothing.
  for (int32_t frame : {1, 3}) EXPECT_EQ(CopiedFields(Record(1, frame)), kWindow) << frame;
  EXPECT_EQ(CopiedFields(Record(2, 1)), 0);
  EXPECT_EQ(view.refills.size(), 1u);
  EXPECT_TRUE(view.LastRefillByFrames());
}

TEST_F(DisplayCopyTest, UnreadableFrameCountFallsBackToTheImage) {
  ShowOneSeries(state, {"multi.dcm"}, "3");
  // The record's frame count is made unreadable, yet frame 3 still receives the window, so the
  // count comes from pane 0's three-frame image.
  state.Studies[0]->SeriesRecord(1)->ImageRecord(1)->NumberOfFr = "many";
  state.SetPaneDCM(0, ImageOfSize(4, 4, 3));
  state.iActivePane = 0;
  Record(1, 1) = Distinct();
  copy.mnuCWindow_Click();
  EXPECT_EQ(CopiedFields(Record(1, 3)), kWindow);
}

TEST_F(DisplayCopyTest, OtherItemsOnAMultiFrameImageCopyAcrossImagesAtTheCurrentFrame) {
  ShowOneSeries(state, {"multi.dcm"}, "3");
  state.SetPaneDCM(0, ImageOfSize(4, 4, 3));
  state.SetPanesCount(2);
  state.iActivePane = 0;
  Record(1, 1) = Distinct();
  copy.mnuCZoom_Click();
  // One image: nothing to copy to, but the panes are refilled with frames.
  EXPECT_EQ(CopiedFields(Record(1, 2)), 0);
  EXPECT_EQ(view.refills.size(), 1u);
  EXPECT_TRUE(view.LastRefillByFrames());
}

TEST_F(DisplayCopyTest, NoStudyShownCopiesNothing) {
  ViewerState empty;
  DisplayCopy emptyCopy{empty, view};
  empty.SetPanesCount(2);
  emptyCopy.mnuCAll_Click();
  // With no study loaded there is nothing to copy, but two panes still get one refill.
  EXPECT_EQ(view.refills.size(), 1u);
}

}  // namespace
}  // namespace viewer
