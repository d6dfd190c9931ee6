/*
 * Tests for the tool panel's hide items, each built on a FakeWindowView that a PaneLayout, a
 * DisplayFormats and the ToolPanel share with one ViewerState and one RecordingSeams. A panel
 * click is then judged by what it leaves in the fake view's fields, in the stored settings and in
 * the seam log. Hiding the graphics panel must lay the grid out again and keep the choice; hiding
 * the strip must keep the pane format and render once.
 */
#include <string>

#include <gtest/gtest.h>

#include "DisplayFormats.h"
#include "EnvironmentScope.h"
#include "FakeWindowView.h"
#include "ImageWindowSettings.h"
#include "PaneLayout.h"
#include "ToolPanel.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using testing::EnvironmentScope;
using testing::FakeWindowView;
using testing::ImageOfSize;
using testing::RecordingSeams;

class ToolPanelTest : public ::testing::Test {
 protected:
  ToolPanelTest() {
    auto image = ImageOfSize(512, 512);
    // Every pane up to kMaxPanes gets a 512 x 512 image, so any format the tests choose finds a
    // picture in each pane.
    for (int i = 0; i < ViewerState::kMaxPanes; ++i) state.SetPaneDCM(i, image);
  }

  // The width left beside the grid's first row, split in spacings.
  double LeftMarginOfGrid() const { return view.panes[0].Left - view.panelWidth; }

  // Members are built in this order: env before settings, which reads its folders, and state, view
  // and seams before the layout, formats and panel that take them.
  EnvironmentScope env;
  ImageWindowSettings settings{"KavrinLite", env.Program(), env.Temp()};
  ViewerState state;
  FakeWindowView view;
  RecordingSeams seams;
  PaneLayout layout{state, view, seams, seams};
  DisplayFormats formats{state, view, layout, seams, seams, seams, seams};
  ToolPanel panel{state, view, layout, formats, seams, settings};
};

TEST_F(ToolPanelTest, HidingAndShowingThePanelLaysTheGridOutAgain) {
  formats.Command8_Click(9);
  layout.FormResize();  // the window's size is now the laid-out one
  // Taken after FormResize, so the hidden and shown layouts are compared at the same window size.
  const double shownLeft = view.panes[0].Left;

  panel.mnuHideGraphics_Click();
  EXPECT_FALSE(view.panelVisible);
  EXPECT_FALSE(view.frameVisible);
  EXPECT_EQ(view.panelWidth, 0);
  EXPECT_EQ(view.panelCaption, ToolPanel::kHidePanelText);
  EXPECT_TRUE(settings.PanelHidden());
  // Six columns over the whole inside less 180 twips: one spacing left, two right.
  const double spacing = LeftMarginOfGrid();
  EXPECT_EQ(view.panes[0].Left, spacing);
  // Allows 4 twips of rounding in the right margin.
  EXPECT_NEAR(view.InsideWidth() - (view.panes[5].Left + view.panes[5].Width), 2 * spacing, 4);
  EXPECT_LT(view.panes[0].Left, shownLeft);
  EXPECT_EQ(state.Deferred.Text(), "PICREFRESH") << "the panes are rendered again";

  // The same item toggles back: with the panel shown again, the first pane returns to exactly its
  // former left.
  panel.mnuHideGraphics_Click();
  EXPECT_TRUE(view.panelVisible);
  EXPECT_EQ(view.panelWidth, ToolPanel::kPanelWidth);
  EXPECT_EQ(view.panelCaption, ToolPanel::kShowPanelText);
  EXPECT_FALSE(settings.PanelHidden());
  EXPECT_EQ(view.panes[0].Left, shownLeft);
}

TEST_F(ToolPanelTest, HideGraphicsOnlyHides) {
  // HideGraphics does not toggle: a second call leaves the panel hidden.
  panel.HideGraphics();
  panel.HideGraphics();
  EXPECT_FALSE(view.panelVisible);
  EXPECT_TRUE(settings.PanelHidden());
}

TEST_F(ToolPanelTest, ChoiceIsWrittenEvenWhenTheWindowDoesNotChange) {
  // Starting shown, each click flips the choice, so the stored value alternates hidden, shown,
  // hidden.
  for (bool hidden : {true, false, true}) {
    panel.mnuHideGraphics_Click();
    EXPECT_EQ(settings.PanelHidden(), hidden);
  }
}

class StripTest : public ToolPanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(StripTest, HidingTheStripKeepsTheFormatAndRendersAgain) {
  const int format = GetParam();
  formats.Command8_Click(format);
  // Cleared so the reload count below covers only the strip's hiding.
  seams.log.clear();

  panel.mnuHide_Click();
  EXPECT_EQ(view.stripHeight, 0);
  EXPECT_FALSE(view.stripVisible);
  EXPECT_EQ(view.stripCaption, ToolPanel::kShowStripText);
  EXPECT_TRUE(view.stripChecked) << "the menu item is ticked while the strip is hidden";
  EXPECT_EQ(view.panes[0].Top, 30) << "the panes start below the hidden strip";
  EXPECT_EQ(state.GetPanesCount(), DisplayFormats::FormatToPanes(format));
  EXPECT_EQ(view.greenButton, format);
  EXPECT_EQ(seams.Count("PutNextImages images 1 reload"), 1);

  panel.mnuHide_Click();
  EXPECT_EQ(view.stripHeight, 600) << "the strip gets its former height back";
  EXPECT_TRUE(view.stripVisible);
  EXPECT_EQ(view.stripCaption, ToolPanel::kHideStripText);
  EXPECT_FALSE(view.stripChecked);
  // The 600-twip strip plus the 30 twips the panes start at when it is hidden gives 630.
  EXPECT_EQ(view.panes[0].Top, 630);
}

INSTANTIATE_TEST_SUITE_P(ManyPanes, StripTest, ::testing::Values(7, 10, 8, 9),
                         [](const auto& info) { return "Format" + std::to_string(info.param); });

}  // namespace
}  // namespace viewer
