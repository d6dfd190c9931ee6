/*
 * Checks the pane layout against a fake window view whose panes start at a sentinel rectangle, so
 * any pane the layout leaves alone can be told apart. The grid tests recompute each pane's size
 * and position from a table of per-count constants and the image's fitted size, the inside tests
 * use real window sizes in whole pixels, and the hand-worked tests pin exact twips. The resize
 * tests drive FormResize through its minimum size, the deferred command words it queues, its
 * start-up tag and event suppression.
 */
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "FakeWindowView.h"
#include "PaneLayout.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using testing::FakeWindowView;
using testing::ImageOfSize;
using testing::RecordingSeams;

// The fake view's default outer size in twips; the expectations below assume it together with the
// panel width and strip height that follow.
constexpr double kOuterWidth = 15000;
constexpr double kOuterHeight = 10000;
constexpr double kInsideWidth = kOuterWidth - 120;  // less the frame's 8 pixels
constexpr double kPanel = 3360;
constexpr double kStrip = 600;
constexpr double kMargin = 30;  // two pixels of 15 twips
// A sentinel no real layout produces; a pane still holding it was never placed.
const PaneRect kUntouched{1, 2, 3, 4};

class PaneLayoutTest : public ::testing::Test {
 protected:
  PaneLayoutTest() { view.panes.fill(kUntouched); }

  // Every one of the kMaxPanes slots gets the image, not only the first `panes`, so a pane past
  // the format that keeps the sentinel shows the layout honours the count rather than lacking an
  // image.
  void UseImages(int panes, const std::shared_ptr<DCMclass>& image) {
    state.SetPanesCount(panes);
    for (int i = 0; i < ViewerState::kMaxPanes; ++i) state.SetPaneDCM(i, image);
  }

  ViewerState state;
  FakeWindowView view;
  RecordingSeams seams;
  PaneLayout layout{state, view, seams, seams};
};

// --- the grid for every pane count -------------------------------------------

// The arrangement of each pane count, as the layout is meant to give it:
// columns, rows, height reserve in pixels, divisor of the free width and the
// gap between columns in spacings.
struct Grid {
  int columns, rows, reserve, divisor, gap;
};
// Counts absent from the table (1, 3, 5 ...) have no grid. In each row the divisor is one spacing
// at the left, the gaps between columns and what remains at the right: for 4 panes 1 + 2 + 3 = 6,
// for 24 panes 1 + 5 x 1 + 2 = 8.
std::optional<Grid> ExpectedGrid(int panes) {
  switch (panes) {
    case 2: return Grid{2, 1, 4, 4, 2};
    case 4: return Grid{2, 2, 6, 6, 2};
    case 6: return Grid{3, 2, 6, 4, 1};
    case 8: return Grid{4, 2, 6, 5, 1};
    case 9: return Grid{3, 3, 8, 4, 1};
    case 12: return Grid{4, 3, 8, 5, 1};
    case 16: return Grid{4, 4, 8, 5, 1};
    case 18: return Grid{6, 3, 8, 8, 1};
    case 20: return Grid{5, 4, 10, 6, 1};
    case 24: return Grid{6, 4, 12, 8, 1};
    default: return std::nullopt;
  }
}

struct Aspect {
  const char* name;
  int columns;
  int rows;
};
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }
const Aspect kAspects[] = {{"Landscape", 640, 480}, {"Portrait", 480, 640}};

class GridTest : public PaneLayoutTest, public ::testing::WithParamInterface<std::tuple<int, Aspect>> {};

