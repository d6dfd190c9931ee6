#pragma once

#include <cstdint>
#include <string>

#include <pellora/Pellora.h>

namespace platform {
class Printer;
}

namespace pellora {

// The page metrics and the layout flag. Each print document owns one set;
// its text items point at the set of the document that holds them, so two
// documents never disturb each other's margins or page count.
struct PageMetrics {
  float PageWidth = 0;
  float PageHeight = 0;
  float AreaWidth = 0;
  float AreaHeight = 0;
  float MarginLeftTwips = 0;
  float MarginRightTwips = 0;
  float MarginTopTwips = 0;
  float MarginBottomTwips = 0;
  float HeaderHeight = 0;
  float FooterHeight = 0;
  float BodyHeight = 0;
  bool LayoutStale = false;
};

namespace modDeclare {

// A measure in the scale mode to twips and back. A percentage is of the
// current printer's printable width (IsWidth) or height, read afresh at each
// call; a mode outside qePrinterScale gives 0. Failures (no printer, a
// printable size of 0, a result beyond a single) throw ComError.
float ToTwips(std::int32_t scaleMode, float value, const bool& IsWidth);
float FromTwips(std::int32_t scaleMode, float value, const bool& IsWidth);

// Whether the mode is one of qePrinterScale (every other converts to 0).
bool IsUnit(std::int32_t scaleMode);

// "#RRGGBB" (hexadecimal digits in either case) as red + green*256 +
// blue*65536; any other text is 0.
std::int32_t ParseColour(const std::string& text);

// The current printer, whose page every measure refers to.
platform::Printer& Printer();
// Its printable width and height in twips.
float PrintableWidthTwips();
float PrintableHeightTwips();

}  // namespace modDeclare

inline constexpr const char* kSource = "Pellora";

}  // namespace pellora
