/*
 * Converts doubles for late-bound callers. RoundToInt16 rejects non-finite and out-of-range
 * values; for example, 32767.5 rounds to 32768 and fails. SingleText narrows to float before
 * printing.
 */
#include "BasicNumbers.h"

#include <cmath>
#include <cstdio>

namespace pellora {

std::optional<std::int16_t> RoundToInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // the default rounding mode takes halves to even
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::string SingleText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(static_cast<float>(value)));
  return text;
}

}  // namespace pellora
