#pragma once

#include <functional>

namespace viewer {

class IPaneChromeView;
class ViewerState;

// The distance ruler near the bottom of a pane: 5 or 10 cm of the image as
// displayed, a tick at every centimetre, in white lines of the pane.
class ScaleRuler {
 public:
  static constexpr int kLinesPerPane = 12;

  // Base line and tick positions in twips inside the pane.
  struct Geometry {
    int x1 = 0;
    int x2 = 0;
    int y = 0;
    int centimetres = 0;  // 5 or 10 divisions of one centimetre
  };

  // lineScaleOn: the image options' line-scale switch.
  ScaleRuler(ViewerState& state, IPaneChromeView& view, std::function<bool()> lineScaleOn);

  // The ruler of a pane of that size showing columns of `spacing` mm at
  // `zoom` (1: the image fills the pane's width). False when the spacing or
  // the columns give no length.
  static bool Measure(double paneWidth, double paneHeight, double spacing, int columns, double zoom,
                      Geometry& ruler);

  // Draws the pane's ruler when the option is on and the image has a column
  // spacing; otherwise hides it. A zoom of 0 or less in the display record
  // is stored as 1.
  void DrawScale(int pane);
  // Base line from (x1, y) to (x2, y) and count + 1 ticks rising tickHeight
  // pixels; the pane's other ruler lines are hidden.
  void DrawScaleLines(int pane, int x1, int y, int x2, int count, int tickHeight);
  // Hides one pane's ruler; pane 0 hides every pane's.
  void HideScale(int pane);
  // After the option may have changed: the rulers of the shown panes drawn
  // again, or all hidden when the option is off.
  void Refresh();

 private:
  ViewerState& state_;
  IPaneChromeView& view_;
  std::function<bool()> lineScaleOn_;
};

}  // namespace viewer
