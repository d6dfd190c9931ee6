/*
 * Converts decimal numbers to and from text using a separator the caller chooses instead of the
 * one from the locale. Leading scans blanks, a sign, digits and one separator. It rewrites that
 * separator to '.' and passes only the sign-free digits to std::from_chars, which ignores the
 * locale. Whole uses Leading and then rejects anything left over. Shortest and Fixed go the other
 * way: they format with std::to_chars and then swap '.' for the requested separator.
 */
#include "DecimalText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <system_error>

namespace viewer {
namespace DecimalText {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithSeparator(std::string text, char separator) {
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

}  // namespace

char SystemSeparator() {
  const std::lconv* numbers = std::localeconv();
  // localeconv may give no decimal point or an empty one, and '.' is used then.
  if (numbers == nullptr || numbers->decimal_point == nullptr || numbers->decimal_point[0] == '\0') return '.';
  return numbers->decimal_point[0];
}

std::optional<double> Leading(std::string_view text, std::string_view separators, size_t* used) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is only noted here and applied after conversion, so from_chars sees digits alone.
  // With separators "," the text "-1,5" builds "1.5" and returns -1.5.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string number;
  bool separator = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      number += c;
    } else if (!separator && separators.find(c) != std::string_view::npos) {
      number += '.';
      separator = true;
    } else {
      break;
    }
  }
  // A bare sign, a lone separator or an empty text has no digit and yields nothing.
  if (number.find_first_of("0123456789") == std::string::npos) return std::nullopt;
  // ",5" becomes "0.5" here.
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0;
  const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A result out of the double range, such as a few hundred digits, is reported as an error and
  // yields nothing.
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  // The used count includes the skipped blanks and the sign.
  if (used != nullptr) *used = i;
  return negative ? -value : value;
}

std::optional<double> Whole(std::string_view text, std::string_view separators) {
  size_t used = 0;
  const auto value = Leading(text, separators, &used);
  if (!value) return std::nullopt;
  while (used < text.size() && (text[used] == ' ' || text[used] == '\t')) ++used;
  // "  2.5  " passes, while "2.5 x" fails because 'x' is left unread.
  if (used != text.size()) return std::nullopt;
  return value;
}

std::string Shortest(float value, char separator) {
  // NaN and infinity are written as 0.
  if (!std::isfinite(value)) value = 0;
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return WithSeparator(std::string(text, result.ptr), separator);
}

// Formats with a fixed count of decimals; a negative count is treated as 0.
std::string Fixed(double value, int decimals, char separator) {
  if (!std::isfinite(value)) value = 0;
  if (decimals < 0) decimals = 0;
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  // If a very large decimals count does not fit the buffer, to_chars reports an error and the text
  // is "0".
  if (result.ec != std::errc()) return "0";
  return WithSeparator(std::string(text, result.ptr), separator);
}

}  // namespace DecimalText
}  // namespace viewer
