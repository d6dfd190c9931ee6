/*
 * These tests drive FullResView against a FakeWindowView and RecordingSeams: entering
 * full-resolution mode on pane 0, scrolling by left drags, leaving, and marking the pane's image
 * object. The seams return a 2048-square grey picture whose pixel values follow Sample, so a few
 * pixels of the shown picture prove which window of the image is on screen. The fixture builds
 * PaneLayout and FullResView from the members declared above them, and members initialise in
 * declaration order. Reordering them would therefore hand these two objects unbuilt parts.
 */
#include <string>

#include <gtest/gtest.h>

#include <platform/Color.h>
#include <platform/Events.h>

#include "FakeWindowView.h"
#include "FullResView.h"
#include "PaneLayout.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using testing::FakeWindowView;
using testing::ImageOfSize;
using testing::RecordingSeams;
using testing::ShowOneSeries;

// kTpp converts pixels to twips: the 800 by 600 pixel free area is 12000 by 9000 twips.
constexpr int kSide = 2048;
constexpr int kFreeWidth = 800;  // pixels of the free area
constexpr int kFreeHeight = 600;
constexpr int kTpp = 15;

// Steps of 3 in x and 5 in y make a shift along either axis change the value: (1, 0) gives 3 and
// (0, 1) gives 5.
int Sample(int x, int y) { return (x * 3 + y * 5) & 0xFF; }

// The 256-entry grey palette makes index v show as Rgb(v, v, v). Rows go at the padded WidthBytes
// stride.
platform::Picture GreyImage(int side) {
  std::vector<platform::Color> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(platform::Rgb(i, i, i));
  auto picture = platform::Picture::Create8Bit(side, side, grey);
  const auto stride = static_cast<size_t>(picture.GetObject().WidthBytes);
  std::vector<uint8_t> bits(stride * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) bits[y * stride + x] = static_cast<uint8_t>(Sample(x, y));
  picture.SetBitmapBits(bits.data(), bits.size());
  return picture;
}

class FullResViewTest : public ::testing::Test {
 protected:
  FullResViewTest() {
    // The outer size is the free area in twips plus fixed extra: 800 × 15 + 3360 + 180 = 15540
    // wide and 600 × 15 + 720 + 600 = 10320 high. The entry test checks that the pane then gets
    // exactly the free area.
    view.outerWidth = kFreeWidth * kTpp + 3360 + 180;
    view.outerHeight = kFreeHeight * kTpp + 720 + 600;
    ShowOneSeries(state, {"/disc/big"});
    auto image = ImageOfSize(64, 64);
    // The object claims 2048 by 2048 while holding 64 by 64 pixels. What the view shows comes from
    // the seams' rendered picture.
    image->GetOrgCols(kSide);
    image->GetOrgRows(kSide);
    state.SetPaneDCM(0, image);
    seams.rendered = GreyImage(kSide);
  }

  // The pane shows the window whose top left corner is image pixel (left, top).
  void ExpectWindowAt(int left, int top) {
    const platform::Picture& shown = view.pictures[0];
    ASSERT_FALSE(shown.IsEmpty());
    EXPECT_EQ(shown.GetObject().Width, kFreeWidth);
    EXPECT_EQ(shown.GetObject().Height, kFreeHeight);
    // The check covers both top corners, the bottom right corner and one inner point, each against
    // Sample shifted by (left, top).
    for (auto [px, py] : {std::pair{0, 0}, {kFreeWidth - 1, 0}, {17, 311}, {kFreeWidth - 1, kFreeHeight - 1}}) {
      const int v = Sample(left + px, top + py);
      EXPECT_EQ(shown.PixelAt(px, py), platform::Rgb(v, v, v)) << "at " << px << "," << py;
    }
    EXPECT_EQ(state.FullRes->NewLeft, left);
    EXPECT_EQ(state.FullRes->NewTop, top);
  }

  // A left drag on pane 0 by whole pixels.
  void Drag(int dx, int dy) {
    // Each Drag starts with a fresh press at 3000, 3000 twips and never releases. Successive drags
    // therefore add up from wherever the window already is.
    fullRes.MouseDown(0, platform::LeftButton, 0, 3000, 3000);
    fullRes.MouseMove(0, platform::LeftButton, 0, 3000 + dx * kTpp, 3000 + dy * kTpp);
  }

  ViewerState state;
  FakeWindowView view;
  RecordingSeams seams;
  PaneLayout layout{state, view, seams, seams};
  FullResView fullRes{state, view, layout, seams, seams};
};

