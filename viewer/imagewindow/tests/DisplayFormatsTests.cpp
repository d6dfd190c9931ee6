/*
 * Tests the display-format controls: which format, pane count, label and icon each icon-menu
 * position selects, and how indices outside the formats, full-resolution view, pressing the same
 * format again, a multi-frame image and panes left over are handled. The fixture puts a 64x64
 * image in every pane, then builds PaneLayout and DisplayFormats over the same state and view. A
 * single RecordingSeams stands in for every seam, so its log holds the calls as text lines that
 * the tests count, such as "PutNextImages images 1 reload".
 */
#include <string>

#include <gtest/gtest.h>

#include "DisplayFormats.h"
#include "FakeWindowView.h"
#include "PaneLayout.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using testing::FakeWindowView;
using testing::ImageOfSize;
using testing::RecordingSeams;
using testing::ShowOneSeries;

class DisplayFormatsTest : public ::testing::Test {
 protected:
  DisplayFormatsTest() {
    auto image = ImageOfSize(64, 64);
    // Every one of the kMaxPanes panes gets an image, so a test can see a pane beyond the chosen
    // format being released.
    for (int i = 0; i < ViewerState::kMaxPanes; ++i) state.SetPaneDCM(i, image);
  }

  ViewerState state;
  FakeWindowView view;
  RecordingSeams seams;
  PaneLayout layout{state, view, seams, seams};
  // The one seams object fills every seam argument, so one log records the calls made through all
  // of them.
  DisplayFormats formats{state, view, layout, seams, seams, seams, seams};
};

struct MenuCase {
  int position;
  int format;
  int panes;
  const char* text;
  int iconButton;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << "Position" << c.position; }
// Menu positions do not follow format numbers: position 4 is format 5 (3x3, 9 panes) and position
// 6 is format 4 (3x4, 12 panes). Format 10, "2x6(D)" with 18 panes, shares icon button 9 with 4x6.
const MenuCase kMenu[] = {
    {0, 0, 1, "1x1", 0},  {1, 1, 2, "2x1", 1},   {2, 2, 4, "2x2", 2},    {3, 3, 6, "3x2", 3},
    {4, 5, 9, "3x3", 5},  {5, 6, 8, "2x4", 6},   {6, 4, 12, "3x4", 4},   {7, 7, 16, "4x4", 7},
    {8, 8, 20, "4x5", 8}, {9, 9, 24, "4x6", 9},  {10, 10, 18, "2x6(D)", 9},
};

class IconMenuTest : public DisplayFormatsTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(IconMenuTest, EntrySelectsItsFormat) {
  const MenuCase& c = GetParam();
  formats.SelectionMenu_Click(c.position);
  EXPECT_EQ(state.GetPanesCount(), c.panes);
  EXPECT_EQ(view.greenButton, c.format);
  // SetFormatButtons returns the menu position of the current format, which must be the position
  // just clicked.
  EXPECT_EQ(formats.SetFormatButtons(), c.position) << "the menu opens at the current format";
  EXPECT_EQ(DisplayFormats::MenuText(c.format), c.text);
  EXPECT_EQ(DisplayFormats::MenuIconButton(c.format), c.iconButton);
  // Exactly the first c.panes panes are visible; for 3x3, panes 0 to 8 are shown and 9 onward are
  // hidden.
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) EXPECT_EQ(view.paneVisible[i], i < c.panes) << "pane " << i;
}

INSTANTIATE_TEST_SUITE_P(Positions, IconMenuTest, ::testing::ValuesIn(kMenu), ::testing::PrintToStringParamName());

TEST_F(DisplayFormatsTest, IndexOutsideTheFormatsOnlyMakesPaneZeroActive) {
  // Format 2 first sets four panes, so the later checks can show that an out-of-range index leaves
  // the count at 4.
  formats.Command8_Click(2);
  state.iActivePane = 3;
  for (int index : {-1, 11}) {
    formats.ApplyDisplayFormat(index);
    EXPECT_EQ(state.iActivePane, 0);
    EXPECT_EQ(state.GetPanesCount(), 4);
  }
  // Menu position 11 lies past the table, so the green button stays on format 2. FormatToPanes
  // gives 0 for 11, and PanesToFormat gives 0 for 5, a count that no format has.
  formats.SelectionMenu_Click(11);
  EXPECT_EQ(view.greenButton, 2);
  EXPECT_EQ(DisplayFormats::FormatToPanes(11), 0);
  EXPECT_EQ(DisplayFormats::PanesToFormat(5), 0);
}

TEST_F(DisplayFormatsTest, FullResolutionViewOnlyHidesTheFrame) {
  formats.Command8_Click(0);
  seams.log.clear();
  // With the full-resolution tag set, pressing 2x2 only hides the frame once more; the pane count
  // stays 1, the green button stays 0 and no seam is called.
  view.fullResTag = "F";
  const int hidden = view.frameHiddenCount;
  formats.Command8_Click(2);
  EXPECT_EQ(view.frameHiddenCount, hidden + 1);
  EXPECT_EQ(state.GetPanesCount(), 1);
  EXPECT_EQ(view.greenButton, 0);
  EXPECT_TRUE(seams.log.empty());
}

