#pragma once

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

namespace viewer {

// Small readings of stored setting texts shared by the window's settings.
namespace SettingText {

// The text in lower-case ASCII letters; other bytes stay.
inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A decimal number with blanks around it and nothing else; false otherwise.
inline bool ParseNumber(const std::string& text, double& value) {
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  if (*begin == '\0') return false;
  char* end = nullptr;
  value = std::strtod(begin, &end);
  while (end != nullptr && *end == ' ') ++end;
  return end != nullptr && *end == '\0' && std::isfinite(value);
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
