#pragma once

#include <functional>

#include "IInfoOverlay.h"
#include "InfoOverlay.h"
#include "OverlayDisplay.h"

namespace viewer {

// The window's overlay seam: fills the tables for a pane and shows them.
class ImageOverlays : public IInfoOverlay {
 public:
  ImageOverlays(ViewerState& state, OverlaySources sources, IOverlayPaneView& view,
                std::function<void()> copyToClipboard = {})
      : state_(state), view_(view), tables_(state, std::move(sources)), display_(state, view),
        copyToClipboard_(std::move(copyToClipboard)) {}

  void LoadInfo2Tbl(int pane) override { tables_.LoadInfo2Tbl(pane); }
  void ResetInfoTables() override { tables_.ResetInfoTables(); }
  // Shows the pane's own texts, whichever pane the tables were filled for.
  void PutInfo(int pane) override;
  void SendToClipboard() override {
    if (copyToClipboard_) copyToClipboard_();
  }
  // The click on "switch the data display off": toggles it and rebuilds the
  // overlay of the active pane, then, when shown again, of panes 1 to 23.
  void mnuOFFData_Click();

  InfoOverlay& Tables() { return tables_; }
  OverlayDisplay& Display() { return display_; }

 private:
  ViewerState& state_;
  IOverlayPaneView& view_;
  InfoOverlay tables_;
  OverlayDisplay display_;
  std::function<void()> copyToClipboard_;
};

}  // namespace viewer
