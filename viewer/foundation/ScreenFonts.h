#pragma once

#include <string>
#include <vector>

namespace viewer {

// The font families that the screen can show.
class ScreenFonts {
 public:
  // The installed families, plus the Windows names that metric-compatible
  // families stand in for ("Times New Roman" when Liberation Serif is there),
  // since settings and templates name the Windows fonts.
  static std::vector<std::string> Families();
};

}  // namespace viewer
