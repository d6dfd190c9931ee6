#pragma once

#include <cstdint>

namespace viewer {

class DCMclass;
class IPaneMouseView;
class PaneMouse;
class ViewerState;
class clsWin;

// A drag with the windowing button over a pane: across changes the width,
// down and up the centre. The press fixes the factor (window units per
// twip, from the image's bits and value range, the pane's height and the
// pane count) and the start point; each move renders the pane with the new
// window and shows it in the pane's window label; the release stores the
// window in the image's (or frame's) record and redraws the measurements.
class WindowingDrag {
 public:
  WindowingDrag(ViewerState& state, IPaneMouseView& view, PaneMouse& mouse);

  // The factor for the pane's image, as the press fixes it.
  float Factor(int pane);
  void Prepare(int pane, float x, float y);
  void MM_Windowing(int pane, float x, float y);
  void MU_Windowing(int pane, float x, float y);

 private:
  bool LutInUse(const DCMclass& image) const;
  // The record the pane's window lives in.
  clsWin& PaneRecord(int pane, bool& multi);

  ViewerState& state_;
  IPaneMouseView& view_;
  PaneMouse& mouse_;
};

}  // namespace viewer
