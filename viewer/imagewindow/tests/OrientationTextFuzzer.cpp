// Orientation texts from image headers and stored setting texts: any bytes
// are read without a crash, and the letters of any orientation are letters
// of the table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "CroppingTool.h"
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
  // Lines of position, orientation and spacing, as a cut's header holds
  // them: the moved position is three decimal strings of DICOM's width.
  const size_t first = text.find('\n');
  const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second != std::string::npos) {
    const auto moved = viewer::CroppingTool::MovedPosition(text.substr(0, first), text.substr(first + 1, second - first - 1),
                                                           text.substr(second + 1), 16, 8);
    if (moved) {
      size_t start = 0;
      int parts = 0;
      for (size_t end = 0; end != std::string::npos; start = end + 1, ++parts) {
        end = moved->find('\\', start);
        if ((end == std::string::npos ? moved->size() : end) - start > 16) __builtin_trap();
      }
      if (parts != 3) __builtin_trap();
    }
  }
  return 0;
}
