#pragma once

#include <cstdint>

namespace dicomcore {

// Rotations, flips, cut-outs, panning and mosaic tiles on 16-bit frames
// (values are copied bit for bit, so signedness does not matter).
class FrameGeometry {
 public:
  static std::int32_t Rotate(std::uint16_t* frame, std::int32_t cols, std::int32_t rows, std::int32_t type);
  static std::int32_t RotateAndFlip(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                    std::int32_t type, std::int32_t verticalFlip, std::int32_t horizontalFlip);
  static std::int32_t Blind(std::uint16_t* frame, std::int32_t cols, std::int32_t rows, std::int32_t top,
                            std::int32_t left, std::int32_t width, std::int32_t height);
  static std::int32_t Pan(const std::uint16_t* src, std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                          std::int32_t shiftRight, std::int32_t shiftDown, std::int32_t fill);
  static std::int32_t TakeCentre(const std::uint16_t* src, std::uint16_t* dst, std::int32_t srcCols,
                                 std::int32_t srcRows, std::int32_t width, std::int32_t height);
  static std::int32_t CopyPart(const std::uint8_t* src, std::uint8_t* dst, std::int32_t top, std::int32_t left,
                               std::int32_t width, std::int32_t height, std::int32_t dstStride,
                               std::int32_t srcStride, std::int32_t bytesPerPixel);
  static std::int32_t InsertTile(std::uint16_t* mosaic, const std::uint16_t* tile, std::int32_t number,
                                 std::int32_t stride, std::int32_t width, std::int32_t height);
  static std::int32_t ExtractTile(const std::uint16_t* mosaic, std::uint16_t* dst, std::int32_t number,
                                  std::int32_t stride, std::int32_t width, std::int32_t height);

  // First value of a mosaic tile: the number holds the column in bits 0-3
  // and the row in bits 4-7.
  static std::int64_t TileStart(std::int32_t number, std::int32_t stride, std::int32_t width,
                                std::int32_t height);
};

}  // namespace dicomcore
