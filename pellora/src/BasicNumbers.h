#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pellora {

// Rounded to a 16-bit integer with halves to even; nothing outside the range.
std::optional<std::int16_t> RoundToInt16(double value);

// A number as a single's text form: up to seven significant digits, no
// leading blank, a period as decimal point (1935, 1935.5, -15).
std::string SingleText(double value);

}  // namespace pellora
