/*
 * Declares static converters that write colour data into caller-owned 24-bit bitmaps or byte
 * planes and unpack 12-bit and overlay data into 16-bit values. Every routine returns a result
 * code, Ok also for an empty picture.
 */
#pragma once

#include <cstdint>

namespace dicomcore {

// Colour pixel data into 24-bit bitmaps (blue, green, red; bottom row
// first; pitch in pixels), colour planes, and overlay bit planes.
class ColourDecoding {
 public:
  // planar 0 means interleaved samples and 1 means three separate planes; any other value writes
  // nothing.
  static std::int32_t DecodeRgb(std::uint8_t* bitmap, const std::uint8_t* data, std::int32_t rows,
                                std::int32_t cols, std::int32_t pitch, std::int32_t planar);
  static std::int32_t DecodePalette(std::uint8_t* bitmap, const std::int32_t* first, const std::int32_t* second,
                                    const std::int32_t* third, const std::uint8_t* indices, std::int32_t rows,
                                    std::int32_t cols, std::int32_t pitch);
  static std::int32_t JoinPlanes(std::uint8_t* dst, const std::uint8_t* first, const std::uint8_t* second,
                                 const std::uint8_t* third, std::int32_t rows, std::int32_t cols,
                                 std::int32_t pitch);
  static std::int32_t FirstOfThree(std::uint8_t* dst, const std::uint8_t* src, std::int32_t count);
  // packed must hold byteOffset plus 3 bytes for each pair of values.
  static std::int32_t Unpack12(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                               const std::uint8_t* packed, std::int32_t byteOffset);
  static std::int32_t ExpandOverlay(const std::uint8_t* bits, std::uint16_t* dst, std::int32_t cols,
                                    std::int32_t rows, std::int32_t mode);
};

}  // namespace dicomcore
