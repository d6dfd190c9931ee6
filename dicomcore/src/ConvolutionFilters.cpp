/*
 * Applies small neighbourhood filters to 16-bit frames and 8-bit bitmaps. Run writes a numbered
 * 3x3 smoothing into a separate output, and Name gives the text for each such number.
 * FilterUnsigned, FilterSigned and FilterBitmap all go through FilterInPlace, which computes every
 * inner value from the unfiltered frame via Output and then copies the result back. Values nearer
 * the edge than the filter reaches are never written.
 */
#include "ConvolutionFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

namespace {

// Index 0, no filter, has an empty name.
constexpr std::array<const char*, 6> kNames = {
    "", "Linear B=8", "Linear B=5", "Linear B=3", "Gauss B=9", "Wyostrzanie"};

// The 3x3 neighbourhood of one value, read as 32-bit integers.
struct Neighbourhood {
  std::int32_t tl, t, tr, l, c, r, bl, b, br;
  std::int32_t Sum8() const { return tl + t + tr + l + r + bl + b + br; }
};

template <typename Value>
Neighbourhood At(const Value* frame, std::int64_t stride, std::int64_t y, std::int64_t x) {
  const Value* above = frame + (y - 1) * stride + x;
  const Value* here = frame + y * stride + x;
  const Value* below = frame + (y + 1) * stride + x;
  return {above[-1], above[0], above[1], here[-1], here[0], here[1], below[-1], below[0], below[1]};
}

// Sum of the 16 values at row or column distance 2.
template <typename Value>
std::int32_t OuterRing(const Value* frame, std::int64_t stride, std::int64_t y, std::int64_t x) {
  std::int32_t sum = 0;
  for (std::int64_t dx = -2; dx <= 2; ++dx) {
    sum += frame[(y - 2) * stride + x + dx] + frame[(y + 2) * stride + x + dx];
  }
  for (std::int64_t dy = -1; dy <= 1; ++dy) {
    sum += frame[(y + dy) * stride + x - 2] + frame[(y + dy) * stride + x + 2];
  }
  return sum;
}

// The output of one in-place filter type at (y, x); `factor` is used by the
// 16-bit sharpening only.
template <typename Value>
std::int32_t Output(const Value* frame, std::int64_t stride, std::int64_t y, std::int64_t x, std::int32_t type,
                    double weight, double factor) {
  const Neighbourhood n = At(frame, stride, y, x);
  switch (type) {
    case 1:
      // Each case weights the neighbourhood so a flat area keeps its value: with every value 100,
      // case 2 gives (200 + 200 + 300) / 7 = 100.
      return (n.c + ((n.t + n.b + n.l + n.r) >> 2)) >> 1;
    case 2:
      return (((n.tl + 2 * n.t + n.l + n.r + n.bl + n.b + n.br) >> 2) + (OuterRing(frame, stride, y, x) >> 3) +
              3 * n.c) / 7;
    case 3:
      return (n.c + ((n.tl + 2 * n.t + n.l + n.r + n.bl + n.b + n.br) >> 2)) / 3;
    case 4:
      return (n.l + 2 * n.t + n.r + n.c) / 5;
    case 5:
      if constexpr (sizeof(Value) == 2) {
        // weight is (factor + 1) * 8, so the result is the centre plus factor times its difference
        // from the neighbours' mean: with factor 1 a flat 100 gives (1600 - 800) / 8 = 100.
        const double v = std::trunc((weight * n.c - factor * n.Sum8()) * 0.125);
        return static_cast<std::int32_t>(std::clamp(v, 0.0, 65535.0));
      } else {
        return std::clamp((2 * (12 * n.c - n.Sum8())) / 8, 0, 255);
      }
    case 10: {
      const double vertical = n.tl + 2 * n.t + n.tr - n.bl - 2 * n.b - n.br;
      const double horizontal = n.tl + 2 * n.l + n.bl - n.tr - 2 * n.r - n.br;
      // A gradient magnitude from the vertical and horizontal differences of the neighbourhood,
      // capped at 255.
      return static_cast<std::int32_t>(std::min(std::sqrt(vertical * vertical + horizontal * horizontal), 255.0));
    }
    default: {  // 6 to 9, 8-bit
      const std::int32_t f = type - 4;
      // Types 6 to 9 give f from 2 to 5, and the weights sum to 1: with f 3, a flat 100 gives 2500
      // - 2400 = 100.
      return std::clamp((8 * f + 1) * n.c - f * n.Sum8(), 0, 255);
    }
  }
}

// Bitmaps take types 1 to 10, and 16-bit frames take only 1 to 5.
bool Knows(std::int32_t type, bool bitmap) { return bitmap ? type >= 1 && type <= 10 : type >= 1 && type <= 5; }

template <typename Value>
std::int32_t FilterInPlace(Value* frame, std::int32_t cols, std::int32_t rows, std::int32_t type, float factor,
                           bool bitmap) {
  if (type == 0) return Result::FilterNotRun;
  // An unknown type, or a frame too small to have any inner value, returns the type itself with
  // the frame untouched, which is the same value a completed run returns.
  if (!Knows(type, bitmap)) return type;
  // Type 2 also reads the ring at distance 2, so it needs two untouched values on each side.
  const std::int32_t margin = type == 2 ? 2 : 1;
  if (cols < 2 * margin + 1 || rows < 2 * margin + 1) return type;
  if (frame == nullptr) return Result::InvalidArgument;

  double limited = 0.0;
  double weight = 0.0;
  if (type == 5 && !bitmap) {
    limited = std::clamp(static_cast<double>(factor), -5.0, 30.0);
    weight = static_cast<float>((limited + 1) * 8);
    // With factor 0 the sharpening is the identity (8c / 8), so unsigned frames skip the work.
    if (limited == 0.0 && std::is_unsigned_v<Value>) return type;
  }

  const std::size_t count = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
  // Starting from a copy keeps the border values and lets each output read only unfiltered
  // neighbours.
  std::vector<Value> result(frame, frame + count);  // std::bad_alloc: the guard reports no filtering
  for (std::int64_t y = margin; y < rows - margin; ++y) {
    for (std::int64_t x = margin; x < cols - margin; ++x) {
      result[y * cols + x] = static_cast<Value>(Output(frame, cols, y, x, type, weight, limited));
    }
  }
  std::memcpy(frame, result.data(), count * sizeof(Value));
  return type;
}

}  // namespace

