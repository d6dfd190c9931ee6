#include "DisplayLookup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

namespace {

// 1/255 as the viewer has always written it; the thresholds depend on its
// last digits.
constexpr double kStep = 0.00392156862745098;

// Sets entries from..to (both included) to level, limited to first..last.
void Fill(std::uint8_t* table, std::int64_t from, std::int64_t to, std::int32_t first,
          std::int32_t last, std::uint8_t level) {
  from = std::max<std::int64_t>(from, first);
  to = std::min<std::int64_t>(to, last);
  if (to < from) return;
  std::memset(table + from, level, static_cast<std::size_t>(to - from + 1));
}

// Truncates toward zero into a range that cannot overflow the fills.
std::int64_t Trunc(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::clamp(value, -4.0e9, 4.0e9));
}

}  // namespace

std::int32_t DisplayLookup::CalcSteps(std::int32_t centre, std::int32_t width, std::uint8_t* table,
                                      std::int32_t first, std::int32_t last, std::int16_t preset,
                                      double gamma, std::int32_t offset) {
  (void)offset;  // The pixel offset is added to the pixels by the conversion, never to the window.
  if (table == nullptr || first > last || !(gamma > 0.0)) return Result::CalcStepsDone;

  std::array<std::int64_t, 256> s{};
  const double c = centre;
  const double w = width;
  if (gamma == 1.0) {
    for (int i = 0; i < 256; ++i) s[i] = Trunc(c + (i * kStep - 0.5) * (w - 1) - 0.5);
  } else {
    s[0] = Trunc(c - 0.5 - (w - 1) * 0.5);
    const double m = std::max(w - 1, 1.0);
    const double k = std::pow(m, gamma) * kStep;
    for (int i = 1; i < 256; ++i) s[i] = s[0] + Trunc(std::pow(i * k, 1.0 / gamma));
  }

  // Non-decreasing thresholds rewrite every entry below; only other windows
  // (a width below 1) leave entries to the preset.
  if (!std::is_sorted(s.begin(), s.end())) Fill(table, first, last, first, last, preset != 0 ? 255 : 0);
  Fill(table, first, s[0], first, last, 0);
  if (s[255] < last) Fill(table, s[255], last, first, last, 255);
  for (int i = 0; i < 255; ++i) Fill(table, s[i], s[i + 1], first, last, static_cast<std::uint8_t>(i + 1));
  return Result::CalcStepsDone;
}

std::int32_t DisplayLookup::CalcStepsLut(std::int32_t count, const std::int16_t* lut, std::uint8_t* table,
                                         std::int32_t firstMapped, std::int32_t centreShift,
                                         std::int32_t widthCut, std::int32_t last, std::int32_t first) {
  if (lut == nullptr || table == nullptr || first > last) return Result::InvalidArgument;
  std::int32_t n = static_cast<std::int16_t>(count);
  std::int32_t g = 0;
  const auto cut = static_cast<std::int16_t>(2 * widthCut);
  if (cut > 0) {
    n = static_cast<std::int16_t>(count - 2 * widthCut);
  } else {
    g = -cut;
  }
  // A cut that leaves no entry would read before the table.
  if (n < 1) return Result::InvalidArgument;
  if (g >= n) g = n - 1;

  // Scaled by the largest entry: for a rising table that is the last one; a
  // falling (inverting) table scaled by its last entry wrapped its levels.
  const std::int16_t top = *std::max_element(lut, lut + n);
  double q = top * kStep;
  if (q <= 0.0) q = 15.0;
  const double scale = 1.0 / q;
  auto level = [scale](std::int16_t x) {
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::trunc(x * scale)) & 0xFF);
  };

  const std::int32_t p0 =
      static_cast<std::int16_t>(firstMapped) - static_cast<std::int16_t>(5 * centreShift);
  Fill(table, first, p0, first, last, level(lut[g]));
  for (std::int32_t i = 0; i < n; ++i) {
    table[std::clamp(p0 + i, first, last)] = level(lut[i]);
  }
  // Up to and including `last`: leaving the top two entries alone showed
  // whatever an earlier window had put there.
  Fill(table, static_cast<std::int64_t>(p0) + n, last, first, last,
       lut[n - 1] < top ? level(lut[n - 1]) : std::uint8_t{255});
  return Result::Ok;
}