// With every pane showing the same image, each pane of a grid has the size
// fitted to the window's inside and sits at one spacing (or the format's gap)
// from its neighbours; counts without a grid centre pane 0 alone.
TEST_P(GridTest, PanesFollowTheFormula) {
  const auto [n, aspect] = GetParam();
  auto image = ImageOfSize(aspect.columns, aspect.rows);
  UseImages(n, image);
  layout.LayoutPanes(0, true, true);

  auto grid = ExpectedGrid(n);
  // Free width 14880 - 3360 - 180 = 11340 twips; free height for 4 panes 10000 - 720 - 600 - 6 x
  // 15 = 8590, the numbers the worked case below uses.
  int32_t maxWidth = static_cast<int32_t>(kInsideWidth - kPanel - 180);
  int32_t maxHeight = static_cast<int32_t>(kOuterHeight - 720 - kStrip - (grid ? grid->reserve : 4) * 15);
  const int32_t s = image->GetMPicSize(maxWidth, maxHeight, n);
  // The pane height follows the image's aspect from the fitted width, so a portrait 480 x 640
  // image gives h = s x 640 / 480.
  const double h = static_cast<double>(s) * aspect.rows / aspect.columns;
  ASSERT_GT(s, 0);

  if (!grid) {
    EXPECT_EQ(view.panes[0].Width, s);
    EXPECT_DOUBLE_EQ(view.panes[0].Height, h);
    EXPECT_EQ(view.panes[0].Top, kStrip + kMargin);
    // A lone pane is centred between the side panel and the inside's right edge.
    EXPECT_DOUBLE_EQ(view.panes[0].Left, (kInsideWidth - s - kPanel) / 2 + kPanel);
    for (int i = 1; i < n; ++i) EXPECT_EQ(view.panes[i].Left, kUntouched.Left) << "pane " << i;
    return;
  }
  // Rounded to whole twips; for 4 square panes (11520 - 2 x 4295) / 6 = 488.3 gives 488.
  const double spacing = std::nearbyint((kInsideWidth - kPanel - grid->columns * s) / grid->divisor);
  for (int r = 0; r < grid->rows; ++r) {
    for (int c = 0; c < grid->columns; ++c) {
      const int pane = r * grid->columns + c;
      SCOPED_TRACE("pane " + std::to_string(pane));
      EXPECT_EQ(view.panes[pane].Width, s);
      EXPECT_DOUBLE_EQ(view.panes[pane].Height, h);
      // Each column moves one pane width plus `gap` spacings: 3848 + 4295 + 2 x 488 = 9119 for the
      // second of four panes.
      EXPECT_DOUBLE_EQ(view.panes[pane].Left, kPanel + spacing + c * (s + grid->gap * spacing));
      EXPECT_DOUBLE_EQ(view.panes[pane].Top, kStrip + kMargin + r * (h + kMargin));
    }
  }
  // The grid stays inside the window: its frame shows nothing.
  const PaneRect& last = view.panes[grid->columns - 1];
  EXPECT_LE(last.Left + last.Width, kInsideWidth);
  if (n < ViewerState::kMaxPanes) EXPECT_EQ(view.panes[n].Left, kUntouched.Left) << "a pane past the format moved";
}

// Counts 1 to 24 inclusive with both aspects, so counts without a grid are covered too.
INSTANTIATE_TEST_SUITE_P(AllCounts, GridTest, ::testing::Combine(::testing::Range(1, 25), ::testing::ValuesIn(kAspects)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "Panes" + std::get<1>(info.param).name;
                         });

// --- every format in the windows users have ------------------------------------------

// A window as the image window stands on a screen, in pixels: its outer size
// (the inside and the fixed frame of 8 pixels across) and its side panel.
struct WindowCase {
  const char* name;
  int outerWidth, outerHeight;
  bool panel;
};
void PrintTo(const WindowCase& w, std::ostream* os) { *os << w.name; }
const WindowCase kWindows[] = {
    {"DesignSize", 792, 573, true},       {"DesignSizeNoPanel", 792, 573, false},
    {"MaximisedXga", 1032, 776, true},    {"MaximisedXgaNoPanel", 1032, 776, false},
    {"MaximisedWxga", 1288, 808, true},   {"MaximisedWxgaNoPanel", 1288, 808, false},
    {"MaximisedWxgaLowTitle", 1288, 790, false},
};
const int kFormatPanes[] = {1, 2, 4, 6, 8, 9, 12, 16, 18, 20, 24};
const Aspect kSampleAspects[] = {{"Ct", 512, 512}, {"Us", 640, 480}, {"CrPortrait", 512, 640}};

class InsideTest : public PaneLayoutTest, public ::testing::WithParamInterface<std::tuple<WindowCase, int>> {};

