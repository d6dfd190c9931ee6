/*
 * Turns colour pixel samples into interleaved 8-bit RGB. FrameBytes sizes one frame of each
 * handled model. Narrow16 reduces 16-bit samples to 8 bits ahead of conversion. The two YBR
 * converters send each pixel's Y, Cb and Cr through the shared ToRgb formula, clamping every
 * channel to 0..255.
 */
#include "ColourSamples.h"

#include <algorithm>
#include <cmath>

namespace viewer {

namespace {

// Rounds to the nearest integer under the current rounding mode before clamping, so 255.6 gives
// 255 and -0.4 gives 0.
uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

// Full-range YCbCr of the JPEG family, centred on 128.
void ToRgb(int y, int cb, int cr, uint8_t* rgb) {
  // Chroma is offset from 128, so cb = cr = 128 gives grey: each channel equals y.
  const double b = cb - 128.0;
  const double r = cr - 128.0;
  rgb[0] = Clamp8(y + 1.402 * r);
  rgb[1] = Clamp8(y - 0.344136 * b - 0.714136 * r);
  rgb[2] = Clamp8(y + 1.772 * b);
}

}  // namespace

bool ColourSamples::IsRgbModel(const std::string& photometric) {
  return photometric == "RGB" || photometric == "YBR_FULL" || photometric == "YBR_FULL_422";
}

size_t ColourSamples::FrameBytes(const std::string& photometric, int16_t bitsAllocated, size_t pixels) {
  // Any Bits Allocated other than 8 or 16 gives width 0, so the frame size is 0.
  const size_t width = bitsAllocated == 16 ? 2 : bitsAllocated == 8 ? 1 : 0;
  if (photometric == "RGB" || photometric == "YBR_FULL") return pixels * 3 * width;
  // Two pixels share one Cb and one Cr sample.
  if (photometric == "YBR_FULL_422") return (pixels + 1) / 2 * 4 * width;
  return 0;
}

void ColourSamples::Narrow16(const uint8_t* words, size_t samples, int16_t bitsStored, uint8_t* out) {
  // Example: Bits Stored 12 gives mask 0x0FFF and shift 4, so 0x0ABC becomes 0xAB. With 8 or fewer
  // bits the shift is 0.
  const int stored = std::clamp<int>(bitsStored, 1, 16);
  const uint32_t mask = (1u << stored) - 1u;
  const int shift = std::max(stored - 8, 0);
  for (size_t i = 0; i < samples; ++i) {
    const uint32_t v = (static_cast<uint32_t>(words[2 * i]) | (static_cast<uint32_t>(words[2 * i + 1]) << 8)) & mask;
    out[i] = static_cast<uint8_t>(v >> shift);
  }
}

void ColourSamples::YbrFullToRgb(const uint8_t* in, size_t pixels, bool planar, uint8_t* out) {
  for (size_t i = 0; i < pixels; ++i) {
    if (planar) {
      ToRgb(in[i], in[pixels + i], in[2 * pixels + i], out + 3 * i);
    } else {
      ToRgb(in[3 * i], in[3 * i + 1], in[3 * i + 2], out + 3 * i);
    }
  }
}

void ColourSamples::YbrFull422ToRgb(const uint8_t* in, size_t pixels, uint8_t* out) {
  for (size_t i = 0; i < pixels; i += 2) {
    // Each pair of pixels takes four bytes, so the group of the even pixel i starts at byte 2*i.
    const uint8_t* pair = in + 2 * i;
    ToRgb(pair[0], pair[2], pair[3], out + 3 * i);
    // A trailing odd pixel uses only the Y1 of its group.
    if (i + 1 < pixels) ToRgb(pair[1], pair[2], pair[3], out + 3 * (i + 1));
  }
}

}  // namespace viewer