namespace {

// One table read per pixel. `base` is the table shifted by the offset, so the
// loop needs no addition; `clamp` is only paid for when some stored value plus
// the offset can leave the table.
template <typename Value, bool Clamp>
void ConvertRow(const std::uint16_t* __restrict src, std::uint8_t* __restrict out, std::int32_t cols,
                const std::uint8_t* table, std::int32_t offset) {
  if constexpr (Clamp) {
    for (std::int32_t x = 0; x < cols; ++x) {
      std::int32_t index = static_cast<Value>(src[x]) + offset;
      index = index < DisplayLookup::kLowestIndex ? DisplayLookup::kLowestIndex : index;
      index = index > DisplayLookup::kHighestIndex ? DisplayLookup::kHighestIndex : index;
      out[x] = table[index];
    }
  } else {
    const std::uint8_t* base = table + offset;
    std::int32_t x = 0;
    for (; x + 4 <= cols; x += 4) {
      const std::uint8_t a = base[static_cast<Value>(src[x])];
      const std::uint8_t b = base[static_cast<Value>(src[x + 1])];
      const std::uint8_t c = base[static_cast<Value>(src[x + 2])];
      const std::uint8_t d = base[static_cast<Value>(src[x + 3])];
      out[x] = a;
      out[x + 1] = b;
      out[x + 2] = c;
      out[x + 3] = d;
    }
    for (; x < cols; ++x) out[x] = base[static_cast<Value>(src[x])];
  }
}

template <typename Value, bool Clamp>
void ConvertRows(const std::uint16_t* pixels, std::int32_t cols, std::int32_t rows, std::uint8_t* dst,
                 const std::uint8_t* table, std::int32_t offset, std::int32_t stride, bool bottomUp) {
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int64_t row = bottomUp ? rows - 1 - y : y;
    ConvertRow<Value, Clamp>(pixels + static_cast<std::int64_t>(y) * cols, dst + row * stride, cols, table, offset);
  }
}

template <typename Value>
void ConvertAll(const std::uint16_t* pixels, std::int32_t cols, std::int32_t rows, std::uint8_t* dst,
                const std::uint8_t* table, std::int32_t offset, std::int32_t stride, bool bottomUp) {
  constexpr std::int64_t lowest = std::numeric_limits<Value>::min();
  constexpr std::int64_t highest = std::numeric_limits<Value>::max();
  if (lowest + offset >= DisplayLookup::kLowestIndex && highest + offset <= DisplayLookup::kHighestIndex) {
    ConvertRows<Value, false>(pixels, cols, rows, dst, table, offset, stride, bottomUp);
  } else {
    ConvertRows<Value, true>(pixels, cols, rows, dst, table, offset, stride, bottomUp);
  }
}

}  // namespace

std::int32_t DisplayLookup::Convert(const std::uint16_t* pixels, std::int32_t cols, std::int32_t rows,
                                    std::uint8_t* dst, const std::uint8_t* table, std::int32_t offset,
                                    std::int32_t stride, std::int32_t order, std::int16_t isSigned) {
  if (rows <= 0 || cols <= 0) return Result::Ok;
  if (pixels == nullptr || dst == nullptr || table == nullptr) return Result::InvalidArgument;
  if (order == 0 || (order != 1 && stride == cols)) {
    stride = cols;
  } else if (stride < cols) {
    // Rows would overlap each other or run past the bitmap.
    return Result::InvalidArgument;
  } else if (order != 1) {
    // Every pixel byte is written below; only the row padding is cleared.
    for (std::int64_t y = 0; y < rows; ++y) {
      std::memset(dst + y * stride + cols, 0, static_cast<std::size_t>(stride - cols));
    }
  }
  const bool bottomUp = order == 1;
  if (isSigned != 0) {
    ConvertAll<std::int16_t>(pixels, cols, rows, dst, table, offset, stride, bottomUp);
  } else {
    ConvertAll<std::uint16_t>(pixels, cols, rows, dst, table, offset, stride, bottomUp);
  }
  return Result::Ok;
}

std::int32_t DisplayLookup::FindMax(const std::uint16_t* pixels, std::int32_t count) {
  std::int32_t best = Result::FindMaxEmpty;
  if (pixels == nullptr) return best;
  for (std::int32_t i = 0; i < count; ++i) best = std::max<std::int32_t>(best, pixels[i]);
  return best;
}

std::int32_t DisplayLookup::FindMin(const std::uint16_t* pixels, std::int32_t count) {
  // Starts from the first value: a fixed start of 32000 hid the minimum of
  // frames whose values all lie above it.
  if (pixels == nullptr || count <= 0) return Result::FindMinEmpty;
  std::int32_t best = pixels[0];
  for (std::int32_t i = 1; i < count; ++i) best = std::min<std::int32_t>(best, pixels[i]);
  return best;
}

std::int32_t DisplayLookup::Subtract(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b,
                                     std::int32_t count, std::int32_t offset) {
  if (count <= 0) return Result::Ok;
  if (dst == nullptr || a == nullptr || b == nullptr) return Result::InvalidArgument;
  for (std::int32_t i = 0; i < count; ++i) {
    dst[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(a[i]) - b[i] + static_cast<std::uint32_t>(offset));
  }
  return Result::Ok;
}

std::int32_t DisplayLookup::ShortToByte(const std::uint16_t* src, std::uint8_t* dst, std::int32_t count) {
  if (count <= 0) return Result::Ok;
  if (src == nullptr || dst == nullptr) return Result::InvalidArgument;
  for (std::int32_t i = 0; i < count; ++i) dst[i] = static_cast<std::uint8_t>(src[i] & 0xFF);
  return Result::Ok;
}

}  // namespace dicomcore
