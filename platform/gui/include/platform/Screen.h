#pragma once

#include <string>
#include <vector>

#include <platform/MousePointer.h>

namespace platform {

struct PixelPoint {
  int X = 0;
  int Y = 0;
};

// The display: its size in twips, twips per pixel (15 at 96 dots per inch),
// the installed font families, the cursor and a pointer for the whole program
// (Hourglass while busy; Default gives each window its own pointer back).
class Screen {
 public:
  static int TwipsPerPixelX();
  static int TwipsPerPixelY();
  static double Width();
  static double Height();
  static std::vector<std::string> Fonts();
  static PixelPoint CursorPosition();
  static MousePointer Pointer();
  static void SetMousePointer(MousePointer pointer);
};

}  // namespace platform