TEST_F(DisplayFormatsTest, SameFormatAgainClearsAndReloads) {
  formats.Command8_Click(2);
  // Picture 20 lies outside the four-pane format, yet pressing the same format again must clear it
  // as well as picture 0.
  view.pictures[0] = platform::Picture::Create24Bit(4, 4);
  view.pictures[20] = platform::Picture::Create24Bit(4, 4);
  seams.log.clear();
  formats.Command8_Click(2);
  EXPECT_TRUE(view.pictures[0].IsEmpty());
  EXPECT_TRUE(view.pictures[20].IsEmpty());
  EXPECT_EQ(seams.Count("UnsetGraphics"), 1);
  EXPECT_EQ(seams.Count("DeleteAllGraphics"), 1);
  EXPECT_EQ(seams.Count("PutNextImages images 1 reload"), 1);
  EXPECT_EQ(state.iActivePane, 0);
  EXPECT_EQ(view.frameDrawnPane, 0);
}

TEST_F(DisplayFormatsTest, MultiFramePaneZeroIsSharedByAllPanes) {
  ShowOneSeries(state, {"/none/im1"});
  state.SetPaneDCM(0, ImageOfSize(16, 16, 5));
  state.lCurrFrame = 2;
  formats.Command8_Click(2);
  // Panes 1 to 3 share pane 0's multi-frame object; pane 4, outside 2x2, keeps its own.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(state.SharedPaneDCM(i), state.SharedPaneDCM(0)) << "pane " << i;
  EXPECT_NE(state.SharedPaneDCM(4), state.SharedPaneDCM(0)) << "a pane past the format kept the file";
  // The reload goes by frames, starting at current frame 2, and the frame scroll's large change
  // equals the four panes.
  EXPECT_EQ(seams.Count("PutNextImages frames 2 reload"), 1);
  EXPECT_EQ(view.framesLargeChange, 4);
  // The record learns its frame count from the loaded object.
  EXPECT_EQ(state.Studies[0]->SeriesRecord(1)->ImageRecord(1)->NumberOfFr, "5");
}

struct PaneCountCase {
  int format;
  bool blindEnabled;
  int currentFrameAfter;
  int pageStep;
};
void PrintTo(const PaneCountCase& c, std::ostream* os) { *os << "Format" << c.format; }
// Format 0 enables the blind, resets the current frame from 3 to 1 and gets a page step of 8; the
// other formats keep frame 3, and their step equals their pane count (2, 16, 18).
const PaneCountCase kPaneCounts[] = {{0, true, 1, 8}, {1, false, 3, 2}, {7, false, 3, 16}, {10, false, 3, 18}};

class PaneCountTest : public DisplayFormatsTest, public ::testing::WithParamInterface<PaneCountCase> {};

TEST_P(PaneCountTest, MaskingFrameAndPageStepFollowTheCount) {
  const PaneCountCase& c = GetParam();
  state.lCurrFrame = 3;
  formats.Command8_Click(c.format);
  EXPECT_EQ(view.blindEnabled, c.blindEnabled);
  EXPECT_EQ(state.lCurrFrame, c.currentFrameAfter);
  EXPECT_EQ(view.imagesLargeChange, c.pageStep);
}

INSTANTIATE_TEST_SUITE_P(Formats, PaneCountTest, ::testing::ValuesIn(kPaneCounts), ::testing::PrintToStringParamName());

TEST_F(DisplayFormatsTest, PanesLeftOverAreReleasedAndHidden) {
  // 4x6 fills 24 panes; moving to 2x2 must release and hide pane 10 and its labels, while pane 3
  // keeps its object.
  formats.Command8_Click(9);
  auto before = state.SharedPaneDCM(10);
  auto kept = state.SharedPaneDCM(3);
  formats.Command8_Click(2);
  EXPECT_NE(state.SharedPaneDCM(10), before);
  EXPECT_EQ(state.SharedPaneDCM(3), kept);
  EXPECT_FALSE(view.paneVisible[10]);
  EXPECT_FALSE(view.labelsVisible[10]);
  EXPECT_TRUE(view.labelsVisible[3]);
}

TEST_F(DisplayFormatsTest, OnePaneRendersTheCurrentImage) {
  ShowOneSeries(state, {"/disc/im1", "/disc/im2"});
  state.lCurrImage = 2;
  seams.rendered = platform::Picture::Create24Bit(8, 8);
  formats.Command8_Click(0);
  // The logged call names pane 0, the path of current image 2, -1 twice, and gamma 1; one pane
  // renders directly with no PutNextImages.
  EXPECT_EQ(seams.Count("DispImage 0 /disc/im2 -1 -1 gamma 1.000000"), 1);
  EXPECT_TRUE(view.pictures[0].SameAs(seams.rendered));
  EXPECT_FALSE(seams.Has("PutNextImages"));
}

TEST_F(DisplayFormatsTest, OnePaneWithoutFileRendersNothing) {
  // An empty file path means no DispImage call, but pane 0 is still shown.
  ShowOneSeries(state, {""});
  formats.Command8_Click(0);
  EXPECT_FALSE(seams.Has("DispImage"));
  EXPECT_TRUE(view.paneVisible[0]);
}

}  // namespace
}  // namespace viewer
