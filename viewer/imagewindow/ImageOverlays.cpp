#include "ImageOverlays.h"

namespace viewer {

void ImageOverlays::PutInfo(int pane) {
  // Callers fill the tables for the pane they show, but a fill for another
  // pane may come between (the next panes of a layout, a deferred word): a
  // pane never shows another image's texts, such as its table position.
  if (!display_.Latched()) tables_.FillUnlessHeld(pane);
  display_.PutInfo(pane);
}

void ImageOverlays::mnuOFFData_Click() {
  const bool off = !view_.DataDisplayOff();
  view_.SetDataDisplayOff(off);
  for (int pane = 0; pane < ViewerState::kMaxPanes; ++pane) {
    for (OverlayLabel label : {OverlayLabel::WindowLabel, OverlayLabel::BottomRight, OverlayLabel::BottomLeft,
                               OverlayLabel::TopRight, OverlayLabel::TopLeft, OverlayLabel::LetterLeft,
                               OverlayLabel::LetterBottom}) {
      view_.SetLabelVisible(pane, label, !off);
    }
  }
  const int active = state_.iActivePane;
  tables_.LoadInfo2Tbl(active);
  view_.SetBusy(true);
  state_.isLoadedInfo = false;
  display_.PutInfo(active);
  if (!off) {
    for (int pane = 1; pane < ViewerState::kMaxPanes; ++pane) {
      tables_.LoadInfo2Tbl(pane);
      state_.isLoadedInfo = false;
      display_.PutInfo(pane);
    }
  }
  view_.SetBusy(false);
}

}  // namespace viewer
