#pragma once

#include <string>

namespace platform {

// A control's font as the forms name it. Windows family names ("Arial",
// "Times New Roman", "MS Sans Serif") are matched to metric-compatible free
// families when drawn; Size is in points and read back as it was set.
struct Font {
  std::string Name = "MS Sans Serif";
  float Size = 8.0f;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int Charset = 238;  // Central European (code page 1250)
  // Angle of printed text in tenths of a degree, counter-clockwise; only
  // surfaces that CanRotateText turn it.
  int Escapement = 0;

  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace platform
