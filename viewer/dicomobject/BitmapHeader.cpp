/*
 * Builds the 54-byte Windows bitmap header from a picture's size and pixel spacing, then writes it
 * out little-endian. Make works out the row padding, where the pixels start, the sizes and the
 * resolution, and Bytes puts each field at its fixed offset, leaving all other bytes zero.
 */
#include "BitmapHeader.h"

#include <cmath>

namespace viewer {

namespace {

void Put16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void Put32(uint8_t* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

// Turns millimetres per pixel into pixels per metre: 0.5 mm gives nearbyint(2000) = 2000. A size
// that is zero, negative or NaN, or a result of 2e9 or more, falls back to 3584.
int32_t PerMetre(float size) {
  if (!(size > 0.0f)) return 3584;
  double v = std::nearbyint(1000.0 / size);
  if (!(std::fabs(v) < 2.0e9)) return 3584;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t BitmapHeader::RowBytes(int32_t width, bool is24) {
  int64_t w = width;
  // Rounds up to a multiple of 4: width 5 becomes 8, so a 24-bit row takes 24 bytes.
  if (w % 4 != 0) w = w - (w % 4) + 4;
  return static_cast<int32_t>(is24 ? w * 3 : w);
}

BitmapHeader BitmapHeader::Make(int32_t width, int32_t rows, bool is24, float pixelSizeX, float pixelSizeY) {
  BitmapHeader h;
  h.width = static_cast<int16_t>(width);
  h.height = static_cast<int16_t>(rows);
  h.bitsPerPixel = is24 ? 24 : 8;
  // An 8-bit picture has 256 four-byte palette entries between the header and the pixels, so its
  // pixels start at 54 + 1024 = 1078.
  h.pixelOffset = is24 ? kSize : kSize + 4 * kPaletteEntries;
  h.fileSize = RowBytes(width, is24) * rows + h.pixelOffset;
  h.imageSize = h.fileSize - h.pixelOffset;
  h.xPixelsPerMetre = PerMetre(pixelSizeX);
  h.yPixelsPerMetre = PerMetre(pixelSizeY);
  h.coloursUsed = is24 ? 0 : kPaletteEntries;
  return h;
}

std::array<uint8_t, BitmapHeader::kSize> BitmapHeader::Bytes() const {
  std::array<uint8_t, kSize> b{};
  b[0] = 'B';
  b[1] = 'M';
  Put32(&b[2], fileSize);
  Put32(&b[10], pixelOffset);
  Put32(&b[14], 40);
  Put32(&b[18], width);
  Put32(&b[22], height);
  Put16(&b[26], 1);
  Put16(&b[28], bitsPerPixel);
  Put32(&b[34], imageSize);
  Put32(&b[38], xPixelsPerMetre);
  Put32(&b[42], yPixelsPerMetre);
  Put32(&b[46], coloursUsed);
  return b;
}

}  // namespace viewer
