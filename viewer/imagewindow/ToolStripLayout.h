#pragma once

#include <vector>

namespace viewer {

// Places the controls of the image window's tool strip: groups of controls
// flow from left to right and wrap to a new row where the window is too
// narrow, so that every control stays inside the window and none covers
// another. Every control keeps its place while hidden, so that showing it
// later needs no new layout. All sizes are twips.
class ToolStripLayout {
 public:
  static constexpr double kMargin = 60;      // from the strip's edges
  static constexpr double kGap = 30;         // between controls of a group
  static constexpr double kGroupGap = 120;   // between groups
  static constexpr double kRowGap = 30;      // between rows

  struct Item {
    double width = 0;
    double height = 0;
    int group = 0;
    // Takes the rest of its row, at least `width`.
    bool stretch = false;
  };
  struct Place {
    double left = 0;
    double top = 0;
    double width = 0;
  };
  struct Result {
    std::vector<Place> places;  // one per item, in the items' order
    double height = 0;          // of the whole strip
  };

  // A group is kept on one row when it fits on a row of its own; a longer
  // group is broken between its controls.
  static Result Flow(const std::vector<Item>& items, double stripWidth);
};

}  // namespace viewer
