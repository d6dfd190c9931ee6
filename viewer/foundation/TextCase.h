#pragma once

#include <string>
#include <string_view>

namespace viewer {

// Letter case of UTF-8 texts as the settings need it.
class TextCase {
 public:
  // Lower-cases A-Z only: keys and markers are ASCII, and every other byte
  // (a UTF-8 sequence included) stays as it was.
  static std::string LowerAscii(std::string_view text);
  // Upper case of ASCII and the Latin letters U+00E0..U+017F (Polish among
  // them), as the suite's programs store names in capitals.
  static std::string Upper(std::string_view text);
  static bool EqualNoCase(std::string_view a, std::string_view b);
};

}  // namespace viewer
