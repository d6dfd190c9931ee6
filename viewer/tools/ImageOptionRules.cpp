/*
 * Turns option texts into settings through Number, which reads the whole text as a decimal, and
 * Integer16, which rounds that into 16 bits; each field rule builds on one of them and adds its
 * range.
 */
#include "ImageOptionRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <platform/Text.h>

#include "DecimalText.h"

namespace viewer {

std::optional<double> ImageOptionRules::Number(const std::string& text) {
  // Longer texts are no setting of this dialog.
  if (text.size() > 40) return std::nullopt;
  return DecimalText::Whole(text, ".,");
}

std::optional<int16_t> ImageOptionRules::Integer16(const std::string& text) {
  const auto value = Number(text);
  if (!value) return std::nullopt;
  // nearbyint follows the current rounding mode, to nearest even by default: "2.5" gives 2 and
  // "3.5" gives 4.
  const double r = std::nearbyint(*value);
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int32_t> ImageOptionRules::Matrix(const std::string& text) {
  const auto value = Integer16(text);
  if (!value || *value <= 0) return std::nullopt;
  // "100" stores 512, while "0" and "-3" store nothing.
  return std::max<int32_t>(*value, 512);
}

std::optional<int16_t> ImageOptionRules::FramesPerSecond(const std::string& text) {
  const auto value = Integer16(text);
  if (!value || *value < 1 || *value > 127) return std::nullopt;
  return value;
}

std::optional<int16_t> ImageOptionRules::JpegQuality(const std::string& text) {
  const auto value = Integer16(text);
  if (!value || *value <= 0) return std::nullopt;
  // "5" stores 10 and "150" stores 100.
  return static_cast<int16_t>(std::clamp<int>(*value, 10, 100));
}

std::optional<float> ImageOptionRules::MagnifierZoom(const std::string& text) {
  const auto value = Number(text);
  if (!value) return std::nullopt;
  const auto zoom = static_cast<float>(*value);
  // Negated so a NaN fails too; "1" and "6" give nothing, "1.5" gives 1.5.
  if (!(zoom > 1.0F && zoom < 6.0F)) return std::nullopt;
  return zoom;
}

std::string ImageOptionRules::ZoomText(float configured, char separator) {
  // Accepts factors up to 100, more than MagnifierZoom reads; 0 or a NaN gives "2".
  if (!(configured > 1.0F && configured < 100.0F)) return "2";
  return DecimalText::Shortest(configured, separator);
}

std::optional<int> ImageOptionRules::FilterIndex(const std::string& stored) {
  const auto value = Integer16(stored);
  if (!value) return std::nullopt;
  return *value;
}

bool ImageOptionRules::Ticked(const std::string& stored) { return platform::EqualsIgnoringCase(stored, "true"); }

}  // namespace viewer
