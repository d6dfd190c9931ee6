/*
 * Computes the manual window dialog's numbers from a snapshot of the image: the ranges of the
 * centre and width bars, conversions between bar positions and values, a logarithmic gamma scale,
 * and how the integer fields are read and shown. WindowImageFacts::Of copies the image object's
 * values once, so the range functions work on plain data. The centre bar runs at 2.5 value units
 * per position, and the gamma bar maps 0..100 onto 0.10..10.00. Fields are read through
 * DecimalText with either "." or "," as separator. All functions are static and hold no state.
 */
#include "WindowDialogRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "DCMclass.h"
#include "DecimalText.h"

namespace viewer {
namespace {

constexpr int kCentreFloor = -3000;
constexpr int32_t kWidthLimit = 32600;

// Rounds half to even under the default rounding mode and saturates to the int16 range instead of
// wrapping, so 100000 / 2.5 = 40000 gives 32767.
int16_t Round16(double value) {
  const double r = std::nearbyint(value);
  if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(r);
}

// A whole field that is a number (blanks around it allowed, "." or "," as
// the decimal separator), rounded half to even; nothing for anything else or
// outside 32 bits.
std::optional<int32_t> WholeNumber(const std::string& text) {
  if (text.size() > 40) return std::nullopt;
  const auto value = DecimalText::Whole(text, ".,");
  if (!value) return std::nullopt;
  const double r = std::nearbyint(*value);
  // The range check runs on the rounded double before the cast, because casting an out-of-range
  // double to int32 is undefined.
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(r);
}

}  // namespace

WindowImageFacts WindowImageFacts::Of(const DCMclass& image) {
  WindowImageFacts facts;
  facts.modality = image.GetModality();
  facts.maxValue = image.FindMax();
  facts.minValue = image.FindMin();
  facts.bitsStored = image.GetBitsStored();
  facts.rows = image.GetRows();
  facts.cols = image.GetCols();
  facts.autoCenter = image.GetAutoCenter();
  facts.autoWidth = image.GetAutoWidth();
  return facts;
}

WindowDialogRules::Range WindowDialogRules::CentreRange(const WindowImageFacts& image) {
  // Both ends are bar positions, the value divided by 2.5. For example, max 4095 and min -1024
  // give top 1638 and bottom -409.6, which rounds to -410; the bottom is then lowered to -3000.
  Range range{Round16(image.maxValue / 2.5), Round16(image.minValue / 2.5)};
  if (range.bottom > kCentreFloor) range.bottom = kCentreFloor;
  return range;
}

WindowDialogRules::Range WindowDialogRules::WidthRange(const WindowImageFacts& image) {
  // Bits stored beyond 30 would overflow; no image stores more than 16.
  const int bits = std::clamp<int>(image.bitsStored, 0, 30);
  // The top is 2 to the power bits. Above 32600 it is divided by 2.1 and then capped at 32767: 12
  // bits stays 4096, 15 bits gives 32768 / 2.1 ≈ 15604, and 16 bits gives 65536 / 2.1 ≈ 31208. The
  // bottom is always 1.
  int32_t top = int32_t{1} << bits;
  if (top > kWidthLimit) top = static_cast<int32_t>(std::nearbyint(top / 2.1));
  return {static_cast<int>(std::min<int32_t>(top, std::numeric_limits<int16_t>::max())), 1};
}

// This undoes CentreBarPosition up to rounding: centre 40 gives position 16, and position 16 gives
// back 40.
int WindowDialogRules::CentreFromBar(int position) { return static_cast<int>(std::nearbyint(position * 2.5)); }

int WindowDialogRules::CentreBarPosition(int32_t centre) { return Round16(centre / 2.5); }

int WindowDialogRules::WidthBarPosition(int32_t width, const Range& range) {
  // A width outside 1..range.top puts the bar at 100 rather than at the nearer end.
  return width >= 1 && width <= range.top ? static_cast<int>(width) : 100;
}

double WindowDialogRules::TwoDecimals(double value) { return std::nearbyint(value * 100.0) / 100.0; }

// Position 0 gives 0.10, position 50 gives 1.00 and position 100 gives 10.00.
double WindowDialogRules::GammaFromBar(int position) { return TwoDecimals(std::pow(10.0, position / 50.0 - 1.0)); }

int WindowDialogRules::GammaBarPosition(double gamma) {
  // Written as !(gamma > 0) so that NaN also lands here instead of reaching log10.
  if (!(gamma > 0)) return 50;
  // For example, gamma 2 gives 50 × (0.301 + 1) ≈ 65.05, which rounds to 65.
  return static_cast<int>(std::clamp(std::nearbyint(50.0 * (std::log10(gamma) + 1.0)), 0.0, 100.0));
}

std::string WindowDialogRules::GammaLabel(double gamma) {
  // A "0.00" pattern: the separator of the user's number format.
  return "Gamma: " + DecimalText::Fixed(gamma, 2, DecimalText::SystemSeparator());
}

std::string WindowDialogRules::FieldText(int32_t value) { return value == 0 ? std::string() : std::to_string(value); }

std::optional<int32_t> WindowDialogRules::FieldNumber(const std::string& text) {
  size_t used = 0;
  const auto value = DecimalText::Leading(text, ".,", &used);
  // Only the prefix that DecimalText consumed is passed to WholeNumber, which adds the
  // 40-character and 32-bit checks and the half-to-even rounding.
  if (value) return WholeNumber(text.substr(0, used));
  // Nothing numeric at the start reads as 0; digits too many for a number
  // are refused.
  size_t i = text.find_first_not_of(' ');
  // When no number was read, the text is checked for a digit after leading spaces, one sign and
  // one separator. If a digit is there, the number was refused, so nothing is returned; otherwise,
  // as for "" or "abc", the field reads 0.
  if (i != std::string::npos && (text[i] == '-' || text[i] == '+')) ++i;
  if (i != std::string::npos && i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
  const bool digits = i != std::string::npos && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
  return digits ? std::nullopt : std::optional<int32_t>(0);
}

}  // namespace viewer
