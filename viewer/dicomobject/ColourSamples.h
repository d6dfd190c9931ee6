#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace viewer {

// Colour pixel data the bitmap builder cannot take as it stands, turned into
// 8-bit RGB samples: wide RGB samples and the YBR_FULL colour models.
class ColourSamples {
 public:
  // True for the photometric interpretations drawn from RGB samples.
  static bool IsRgbModel(const std::string& photometric);

  // Bytes one frame takes in the file; 0 for a model not handled here.
  static size_t FrameBytes(const std::string& photometric, int16_t bitsAllocated, size_t pixels);

  // Converts `samples` little-endian 16-bit samples to 8 bits, keeping their
  // order (so planar configuration is kept): the top 8 of Bits Stored.
  static void Narrow16(const uint8_t* words, size_t samples, int16_t bitsStored, uint8_t* out);

  // YBR_FULL samples to interleaved RGB; planar 1 holds the Y, Cb and Cr planes.
  static void YbrFullToRgb(const uint8_t* in, size_t pixels, bool planar, uint8_t* out);

  // YBR_FULL_422 (Y1 Y2 Cb Cr for each pair of pixels) to interleaved RGB.
  static void YbrFull422ToRgb(const uint8_t* in, size_t pixels, uint8_t* out);
};

}  // namespace viewer
