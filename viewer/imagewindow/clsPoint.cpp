#include "clsPoint.h"

#include <cmath>

namespace viewer {

void clsPoint::GetPoint(int32_t& x, int32_t& y, int32_t& v, int32_t n) const {
  if (n < 1 || n > GetPointsCount()) return;
  const PointRec& p = points_[static_cast<size_t>(n - 1)];
  x = p.x;
  y = p.y;
  v = p.v;
}

// Sums are kept in double: a region of a large image holds hundreds of
// thousands of samples, more than a float sum adds up exactly.
float clsPoint::CalcAVG(int32_t offset) const {
  if (points_.empty()) return 0.0f;
  double sum = 0;
  for (const PointRec& p : points_) sum += p.v;
  return static_cast<float>(offset + static_cast<double>(static_cast<float>(sum / points_.size())));
}

float clsPoint::CalcSD(float mean, int32_t offset) const {
  if (points_.empty()) return 0.0f;
  double sum = 0;
  for (const PointRec& p : points_) {
    const double d = static_cast<double>(mean) - (static_cast<double>(p.v) + offset);
    sum += d * d;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(points_.size())));
}

}  // namespace viewer
