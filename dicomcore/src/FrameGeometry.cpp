/*
 * Geometry on 16-bit frames stored row by row: quarter and half turns, mirrors, cropping, panning,
 * centre crops and mosaic tiles. Each transform helper reads a copy of the frame and writes the
 * frame, so reads never see pixels already moved. A quarter turn swaps the shape: a frame cols
 * pixels wide becomes rows pixels wide. Rotate applies one step chosen by type, and RotateAndFlip
 * chains mirrors before a turn, taking a fresh copy for each. The tile functions locate a tile
 * through TileStart from a packed row and column number.
 */
#include "FrameGeometry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

namespace {

using Frame = std::vector<std::uint16_t>;

// Each step works from a copy of the frame and writes the frame.
void QuarterClockwise(std::uint16_t* frame, const Frame& copy, std::int64_t cols, std::int64_t rows) {
  // With 2 columns and 3 rows, the pixel at row 0, column 0 goes to index 0*3+2 = 2, the right end
  // of the first row of the 3-wide result.
  for (std::int64_t i = 0; i < rows; ++i)
    for (std::int64_t j = 0; j < cols; ++j) frame[j * rows + (rows - 1 - i)] = copy[i * cols + j];
}

void QuarterCounterClockwise(std::uint16_t* frame, const Frame& copy, std::int64_t cols, std::int64_t rows) {
  // With 2 columns and 3 rows, the pixel at row 0, column 0 goes to index 1*3+0 = 3, the start of
  // the last row of the result.
  for (std::int64_t i = 0; i < rows; ++i)
    for (std::int64_t j = 0; j < cols; ++j) frame[(cols - 1 - j) * rows + i] = copy[i * cols + j];
}

void MirrorLeftRight(std::uint16_t* frame, const Frame& copy, std::int64_t cols, std::int64_t rows) {
  for (std::int64_t i = 0; i < rows; ++i)
    for (std::int64_t j = 0; j < cols; ++j) frame[i * cols + (cols - 1 - j)] = copy[i * cols + j];
}

void MirrorTopBottom(std::uint16_t* frame, const Frame& copy, std::int64_t cols, std::int64_t rows) {
  // Whole rows move at once, since a top-bottom mirror keeps each row intact.
  for (std::int64_t i = 0; i < rows; ++i)
    std::memcpy(frame + (rows - 1 - i) * cols, copy.data() + i * cols, cols * sizeof(std::uint16_t));
}

void HalfTurn(std::uint16_t* frame, const Frame& copy, std::int64_t cols, std::int64_t rows) {
  // Reversing the pixel order turns the frame by 180 degrees and keeps its shape.
  std::reverse_copy(copy.begin(), copy.begin() + cols * rows, frame);
}

Frame Copy(const std::uint16_t* frame, std::int32_t cols, std::int32_t rows) {
  return Frame(frame, frame + static_cast<std::int64_t>(cols) * rows);
}

}  // namespace

std::int32_t FrameGeometry::Rotate(std::uint16_t* frame, std::int32_t cols, std::int32_t rows, std::int32_t type) {
  if (type == 0) return Result::Ok;
  // Out-of-range types, like empty sizes below, return the type with the frame untouched.
  if (type < -2 || type > 2) return type;  // callers pass only the four turns
  if (cols <= 0 || rows <= 0) return type;
  if (frame == nullptr) return Result::InvalidArgument;
  const Frame copy = Copy(frame, cols, rows);
  switch (type) {
    case -1: QuarterCounterClockwise(frame, copy, cols, rows); break;
    case 1: QuarterClockwise(frame, copy, cols, rows); break;
    case 2: MirrorLeftRight(frame, copy, cols, rows); break;
    // Of the accepted types, -2 falls to the default and mirrors top to bottom; a successful call
    // returns its type, not Ok.
    default: MirrorTopBottom(frame, copy, cols, rows); break;
  }
  return type;
}

