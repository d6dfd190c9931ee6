#pragma once

#include <cstdint>

namespace viewer {

class IImageWindowView;
class ViewerState;

// Browsing by dragging over a pane with no tool on: up and down steps
// through the images of the series (or the frames of a multi-frame image),
// left and right through the series of the study. The drag only moves the
// navigation bars; their change handlers show what was chosen.
class BrowseDrag {
 public:
  BrowseDrag(ViewerState& state, IImageWindowView& view);

  // At every press: series per twip across and images (or frames) per twip
  // down, from the bars' ranges and the pane's size.
  void PrepareBrowse(int pane);
  void MM_Browse(int pane, float x, float y);

 private:
  bool MultiFrame(int pane);

  ViewerState& state_;
  IImageWindowView& view_;
};

}  // namespace viewer
