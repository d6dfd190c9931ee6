// Orientation texts turned by the rotation buttons: any bytes give six
// readable numbers, and turns that cancel out give the same text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "ImageRotation.h"
#include "OrientationLetters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using viewer::ImageRotation;
  using Turn = ImageRotation::Turn;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string half = ImageRotation::TurnOrientation(text, Turn::Half, true);
  std::array<float, 6> numbers{};
  try {
    viewer::OrientationLetters::ParseOrientation(half, numbers);
  } catch (const std::invalid_argument&) {
    __builtin_trap();
  }
  const std::string twice = ImageRotation::TurnOrientation(half, Turn::Half, true);
  const std::string back = ImageRotation::TurnOrientation(ImageRotation::TurnOrientation(text, Turn::Left, true),
                                                          Turn::Right, true);
  if (twice != back) __builtin_trap();
  return 0;
}
