/*
 * Turns tree node numbers into keys and back. Format pads each number with Padded, and Parse
 * strips the "p", "_s" and "_i" parts in that order with TakeNumber, refusing anything left over.
 */
#include "PatViewKey.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace viewer {

namespace {

std::string Padded(int32_t value, int width) {
  char text[16];
  // "%0*d" pads to at least `width` digits and never cuts: 7 at width 4 gives "0007", and 12345
  // gives "12345". Sixteen characters hold any int32.
  std::snprintf(text, sizeof text, "%0*d", width, static_cast<int>(value));
  return text;
}

// Reads the digits after `prefix` up to the next "_" or the end.
bool TakeNumber(std::string_view& rest, std::string_view prefix, int32_t& value) {
  if (rest.substr(0, prefix.size()) != prefix) return false;
  rest.remove_prefix(prefix.size());
  const std::size_t end = std::min(rest.find('_'), rest.size());
  if (end == 0) return false;
  const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, value);
  // from_chars accepts a minus sign, so "p-1" reads as -1 and is refused here. Overflow and
  // non-digits before the "_" also fail.
  if (ec != std::errc{} || ptr != rest.data() + end || value < 0) return false;
  rest.remove_prefix(end);
  return true;
}

}  // namespace

std::string PatViewKey::Format(int32_t entry, int32_t series, int32_t image) {
  std::string key = "p" + Padded(entry, 4);
  if (series >= 0) key += "_s" + Padded(series, 3);
  if (series >= 0 && image >= 0) key += "_i" + Padded(image, 3);
  return key;
}

std::optional<PatViewKey> PatViewKey::Parse(std::string_view key) {
  PatViewKey parsed;
  if (!TakeNumber(key, "p", parsed.Entry)) return std::nullopt;
  if (!key.empty() && !TakeNumber(key, "_s", parsed.Series)) return std::nullopt;
  // "_i" may only follow "_s", so "p0007_i003" fails at this step, while "p0007_s012" gives series
  // 12 and image -1.
  if (!key.empty() && !TakeNumber(key, "_i", parsed.Image)) return std::nullopt;
  if (!key.empty()) return std::nullopt;
  return parsed;
}

}  // namespace viewer
