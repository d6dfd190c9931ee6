#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

// Decimal numbers between the program and its users or files. The C library's
// conversions follow the process locale (a Polish desktop makes "," the
// decimal separator of strtod and printf); these take the separator as an
// argument instead, so only the caller decides which one counts.
namespace DecimalText {

// The decimal separator of the user's number format (the program's LC_NUMERIC).
char SystemSeparator();

// The number a text begins with: blanks skipped, an optional sign, digits and
// at most one decimal separator from `separators`. Nothing when the text
// begins with no digit; `used` (when given) receives the characters read.
std::optional<double> Leading(std::string_view text, std::string_view separators, size_t* used = nullptr);

// The whole text as such a number, blanks around it allowed; nothing for
// anything else.
std::optional<double> Whole(std::string_view text, std::string_view separators);

// The shortest text that reads back as the same single-precision value
// (no exponent for ordinary values), with `separator` as the decimal separator.
std::string Shortest(float value, char separator);

// The value with a fixed number of decimals, rounded as printf's "%.*f"
// rounds, with `separator` as the decimal separator.
std::string Fixed(double value, int decimals, char separator);

}  // namespace DecimalText
}  // namespace viewer
