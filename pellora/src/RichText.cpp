/*
 * Reads the markup of an item's rich text. It recognises a tag at a "<", tells which tags break a
 * printed segment, and parses tag values: numbers, colours and alignment words. It also steps
 * through UTF-8 text one character at a time. Tags are matched against two fixed tables after
 * ASCII upper-casing, and the value helpers work on that upper-cased text, so values arrive
 * upper-cased too. Nothing holds state between calls.
 */
#include "RichText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "modDeclare.h"

namespace pellora {

namespace {

// Only ASCII a to z change, so bytes of UTF-8 characters pass through unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

struct Named {
  std::string_view text;
  TagKind kind;
};

// Compared whole, in this order.
constexpr Named kShortTags[] = {
    {"B", TagKind::Bold},          {"U", TagKind::Underline},          {"I", TagKind::Italic},
    {"/B", TagKind::BoldOff},      {"/I", TagKind::ItalicOff},         {"/U", TagKind::UnderlineOff},
    {"/FONT", TagKind::FontOff},   {"/COLOR", TagKind::ColorOff},      {"/SIZE", TagKind::SizeOff},
    {"/ALIGN", TagKind::AlignOff}, {"/LINDENT", TagKind::LeftIndentOff}, {"/RINDENT", TagKind::RightIndentOff},
};

// Compared by their beginning, in this order.
constexpr Named kLongTags[] = {
    {"FONT=", TagKind::Font},       {"COLOR=", TagKind::Color},         {"SIZE=", TagKind::Size},
    {"ALIGN=", TagKind::Align},     {"LINDENT=", TagKind::LeftIndent},  {"RINDENT=", TagKind::RightIndent},
    {"FORCE", TagKind::Force},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<RichTag> ReadTag(std::string_view text, std::size_t open) {
  if (open >= text.size() || text[open] != '<') return std::nullopt;
  const std::size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  // The kind is set by whichever table entry matches below. The stored text is the whole inside of
  // the brackets, so "<font=Arial>" keeps "FONT=ARIAL".
  RichTag tag{TagKind::Force, Upper(text.substr(open + 1, close - open - 1)), close};
  // Text shorter than 3 characters, or starting with "/", can only be a short tag matched whole:
  // "B" is Bold, "/B" is BoldOff, and "BX" is no tag. Anything else must begin with a long tag's
  // prefix, so "FORCEX" is Force, while "FONT" without "=" and "BOLD" are no tags.
  if (tag.text.size() < 3 || tag.text.front() == '/') {
    for (const auto& s : kShortTags) {
      if (tag.text == s.text) {
        tag.kind = s.kind;
        return tag;
      }
    }
    return std::nullopt;
  }
  for (const auto& l : kLongTags) {
    if (StartsWith(tag.text, l.text)) {
      tag.kind = l.kind;
      return tag;
    }
  }
  return std::nullopt;
}

bool EndsSegment(TagKind kind, bool measuring) {
  switch (kind) {
    case TagKind::LeftIndent:
    case TagKind::RightIndent:
    case TagKind::Force:
      return true;
    case TagKind::LeftIndentOff:
    case TagKind::RightIndentOff:
      // Only the printing pass breaks at the closing indent tags. The measuring pass breaks at the
      // opening indents and FORCE alone.
      return !measuring;
    default:
      return false;
  }
}

std::string TagValue(std::string_view upperTag) {
  const std::size_t eq = upperTag.find('=');
  if (eq == std::string_view::npos) return {};
  std::string value(upperTag.substr(eq + 1));
  // A "#" value is replaced by the decimal text of modDeclare::ParseColour's result. Any other
  // value comes back as written, already upper-cased.
  if (!value.empty() && value.front() == '#') value = std::to_string(modDeclare::ParseColour(value));
  return value;
}

double LeadingNumber(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  const std::size_t start = i;
  // Leading blanks and one sign are skipped. Digits on either side of a single "." both count, so
  // ".5" gives 0.5, while "-", "." or "+." give 0.
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
  if (i < value.size() && value[i] == '.') {
    ++i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  // strtod reads the same digits; the copy keeps it from reading exponents
  // or hexadecimal forms the value does not have.
  const std::string number(value.substr(start, i - start));
  // Sizes and indents are singles: a number beyond one is no usable number.
  const double v = std::strtod(number.c_str(), nullptr);
  // A value beyond float range, such as a 40-digit number, reads as 0.
  return std::fabs(v) <= std::numeric_limits<float>::max() ? v : 0;
}

std::optional<std::uint32_t> ColourNumber(std::string_view value) {
  std::size_t b = 0, e = value.size();
  while (b < e && IsBlank(value[b])) ++b;
  while (e > b && IsBlank(value[e - 1])) --e;
  value = value.substr(b, e - b);
  std::size_t i = 0;
  const bool negative = !value.empty() && value[0] == '-';
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) ++i;
  // Empty or all-blank text, or a bare sign, is no number. Blanks inside the digits are refused by
  // the loop.
  if (i == value.size()) return std::nullopt;
  std::int64_t n = 0;
  for (; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return std::nullopt;
    n = n * 10 + (value[i] - '0');
    // Stopping as soon as n passes 2147483648 keeps long digit strings from overflowing n. That
    // bound still lets "-2147483648" through.
    if (n > 2147483648LL) return std::nullopt;
  }
  if (negative) n = -n;
  // A positive 2147483648 is refused. A negative number keeps its 32-bit two's-complement bits, so
  // "-1" gives 0xFFFFFFFF.
  if (n > 2147483647LL) return std::nullopt;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(n));
}

std::optional<int> AlignValue(std::string_view value) {
  // Words are compared upper-cased, so "center", "Centre" and "CENTER" all give 1.
  const std::string v = Upper(value);
  if (v == "LEFT") return 0;
  if (v == "RIGHT") return 2;
  if (v == "CENTRE" || v == "CENTER") return 1;
  if (v == "JUSTIFY") return 3;
  return std::nullopt;
}

std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte's high bits give the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
  // 11110xxx four. A continuation byte or any other lead counts as one.
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text, or followed by a byte that is not 10xxxxxx, counts
  // as one byte, so the caller always moves forward.
  if (i + n > text.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace pellora