std::int32_t ConvolutionFilters::Name(char* dst, std::int32_t number) {
  // The number is checked before dst, so an unknown number fails even with a null buffer; dst must
  // hold the longest name and its terminator.
  if (number < 0 || number >= static_cast<std::int32_t>(kNames.size())) return Result::FilterNameUnknown;
  if (dst == nullptr) return Result::InvalidArgument;
  std::strcpy(dst, kNames[number]);
  return Result::Ok;
}

std::int32_t ConvolutionFilters::Run(const std::int16_t* src, std::int16_t* dst, std::int32_t rows,
                                     std::int32_t cols, std::int32_t number) {
  if (src == nullptr || dst == nullptr) return Result::InvalidArgument;
  // Zero and out-of-range numbers copy the frame unchanged; 0 returns Ok, and the others report
  // which side of 1 to 5 they fall on.
  if (number <= 0 || number > 5) {
    if (rows > 0 && cols > 0) {
      std::memmove(dst, src, static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * sizeof(std::int16_t));
    }
    if (number == 0) return Result::Ok;
    return number > 5 ? Result::FilterNumberAbove : Result::FilterNumberBelow;
  }
  // On the filtering path the border values of dst are left as they were.
  if (rows < 3 || cols < 3) return Result::FilterRunDone;
  for (std::int64_t y = 1; y < rows - 1; ++y) {
    for (std::int64_t x = 1; x < cols - 1; ++x) {
      const Neighbourhood n = At(src, cols, y, x);
      const std::int32_t cross = n.t + n.b + n.l + n.r;
      const std::int32_t corners = n.tl + n.tr + n.bl + n.br;
      std::int32_t value = 0;
      switch (number) {
        // The divisor is the sum of the weights, 8 + 8 = 16 here and 81 + 4 * 9 + 4 = 121 for type
        // 4, so a flat area keeps its value.
        case 1: value = (8 * n.c + n.Sum8()) / 16; break;
        case 2: value = (5 * n.c + n.Sum8()) / 13; break;
        case 3: value = (3 * n.c + n.Sum8()) / 11; break;
        case 4: value = (81 * n.c + 9 * cross + corners) / 121; break;
        default: value = (25 * n.c + 5 * cross + corners) / 49; break;
      }
      dst[y * cols + x] = static_cast<std::int16_t>(value);
    }
  }
  return Result::FilterRunDone;
}

std::int32_t ConvolutionFilters::FilterUnsigned(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                                std::int32_t type, float factor) {
  return FilterInPlace(frame, cols, rows, type, factor, false);
}

std::int32_t ConvolutionFilters::FilterSigned(std::int16_t* frame, std::int32_t cols, std::int32_t rows,
                                              std::int32_t type, float factor) {
  return FilterInPlace(frame, cols, rows, type, factor, false);
}

std::int32_t ConvolutionFilters::FilterBitmap(std::uint8_t* bitmap, std::int32_t stride, std::int32_t rows,
                                              std::int32_t type) {
  return FilterInPlace(bitmap, stride, rows, type, 0.0f, true);
}

}  // namespace dicomcore
