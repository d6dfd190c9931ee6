/*
 * Keeps stored measurements attached to the image pixels under them as the pane's zoom and pan
 * change. ViewOf combines a pane's size in twips with the image's stored size and its currently
 * shown part into a PaneView. ToStored maps pane twips to stored columns and rows, and ToPane maps
 * them back. Place walks the store's lines, regions and cursors for one study, series and image.
 * On its first pass over a measurement it only records anchors in stored pixels. On later passes
 * it rewrites the pane coordinates from those anchors and shifts placed labels by the same amount.
 */
#include "MeasurementPlacement.h"

#include <cmath>
#include <limits>

#include "clsGraphManage.h"

namespace viewer {

namespace {

int32_t Nearest(double value) {
  const double r = std::nearbyint(value);
  // The negated comparison also catches NaN. Any value outside the int32_t range, or NaN, becomes
  // 0.
  if (!(r > std::numeric_limits<int32_t>::min() && r < std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int32_t>(r);
}

template <class Measurement>
bool OfImage(const Measurement& m, int32_t study, int32_t series, int32_t image) {
  return m.StudyNo == study && m.SeriesNo == series && m.ImageNo == image;
}

// A placed label keeps its place beside what it names.
template <class Measurement>
void MoveLabel(Measurement& m, int32_t dx, int32_t dy) {
  // A label at (0,0) counts as never placed and is left there.
  if (m.LabelLeft == 0 && m.LabelTop == 0) return;
  m.LabelLeft += dx;
  m.LabelTop += dy;
}

// A shape drawn at one point goes where its stored anchor is shown now;
// the first placement takes the anchor from where it was drawn. True when
// the shape was placed from its anchor.
template <class Measurement>
bool FollowAnchor(const PaneView& view, Measurement& m) {
  if (!m.anchored) {
    MeasurementPlacement::ToStored(view, m.x1, m.y1, m.anchorX, m.anchorY);
    m.anchored = true;
    return false;
  }
  double x = 0, y = 0;
  MeasurementPlacement::ToPane(view, m.anchorX, m.anchorY, x, y);
  // The label moves by the anchor's shift from its old point, and is computed before x1 and y1 are
  // overwritten.
  MoveLabel(m, Nearest(x) - m.x1, Nearest(y) - m.y1);
  m.x1 = Nearest(x);
  m.y1 = Nearest(y);
  return true;
}

}  // namespace

std::optional<PaneView> MeasurementPlacement::ViewOf(const DCMclass& image, const PaneRect& pane) {
  PaneView view;
  view.width = pane.Width;
  view.height = pane.Height;
  view.columns = image.GetOrgCols();
  view.rows = image.GetOrgRows();
  view.shown = image.Shown();
  // The negated comparisons also turn away NaN sizes. A pane or image with no size, or a shown
  // part with no width or height, gives no view, so the divisions in ToStored and ToPane never hit
  // zero.
  if (!(view.width > 0) || !(view.height > 0) || !(view.columns > 0) || !(view.rows > 0)) return std::nullopt;
  if (!(view.shown.width > 0) || !(view.shown.height > 0)) return std::nullopt;
  return view;
}

void MeasurementPlacement::ToStored(const PaneView& view, double x, double y, double& column, double& row) {
  const auto& s = view.shown;
  // Fields of shown are fractions of the image. For example, width 6000, x 3000, left 0.25, shown
  // width 0.5, no shift and 512 columns give 512 × (0.25 + 0.25) = 256.
  column = view.columns * (s.left + x / view.width * s.width - s.shiftX);
  row = view.rows * (s.top + y / view.height * s.height - s.shiftY);
}

void MeasurementPlacement::ToPane(const PaneView& view, double column, double row, double& x, double& y) {
  const auto& s = view.shown;
  // This is the exact inverse of ToStored. Column 256 in the example above gives (0.5 - 0.25) /
  // 0.5 × 6000 = 3000.
  x = view.width * (column / view.columns + s.shiftX - s.left) / s.width;
  y = view.height * (row / view.rows + s.shiftY - s.top) / s.height;
}

void MeasurementPlacement::Place(clsGraphManage& store, int32_t study, int32_t series, int32_t image,
                                 const PaneView& view) {
  // Twips of the pane per stored column: what a radius scales by.
  const double scale = view.width / (view.columns * view.shown.width);
  for (const auto& line : store.Lines()) {
    if (!line || !OfImage(*line, study, series, image)) continue;
    // On the first pass both ends of the line are anchored and it is not moved. The same happens
    // when it is drawn for the first time.
    if (!line->anchored) {
      ToStored(view, line->x1, line->y1, line->anchorX1, line->anchorY1);
      ToStored(view, line->x2, line->y2, line->anchorX2, line->anchorY2);
      line->anchored = true;
      continue;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ToPane(view, line->anchorX1, line->anchorY1, x1, y1);
    ToPane(view, line->anchorX2, line->anchorY2, x2, y2);
    // The label follows the shift of the first end only.
    MoveLabel(*line, Nearest(x1) - line->x1, Nearest(y1) - line->y1);
    line->x1 = Nearest(x1);
    line->y1 = Nearest(y1);
    line->x2 = Nearest(x2);
    line->y2 = Nearest(y2);
  }
  for (const auto& roi : store.ROIs()) {
    if (!roi || !OfImage(*roi, study, series, image)) continue;
    // On the first pass the region's radius is stored in columns. On later passes it is scaled
    // back to twips for the current zoom.
    if (FollowAnchor(view, *roi))
      roi->Radius = static_cast<float>(roi->anchorRadius * scale);
    else
      roi->anchorRadius = roi->Radius / scale;
  }
  for (const auto& cursor : store.Cursors()) {
    if (cursor && OfImage(*cursor, study, series, image)) FollowAnchor(view, *cursor);
  }
}

}  // namespace viewer
