#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace viewer {

class DCMclass;

// Geometry of one image plane in patient coordinates (millimetres).
struct ImageGeometry {
  int32_t Rows = 0;
  int32_t Columns = 0;
  double SpacingX = 0.0;  // distance between adjacent columns
  double SpacingY = 0.0;  // distance between adjacent rows
  std::array<double, 3> Position{};         // centre of the first pixel sent
  std::array<double, 3> RowDirection{};     // towards increasing column index
  std::array<double, 3> ColumnDirection{};  // towards increasing row index
  double Dxy = 0.0;
  double Dxz = 0.0;
  double Dyz = 0.0;
  int16_t DominantPlane = 0;  // 1 axial (x-y), 2 coronal (x-z), 3 sagittal (y-z); 0 none
  std::array<double, 3> Centre{};
};

struct Matrix2 {
  double a11 = 0.0;
  double a12 = 0.0;
  double a21 = 0.0;
  double a22 = 0.0;
};

// A point of the reference image's pixel grid: 1-based row and column.
struct ReferencePoint {
  int32_t Row = 0;
  int32_t Column = 0;
};

// The reference line: where the plane of the current image cuts a reference
// image (as a rule a localizer), in the reference image's pixel grid. Works
// from the two files' headers alone; shows no message and throws nothing.
class modReferencja {
 public:
  // -1: no line (a file without usable geometry, parallel projections onto
  // one pixel, a line outside the picture); the end points are left as they
  // were. 0: a line, the planes are perpendicular; 1: a line, they are not.
  // The end points are scaled by W / Columns of the reference.
  int16_t CalcReferenceLine(const std::string& currentFile, const std::string& referenceFile, int32_t W,
                            ReferencePoint& first, ReferencePoint& second);

  // Fills the record from the file's header (pixel data not read). False,
  // with the record cleared, when the file cannot be parsed or its Rows,
  // Columns, Pixel Spacing, Image Position or Image Orientation is missing
  // or malformed.
  static bool ReadImageGeometry(const std::string& file, ImageGeometry& geometry);
  // The same from a header already parsed.
  static bool ReadImageGeometry(const DCMclass& dcm, ImageGeometry& geometry);

  // Text of a decimal number with either separator, written with a point.
  static std::string FixDecimalSeparator(const std::string& text);

  static double Det2(const Matrix2& m);
  // Cramer's rule with the caller's determinant: -1 (x1, x2 untouched) when
  // it is 0, else 0. Leaves (b1, b2) in the first column of m.
  static int32_t SolveCramer2(Matrix2& m, double b1, double b2, double determinant, double& x1, double& x2);
  static void CopyMatrix2(const Matrix2& from, Matrix2& to);

  const ImageGeometry& Current() const { return current_; }
  const ImageGeometry& Reference() const { return reference_; }

 private:
  ImageGeometry current_;
  ImageGeometry reference_;
};

}  // namespace viewer
