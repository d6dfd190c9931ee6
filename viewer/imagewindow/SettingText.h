#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <string>
#include <system_error>

namespace viewer {

// Small readings of stored setting texts shared by the window's settings.
namespace SettingText {

// The text in lower-case ASCII letters; other bytes stay.
inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The decimal number at `begin`: a sign, digits with "." as the decimal
// point whatever the locale, an exponent. Returns the end of the number, or
// `begin` (value untouched) when none starts there.
inline const char* ReadNumber(const char* begin, const char* end, double& value) {
  const char* p = begin;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  // Only digits or a point start a number: no "inf", "nan" or second sign.
  if (p == end || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return begin;
  double read = 0;
  const auto [stop, error] = std::from_chars(p, end, read, std::chars_format::general);
  if (error != std::errc()) return begin;
  value = negative ? -read : read;
  return stop;
}

// A decimal number with blanks around it and nothing else; false otherwise.
inline bool ParseNumber(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && *begin == ' ') ++begin;
  double read = 0;
  const char* stop = ReadNumber(begin, end, read);
  if (stop == begin) return false;
  while (stop != end && *stop == ' ') ++stop;
  if (stop != end || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// Runs one statement of a procedure that skips what fails and goes on.
template <class F>
void SkipOnFailure(F&& statement) {
  try {
    statement();
  } catch (const std::exception&) {
  }
}

}  // namespace SettingText
}  // namespace viewer
