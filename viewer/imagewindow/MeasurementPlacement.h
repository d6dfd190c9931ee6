#pragma once

#include <cstdint>
#include <optional>

#include "DCMclass.h"
#include "IMeasurementShapes.h"

namespace viewer {

class clsGraphManage;

// How a pane shows the stored pixels of its image: the pane's size in twips
// and the part of the stored image its picture holds (after zoom and pan).
struct PaneView {
  double width = 0, height = 0;  // twips
  double columns = 0, rows = 0;  // stored
  DCMclass::ShownPart shown;
};

// Measurements belong to the image they were drawn on: each is tied to the
// stored pixels under it when first drawn, and every later drawing places
// it where the pane shows those pixels now, whatever zoom or pan the image
// has meanwhile.
class MeasurementPlacement {
 public:
  // Nothing for a pane without size or an image without stored size.
  static std::optional<PaneView> ViewOf(const DCMclass& image, const PaneRect& pane);
  static void ToStored(const PaneView& view, double x, double y, double& column, double& row);
  static void ToPane(const PaneView& view, double column, double row, double& x, double& y);

  // Ties the measurements of the image that are not tied yet to the view
  // they are drawn on, and places the tied ones for it; a label that was
  // placed moves with its measurement.
  static void Place(clsGraphManage& store, int32_t study, int32_t series, int32_t image, const PaneView& view);
};

}  // namespace viewer
