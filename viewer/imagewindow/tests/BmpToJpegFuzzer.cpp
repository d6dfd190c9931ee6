/*
 * Feeds arbitrary bytes to DecodeBmp and, when that succeeds with at most 4096 * 3 RGB bytes,
 * encodes the image as JPEG at quality 75.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BmpToJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viewer::BmpToJpeg::Image image;
  std::string error;
  if (viewer::BmpToJpeg::DecodeBmp(data, size, image, error) && image.rgb.size() <= 4096 * 3) {
    std::vector<uint8_t> jpeg;
    viewer::BmpToJpeg::EncodeJpeg(image, 75, jpeg, error);
  }
  return 0;
}