std::int32_t FrameGeometry::RotateAndFlip(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                          std::int32_t type, std::int32_t verticalFlip,
                                          std::int32_t horizontalFlip) {
  if (type == 0 && verticalFlip == 0 && horizontalFlip == 0) return Result::Ok;
  if (cols <= 0 || rows <= 0) return Result::Ok;
  if (frame == nullptr) return Result::InvalidArgument;
  // The order is left-right mirror, then top-bottom mirror, then the turn. Here type 2 is a half
  // turn, not the mirror it selects in Rotate, and any other type adds no turn.
  if (horizontalFlip != 0) MirrorLeftRight(frame, Copy(frame, cols, rows), cols, rows);
  if (verticalFlip != 0) MirrorTopBottom(frame, Copy(frame, cols, rows), cols, rows);
  switch (type) {
    case 1: QuarterClockwise(frame, Copy(frame, cols, rows), cols, rows); break;
    case -1: QuarterCounterClockwise(frame, Copy(frame, cols, rows), cols, rows); break;
    case 2: HalfTurn(frame, Copy(frame, cols, rows), cols, rows); break;
    default: break;
  }
  return Result::Ok;
}

std::int32_t FrameGeometry::Blind(std::uint16_t* frame, std::int32_t cols, std::int32_t rows, std::int32_t top,
                                  std::int32_t left, std::int32_t width, std::int32_t height) {
  // Negative corners or sizes would read before the frame.
  if (left < 0 || width < 0 || static_cast<std::int64_t>(left) + width > cols) return Result::BlindColumnsOutside;
  if (top < 0 || height < 0 || static_cast<std::int64_t>(top) + height > rows) return Result::BlindRowsOutside;
  if (frame == nullptr) return Result::InvalidArgument;
  Frame block;
  block.reserve(static_cast<std::size_t>(width) * height);
  // With cols 10, top 1, height 2, left 2 and width 3, columns 2 to 4 of rows 1 and 2 become
  // frame[0..5]. Gathering them first means writes to the frame start cannot overwrite pixels
  // still to be read; pixels past the block keep their old values.
  for (std::int64_t y = top; y < top + height; ++y) {
    block.insert(block.end(), frame + y * cols + left, frame + y * cols + left + width);
  }
  std::copy(block.begin(), block.end(), frame);
  // Success is reported as BlindDone, not Ok.
  return Result::BlindDone;
}

std::int32_t FrameGeometry::Pan(const std::uint16_t* src, std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                std::int32_t shiftRight, std::int32_t shiftDown, std::int32_t fill) {
  if (cols <= 0 || rows <= 0) return Result::Ok;
  if (src == nullptr || dst == nullptr) return Result::InvalidArgument;
  // Destination pixels that no source pixel reaches keep the fill value.
  std::fill(dst, dst + static_cast<std::int64_t>(cols) * rows, static_cast<std::uint16_t>(fill));
  // Source columns and rows whose shifted place lies inside the frame.
  const std::int64_t x0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(shiftRight));
  // With cols 10 and shiftRight 3, source columns 0 to 6 land on 3 to 9. With shiftRight -3,
  // source columns 3 to 9 land on 0 to 6.
  const std::int64_t x1 = std::min<std::int64_t>(cols, static_cast<std::int64_t>(cols) - shiftRight);
  const std::int64_t y0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(shiftDown));
  const std::int64_t y1 = std::min<std::int64_t>(rows, static_cast<std::int64_t>(rows) - shiftDown);
  // A shift of a full width or more leaves only fill; a row shift that large empties the loop
  // range instead.
  if (x1 <= x0) return Result::Ok;
  for (std::int64_t i = y0; i < y1; ++i) {
    std::copy(src + i * cols + x0, src + i * cols + x1, dst + (i + shiftDown) * cols + x0 + shiftRight);
  }
  return Result::Ok;
}

