/*
 * Converts measures between scale modes and twips and reads colours from text. Inch, millimetre
 * and centimetre use fixed factors, while a percentage is taken of the current printer's printable
 * width or height. Every converted result passes through ToSingle, which raises an overflow error
 * instead of returning a value a float cannot hold.
 */
#include "modDeclare.h"

#include <cctype>
#include <cmath>
#include <limits>

#include <platform/Printer.h>
#include <platform/com/Object.h>

namespace pellora::modDeclare {

namespace {

using platform::com::errors::kDivisionByZero;
using platform::com::errors::kOverflow;

// Millimetres use 56.7 twips, not 1440/25.4: documents laid out with it
// must keep their places.
constexpr double kTwipsPerMillimetre = 56.7;
constexpr double kTwipsPerCentimetre = 567;
constexpr double kTwipsPerInch = 1440;

// Infinity and NaN are rejected here too, so a division result such as infinity reports an
// overflow.
float ToSingle(double value) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    platform::com::Raise(kOverflow, "Overflow");
  return static_cast<float>(value);
}

// The printer's extents are in its own scale mode, so any mode other than twips is scaled with
// that axis's dots per inch.
double PrintableTwips(bool isWidth) {
  platform::Printer& printer = Printer();
  double extent = isWidth ? printer.ScaleWidth() : printer.ScaleHeight();
  platform::ScaleMode mode = printer.ScaleMode();
  if (mode == platform::ScaleMode::Twips) return extent;
  return extent * platform::TwipsPerUnit(mode, isWidth ? printer.DpiX() : printer.DpiY());
}

}  // namespace

platform::Printer& Printer() { return platform::CurrentPrinter(); }

float PrintableWidthTwips() { return ToSingle(PrintableTwips(true)); }
float PrintableHeightTwips() { return ToSingle(PrintableTwips(false)); }

bool IsUnit(std::int32_t scaleMode) {
  switch (scaleMode) {
    case eTwip: case eInch: case eMillimetre: case eCentimetre: case ePercentage: return true;
    default: return false;
  }
}

float ToTwips(std::int32_t scaleMode, float value, const bool& IsWidth) {
  switch (scaleMode) {
    case eTwip: return value;
    case eInch: return ToSingle(value * kTwipsPerInch);
    case eMillimetre: return ToSingle(value * kTwipsPerMillimetre);
    case eCentimetre: return ToSingle(value * kTwipsPerCentimetre);
    // For a printable width of 11000 twips, 50 percent gives 11000 / 100 * 50 = 5500 twips.
    case ePercentage: return ToSingle(PrintableTwips(IsWidth) / 100.0 * value);
    default: return 0;
  }
}

float FromTwips(std::int32_t scaleMode, float value, const bool& IsWidth) {
  switch (scaleMode) {
    case eTwip: return value;
    case eInch: return ToSingle(value / kTwipsPerInch);
    case eMillimetre: return ToSingle(value / kTwipsPerMillimetre);
    case eCentimetre: return ToSingle(value / kTwipsPerCentimetre);
    case ePercentage: {
      double extent = PrintableTwips(IsWidth);
      // A printable size of 0 raises an error instead of dividing by zero.
      if (extent == 0) platform::com::Raise(kDivisionByZero, "Division by zero");
      return ToSingle(100.0 / extent * value);
    }
    default: return 0;
  }
}

std::int32_t ParseColour(const std::string& text) {
  // A short form such as "#FFF" gives 0, the same value as "#000000".
  if (text.size() != 7 || text[0] != '#') return 0;
  int digits[6];
  for (int i = 0; i < 6; ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    if (c >= '0' && c <= '9') digits[i] = c - '0';
    else if (c >= 'A' && c <= 'F') digits[i] = c - 'A' + 10;
    else return 0;
  }
  const int red = digits[0] * 16 + digits[1];
  const int green = digits[2] * 16 + digits[3];
  const int blue = digits[4] * 16 + digits[5];
  // For example, "#FF8000" gives 255 + 128*256 + 0 = 33023.
  return red + green * 256 + blue * 65536;
}

}  // namespace pellora::modDeclare
