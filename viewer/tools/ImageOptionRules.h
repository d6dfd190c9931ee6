#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace viewer {

// How the fields of the image options dialog become settings. Each returns
// the value to store, or nothing when the field stores nothing: a text that
// is empty, not a number, outside 16 bits or outside the field's range.
class ImageOptionRules {
 public:
  // The whole text as a number ("." or "," as the decimal separator).
  static std::optional<double> Number(const std::string& text);
  // The whole text as a 16-bit integer, rounded half to even.
  static std::optional<int16_t> Integer16(const std::string& text);

  // Above 0: at least 512, no upper bound.
  static std::optional<int32_t> Matrix(const std::string& text);
  // 1 to 127 frames per second.
  static std::optional<int16_t> FramesPerSecond(const std::string& text);
  // Above 0: clamped to 10 .. 100.
  static std::optional<int16_t> JpegQuality(const std::string& text);
  // Strictly between 1 and 6.
  static std::optional<float> MagnifierZoom(const std::string& text);
  // The zoom field's text for the configured factor, with the given decimal
  // separator; 2 while none is set.
  static std::string ZoomText(float configured, char separator);
  // The stored filter index, when it is a number.
  static std::optional<int> FilterIndex(const std::string& stored);
  // A stored print flag ticks its box only when it reads "true" (any case).
  static bool Ticked(const std::string& stored);
};

}  // namespace viewer
