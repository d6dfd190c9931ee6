/*
 * Reads, rounds and writes the numbers of the overlay texts. Leading parses a header number
 * character by character, so "." is the point whatever the locale, and RoundHalfEven turns a
 * result into a whole value. Fixed writes the value with the separator given at construction, and
 * Signed pads non-negative numbers with a blank.
 */
#include "OverlayNumbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace viewer {

// Digits are read by hand rather than by strtod. For example, "  -12.5mm" gives -12.5, while
// "abc", "-" or "." give 0, since no digit was read.
double OverlayNumbers::Leading(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i++] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  // An exponent counts only after at least one mantissa digit, and its digits stop being read once
  // it reaches 400. Without exponent digits ("1e", "1ex") the mantissa stands.
  if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    int expSign = 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) expSign = text[j++] == '-' ? -1 : 1;
    int exponent = 0;
    bool expDigits = false;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9' && exponent < 400) {
      exponent = exponent * 10 + (text[j++] - '0');
      expDigits = true;
    }
    if (expDigits) value *= std::pow(10.0, expSign * exponent);
  }
  return digits ? sign * value : 0.0;
}

std::optional<int32_t> OverlayNumbers::RoundHalfEven(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // default mode: halves to even
  // The range is checked on the double before the cast, because casting a value outside int32_t is
  // undefined.
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

std::string OverlayNumbers::Fixed(double value, int decimals) const {
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // A value that rounds to zero at these decimals loses its sign. For example, -0.04 with 1
  // decimal prints "-0.0" and becomes "0.0".
  if (text[0] == '-' && text.find_first_not_of("-0.,") == std::string::npos) text.erase(0, 1);
  // The C library writes the locale's own point; find it by position.
  const size_t point = text.find_first_not_of("-0123456789");
  // Only the first character after the sign and digits is replaced. With 0 decimals there is none,
  // and the text stays as printed.
  if (point != std::string::npos) text[point] = separator_;
  return text;
}

// The blank keeps numbers of the same digit count aligned: 5 gives " 5" and -5 gives "-5".
std::string OverlayNumbers::Signed(int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

}  // namespace viewer
