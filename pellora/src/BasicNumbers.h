#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// The number at the start of a text, as the window's boxes read it: blanks
// skipped, an optional sign, digits with a period as decimal point and an
// optional exponent; a text that does not start with a number reads 0.
double LeadingNumber(std::string_view text);

// Rounded to a 16-bit integer with halves to even; nothing outside the range.
std::optional<std::int16_t> RoundToInt16(double value);

// A number as a single's text form: up to seven significant digits, no
// leading blank, a period as decimal point (1935, 1935.5, -15).
std::string SingleText(double value);

}  // namespace pellora