TEST_F(FullResViewTest, EntryShowsTheTopLeftCornerAtFullSize) {
  state.bBlindMode = true;
  fullRes.plcFullRes_Click();
  EXPECT_TRUE(fullRes.IsOn());
  EXPECT_EQ(view.statusText, FullResView::kStatusText);
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_EQ(seams.pictureSizes, std::vector<int>{kSide}) << "rendered once, at the image's own width";
  EXPECT_EQ(view.panes[0].Width, kFreeWidth * kTpp);
  EXPECT_EQ(view.panes[0].Height, kFreeHeight * kTpp);
  ExpectWindowAt(0, 0);
}

struct DragCase {
  const char* name;
  int startLeft, startTop;
  int dx, dy;
  int left, top;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
// A 2 by 2 drag leaves the window in place, while -5, 2 moves both axes, so the size rule applies
// to the drag as a whole. The stops are 2048 - 800 = 1248 and 2048 - 600 = 1448 at bottom right,
// and 0 at top left.
const DragCase kDrags[] = {
    {"HundredRight", 0, 0, 100, 0, 100, 0},
    {"DownAndRight", 0, 0, 40, 250, 40, 250},
    {"TwoBothWaysIsTooSmall", 100, 100, 2, 2, 100, 100},
    {"TwoDownFiveLeft", 100, 100, -5, 2, 95, 102},
    {"StopsAtBottomRight", 0, 0, 5000, 5000, kSide - kFreeWidth, kSide - kFreeHeight},
    {"StopsAtTopLeft", 30, 30, -200, -200, 0, 0},
};

class FullResDragTest : public FullResViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(FullResDragTest, WindowMovesWithThePointer) {
  const DragCase& c = GetParam();
  fullRes.plcFullRes_Click();
  if (c.startLeft != 0 || c.startTop != 0) Drag(c.startLeft, c.startTop);
  // Each render appends its width to pictureSizes, so an unchanged length shows the scroll reused
  // the first render.
  const size_t rendersBefore = seams.pictureSizes.size();
  Drag(c.dx, c.dy);
  ExpectWindowAt(c.left, c.top);
  EXPECT_EQ(seams.pictureSizes.size(), rendersBefore) << "a scroll step rendered the image again";
}

INSTANTIATE_TEST_SUITE_P(Drags, FullResDragTest, ::testing::ValuesIn(kDrags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullResViewTest, ScrollStepCopiesOnlyTheWindow) {
  fullRes.plcFullRes_Click();
  for (int step = 0; step < 20; ++step) {
    Drag(37, 23);
    // At one byte per 8-bit pixel, each step may copy at most the 800 × 600 window and must copy
    // something. Twenty steps of 37 end at left 740.
    ASSERT_LE(state.FullRes->LastCopiedBytes(), static_cast<size_t>(kFreeWidth * kFreeHeight));
    ASSERT_GT(state.FullRes->LastCopiedBytes(), 0u);
  }
  EXPECT_EQ(state.FullRes->NewLeft, 20 * 37);
}

TEST_F(FullResViewTest, DragWithOtherButtonOrOnOtherPaneDoesNothing) {
  fullRes.plcFullRes_Click();
  fullRes.MouseDown(0, platform::LeftButton, 0, 3000, 3000);
  // Neither a right-button move nor a left move over pane 1 may scroll pane 0.
  fullRes.MouseMove(0, platform::RightButton, 0, 6000, 3000);
  fullRes.MouseMove(1, platform::LeftButton, 0, 6000, 3000);
  ExpectWindowAt(0, 0);
}

struct LeaveCase {
  const char* name;
  // A button of 0 means clicking the full-resolution button again; any other value means a press
  // with that button and shift on pane 0.
  int button;
  int shift;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
const LeaveCase kLeaves[] = {{"ButtonAgain", 0, 0}, {"RightPress", platform::RightButton, 0},
                             {"ShiftLeftPress", platform::LeftButton, platform::ShiftKey}};

class FullResLeaveTest : public FullResViewTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FullResLeaveTest, LeavingRendersFittedWithPlainSettings) {
  const LeaveCase& c = GetParam();
  fullRes.plcFullRes_Click();
  // The gamma of 2.5 set during the mode must not survive. Every way of leaving clears the status
  // text and renders pane 0 once with gamma 1.
  state.CWindowing().CurrentWin(1, 1)->Gamma = 2.5;
  seams.log.clear();
  if (c.button == 0)
    fullRes.plcFullRes_Click();
  else
    fullRes.MouseDown(0, c.button, c.shift, 100, 100);
  EXPECT_FALSE(fullRes.IsOn());
  EXPECT_EQ(view.statusText, 0);
  EXPECT_EQ(seams.Count("DispImage 0 /disc/big 1 -1 gamma 1.000000"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, FullResLeaveTest, ::testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullResViewTest, OnlyInTheOnePaneFormat) {
  // With four panes the button is ignored and no seam is called.
  state.SetPanesCount(4);
  fullRes.plcFullRes_Click();
  EXPECT_FALSE(fullRes.IsOn());
  EXPECT_TRUE(seams.log.empty());
}

TEST_F(FullResViewTest, EmptySeriesOnlySetsTheMode) {
  ShowOneSeries(state, {});
  fullRes.plcFullRes_Click();
  EXPECT_TRUE(fullRes.IsOn());
  EXPECT_EQ(view.statusText, FullResView::kStatusText);
  EXPECT_FALSE(seams.Has("DispImage"));
  Drag(100, 100);  // nothing kept: nothing to scroll, nothing fails
  fullRes.plcFullRes_Click();
  EXPECT_FALSE(fullRes.IsOn());
}

TEST_F(FullResViewTest, ColourImagesKeepAFixedWindowAndScroll) {
  for (const char* photometric : {"RGB", "PALETTE COLOR"}) {
    SCOPED_TRACE(photometric);
    auto image = ImageOfSize(64, 64, 1, 0, photometric);
    image->GetOrgCols(1024);
    state.SetPaneDCM(0, image);
    seams.rendered = platform::Picture::Create24Bit(1024, 1024);
    std::vector<uint8_t> bits(seams.rendered.ByteCount());
    const auto stride = static_cast<size_t>(seams.rendered.GetObject().WidthBytes);
    // 24-bit rows store blue, green, red, so byte 3 × 120 + 2 of row 0 is the red of pixel (120,
    // 0). The 120-pixel drag brings it to the pane's first pixel.
    bits[0 * stride + 3 * 120 + 2] = 200;  // red of pixel (120, 0)
    seams.rendered.SetBitmapBits(bits.data(), bits.size());

    fullRes.plcFullRes_Click();
    EXPECT_TRUE(image->IsFixedWindow());
    EXPECT_EQ(state.FullRes->BytesPerPixel(), 3);
    Drag(120, 0);
    EXPECT_EQ(platform::RedOf(view.pictures[0].PixelAt(0, 0)), 200);
    // Leaving at the end of each pass lets the next photometric enter the mode afresh.
    fullRes.plcFullRes_Click();
  }
}

// The render reads the file into a new object of the pane's: the one it
// held before is freed. The view marks the object the pane holds after it.
struct LoadedKind {
  const char* name;
  const char* photometric;
  // fixed is whether the loaded object must end marked as a fixed window; only the colour kinds
  // are.
  bool fixed;
};

void PrintTo(const LoadedKind& c, std::ostream* os) { *os << c.name; }
const LoadedKind kLoadedKinds[] = {
    {"Rgb", "RGB", true}, {"Palette", "PALETTE COLOR", true}, {"Grey", "MONOCHROME2", false}};

class FullResLoadTest : public FullResViewTest, public ::testing::WithParamInterface<LoadedKind> {};

TEST_P(FullResLoadTest, TheObjectTheLoadGivesThePaneGetsItsWindowKind) {
  const LoadedKind& c = GetParam();
  auto fresh = ImageOfSize(64, 64, 1, 0, c.photometric);
  fresh->GetOrgCols(kSide);
  ASSERT_FALSE(fresh->IsFixedWindow());
  // A colour picture before the load, kept alive here, so that a use of it
  // after the load shows as a wrong object and not as a write to freed memory.
  const auto before = ImageOfSize(64, 64, 1, 0, "RGB");
  before->GetOrgCols(kSide);
  state.SetPaneDCM(0, before);
  // The load hands pane 0 a new object during the render. The view must mark that one by its kind
  // and leave before unchanged.
  seams.loading = [&](int pane) { state.SetPaneDCM(pane, fresh); };

  fullRes.plcFullRes_Click();
  ASSERT_TRUE(fullRes.IsOn());
  EXPECT_EQ(&state.PaneDCM(0), fresh.get());
  EXPECT_EQ(fresh->IsFixedWindow(), c.fixed);
  EXPECT_FALSE(before->IsFixedWindow()) << "the view changed the object the pane had before the load";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FullResLoadTest, ::testing::ValuesIn(kLoadedKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
