#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace viewer {

// The numeric text rules of the overlay texts, shared by every table: header
// numbers are read with "." whatever the regional settings, written with the
// user's decimal separator, and whole results are rounded halves to even.
class OverlayNumbers {
 public:
  explicit OverlayNumbers(char decimalSeparator = '.') : separator_(decimalSeparator) {}

  // The leading number of the text (blanks before it skipped, "." as the
  // decimal point); 0 when the text does not start with one.
  static double Leading(const std::string& text);
  // Rounds halves to the even neighbour; none when the value is not finite
  // or does not fit 32 bits.
  static std::optional<int32_t> RoundHalfEven(double value);
  // The value with exactly `decimals` decimals ("0.0" is 1, "0.00" 2, "0" 0)
  // and the user's separator; never "-0.0".
  std::string Fixed(double value, int decimals) const;
  // The number preceded by one blank when not negative, by "-" otherwise.
  static std::string Signed(int64_t value);
  char Separator() const { return separator_; }

 private:
  char separator_;
};

}  // namespace viewer
