#pragma once

#include <cstdint>

namespace dicomcore {

// 3x3 and 5x5 neighbourhood filters: the numbered set the viewer lists by
// name, and the in-place filters on 16-bit frames and 8-bit bitmaps.
class ConvolutionFilters {
 public:
  static std::int32_t Name(char* dst, std::int32_t number);
  static std::int32_t Run(const std::int16_t* src, std::int16_t* dst, std::int32_t rows, std::int32_t cols,
                          std::int32_t number);
  static std::int32_t FilterUnsigned(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                     std::int32_t type, float factor);
  static std::int32_t FilterSigned(std::int16_t* frame, std::int32_t cols, std::int32_t rows,
                                   std::int32_t type, float factor);
  static std::int32_t FilterBitmap(std::uint8_t* bitmap, std::int32_t stride, std::int32_t rows,
                                   std::int32_t type);
};

}  // namespace dicomcore
