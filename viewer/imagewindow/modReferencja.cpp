#include "modReferencja.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "DCMclass.h"
#include "ParseCode.h"
#include "Utils.h"

namespace viewer {
namespace {

using Vec3 = std::array<double, 3>;

// Half-way values go to the even neighbour (the default rounding mode).
double RoundEven(double v) { return std::nearbyint(v); }

std::optional<double> ParseNumber(std::string text) {
  text = modReferencja::FixDecimalSeparator(text);
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  text = text.substr(b, e - b + 1);
  if (text.front() == '+') text.erase(0, 1);
  if (text.empty()) return std::nullopt;
  double v = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Exactly `count` numbers separated by backslashes; extra values make the
// last one unreadable, as a value with a backslash inside is no number.
std::optional<std::vector<double>> ParseValues(const std::string& text, size_t count) {
  std::vector<double> out;
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    std::string part;
    if (i + 1 == count) {
      part = text.substr(start);
    } else {
      size_t p = text.find('\\', start);
      if (p == std::string::npos) return std::nullopt;
      part = text.substr(start, p - start);
      start = p + 1;
    }
    auto v = ParseNumber(part);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

Vec3 Scaled(const Vec3& v, double f) { return {v[0] * f, v[1] * f, v[2] * f}; }

// The (p, q) coordinate indices of a dominant plane.
std::pair<int, int> PlaneAxes(int16_t plane) {
  switch (plane) {
    case 1: return {0, 1};
    case 2: return {0, 2};
    default: return {1, 2};
  }
}

// A ratio marks the planes as not perpendicular when above 0.1 or when its
// denominator is 0.
bool Marks(double numerator, double denominator) {
  if (denominator == 0.0) return true;
  return std::abs(numerator / denominator) > 0.1;
}

bool NotPerpendicular(int16_t referencePlane, const ImageGeometry& g) {
  const int16_t currentPlane = g.DominantPlane;
  if (referencePlane == currentPlane) return true;
  if (referencePlane == 1 && currentPlane == 2) return Marks(g.Dxy, g.Dxz) || Marks(g.Dyz, g.Dxz);
  if (referencePlane == 1 && currentPlane == 3) return Marks(g.Dxy, g.Dyz);
  if (referencePlane == 2 && currentPlane == 1) return Marks(g.Dxz, g.Dxy);
  if (referencePlane == 2 && currentPlane == 3) return Marks(g.Dxz, g.Dyz);
  if (referencePlane == 3 && currentPlane == 1) return Marks(g.Dyz, g.Dxy);
  if (referencePlane == 3 && currentPlane == 2) return Marks(g.Dyz, g.Dxz);
  return false;
}

// Scales one end coordinate by W / Columns; keeps it when that cannot be done.
int32_t Scale(int32_t value, int32_t W, int32_t columns) {
  if (columns == 0) return value;
  const int64_t product = static_cast<int64_t>(value) * W;
  if (product > std::numeric_limits<int32_t>::max() || product < std::numeric_limits<int32_t>::min()) return value;
  const double scaled = RoundEven(static_cast<double>(product) / columns);
  if (scaled > std::numeric_limits<int32_t>::max() || scaled < std::numeric_limits<int32_t>::min()) return value;
  return static_cast<int32_t>(scaled);
}

bool InRange(double v, double high) { return v >= 0.0 && v <= high; }

}  // namespace

std::string modReferencja::FixDecimalSeparator(const std::string& text) {
  // The parser reads the point whatever the user's locale.
  std::string out = text;
  Utils::ReplaceChar(out, ",", ".");
  return out;
}

double modReferencja::Det2(const Matrix2& m) { return m.a11 * m.a22 - m.a12 * m.a21; }

void modReferencja::CopyMatrix2(const Matrix2& from, Matrix2& to) { to = from; }

int32_t modReferencja::SolveCramer2(Matrix2& m, double b1, double b2, double determinant, double& x1, double& x2) {
  if (determinant == 0.0) return -1;
  Matrix2 second = m;
  second.a12 = b1;
  second.a22 = b2;
  m.a11 = b1;
  m.a21 = b2;
  x1 = Det2(m) / determinant;
  x2 = Det2(second) / determinant;
  return 0;
}

bool modReferencja::ReadImageGeometry(const std::string& file, ImageGeometry& geometry) {
  geometry = ImageGeometry{};
  DCMclass dcm;
  if (dcm.AnalyzeDICOM(file, false, false) != ParseCode::Ok) return false;
  return ReadImageGeometry(dcm, geometry);
}

bool modReferencja::ReadImageGeometry(const DCMclass& dcm, ImageGeometry& geometry) {
  geometry = ImageGeometry{};
  ImageGeometry g;
  g.Rows = dcm.GetRows();
  g.Columns = dcm.GetCols();
  if (g.Rows <= 0 || g.Columns <= 0) return false;
  auto spacing = ParseValues(dcm.GetTagValue1(0x0028, 0x0030, "string", true, 0), 2);
  auto position = ParseValues(dcm.GetTagValue1(0x0020, 0x0032, "string", true, 0), 3);
  auto orientation = ParseValues(dcm.GetTagValue1(0x0020, 0x0037, "string", true, 0), 6);
  if (!spacing || !position || !orientation) return false;
  // Pixel Spacing holds the row spacing first and the column spacing second,
  // read the same way as by the scale ruler and the measurements.
  g.SpacingY = (*spacing)[0];
  g.SpacingX = (*spacing)[1];
  g.Position = {(*position)[0], (*position)[1], (*position)[2]};
  g.RowDirection = {(*orientation)[0], (*orientation)[1], (*orientation)[2]};
  g.ColumnDirection = {(*orientation)[3], (*orientation)[4], (*orientation)[5]};

  const Vec3& r = g.RowDirection;
  const Vec3& c = g.ColumnDirection;
  g.Dxy = r[0] * c[1] - c[0] * r[1];
  g.Dxz = r[0] * c[2] - c[0] * r[2];
  g.Dyz = r[1] * c[2] - c[1] * r[2];
  const double axy = std::abs(g.Dxy), axz = std::abs(g.Dxz), ayz = std::abs(g.Dyz);
  if (axy >= axz) {
    g.DominantPlane = axy < ayz ? 3 : 1;
  } else {
    g.DominantPlane = axz < ayz ? 3 : 2;
  }
  const Vec3 u = Scaled(r, g.SpacingX);
  const Vec3 w = Scaled(c, g.SpacingY);
  const double halfColumns = g.Columns / 2.0, halfRows = g.Rows / 2.0;
  for (int i = 0; i < 3; ++i) g.Centre[i] = g.Position[i] + halfColumns * u[i] + halfRows * w[i];
  geometry = g;
  return true;
}

int16_t modReferencja::CalcReferenceLine(const std::string& currentFile, const std::string& referenceFile, int32_t W,
                                         ReferencePoint& first, ReferencePoint& second) {
  // Both records start cleared: a file without geometry must never draw a
  // line from the geometry of an image read before it.
  const bool currentRead = ReadImageGeometry(currentFile, current_);
  const bool referenceRead = ReadImageGeometry(referenceFile, reference_);
  if (!currentRead || !referenceRead) return -1;
  const ImageGeometry& g = current_;
  const ImageGeometry& ref = reference_;
  if (ref.DominantPlane == 0) return -1;

  const bool notPerpendicular = NotPerpendicular(ref.DominantPlane, g);

  // Plain names, not a structured binding: lambdas below capture them.
  const std::pair<int, int> axes = PlaneAxes(ref.DominantPlane);
  const int p = axes.first;
  const int q = axes.second;
  const Vec3 u = Scaled(ref.RowDirection, ref.SpacingX);
  const Vec3 w = Scaled(ref.ColumnDirection, ref.SpacingY);
  const Matrix2 system{u[p], w[p], u[q], w[q]};
  const double determinant = Det2(system);
  if (determinant == 0.0) return -1;
  auto project = [&](const Vec3& point, double& a, double& b) {
    Matrix2 copy;
    CopyMatrix2(system, copy);
    SolveCramer2(copy, point[p] - ref.Position[p], point[q] - ref.Position[q], determinant, a, b);
  };
  double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
  project(g.Centre, a1, b1);
  project(g.Position, a2, b2);
  a1 = RoundEven(a1);
  b1 = RoundEven(b1);
  a2 = RoundEven(a2);
  b2 = RoundEven(b2);
  const double rows = ref.Rows, columns = ref.Columns;
  constexpr double kLimit = std::numeric_limits<int32_t>::max();
  // Far outside any picture, or not a number at all (huge header values).
  for (double v : {a1, b1, a2, b2}) {
    if (!(std::abs(v) <= kLimit)) return -1;
  }

  ReferencePoint one, two;
  bool rowIsOne = false;  // which coordinate of the first end is the constant 1
  if (a1 == a2 && b1 == b2) return -1;
  if (a1 == a2) {
    rowIsOne = true;
    one = {1, static_cast<int32_t>(a1)};
    two = {ref.Rows, static_cast<int32_t>(a1)};
  } else if (b1 == b2) {
    one = {static_cast<int32_t>(b1), 1};
    two = {static_cast<int32_t>(b1), ref.Columns};
  } else {
    const double slope = (b2 - b1) / (a2 - a1);
    const double yL = RoundEven(b1 + (1.0 - a1) * slope);
    const double yR = RoundEven(b1 + (columns - a1) * slope);
    const double xT = RoundEven(a1 + (0.0 - b1) / slope);
    const double xB = RoundEven(a1 + (rows - b1) / slope);
    if (InRange(yL, rows) && InRange(yR, rows)) {
      one = {static_cast<int32_t>(yL), 1};
      two = {static_cast<int32_t>(yR), ref.Columns};
    } else if (InRange(xT, columns) && InRange(xB, columns)) {
      rowIsOne = true;
      one = {1, static_cast<int32_t>(xT)};
      two = {ref.Rows, static_cast<int32_t>(xB)};
    } else {
      return -1;
    }
  }
  // Every coordinate except the constant 1 follows the caller's width.
  first = {rowIsOne ? 1 : Scale(one.Row, W, ref.Columns), rowIsOne ? Scale(one.Column, W, ref.Columns) : 1};
  second = {Scale(two.Row, W, ref.Columns), Scale(two.Column, W, ref.Columns)};
  return notPerpendicular ? 1 : 0;
}

}  // namespace viewer
