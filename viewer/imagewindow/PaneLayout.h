#pragma once

#include <optional>

#include "IImageWindowView.h"

namespace viewer {

class ViewerState;
class IMouseTools;
class IPaneRenderer;

// Sizes the panes of the display format to the aspect of their images and
// arranges them in a grid in the free area of the window (the window less
// the tool panel at the left and the tool strip at the top), and keeps the
// window at its minimum size when it is resized. Across, the panes are
// sized, spread and centred in the window's inside: the outer width counts
// the frame too, where no pane can show.
class PaneLayout {
 public:
  // How a pane count is arranged. Counts without one show pane 0 alone.
  struct Arrangement {
    int Columns;
    int Rows;
    int ReservePixels;         // taken off the height offered to the panes
    int Divisor;               // of the width left beside the first row
    int GapSpacings;           // spacings between neighbouring columns
    bool ColumnsFromFirstRow;  // lower rows take the first row's left edges
  };
  static std::optional<Arrangement> ArrangementOf(int panes);
  // Twips kept free below the panes of a format of this many panes. A
  // picture fitted to the free area must leave it out too, or it overhangs
  // its pane.
  static double HeightReserve(int panes, int twipsPerPixelY);

  static constexpr double kMinWidth = 9520;
  static constexpr double kMinHeight = 7050;
  static constexpr double kWidthAllowance = 180;
  static constexpr double kHeightAllowance = 720;
  static constexpr int kOnePaneReservePixels = 4;

  PaneLayout(ViewerState& state, IImageWindowView& view, IMouseTools& tools, IPaneRenderer& renderer);

  // Arranges every pane of the format, unless bForceLayout is false and pane
  // iPane already has its size; then places iPane's labels and ruler.
  void LayoutPanes(int iPane, bool bForceLayout, bool bShowLabels);
  // The window's resize event.
  void FormResize();
  // Ruler of each pane of the format: drawn when its image has a pixel size.
  void DrawRulers();
  // The room, in whole twips, that the panes of the current format share:
  // pictures are fitted to it as the panes are.
  void FreeArea(int32_t& maxWidth, int32_t& maxHeight) const;

 private:
  void ArrangeGrid(int n, const Arrangement& arrangement);
  void SetHeightFromAspect(int pane, double width);

  ViewerState& state_;
  IImageWindowView& view_;
  IMouseTools& tools_;
  IPaneRenderer& renderer_;
};

// A whole number of twips: nearest, halves to even.
double RoundTwips(double value);
// A window Tag that reads as a true Boolean ("True" in any case, or a
// number other than 0).
bool IsTrueText(const std::string& text);

}  // namespace viewer
