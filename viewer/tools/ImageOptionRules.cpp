#include "ImageOptionRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <platform/Text.h>

namespace viewer {

std::optional<double> ImageOptionRules::Number(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // Longer texts are no setting of this dialog.
  if (t.size() > 32) return std::nullopt;
  std::string number;
  size_t i = 0;
  if (t[i] == '-' || t[i] == '+') number += t[i++];
  bool digits = false;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number += c;
      digits = true;
    } else if ((c == '.' || c == ',') && !point) {
      number += '.';
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return std::strtod(number.c_str(), nullptr);
}

std::optional<int16_t> ImageOptionRules::Integer16(const std::string& text) {
  const auto value = Number(text);
  if (!value) return std::nullopt;
  const double r = std::nearbyint(*value);
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return static_cast<int16_t>(r);
}

std::optional<int32_t> ImageOptionRules::Matrix(const std::string& text) {
  const auto value = Integer16(text);
  if (!value || *value <= 0) return std::nullopt;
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
  return static_cast<int16_t>(std::clamp<int>(*value, 10, 100));
}

std::optional<float> ImageOptionRules::MagnifierZoom(const std::string& text) {
  const auto value = Number(text);
  if (!value) return std::nullopt;
  const auto zoom = static_cast<float>(*value);
  if (!(zoom > 1.0F && zoom < 6.0F)) return std::nullopt;
  return zoom;
}

std::string ImageOptionRules::ZoomText(float configured) {
  if (!(configured > 1.0F && configured < 100.0F)) return "2";
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(configured));
  return text;
}

std::optional<int> ImageOptionRules::FilterIndex(const std::string& stored) {
  const auto value = Integer16(stored);
  if (!value) return std::nullopt;
  return *value;
}

bool ImageOptionRules::Ticked(const std::string& stored) { return platform::EqualsIgnoringCase(stored, "true"); }

}  // namespace viewer
