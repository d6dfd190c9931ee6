#pragma once

namespace viewer {

// What the window asks of the text overlays. The defaults show nothing.
class IInfoOverlay {
 public:
  virtual ~IInfoOverlay() = default;
  // Refills the overlay text tables for the pane from its image object.
  virtual void LoadInfo2Tbl(int pane) { (void)pane; }
  // Puts the tables back to the texts of a pane whose load failed.
  virtual void ResetInfoTables() {}
  // Shows the pane's overlay texts unless isLoadedInfo says they are shown.
  virtual void PutInfo(int pane) { (void)pane; }
  // Copies the active pane's picture to the clipboard.
  virtual void SendToClipboard() {}
};

}  // namespace viewer
