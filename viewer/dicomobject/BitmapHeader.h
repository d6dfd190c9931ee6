#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// The 54 bytes in front of a Windows bitmap file: the 14-byte file header and
// the 40-byte information header, little-endian. Rows run bottom-up.
struct BitmapHeader {
  static constexpr int32_t kSize = 54;
  static constexpr int32_t kPaletteEntries = 256;

  int32_t fileSize = 0;
  int32_t pixelOffset = 0;
  int32_t width = 0;
  int32_t height = 0;
  int16_t bitsPerPixel = 8;
  int32_t imageSize = 0;
  int32_t xPixelsPerMetre = 3584;
  int32_t yPixelsPerMetre = 3584;
  int32_t coloursUsed = 0;

  // Width and rows are 16-bit values, sign-extended as the file format wants.
  // Pixel sizes are in millimetres; 0 or less gives the default 3584.
  static BitmapHeader Make(int32_t width, int32_t rows, bool is24, float pixelSizeX, float pixelSizeY);
  // Bytes of one row: the width rounded up to a multiple of 4 (times 3 for 24 bits).
  static int32_t RowBytes(int32_t width, bool is24);

  std::array<uint8_t, kSize> Bytes() const;
};

}  // namespace viewer
