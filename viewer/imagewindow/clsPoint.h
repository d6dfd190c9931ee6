#pragma once

#include <cstdint>
#include <vector>

namespace viewer {

// One sampled pixel of a region: column, row and the value as the image
// object holds it, without the rescale intercept.
struct PointRec {
  int32_t x = 0;
  int32_t y = 0;
  int32_t v = 0;
};

// The sampled pixels of a region, numbered from 1, with their mean and
// standard deviation. Values are kept in 32 bits: images above 32767 are
// measured as they are, not wrapped.
class clsPoint {
 public:
  void AddItem(int32_t x, int32_t y, int32_t v) { points_.push_back({x, y, v}); }
  int32_t GetPointsCount() const { return static_cast<int32_t>(points_.size()); }
  // Copies record n into x, y, v; leaves them as they are when n is not a record.
  void GetPoint(int32_t& x, int32_t& y, int32_t& v, int32_t n) const;
  void RemoveAll() { points_.clear(); }
  // offset + the mean of the values; 0 for an empty list.
  float CalcAVG(int32_t offset) const;
  // Population deviation of value + offset about mean; 0 for an empty list.
  float CalcSD(float mean, int32_t offset) const;

 private:
  std::vector<PointRec> points_;
};

}  // namespace viewer
