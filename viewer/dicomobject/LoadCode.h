#pragma once

#include <cstdint>

namespace viewer {

// Results of the image object's picture loaders.
struct LoadCode {
  static constexpr int16_t Ok = 0;
  static constexpr int16_t NoFile = -1;
  static constexpr int16_t NotReFrame = -2;       // another frame could not be rendered
  static constexpr int16_t NoPixelData = -3;
  static constexpr int16_t CompressedUnknown = -4;
  static constexpr int16_t BigEndian = -36;
  static constexpr int16_t Rle = -63;
  static constexpr int16_t ReadFailure = -102;
  static constexpr int16_t NoImage = -103;
  static constexpr int16_t UnsupportedBits = -104;         // Bits Allocated other than 8, 12, 16
  static constexpr int16_t UnsupportedPhotometric = -105;  // a colour model the object cannot draw
  static constexpr int16_t Deflated = -106;                // deflated transfer syntax
  static constexpr int16_t Damaged = -107;                 // the pixel data runs past the end of the file
  static constexpr int16_t WriteFailure = -136;    // the bitmap file could not be written
  static constexpr int16_t RenderFailure = -137;   // a fault inside the rendering (bad sizes, tables)
  static constexpr int16_t NotRendered = -1;       // a grey picture asked for without a bitmap
  static constexpr int32_t BitsUnsupported = 523777;  // of UnpackPixelData

  // Status text of an image without a file.
  static constexpr const char* NoFileText = "Brak pliku DCM";
  // Status text of a file that holds no image.
  static constexpr const char* NoImageText = "Plik DCM nie zawiera obrazu";
  // Status text of a file cut short inside its pixel data.
  static constexpr const char* DamagedText = "Plik DCM jest uszkodzony - obraz niekompletny";
};

}  // namespace viewer
