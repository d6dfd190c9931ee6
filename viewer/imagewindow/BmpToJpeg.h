#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// Our own BMP-to-JPEG converter, on libjpeg: what the window uses to save a
// rendered picture as JPEG.
class BmpToJpeg {
 public:
  // Pixels top row first, three bytes (R, G, B) each.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
  };

  // Reads an uncompressed BMP of 8 (palette), 24 or 32 bits; false with
  // `error` set for anything else or a damaged file.
  static bool DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error);
  // Writes `source` (a BMP file) as a JPEG file at `target` with the quality
  // (1 to 100; anything else is taken as 75). 0 on success; otherwise
  // `error` says why and `target` is left as it was.
  static int16_t BMPToJPG(const std::string& source, const std::string& target, int32_t quality,
                          std::string* error = nullptr);
  static bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error);
};

}  // namespace viewer
