#pragma once

#include <cstdint>
#include <functional>

#include "clsLine.h"
#include "clsPoint.h"

namespace viewer {

class DCMclass;
class IMeasurementShapes;
class ViewerState;

// The pixels of a pane's image as the measurements read them: columns and
// rows of the working table, the stored value at a pixel, the rescale
// offset and the pixel spacing in millimetres (0 when absent).
class PanePixels {
 public:
  // What the image object gives for a position past its table.
  static constexpr int32_t kOutside = -99999;

  virtual ~PanePixels() = default;
  virtual int32_t Columns() const = 0;
  virtual int32_t Rows() const = 0;
  virtual int32_t Value(int32_t column, int32_t row) const = 0;
  virtual int32_t Offset() const = 0;
  virtual float PixelSizeX() const = 0;
  virtual float PixelSizeY() const = 0;
};

// The statistics a region yields.
struct RegionStats {
  float Area = 0;     // square millimetres, 0 without pixel spacing
  float Average = 0;  // with the rescale offset
  float SD = 0;       // population deviation
};

// Turning what is drawn on a pane into numbers read from its image, and the
// live cross-hair of the cursor tool. Pane points are twips; image pixels
// are 0-based columns and rows of the pane's image object.
class PaneMeasurements {
 public:
  PaneMeasurements(ViewerState& state, IMeasurementShapes& shapes);

  // --- on any pixel source (what the pane methods below use) ---------------
  // Column and row of a pane point; negative becomes 0, no upper bound.
  static void PaneToImageXY(double paneWidth, double paneHeight, int32_t columns, int32_t rows, double x, double y,
                            int32_t& column, int32_t& row);
  // Samples the ellipse inscribed in the box (image pixel units) column by
  // column into `samples` and returns its statistics. Pixels the image
  // cannot give are left out.
  static RegionStats EllipseStats(const PanePixels& pixels, double top, double left, double width, double height,
                                  clsPoint& samples);
  // Value (with offset) under a pane point; fills the cursor's dcm fields
  // and value. 0 outside the image, the value left as it was.
  static int32_t CursorValue(const PanePixels& pixels, double paneWidth, double paneHeight, clsCursor& cursor,
                             double x, double y);
  // The same for a point given in the pixels' own columns and rows.
  static int32_t CursorValueAt(const PanePixels& pixels, double column, double row, clsCursor& cursor);

  // --- on the pane's own image object --------------------------------------
  void PaneToImageXY(int pane, double x, double y, int32_t& column, int32_t& row);
  // The box is in pixels of the pane's picture; the pixels sampled are the
  // ones the image stores under it, whatever size, zoom or pan the picture
  // has. The area is in square millimetres of the image.
  void CalcEllipseRoiStats(int pane, float top, float left, float width, float height, float& area, float& sd,
                           clsPoint& samples, float& average);
  // The value the image stores under the point, whatever size, zoom or pan
  // the picture has; the cursor's dcm fields name that stored pixel.
  int32_t GetCursorValue(int pane, clsCursor& cursor, double x, double y);
  // The zoom of what the pane shows, at least 1 (a smaller one in the record
  // is corrected there): lengths and areas measured on the pane divide by it.
  float PaneZoom(int pane);
  // An area counted in pixels of the pane's zoomed picture, in square
  // millimetres of the image.
  float RegionArea(int pane, float sampledArea);
  // The cross-hair with its value label at (x, y); colour 0 hides the arms.
  void ShowCrossCursor(int pane, double x, double y, int32_t colour);
  // Hides every live shape of all 24 panes; stored measurements stay.
  void ClearAllGraphics();

 private:
  ViewerState& state_;
  IMeasurementShapes& shapes_;
};

// The pixels of a DCMclass.
class DcmPanePixels : public PanePixels {
 public:
  explicit DcmPanePixels(const DCMclass& image) : image_(image) {}
  int32_t Columns() const override;
  int32_t Rows() const override;
  int32_t Value(int32_t column, int32_t row) const override;
  int32_t Offset() const override;
  float PixelSizeX() const override;
  float PixelSizeY() const override;

 private:
  const DCMclass& image_;
};

// The pixels a DCMclass stores in the frame it last drew, at their own size,
// with the spacing of a stored pixel.
class StoredPanePixels : public PanePixels {
 public:
  explicit StoredPanePixels(const DCMclass& image) : image_(image) {}
  int32_t Columns() const override;
  int32_t Rows() const override;
  int32_t Value(int32_t column, int32_t row) const override;
  int32_t Offset() const override;
  float PixelSizeX() const override;
  float PixelSizeY() const override;

 private:
  const DCMclass& image_;
};

}  // namespace viewer
