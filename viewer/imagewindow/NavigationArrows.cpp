/*
 * Moves the patient list's selection, or a series, image or frame scroll bar, by one step or by a
 * page of panes, and lets the level labels open and close the navigation frame as a pop-up. Each
 * handler changes only the selection or the bar value, then recomputes which previous and next
 * arrows show. Target is the pure rule for the image and frame arrows, and Step applies it and
 * clamps the result.
 */
#include "NavigationArrows.h"

#include <algorithm>

namespace viewer {

NavigationArrows::NavigationArrows(ViewerState& state, IImageWindowView& view, INavigationView& nav)
    : state_(state), view_(view), nav_(nav) {}

void NavigationArrows::plcPt_Click(int index) {
  const int count = nav_.PatientEntryCount();
  // A single entry has nowhere to move, so nothing changes, not even the active pane.
  if (count == 1) return;
  state_.iActivePane = 0;
  state_.bUseLUT = false;
  const int selected = nav_.SelectedPatient();
  // The new selection shows its entry through the list's own handling.
  if (index == 0 && selected > 0) nav_.SelectPatient(selected - 1);
  if (index == 1 && selected < count - 1) nav_.SelectPatient(selected + 1);
  const int now = nav_.SelectedPatient();
  // Previous hides on the first entry and next hides on the last; with three entries and the
  // second selected, both show.
  nav_.SetPatientArrowsVisible(now != 0, now != count - 1, true);
}

void NavigationArrows::Label_Click(int label) {
  // Each step on its own: a failing one leaves the others to run.
  const bool panel = view_.PanelVisible();
  const bool frame = view_.NavigationFrameVisible();
  // With the tool panel hidden the frame is a pop-up, so a label click while it shows closes it.
  if (!panel && frame) {
    view_.SetNavigationFrameVisible(false);
    return;
  }
  if (label == 1 && nav_.PatientEntryCount() < 2) return;
  if (panel && frame) return;
  nav_.PopUpNavigationFrame();
}

void NavigationArrows::Frame1_Click() {
  if (!view_.PanelVisible()) view_.SetNavigationFrameVisible(false);
}

void NavigationArrows::plcSer_Click(int index) {
  auto bar = view_.Bar(NavBar::Series);
  if (bar.Max == bar.Min) return;
  state_.iActivePane = 0;
  if (index == 0 && bar.Value > 1) view_.SetBarValue(NavBar::Series, bar.Value - 1);
  if (index == 1 && bar.Value < bar.Max) view_.SetBarValue(NavBar::Series, bar.Value + 1);
  ShowArrows(NavBar::Series);
  view_.DrawPaneFrame(0, true);
}

int NavigationArrows::Target(NavBar bar, int index, int button, int shift, int value, int max, int panes) {
  const bool held = shift != 0;
  // With max 10 and 4 panes, last is 7, because panes showing 7 to 10 reach the end; the max keeps
  // it at 1 when there are more panes than values.
  const int last = std::max(1, max - panes + 1);  // the last pane shows the last one
  if (button != kLeftButton && button != kRightButton) return value;
  if (index == 0) {
    if (held) return 1;
    if (button == kLeftButton) return value > 1 ? value - 1 : value;
    // A right press pages back by the pane count; near the start a frame bar jumps to 1 while an
    // image bar stays where it is.
    if (value > panes) return value - panes;
    return bar == NavBar::Frames ? 1 : value;
  }
  if (held) return last;
  if (button == kLeftButton) return value < max - panes + 1 ? value + 1 : value;
  // With max 10 and 4 panes, a right press from 2 goes to 6, and from 3 straight to 7.
  return value + panes < max - panes + 1 ? value + panes : last;
}

void NavigationArrows::Step(NavBar bar, int index, int button, int shift) {
  auto position = view_.Bar(bar);
  if (position.Max == position.Min) return;
  if (bar == NavBar::Images) state_.iActivePane = 0;
  const int panes = state_.GetPanesCount();
  const int target = Target(bar, index, button, shift, position.Value, position.Max, panes);
  if (target != position.Value) view_.SetBarValue(bar, std::clamp(target, 1, std::max(1, position.Max)));
  ShowArrows(bar);
  view_.DrawPaneFrame(0, false);
}

void NavigationArrows::ShowArrows() {
  for (NavBar bar : {NavBar::Series, NavBar::Images, NavBar::Frames})
    if (nav_.BarVisible(bar))
      ShowArrows(bar);
    else
      nav_.SetArrowsVisible(bar, false, false);
}

// Series arrows follow the bar's own limits. Image and frame next arrows hide once the last pane
// reaches the maximum; for example, value 7 with 4 panes and max 10 hides it.
void NavigationArrows::ShowArrows(NavBar bar) {
  const auto position = view_.Bar(bar);
  if (bar == NavBar::Series) {
    nav_.SetArrowsVisible(bar, position.Value != position.Min, position.Value != position.Max);
    return;
  }
  // The panes after the first show the images or frames that follow.
  nav_.SetArrowsVisible(bar, position.Value != 1, position.Value + state_.GetPanesCount() <= position.Max);
}

void NavigationArrows::plcIMG_MouseDown(int index, int button, int shift) { Step(NavBar::Images, index, button, shift); }

void NavigationArrows::plcFrm_MouseDown(int index, int button, int shift) { Step(NavBar::Frames, index, button, shift); }

}  // namespace viewer
