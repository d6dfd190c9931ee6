#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellora {

// The tags of an item's rich text. Every tag sets a state until another tag
// sets it again; a closing tag goes back to a fixed value, never to what was
// in force before (there is no stack).
enum class TagKind {
  Bold, Italic, Underline,
  BoldOff, ItalicOff, UnderlineOff,
  FontOff, ColorOff, SizeOff, AlignOff, LeftIndentOff, RightIndentOff,
  Font, Color, Size, Align, LeftIndent, RightIndent, Force,
};

struct RichTag {
  TagKind kind;
  std::string text;   // between the brackets, upper-cased
  std::size_t close;  // index of the ">"
};

// The tag whose "<" stands at index `open` of `text`, or nothing when no ">"
// follows it or the text between them names no tag of the set: then the "<"
// is an ordinary character, printed and measured as written. Names and
// values are read without regard to case; nothing is trimmed.
std::optional<RichTag> ReadTag(std::string_view text, std::size_t open);

// Whether the tag closes the part of the line printed so far (indents and
// "FORCE"); `measuring` is the reading of the measuring pass, where the two
// closing indent tags change the width at once without a break.
bool EndsSegment(TagKind kind, bool measuring);

// The text after the first "=" of an upper-cased tag, empty when there is
// none; a value beginning with "#" becomes the decimal text of its colour
// ("#FF0000" gives "255", a malformed one "0").
std::string TagValue(std::string_view upperTag);

// The number at the start of a value ("12.5PT" gives 12.5, "X" gives 0),
// with "." as the decimal point.
double LeadingNumber(std::string_view value);

// A colour value as a whole decimal number (blanks around it allowed);
// nothing when it is not one or does not fit 32 bits.
std::optional<std::uint32_t> ColourNumber(std::string_view value);

// 0 left, 1 centre, 2 right, 3 justify; nothing for any other word.
std::optional<int> AlignValue(std::string_view value);

// The number of bytes of the UTF-8 character that starts at `i` (1 for a
// byte that starts no valid sequence), so text is measured one character at
// a time.
std::size_t CharLength(std::string_view text, std::size_t i);

}  // namespace pellora
