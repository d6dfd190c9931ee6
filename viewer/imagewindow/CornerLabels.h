#pragma once

#include <functional>

#include "IPaneChromeView.h"

namespace viewer {

class OrientationLetters;
class ViewerState;

// The texts over each pane (four corners, the window values) fitted to the
// pane and placed inside it, and the red frame around the marked pane.
class CornerLabels {
 public:
  // fontSize: the configured label size in points.
  CornerLabels(ViewerState& state, IPaneChromeView& view, OrientationLetters& letters,
               std::function<int()> fontSize);

  // Factor of the configured size for a pane whose longer side is `size`
  // twips, by the pane count of the format. Throws std::domain_error for a
  // pane count of 0 where the count divides.
  float GetLabelFontSize(int size) const;
  // Shrinks the label's font until the label is at most 95 % of half the
  // pane's longer side, not below 6 points; the size to give the label.
  float SetLabelFonts(int pane, PaneLabel label);
  // Places the labels of a pane, or of every pane of the format for -1;
  // showTop shows the two top labels afterwards. The right-hand texts end at
  // the pane's margin, and no line of the left column meets one of the
  // right where the pane is narrow.
  void PlaceInfoLabels(int pane, bool showTop);
  // Frame around the pane; hide hides it.
  void DrawPaneFrame(int pane, bool hide);

 private:
  void PlaceOne(int pane, bool showTop);
  // Places every label of the pane by its present size.
  void Place(int pane);
  // Shrinks the texts until no line of the left column meets one of the
  // right column beside it.
  void SeparateColumns(int pane);

  ViewerState& state_;
  IPaneChromeView& view_;
  OrientationLetters& letters_;
  std::function<int()> fontSize_;
};

}  // namespace viewer
