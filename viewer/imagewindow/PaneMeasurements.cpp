/*
 * Reads numbers from the pixels under what is drawn on a pane, and draws the cursor tool's
 * cross-hair. The static methods work on any PanePixels source, and the pane methods choose that
 * source. When the image object has a stored frame, points and regions are mapped through the
 * shown part of the picture onto StoredPanePixels. Otherwise they are read from DcmPanePixels at
 * pane scale, and areas are divided by the square of the pane's zoom. The zoom comes from the
 * windowing record of the pane's image or frame.
 */
#include "PaneMeasurements.h"

#include <algorithm>
#include <cmath>

#include "DCMclass.h"
#include "IMeasurementShapes.h"
#include "MeasurementPlacement.h"
#include "ResumeNext.h"
#include "ViewerState.h"

namespace viewer {

namespace {

// nearbyint in the default mode rounds halves to even, so 2.5 gives 2.
int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

constexpr double kArm = 150;  // twips from the centre to each arm's end

}  // namespace

PaneMeasurements::PaneMeasurements(ViewerState& state, IMeasurementShapes& shapes) : state_(state), shapes_(shapes) {}

void PaneMeasurements::PaneToImageXY(double paneWidth, double paneHeight, int32_t columns, int32_t rows, double x,
                                     double y, int32_t& column, int32_t& row) {
  // Twips are scaled by the pane's size. For example, x 1500 in a 3000-twip pane over 512 columns
  // gives column 256. A pane of zero size maps everything to 0.
  const double fx = paneWidth > 0 ? x / paneWidth * columns : 0;
  const double fy = paneHeight > 0 ? y / paneHeight * rows : 0;
  column = Nearest(std::max(fx, 0.0));
  row = Nearest(std::max(fy, 0.0));
}

RegionStats PaneMeasurements::EllipseStats(const PanePixels& pixels, double top, double left, double width,
                                           double height, clsPoint& samples) {
  samples.RemoveAll();
  RegionStats stats;
  // samples is emptied first, so an empty box leaves it empty and returns all zeroes.
  if (width == 0 || height == 0) return stats;
  const int32_t columns = pixels.Columns();
  const int32_t rows = pixels.Rows();
  const double cx = left + width / 2;
  const double cy = top + height / 2;
  // With these factors, t at column m is 1 - ((m-cx)/(width/2))^2, and s = sqrt(t/ky) is the
  // half-height of the ellipse there. A column outside the ellipse has t < 0 and is skipped.
  const double kx = 4 / (width * width);
  const double ky = 4 / (height * height);

  auto sample = [&](int32_t m, int32_t r) {
    // Beyond the right or bottom edge the last column or row is read again.
    const int32_t x = m >= columns ? columns - 1 : m;
    const int32_t y = r >= rows ? rows - 1 : r;
    const int32_t v = pixels.Value(x, y);
    if (v == PanePixels::kOutside) return;  // not a pixel of the image
    samples.AddItem(x, y, v);
  };

  // Columns run from the rounded left to the rounded right edge, both included.
  const int32_t first = Nearest(left);
  const int32_t last = Nearest(left + width);
  for (int32_t m = first; m <= last; ++m) {
    const double t = 1 - (m - cx) * (m - cx) * kx;
    if (t < 0) continue;
    const double s = std::sqrt(t / ky);
    const int32_t upper = Nearest(cy - s);
    const int32_t lower = Nearest(cy + s);
    const int32_t c = Nearest(cy);
    // The lower half, centre row included, is walked first, then the upper half up to the row
    // above the centre, so no pixel of a column is taken twice. For example, a 10 by 6 box at 0,0
    // samples rows 0 to 6 at column 5 and only row 3 at column 0.
    for (int32_t r = c; r <= lower; ++r) sample(m, r);
    if (upper >= 0)
      for (int32_t r = upper; r <= c - 1; ++r) sample(m, r);
  }

  const int32_t n = samples.GetPointsCount();
  if (n < 1) return stats;
  const int32_t offset = pixels.Offset();
  // The average comes first because the deviation is computed around it. Both include the offset.
  stats.Average = samples.CalcAVG(offset);
  // Area is the count times the pixel spacing, so an image without spacing gives 0. For example,
  // 100 pixels at 0.5 by 0.5 mm give 25 square millimetres.
  stats.Area = pixels.PixelSizeX() * static_cast<float>(n) * pixels.PixelSizeY();
  stats.SD = samples.CalcSD(stats.Average, offset);
  return stats;
}

int32_t PaneMeasurements::CursorValue(const PanePixels& pixels, double paneWidth, double paneHeight,
                                      clsCursor& cursor, double x, double y) {
  const double column = paneWidth > 0 ? x / paneWidth * pixels.Columns() : 0;
  const double row = paneHeight > 0 ? y / paneHeight * pixels.Rows() : 0;
  return CursorValueAt(pixels, column, row, cursor);
}

int32_t PaneMeasurements::CursorValueAt(const PanePixels& pixels, double column, double row, clsCursor& cursor) {
  // Halves go to even: column 511.5 becomes 512, which lies outside a 512-column image and returns
  // 0.
  const int32_t x = Nearest(std::max(column, 0.0));
  const int32_t y = Nearest(std::max(row, 0.0));
  cursor.dcmX1 = x;
  cursor.dcmY1 = y;
  if (x >= pixels.Columns() || y >= pixels.Rows()) return 0;
  cursor.value = pixels.Value(x, y) + pixels.Offset();
  return cursor.value;
}

void PaneMeasurements::PaneToImageXY(int pane, double x, double y, int32_t& column, int32_t& row) {
  const PaneRect box = shapes_.PaneArea(pane);
  const DCMclass& image = state_.PaneDCM(pane);
  PaneToImageXY(box.Width, box.Height, image.GetCols(), image.GetRows(), x, y, column, row);
}

void PaneMeasurements::CalcEllipseRoiStats(int pane, float top, float left, float width, float height, float& area,
                                           float& sd, clsPoint& samples, float& average) {
  const DCMclass& image = state_.PaneDCM(pane);
  RegionStats stats;
  // The stored-frame path divides by the working columns and rows, so it needs both to be
  // positive.
  if (image.HasStoredFrame() && image.GetCols() > 0 && image.GetRows() > 0) {
    // A picture drawn at another size than the image holds interpolated
    // values, which understate the deviation: the region is carried over to
    // the stored frame through the part of it the picture shows.
    const DCMclass::ShownPart& shown = image.Shown();
    const double columns = image.GetOrgCols();
    const double rows = image.GetOrgRows();
    // These give stored pixels per picture pixel. For example, a 512-column frame drawn 1024 wide
    // with a shown width of 1 gives 0.5.
    const double perColumn = columns / image.GetCols() * shown.width;
    const double perRow = rows / image.GetRows() * shown.height;
    // The box's origin is moved by the shown part's origin in stored pixels, and its offset and
    // size are scaled by perRow and perColumn.
    stats = EllipseStats(StoredPanePixels(image), rows * (shown.top - shown.shiftY) + top * perRow,
                         columns * (shown.left - shown.shiftX) + left * perColumn, width * perColumn,
                         height * perRow, samples);
  } else {
    stats = EllipseStats(DcmPanePixels(image), top, left, width, height, samples);
    // Only this path corrects for zoom: the stored path already counts stored pixels with the
    // stored spacing.
    stats.Area = RegionArea(pane, stats.Area);
  }
  area = stats.Area;
  sd = stats.SD;
  average = stats.Average;
}

int32_t PaneMeasurements::GetCursorValue(int pane, clsCursor& cursor, double x, double y) {
  const PaneRect box = shapes_.PaneArea(pane);
  const DCMclass& image = state_.PaneDCM(pane);
  // A picture drawn at another size than the image holds interpolated
  // values: the point is carried over to the stored frame, as for a region.
  if (image.HasStoredFrame()) {
    // When no view can be had, the point is read at pane scale below.
    if (const auto view = MeasurementPlacement::ViewOf(image, box)) {
      double column = 0, row = 0;
      MeasurementPlacement::ToStored(*view, x, y, column, row);
      return CursorValueAt(StoredPanePixels(image), column, row, cursor);
    }
  }
  return CursorValue(DcmPanePixels(image), box.Width, box.Height, cursor, x, y);
}

float PaneMeasurements::PaneZoom(int pane) {
  auto& tree = state_.CWindowing();
  const DCMclass& image = state_.PaneDCM(pane);
  // A multi-frame image keys its record by frame, offset by the pane. Other images are keyed by
  // image number, offset by the pane.
  auto record = image.GetFramesNo() > 1 ? tree.CurrentWin(state_.lCurrImage, state_.lCurrFrame + pane)
                                        : tree.CurrentWin(state_.lCurrImage + pane, state_.lCurrFrame);
  if (!record) return 1.0f;
  // A zoom below 1 is written back as 1 into the record itself.
  if (record->sZoom < 1) record->sZoom = 1.0f;
  return record->sZoom;
}

// The region's own pane, not the first one, tells by how much it was zoomed.
float PaneMeasurements::RegionArea(int pane, float sampledArea) {
  // At zoom 2, a sampled 100 square millimetres becomes 25.
  const float zoom = PaneZoom(pane);
  return sampledArea / (zoom * zoom);
}

void PaneMeasurements::ShowCrossCursor(int pane, double x, double y, int32_t colour) {
  // Colour 0 hides only the arms; the label and its caption are left as they are.
  if (colour == 0) {
    shapes_.SetLineVisible(pane, ShapeLine::Line2, false);
    shapes_.SetLineVisible(pane, ShapeLine::Line3, false);
    return;
  }
  for (ShapeLine arm : {ShapeLine::Line2, ShapeLine::Line3}) shapes_.SetLineColour(pane, arm, colour);
  shapes_.SetLine(pane, ShapeLine::Line2, {x - kArm, y, x + kArm, y});
  shapes_.SetLine(pane, ShapeLine::Line3, {x, y - kArm, x, y + kArm});
  shapes_.SetLineVisible(pane, ShapeLine::Line2, true);
  shapes_.SetLineVisible(pane, ShapeLine::Line3, true);
  // The label sits 10 pixels up and left of the arms' ends, and is held at 0 near the pane's top
  // or left edge.
  const double top = std::max(y - kArm - 10.0 * shapes_.TwipsY(), 0.0);
  const double left = std::max(x - kArm - 10.0 * shapes_.TwipsX(), 0.0);
  shapes_.MoveLabel(pane, ShapeLabel::labCross, left, top);
  shapes_.ShowLabel(pane, ShapeLabel::labCross, true);
  clsCursor cursor;
  int32_t value = 0;
  // value starts at 0, and the caption shows that unless the read sets it.
  Skip([&] { value = GetCursorValue(pane, cursor, x, y); });
  shapes_.SetCaption(pane, ShapeLabel::labCross, std::to_string(value));
}

void PaneMeasurements::ClearAllGraphics() {
  // Angle shapes are hidden on every pane first, then the other shapes in a second pass.
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) {
    Skip([&] { shapes_.SetLineVisible(i, ShapeLine::LineAng1, false); });
    Skip([&] { shapes_.SetLineVisible(i, ShapeLine::LineAng2, false); });
    Skip([&] { shapes_.ShowLabel(i, ShapeLabel::labAngle, false); });
    Skip([&] { shapes_.SetCaption(i, ShapeLabel::labAngle, ""); });
  }
  for (int i = 0; i < ViewerState::kMaxPanes; ++i) {
    Skip([&] { shapes_.SetCaption(i, ShapeLabel::labLine, ""); });
    Skip([&] { shapes_.SetCaption(i, ShapeLabel::labROI, ""); });
    Skip([&] { shapes_.SetOvalVisible(i, false); });
    Skip([&] { shapes_.SetLineVisible(i, ShapeLine::Line1, false); });
    for (ShapeLabel label : {ShapeLabel::labLine, ShapeLabel::labROI, ShapeLabel::labCross})
      Skip([&] { shapes_.ShowLabel(i, label, false); });
    Skip([&] { shapes_.SetCaption(i, ShapeLabel::labCross, ""); });
    // The cross arms go through ShowCrossCursor with colour 0, which only hides them.
    Skip([&] { ShowCrossCursor(i, 0, 0, 0); });
  }
}

