#pragma once

#include <cstdint>

namespace dicomcore {

// Resizing of grey frames (16-bit values or bytes) and of interleaved 24-bit
// colour images. The destination is written completely.
class Resampler {
 public:
  static std::int32_t ResizeMono(const void* src, void* dst, std::int32_t dstCols, std::int32_t dstRows,
                                 std::int32_t srcCols, std::int32_t srcRows, std::int32_t method,
                                 std::int32_t bits, std::int16_t isSigned);
  static std::int32_t ZoomRgb(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcRows,
                              std::int32_t srcCols, std::int32_t dstCols);

  // Rows of the colour destination for a width, keeping the source aspect.
  static std::int32_t ZoomRgbRows(std::int32_t srcRows, std::int32_t srcCols, std::int32_t dstCols);
  // Bytes per destination row of ZoomRgb.
  static std::int32_t ZoomRgbPitch(std::int32_t dstCols);
};

}  // namespace dicomcore