// The frame of the window shows no pane: every pane of every format lies
// between the side panel and the right edge of the window's inside, as the
// window places it, in whole pixels.
TEST_P(InsideTest, EveryPaneEndsInsideTheWindow) {
  const auto [window, n] = GetParam();
  view.wholePixels = true;
  // Window sizes are given in pixels and stored in twips at 15 per pixel.
  view.outerWidth = window.outerWidth * 15;
  view.outerHeight = window.outerHeight * 15;
  view.panelWidth = window.panel ? 3360 : 0;
  view.stripHeight = 1050;  // the strip's two rows
  for (const Aspect& aspect : kSampleAspects) {
    SCOPED_TRACE(aspect.name);
    UseImages(n, ImageOfSize(aspect.columns, aspect.rows));
    layout.LayoutPanes(0, true, true);
    for (int i = 0; i < n; ++i) {
      const PaneRect& pane = view.panes[i];
      EXPECT_GE(pane.Left, view.panelWidth) << "pane " << i;
      EXPECT_LE(pane.Left + pane.Width, view.InsideWidth()) << "pane " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, InsideTest,
                         ::testing::Combine(::testing::ValuesIn(kWindows), ::testing::ValuesIn(kFormatPanes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "Panes";
                         });

// --- hand-worked cases -----------------------------------------------------------

TEST_F(PaneLayoutTest, FourSquarePanesAtWorkedPositions) {
  UseImages(4, ImageOfSize(512, 512));
  layout.LayoutPanes(0, true, true);
  // Free area 11340 x 8590 twips; side min(5670, 4295); spacing (11520 - 8590) / 6.
  const PaneRect expected[] = {
      {3848, 630, 4295, 4295}, {9119, 630, 4295, 4295}, {3848, 4955, 4295, 4295}, {9119, 4955, 4295, 4295}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.panes[i].Left, expected[i].Left) << i;
    EXPECT_EQ(view.panes[i].Top, expected[i].Top) << i;
    EXPECT_EQ(view.panes[i].Width, expected[i].Width) << i;
    EXPECT_EQ(view.panes[i].Height, expected[i].Height) << i;
  }
  // Three spacings remain at the right of the second column (the spacing
  // is rounded, so up to half a divisor of twips either way).
  EXPECT_NEAR(kInsideWidth - (view.panes[1].Left + view.panes[1].Width), 3 * 488, 3);
}

TEST_F(PaneLayoutTest, TwentyFourPanesLeaveOneSpacingLeftAndTwoRight) {
  UseImages(24, ImageOfSize(512, 512));
  layout.LayoutPanes(0, true, true);
  // The spacing is read back from pane 0, which sits one spacing right of the side panel.
  const double spacing = view.panes[0].Left - kPanel;
  for (int c = 1; c < 6; ++c)
    EXPECT_EQ(view.panes[c].Left - (view.panes[c - 1].Left + view.panes[c - 1].Width), spacing) << c;
  // Six columns with single gaps leave the divisor's last two spacings at the right; 4 twips
  // absorb the rounding.
  EXPECT_NEAR(kInsideWidth - (view.panes[5].Left + view.panes[5].Width), 2 * spacing, 4);
}

// Panes whose images differ in width: rows of 9 panes pack their own panes
// from pane 0's left edge; rows of 12 panes take the first row's left edges.
TEST_F(PaneLayoutTest, MixedWidthsPackByRowOrByFirstRow) {
  auto wide = ImageOfSize(800, 400);
  auto tall = ImageOfSize(400, 800);
  for (int n : {9, 12}) {
    SCOPED_TRACE(std::to_string(n) + " panes");
    state.SetPanesCount(n);
    // Below pane 4 even panes are wide and odd ones tall, from pane 4 on the reverse, so row 1 of
    // the 9-pane grid (tall, tall, wide) has other widths than row 0 (wide, tall, wide) and
    // packing differs from copying the first row.
    for (int i = 0; i < n; ++i) state.SetPaneDCM(i, (i % 2 == 0) == (i < 4) ? wide : tall);
    layout.LayoutPanes(0, true, true);
    const int columns = n == 9 ? 3 : 4;
    const double spacing = view.panes[0].Left - kPanel;
    // Row 0 is the reference, so only later rows are checked; 9 / 3 and 12 / 4 both give three
    // rows.
    for (int r = 1; r < n / columns; ++r) {
      const int first = r * columns;
      EXPECT_EQ(view.panes[first].Left, view.panes[0].Left);
      // The row's top follows the first pane of the row above.
      EXPECT_EQ(view.panes[first].Top, view.panes[first - columns].Top + view.panes[first - columns].Height + kMargin);
      double packed = view.panes[first].Left;
      for (int c = 1; c < columns; ++c) {
        const int pane = first + c;
        packed += view.panes[pane - 1].Width + spacing;
        if (n == 9)
          EXPECT_EQ(view.panes[pane].Left, packed) << "pane " << pane;
        else
          EXPECT_EQ(view.panes[pane].Left, view.panes[c].Left) << "pane " << pane;
        EXPECT_EQ(view.panes[pane].Top, view.panes[first].Top);
      }
    }
  }
}

TEST_F(PaneLayoutTest, UnforcedCallLeavesPanesThatHaveTheirSize) {
  UseImages(4, ImageOfSize(512, 512));
  layout.LayoutPanes(0, true, true);
  view.panes[3].Left = 77;  // moved by something else
  const int placed = view.labelPlacements[0];

  // With the second argument false the call is unforced: panes keep their place, yet the label
  // placement count still rises by one.
  layout.LayoutPanes(0, false, true);
  EXPECT_EQ(view.panes[3].Left, 77) << "an unforced call rearranged the grid";
  EXPECT_EQ(view.labelPlacements[0], placed + 1) << "labels are placed in any case";

  // A forced call puts pane 3 back at the worked grid position.
  layout.LayoutPanes(0, true, true);
  EXPECT_EQ(view.panes[3].Left, 9119);
}

TEST_F(PaneLayoutTest, PaneWithoutImageKeepsItsHeight) {
  state.SetPanesCount(2);
  state.SetPaneDCM(0, ImageOfSize(512, 512));
  // An empty DCMclass has no size to fit, so pane 1 keeps the height set here but still takes its
  // place in the row.
  state.SetPaneDCM(1, std::make_shared<DCMclass>());
  view.panes[1].Height = 1234;
  layout.LayoutPanes(0, true, true);
  EXPECT_EQ(view.panes[1].Height, 1234);
  EXPECT_EQ(view.panes[1].Top, view.panes[0].Top);
}

TEST_F(PaneLayoutTest, RulerFollowsThePixelSpacing) {
  state.SetPanesCount(2);
  state.SetPaneDCM(0, ImageOfSize(64, 64, 1, 0.5f));
  state.SetPaneDCM(1, ImageOfSize(64, 64));
  // Minus one marks a ruler never drawn; 1 and 0 are what the layout writes for a pane with and
  // without pixel spacing.
  view.scaleDrawn.fill(-1);
  layout.DrawRulers();
  EXPECT_EQ(view.scaleDrawn[0], 1);
  EXPECT_EQ(view.scaleDrawn[1], 0);
  EXPECT_EQ(view.scaleDrawn[2], -1) << "a pane past the format was touched";
}

// --- resizing ------------------------------------------------------------------------

struct SizeCase {
  const char* name;
  double width, height;
  bool maxMin;
  double keptWidth, keptHeight;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
// Below a minimum of 9520 x 7050 twips each side is raised on its own; with maxMin set the window
// keeps whatever size it has.
const SizeCase kSizes[] = {
    {"TooNarrow", 8000, 8000, false, 9520, 8000},
    {"TooLow", 12000, 6000, false, 12000, 7050},
    {"TooSmall", 8000, 6000, false, 9520, 7050},
    {"LargeEnough", 12000, 9000, false, 12000, 9000},
    {"MaximisedKeepsItsSize", 8000, 6000, true, 8000, 6000},
};

class MinimumSizeTest : public PaneLayoutTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MinimumSizeTest, WindowKeepsItsMinimumSize) {
  const SizeCase& c = GetParam();
  UseImages(1, ImageOfSize(64, 64));
  view.outerWidth = c.width;
  view.outerHeight = c.height;
  view.maxMin = c.maxMin;
  layout.FormResize();
  EXPECT_EQ(view.outerWidth, c.keptWidth);
  EXPECT_EQ(view.outerHeight, c.keptHeight);
  // The kept size is also the one the state saves.
  EXPECT_EQ(state.lSavedWidth, c.keptWidth);
  EXPECT_EQ(state.lSavedHeight, c.keptHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MinimumSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

struct QueueCase {
  const char* name;
  bool sizeChanged;
  const char* before;
  const char* after;
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }
// Words are joined by '|'. With a changed size PICREFRESH is appended unless it is already the
// last word (ChangedOnlyFirst gets a second one); with the same size PUTINFO is appended unless it
// is anywhere in the queue.
const QueueCase kQueues[] = {
    {"ChangedEmpty", true, "", "PICREFRESH"},
    {"ChangedAfterScroll", true, "SCROLL", "SCROLL|PICREFRESH"},
    {"ChangedAfterScrChange", true, "SCRCHANGE", "SCRCHANGE|PICREFRESH"},
    {"ChangedAlreadyLast", true, "PICREFRESH", "PICREFRESH"},
    {"ChangedOnlyFirst", true, "PICREFRESH|SCROLL", "PICREFRESH|SCROLL|PICREFRESH"},
    {"SameEmpty", false, "", "PUTINFO"},
    {"SameAfterScroll", false, "SCROLL", "SCROLL|PUTINFO"},
    {"SameAlreadyQueued", false, "PUTINFO|SCROLL", "PUTINFO|SCROLL"},
};

// A resize after an opening makes the opening's picture the wrong size: its
// refresh is not skipped.
TEST_F(PaneLayoutTest, ResizeAfterAnOpeningRefreshesThePanes) {
  UseImages(1, ImageOfSize(64, 64));
  state.bStudyJustOpened = true;
  // The resize consumes the flag and, with an empty queue, queues PICREFRESH alone.
  layout.FormResize();
  EXPECT_FALSE(state.bStudyJustOpened);
  EXPECT_EQ(state.Deferred.Text(), "PICREFRESH");
}

class DeferredWordTest : public PaneLayoutTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(DeferredWordTest, ResizeQueuesItsWord) {
  const QueueCase& c = GetParam();
  UseImages(4, ImageOfSize(64, 64));
  if (!c.sizeChanged) {
    // Recording the fake view's own size as the last laid-out size makes FormResize see no change.
    state.lLayoutWidth = static_cast<int32_t>(view.outerWidth);
    state.lLayoutHeight = static_cast<int32_t>(view.outerHeight);
  }
  state.Deferred.SetText(c.before);
  layout.FormResize();
  EXPECT_EQ(state.Deferred.Text(), c.after);
  EXPECT_TRUE(state.Deferred.Enabled());
  // Either word arms the timer with its first delay; graphics are cleared only when the size
  // changed.
  EXPECT_EQ(state.Deferred.Interval(), DeferredCommands::kFirstDelayMs);
  EXPECT_EQ(seams.Count("ClearAllGraphics"), c.sizeChanged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Words, DeferredWordTest, ::testing::ValuesIn(kQueues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaneLayoutTest, ChangedSizeLaysOutOnceThenNotAgain) {
  UseImages(4, ImageOfSize(512, 512));
  // The recorded layout size differs from the view at first, so this resize counts as a change: it
  // lays out the grid (pane 3 at 9119), records 15000 x 10000 and draws the frame on pane 0.
  layout.FormResize();
  EXPECT_EQ(view.panes[3].Left, 9119);
  EXPECT_EQ(state.lLayoutWidth, 15000);
  EXPECT_EQ(state.lLayoutHeight, 10000);
  EXPECT_EQ(view.frameDrawnPane, 0);

  // A second resize at the recorded size must leave this moved pane alone.
  view.panes[3].Left = 77;
  layout.FormResize();
  EXPECT_EQ(view.panes[3].Left, 77) << "an unchanged size arranged the panes again";
}

TEST_F(PaneLayoutTest, StartUpTagQueuesNothing) {
  UseImages(4, ImageOfSize(512, 512));
  // A tag read as true still gets the panes laid out, but no word is queued and the timer stays
  // off.
  view.windowTag = "True";
  layout.FormResize();
  EXPECT_EQ(view.panes[3].Left, 9119) << "the panes are laid out all the same";
  EXPECT_EQ(state.Deferred.Text(), "");
  EXPECT_FALSE(state.Deferred.Enabled());
}

TEST_F(PaneLayoutTest, SuppressedResizeOnlyStopsTheTimer) {
  UseImages(4, ImageOfSize(512, 512));
  state.Deferred.Arm(15);
  // With suppression at 1 the resize only stops the deferred timer: the too-narrow width is not
  // raised and no pane moves.
  state.iSuppressEvents = 1;
  view.outerWidth = 8000;
  layout.FormResize();
  EXPECT_FALSE(state.Deferred.Enabled());
  EXPECT_EQ(view.outerWidth, 8000);
  EXPECT_EQ(view.panes[0].Left, kUntouched.Left);

  state.iSuppressEvents = 2;  // the window's own last width change is laid out
  layout.FormResize();
  // At 2 the minimum width applies and the panes are placed.
  EXPECT_EQ(view.outerWidth, 9520);
  EXPECT_NE(view.panes[0].Left, kUntouched.Left);
}

TEST(WindowTagTest, ReadsBooleanTexts) {
  struct Case {
    const char* text;
    bool isTrue;
  } cases[] = {{"True", true}, {"true", true}, {"-1", true}, {"False", false}, {"0", false}, {"", false},
               {"yes", false}};
  // Only "True", "true" and "-1" read as true; "yes", empty and "0" are false.
  for (const auto& c : cases) EXPECT_EQ(IsTrueText(c.text), c.isTrue) << c.text;
}

}  // namespace
}  // namespace viewer