// --- DcmPanePixels -------------------------------------------------------------

int32_t DcmPanePixels::Columns() const { return image_.GetCols(); }
int32_t DcmPanePixels::Rows() const { return image_.GetRows(); }
int32_t DcmPanePixels::Value(int32_t column, int32_t row) const { return image_.GetValueDCM(column, row, 0, 1); }
int32_t DcmPanePixels::Offset() const { return image_.GetOffset(); }
float DcmPanePixels::PixelSizeX() const { return image_.GetPixelSizeX(); }
float DcmPanePixels::PixelSizeY() const { return image_.GetPixelSizeY(); }

// --- StoredPanePixels -----------------------------------------------------------

int32_t StoredPanePixels::Columns() const { return image_.GetOrgCols(); }
int32_t StoredPanePixels::Rows() const { return image_.GetOrgRows(); }
// A position the frame cannot look up reads as kOutside, which EllipseStats leaves out.
int32_t StoredPanePixels::Value(int32_t column, int32_t row) const {
  return image_.LookupStoredValue(column, row).value_or(kOutside);
}
int32_t StoredPanePixels::Offset() const { return image_.GetOffset(); }
float StoredPanePixels::PixelSizeX() const { return image_.GetStoredPixelSizeX(); }
float StoredPanePixels::PixelSizeY() const { return image_.GetStoredPixelSizeY(); }

}  // namespace viewer
