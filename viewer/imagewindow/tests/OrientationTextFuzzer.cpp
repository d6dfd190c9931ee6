// Orientation texts from image headers and stored setting texts: any bytes
// are read without a crash, and the letters of any orientation are letters
// of the table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "OrientationLetters.h"
#include "ViewSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::array<float, 6> numbers{};
  try {
    viewer::OrientationLetters::ParseOrientation(text, numbers);
  } catch (const std::invalid_argument&) {
  }
  const std::string opposite = viewer::OrientationLetters::OppositeLetters(text);
  if (opposite.size() != text.size() || viewer::OrientationLetters::OppositeLetters(opposite) != text) __builtin_trap();
  bool value = false;
  viewer::ViewSettings::TakeBoolean(text, value);
  return 0;
}
