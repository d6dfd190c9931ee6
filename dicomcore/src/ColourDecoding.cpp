/*
 * Turns colour pixel data into 24-bit bitmaps and byte planes, unpacks packed 12-bit samples and
 * expands 1-bit overlay planes into 16-bit values. Each routine first returns Result::Ok with
 * nothing written when rows or cols (or count) is not positive. Only then does it check pointers
 * and pitch, and it writes straight into the caller's buffers, so the caller must size them. The
 * two bitmap routines share BitmapRow to store rows bottom first.
 */
#include "ColourDecoding.h"

#include <algorithm>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

namespace {

// Checked before the pointers, so an empty picture succeeds even with null buffers.
bool Empty(std::int32_t rows, std::int32_t cols) { return rows <= 0 || cols <= 0; }

// Start of bitmap row `row` counted from the top of the picture.
std::uint8_t* BitmapRow(std::uint8_t* bitmap, std::int64_t rows, std::int64_t pitch, std::int64_t row) {
  // Rows are stored bottom first with 3 bytes per pixel and pitch counted in pixels: with rows 4
  // and pitch 10, row 0 starts 3 * 3 * 10 = 90 bytes in, which is the last stored row.
  return bitmap + (rows - 1 - row) * 3 * pitch;
}

}  // namespace

std::int32_t ColourDecoding::DecodeRgb(std::uint8_t* bitmap, const std::uint8_t* data, std::int32_t rows,
                                       std::int32_t cols, std::int32_t pitch, std::int32_t planar) {
  if (Empty(rows, cols)) return Result::Ok;
  // A pitch below the width would write pixels into the next row.
  if (bitmap == nullptr || data == nullptr || pitch < cols) return Result::InvalidArgument;
  const std::int64_t plane = static_cast<std::int64_t>(rows) * cols;
  for (std::int64_t r = 0; r < rows; ++r) {
    std::uint8_t* out = BitmapRow(bitmap, rows, pitch, r);
    for (std::int64_t c = 0; c < cols; ++c) {
      const std::int64_t k = r * cols + c;
      if (planar == 0) {
        // Interleaved input holds three bytes per pixel, written in reverse order, so byte 0 of
        // each bitmap pixel takes the third input byte.
        out[3 * c + 2] = data[3 * k];
        out[3 * c + 1] = data[3 * k + 1];
        out[3 * c + 0] = data[3 * k + 2];
      } else if (planar == 1) {
        // Planar input holds three whole planes one after another, each rows * cols bytes long.
        out[3 * c + 2] = data[k];
        out[3 * c + 1] = data[plane + k];
        out[3 * c + 0] = data[2 * plane + k];
      }
    }
  }
  return Result::Ok;
}

std::int32_t ColourDecoding::DecodePalette(std::uint8_t* bitmap, const std::int32_t* first,
                                           const std::int32_t* second, const std::int32_t* third,
                                           const std::uint8_t* indices, std::int32_t rows, std::int32_t cols,
                                           std::int32_t pitch) {
  if (Empty(rows, cols)) return Result::Ok;
  if (bitmap == nullptr || first == nullptr || second == nullptr || third == nullptr || indices == nullptr ||
      pitch < cols) {
    return Result::InvalidArgument;
  }
  for (std::int64_t r = 0; r < rows; ++r) {
    std::uint8_t* out = BitmapRow(bitmap, rows, pitch, r);
    for (std::int64_t c = 0; c < cols; ++c) {
      // Each index is one byte, so all three tables must have at least 256 entries; only the low 8
      // bits of an entry are used.
      const std::uint8_t k = indices[r * cols + c];
      out[3 * c + 0] = static_cast<std::uint8_t>(first[k] & 0xFF);
      out[3 * c + 1] = static_cast<std::uint8_t>(second[k] & 0xFF);
      out[3 * c + 2] = static_cast<std::uint8_t>(third[k] & 0xFF);
    }
  }
  return Result::Ok;
}

std::int32_t ColourDecoding::JoinPlanes(std::uint8_t* dst, const std::uint8_t* first, const std::uint8_t* second,
                                        const std::uint8_t* third, std::int32_t rows, std::int32_t cols,
                                        std::int32_t pitch) {
  if (Empty(rows, cols)) return Result::Ok;
  if (dst == nullptr || first == nullptr || second == nullptr || third == nullptr || pitch < cols) {
    return Result::InvalidArgument;
  }
  std::int64_t k = 0;
  for (std::int64_t r = 0; r < rows; ++r) {
    // Unlike the bitmap routines, rows stay top first, and each output row starts 3 * pitch bytes
    // after the one before.
    std::uint8_t* out = dst + 3 * static_cast<std::int64_t>(pitch) * r;
    for (std::int64_t c = 0; c < cols; ++c, ++k) {
      out[3 * c + 0] = first[k];
      out[3 * c + 1] = second[k];
      out[3 * c + 2] = third[k];
    }
  }
  return Result::Ok;
}

std::int32_t ColourDecoding::FirstOfThree(std::uint8_t* dst, const std::uint8_t* src, std::int32_t count) {
  if (count <= 0) return Result::Ok;
  if (dst == nullptr || src == nullptr) return Result::InvalidArgument;
  // Keeps byte 0 of each 3-byte group: with count 2 it copies src[0] and src[3].
  for (std::int64_t i = 0; i < count; ++i) dst[i] = src[3 * i];
  return Result::Ok;
}

std::int32_t ColourDecoding::Unpack12(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                      const std::uint8_t* packed, std::int32_t byteOffset) {
  if (Empty(rows, cols)) return Result::Ok;
  if (dst == nullptr || packed == nullptr || byteOffset < 0) return Result::InvalidArgument;
  const std::int64_t groups = static_cast<std::int64_t>(cols) * rows / 2;
  const std::uint8_t* in = packed + byteOffset;
  for (std::int64_t g = 0; g < groups; ++g, in += 3) {
    // Three bytes hold two 12-bit values, low bits first: bytes AB CD EF give 0xDAB and 0xEFC.
    // With an odd cols * rows the last value is not written.
    dst[2 * g] = static_cast<std::uint16_t>(in[0] + 256 * (in[1] & 0x0F));
    dst[2 * g + 1] = static_cast<std::uint16_t>((in[1] >> 4) + 16 * in[2]);
  }
  return Result::Ok;
}

std::int32_t ColourDecoding::ExpandOverlay(const std::uint8_t* bits, std::uint16_t* dst, std::int32_t cols,
                                           std::int32_t rows, std::int32_t mode) {
  if (Empty(rows, cols)) return Result::Ok;
  if (dst == nullptr || (mode == 1 && bits == nullptr)) return Result::InvalidArgument;
  // Any mode other than 1 leaves the whole frame zero; mode 1 then turns each set bit into 255.
  std::fill(dst, dst + static_cast<std::int64_t>(cols) * rows, 0);
  if (mode != 1) return Result::Ok;
  // Bit rows are padded to whole bytes and read lowest bit first: with cols 10 a row takes 2
  // bytes, and column 9 is bit 1 of the second byte.
  const std::int64_t rowBytes = (cols + 7) / 8;
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < cols; ++c) {
      if ((bits[r * rowBytes + c / 8] >> (c % 8)) & 1) dst[r * cols + c] = 255;
    }
  }
  return Result::Ok;
}

}  // namespace dicomcore