std::int32_t FrameGeometry::TakeCentre(const std::uint16_t* src, std::uint16_t* dst, std::int32_t srcCols,
                                       std::int32_t srcRows, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return Result::Ok;
  if (dst == nullptr) return Result::InvalidArgument;
  // dst is zeroed before the size check, so a TakeTabTooLarge result still leaves it all zero.
  std::fill(dst, dst + static_cast<std::int64_t>(width) * height, 0);
  // Division truncates toward zero: srcCols 10 and width 4 give x0 3, while srcCols 5 and width 6
  // give 0, which the next line lowers to -1, and -1 is refused.
  std::int32_t x0 = (srcCols - width) / 2;
  std::int32_t y0 = (srcRows - height) / 2;
  if (x0 + width > srcCols) --x0;
  if (y0 + height > srcRows) --y0;
  if (x0 < 0 || y0 < 0) return Result::TakeTabTooLarge;
  if (src == nullptr) return Result::InvalidArgument;
  for (std::int64_t r = 0; r < height; ++r) {
    std::copy_n(src + (y0 + r) * srcCols + x0, width, dst + r * width);
  }
  return Result::Ok;
}

std::int32_t FrameGeometry::CopyPart(const std::uint8_t* src, std::uint8_t* dst, std::int32_t top, std::int32_t left,
                                     std::int32_t width, std::int32_t height, std::int32_t dstStride,
                                     std::int32_t srcStride, std::int32_t bytesPerPixel) {
  if (bytesPerPixel < 1) return Result::InvalidArgument;
  if (width <= 0 || height <= 0) return Result::Ok;
  if (src == nullptr || dst == nullptr) return Result::InvalidArgument;
  // left is added in bytes, not pixels, and width also counts bytes, since the loop below steps by
  // bytesPerPixel.
  const std::uint8_t* in = src + static_cast<std::int64_t>(top) * srcStride + left;
  const std::int32_t echo = bytesPerPixel >= 2 && bytesPerPixel <= 4 ? bytesPerPixel - 1 : 0;
  for (std::int64_t r = 0; r < height; ++r) {
    const std::uint8_t* from = in + r * srcStride;
    std::uint8_t* to = dst + r * dstStride;
    if (bytesPerPixel == 1) {
      std::memcpy(to, from, static_cast<std::size_t>(width));
      continue;
    }
    // For wider pixels, only the first byte of each pixel is read. It is written to the pixel's
    // first byte and, for 2 to 4 byte pixels, also to its last byte; the bytes in between are not
    // written.
    for (std::int64_t o = 0; o < width; o += bytesPerPixel) {
      to[o] = from[o];
      if (echo != 0) to[o + echo] = from[o];
    }
  }
  return Result::Ok;
}

std::int64_t FrameGeometry::TileStart(std::int32_t number, std::int32_t stride, std::int32_t width,
                                      std::int32_t height) {
  // The low nibble is the column and the next nibble the row: 0x23 is row 2, column 3, which
  // starts 2*stride*height + 3*width pixels into the mosaic.
  const std::int64_t column = number & 0x0F;
  const std::int64_t row = (number >> 4) & 0x0F;
  return row * stride * height + column * width;
}

std::int32_t FrameGeometry::InsertTile(std::uint16_t* mosaic, const std::uint16_t* tile, std::int32_t number,
                                       std::int32_t stride, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return Result::Ok;
  if (mosaic == nullptr || tile == nullptr) return Result::InvalidArgument;
  std::uint16_t* at = mosaic + TileStart(number, stride, width, height);
  // Mosaic rows lie stride pixels apart, while tile rows are packed width pixels apart.
  for (std::int64_t r = 0; r < height; ++r) std::copy_n(tile + r * width, width, at + r * stride);
  return Result::Ok;
}

std::int32_t FrameGeometry::ExtractTile(const std::uint16_t* mosaic, std::uint16_t* dst, std::int32_t number,
                                        std::int32_t stride, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return Result::Ok;
  if (mosaic == nullptr || dst == nullptr) return Result::InvalidArgument;
  const std::uint16_t* at = mosaic + TileStart(number, stride, width, height);
  // The reverse of InsertTile: each mosaic row of the tile is packed into dst, width pixels apart.
  for (std::int64_t r = 0; r < height; ++r) std::copy_n(at + r * stride, width, dst + r * width);
  return Result::Ok;
}

}  // namespace dicomcore
