#include "Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

namespace {

struct Sizes {
  std::int32_t srcCols, srcRows, dstCols, dstRows;
};

template <typename Value>
class Source {
 public:
  Source(const Value* values, std::int32_t cols) : values_(values), cols_(cols) {}
  double operator()(std::int64_t r, std::int64_t c) const { return values_[r * cols_ + c]; }

 private:
  const Value* values_;
  std::int64_t cols_;
};

// Bilinear resize; the last source row and column are reached but never
// blended with a row or column beyond them. `aligned` maps the corners onto
// each other (byte images), otherwise output i samples source i * src/dst.
// The blend along a row depends only on the source row and the output
// column, so each source row is blended once and kept while output rows
// still need it; the sums are the same operations in the same order.
template <typename Value, typename Out>
void BilinearA(const Value* srcValues, Out* dst, const Sizes& s, bool aligned) {
  const double gx = aligned ? double(s.srcCols - 1) / (s.dstCols - 1) : double(s.srcCols) / s.dstCols;
  const double gy = aligned ? double(s.srcRows - 1) / (s.dstRows - 1) : double(s.srcRows) / s.dstRows;
  const auto cols = static_cast<std::size_t>(s.dstCols);
  std::vector<std::int64_t> left(cols);
  std::vector<double> fraction(cols);
  for (std::size_t j = 0; j < cols; ++j) {
    const double x = static_cast<double>(j) * gx;
    left[j] = std::min<std::int64_t>(static_cast<std::int64_t>(x), s.srcCols - 1);
    fraction[j] = x - static_cast<double>(left[j]);
  }
  // Rows blended along x, by source row; -1: none yet.
  std::vector<double> blended[2] = {std::vector<double>(cols), std::vector<double>(cols)};
  std::int64_t blendedRow[2] = {-1, -1};
  auto rowOf = [&](std::int64_t r) -> const std::vector<double>& {
    for (int k = 0; k < 2; ++k) {
      if (blendedRow[k] == r) return blended[k];
    }
    // The slot not holding the other row this output row needs is reused.
    const int k = blendedRow[0] < blendedRow[1] ? 0 : 1;
    const Value* row = srcValues + r * s.srcCols;
    std::vector<double>& out = blended[k];
    for (std::size_t j = 0; j < cols; ++j) {
      const std::int64_t t = left[j];
      const double a = row[t];
      out[j] = t < s.srcCols - 1 ? a + fraction[j] * (static_cast<double>(row[t + 1]) - a) : a;
    }
    blendedRow[k] = r;
    return out;
  };
  for (std::int64_t i = 0; i < s.dstRows; ++i) {
    const double y = i * gy;
    std::int64_t m = std::min<std::int64_t>(static_cast<std::int64_t>(y), s.srcRows - 1);
    double fy = y - m;
    std::int64_t m2 = m + 1;
    if (m2 > s.srcRows - 1) {
      m2 = m;
      fy = 0.0;
    }
    // Rows only grow with i, so the lower one is blended first and the
    // higher one never evicts it.
    const double* top = rowOf(m).data();
    const double* bottom = rowOf(m2).data();
    Out* out = dst + i * s.dstCols;
    for (std::size_t j = 0; j < cols; ++j) {
      const double value = top[j] + fy * (bottom[j] - top[j]);
      // floor, not a cast: a cast rounds negative values up, so a flat -300 became -299.
      out[j] = static_cast<Out>(static_cast<std::int64_t>(std::floor(value + 0.51)));
    }
  }
}

// Bilinear resize anchored on the nearest source centre; `low` and `high`
// limit the output (no limit for the signed variant).
template <typename Value, typename Out>
void BilinearNearestCentre(const Value* srcValues, Out* dst, const Sizes& s, double low, double high) {
  const Source<Value> src(srcValues, s.srcCols);
  const double gx = double(s.srcCols) / s.dstCols;
  const double gy = double(s.srcRows) / s.dstRows;
  for (std::int64_t j = 0; j < s.dstRows; ++j) {
    const double cy = j * gy;
    const std::int64_t r0 = std::min<std::int64_t>(static_cast<std::int64_t>(cy + 0.5), s.srcRows - 1);
    const std::int64_t r1 = r0 + 1 < s.srcRows ? r0 + 1 : r0;
    const double fy = cy - r0;
    for (std::int64_t i = 0; i < s.dstCols; ++i) {
      const double cx = i * gx;
      const std::int64_t c0 = std::min<std::int64_t>(static_cast<std::int64_t>(cx + 0.5), s.srcCols - 1);
      const std::int64_t c1 = c0 + 1 < s.srcCols ? c0 + 1 : c0;
      const double fx = cx - c0;
      const double v = (1 - fy) * ((1 - fx) * src(r0, c0) + fx * src(r0, c1)) +
                       fy * ((1 - fx) * src(r1, c0) + fx * src(r1, c1));
      std::int64_t out;
      if (v < low) {
        out = static_cast<std::int64_t>(low);
      } else if (v > high - 1) {
        out = static_cast<std::int64_t>(high);
      } else {
        out = static_cast<std::int64_t>(std::floor(v + 0.5));
      }
      dst[j * s.dstCols + i] = static_cast<Out>(out);
    }
  }
}

double SplineWeight(double x) {
  auto p = [](double t) { return t > 0 ? t * t * t : 0.0; };
  return (p(x + 2) - 4 * p(x + 1) + 6 * p(x) - 4 * p(x - 1)) * static_cast<double>(1.0f / 6.0f);
}

// Cubic B-spline over three taps per direction. The three weights do not sum
// to 1, so the sum is divided by them: left alone, it darkened every image.
template <typename Value, typename Out>
void BSpline(const Value* srcValues, Out* dst, const Sizes& s, double maximum) {
  const Source<Value> src(srcValues, s.srcCols);
  const double gx = double(s.srcCols) / s.dstCols;
  const double gy = double(s.srcRows) / s.dstRows;
  for (std::int64_t i = 0; i < s.dstRows; ++i) {
    const double y = i * gy - 0.5;
    const double ry = std::floor(y);
    const double fy = y - ry;
    std::array<double, 3> wy{};
    std::array<std::int64_t, 3> rows{};
    for (int k = -1; k <= 1; ++k) {
      wy[k + 1] = SplineWeight(k - fy);
      rows[k + 1] = std::clamp<std::int64_t>(static_cast<std::int64_t>(ry) + k, 0, s.srcRows - 1);
    }
    const double sumY = wy[0] + wy[1] + wy[2];
    for (std::int64_t j = 0; j < s.dstCols; ++j) {
      const double x = j * gx - 0.5;
      const double rx = std::floor(x);
      const double fx = x - rx;
      double sum = 0.0;
      double sumX = 0.0;
      for (int l = -1; l <= 1; ++l) {
        const double wx = SplineWeight(fx - l);
        const std::int64_t c = std::clamp<std::int64_t>(static_cast<std::int64_t>(rx) + l, 0, s.srcCols - 1);
        sumX += wx;
        for (int k = 0; k < 3; ++k) sum += wy[k] * wx * src(rows[k], c);
      }
      sum /= sumX * sumY;
      std::int64_t out;
      if (sum < 0) {
        out = 0;
      } else if (sum > maximum - 1) {
        out = static_cast<std::int64_t>(maximum);
      } else {
        out = static_cast<std::int64_t>(sum + 0.5);
      }
      dst[i * s.dstCols + j] = static_cast<Out>(out);
    }
  }
}

std::int32_t Resize16(const void* src, void* dst, const Sizes& s, std::int32_t method, bool isSigned) {
  const auto* u = static_cast<const std::uint16_t*>(src);
  const auto* i = static_cast<const std::int16_t*>(src);
  auto* out = static_cast<std::uint16_t*>(dst);
  switch (method) {
    case 0:
    case 1:
      if (isSigned) {
        BilinearA(i, out, s, false);
      } else {
        BilinearA(u, out, s, false);
      }
      break;
    case 2: BilinearNearestCentre(i, out, s, -1.0e12, 1.0e12); break;
    case 3: BSpline(i, out, s, 65535.0); break;
    case 4: BilinearNearestCentre(u, out, s, 0.0, 65535.0); break;
    default: BSpline(u, out, s, 65535.0); break;
  }
  return Result::Ok;
}

std::int32_t Resize8(const void* src, void* dst, const Sizes& s, std::int32_t method) {
  const auto* in = static_cast<const std::uint8_t*>(src);
  auto* out = static_cast<std::uint8_t*>(dst);
  switch (method) {
    case 0:
    case 1:
      // The corners are aligned, so both sides need two values per direction.
      if (s.dstCols < 2 || s.dstRows < 2) return Result::InvalidArgument;
      BilinearA(in, out, s, true);
      break;
    case 2: BilinearNearestCentre(in, out, s, 0.0, 255.0); break;
    case 3: BSpline(in, out, s, 255.0); break;
    default: return Result::InvalidArgument;
  }
  return Result::Ok;
}

}  // namespace

std::int32_t Resampler::ResizeMono(const void* src, void* dst, std::int32_t dstCols, std::int32_t dstRows,
                                   std::int32_t srcCols, std::int32_t srcRows, std::int32_t method,
                                   std::int32_t bits, std::int16_t isSigned) {
  if (method > 5) method = 0;
  if (method < 0) return Result::InvalidArgument;
  if (bits != 16 && bits != 8) return Result::Ok;
  if (bits == 8 && method >= 4) return Result::InvalidArgument;
  if (src == nullptr || dst == nullptr || dstCols < 1 || dstRows < 1 || srcCols < 1 || srcRows < 1) {
    return Result::InvalidArgument;
  }
  const Sizes sizes{srcCols, srcRows, dstCols, dstRows};
  return bits == 16 ? Resize16(src, dst, sizes, method, isSigned != 0) : Resize8(src, dst, sizes, method);
}

std::int32_t Resampler::ZoomRgbRows(std::int32_t srcRows, std::int32_t srcCols, std::int32_t dstCols) {
  if (srcCols <= 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(srcRows) * dstCols / srcCols);
}

std::int32_t Resampler::ZoomRgbPitch(std::int32_t dstCols) { return 3 * ((dstCols + 3) / 4 * 4); }

std::int32_t Resampler::ZoomRgb(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcRows,
                                std::int32_t srcCols, std::int32_t dstCols) {
  const std::int32_t dstRows = ZoomRgbRows(srcRows, srcCols, dstCols);
  if (src == nullptr || dst == nullptr || srcRows < 1 || srcCols < 1 || dstCols < 2 || dstRows < 2) {
    return Result::InvalidArgument;
  }
  const std::size_t srcCount = static_cast<std::size_t>(srcRows) * srcCols;
  const std::size_t dstCount = static_cast<std::size_t>(dstRows) * dstCols;
  std::vector<std::uint8_t> plane(srcCount);
  std::vector<std::uint8_t> resized(dstCount);
  const std::int64_t pitch = ZoomRgbPitch(dstCols);
  const Sizes sizes{srcCols, srcRows, dstCols, dstRows};
  for (int channel = 0; channel < 3; ++channel) {
    for (std::size_t k = 0; k < srcCount; ++k) plane[k] = src[3 * k + channel];
    BilinearA(plane.data(), resized.data(), sizes, true);
    for (std::int64_t r = 0; r < dstRows; ++r) {
      for (std::int64_t c = 0; c < dstCols; ++c) dst[r * pitch + 3 * c + channel] = resized[r * dstCols + c];
    }
  }
  return Result::Ok;
}

}  // namespace dicomcore
