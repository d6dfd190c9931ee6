/*
 * Checks the rich-text tag reader and its value helpers against fixed tables of inputs. ReadTag is
 * given a text and the position of a '<'. It returns the tag's kind, its upper-cased inner text
 * and the index of its '>', or nothing when the text there is not a known tag. TagValue,
 * LeadingNumber, ColourNumber and AlignValue turn a tag's text into the numbers and settings it
 * carries. EndsSegment tells which kinds split a line into segments, and CharLength steps over
 * UTF-8 characters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RichText.h"

namespace pellora {
namespace {

struct TagCase {
  const char* name;
  const char* text;
  std::optional<TagKind> kind;  // nothing: an ordinary "<"
};

// Names are matched without regard to case. FORCE matches by its first five letters, as
// "<forceXYZ>" shows. Any other extra letter, a blank inside the brackets or a FONT without '='
// leaves the '<' as ordinary text.
const TagCase kTags[] = {
    {"BoldLowerCase", "<b>", TagKind::Bold},
    {"ItalicOff", "</I>", TagKind::ItalicOff},
    {"UnderlineOff", "</u>x", TagKind::UnderlineOff},
    {"FontName", "<font=Courier New>", TagKind::Font},
    {"FontOff", "</Font>", TagKind::FontOff},
    {"ColourHash", "<color=#00ff00>", TagKind::Color},
    {"ColourOff", "</COLOR>", TagKind::ColorOff},
    {"Size", "<SIZE=12>", TagKind::Size},
    {"Align", "<align=center>", TagKind::Align},
    {"AlignOff", "</ALIGN>", TagKind::AlignOff},
    {"LeftIndent", "<LINDENT=3>", TagKind::LeftIndent},
    {"RightIndentOff", "</RINDENT>", TagKind::RightIndentOff},
    {"Force", "<FORCE>", TagKind::Force},
    {"ForceWithLetters", "<forceXYZ>", TagKind::Force},
    {"UnknownLongTag", "<BOLD>", std::nullopt},
    {"BlankBeforeName", "< B>", std::nullopt},
    {"ShortUnknown", "<X>", std::nullopt},
    {"TwoLetters", "<AB>", std::nullopt},
    {"SlashUnknown", "</X>", std::nullopt},
    {"SlashLong", "</BOLD>", std::nullopt},
    {"Empty", "<>", std::nullopt},
    {"NoClose", "<B and more", std::nullopt},
    {"BlankAfterName", "<B >", std::nullopt},
    {"FontWithoutEquals", "<FONT>", std::nullopt},
};

class TagReading : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagReading, KindAndEnd) {
  const TagCase& c = GetParam();
  const std::string text = c.text;
  const auto tag = ReadTag(text, 0);
  ASSERT_EQ(tag.has_value(), c.kind.has_value());
  if (tag) {
    EXPECT_EQ(tag->kind, *c.kind);
    // close is the index of the first '>' in the text, for example 3 for "</u>x".
    EXPECT_EQ(tag->close, text.find('>'));
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, TagReading, ::testing::ValuesIn(kTags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagReading, NameAndValueAreUpperCased) {
  const auto tag = ReadTag("x<font=Arial Black>y", 1);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->text, "FONT=ARIAL BLACK");
  EXPECT_EQ(TagValue(tag->text), "ARIAL BLACK");
}

// ReadTag looks only at the given position: index 1 of "ab<B>" is 'b', and 5 lies past the end, so
// both give nothing.
TEST(TagReading, OnlyAtALessThanSign) {
  EXPECT_FALSE(ReadTag("ab<B>", 1));
  EXPECT_FALSE(ReadTag("ab", 5));
}

TEST(TagReading, SegmentEndsDifferWhenMeasuring) {
  EXPECT_TRUE(EndsSegment(TagKind::LeftIndentOff, false));
  EXPECT_FALSE(EndsSegment(TagKind::LeftIndentOff, true));
  EXPECT_TRUE(EndsSegment(TagKind::Force, true));
  EXPECT_TRUE(EndsSegment(TagKind::RightIndent, true));
  EXPECT_FALSE(EndsSegment(TagKind::Bold, false));
}

struct ValueCase {
  const char* name;
  const char* tag;
  const char* value;
};

// A '#' value with six hex digits becomes the decimal of the colour with its bytes reversed, red
// lowest: #0000FF gives 255 × 65536 = 16711680. Anything other than six hex digits gives "0".
const ValueCase kValues[] = {
    {"Plain", "SIZE=12", "12"},
    {"NoEquals", "FORCE", ""},
    {"FirstEqualsOnly", "FONT=A=B", "A=B"},
    {"HashRed", "COLOR=#FF0000", "255"},
    {"HashGreenLowerCase", "COLOR=#00ff00", "65280"},
    {"HashBlue", "COLOR=#0000FF", "16711680"},
    {"HashShort", "COLOR=#FF000", "0"},
    {"HashBadDigit", "COLOR=#GG0000", "0"},
    {"EmptyValue", "COLOR=", ""},
};

class TagValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TagValues, AfterTheEqualsSign) { EXPECT_EQ(TagValue(GetParam().tag), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Values, TagValues, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagValues, LeadingNumber) {
  EXPECT_DOUBLE_EQ(LeadingNumber("12"), 12);
  EXPECT_DOUBLE_EQ(LeadingNumber("12.5PT"), 12.5);
  EXPECT_DOUBLE_EQ(LeadingNumber(" 3"), 3);
  EXPECT_DOUBLE_EQ(LeadingNumber("-2"), -2);
  EXPECT_DOUBLE_EQ(LeadingNumber(".5"), 0.5);
  EXPECT_DOUBLE_EQ(LeadingNumber("X12"), 0);
  EXPECT_DOUBLE_EQ(LeadingNumber(""), 0);
  EXPECT_DOUBLE_EQ(LeadingNumber("-"), 0);
  EXPECT_DOUBLE_EQ(LeadingNumber(std::string(400, '9')), 0);  // beyond a double: no number
  EXPECT_DOUBLE_EQ(LeadingNumber(std::string(60, '9')), 0);   // beyond a single: no number
}

// ColourNumber trims blanks and accepts only a whole signed 32-bit number, kept as its unsigned
// bit pattern: -1 gives 0xFFFFFFFF, while 2147483648 is one past the range and gives nothing.
TEST(TagValues, ColourNumbers) {
  EXPECT_EQ(ColourNumber("65280"), 65280u);
  EXPECT_EQ(ColourNumber(" 255 "), 255u);
  EXPECT_EQ(ColourNumber("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(ColourNumber("RED"), std::nullopt);
  EXPECT_EQ(ColourNumber(""), std::nullopt);
  EXPECT_EQ(ColourNumber("12AB"), std::nullopt);
  EXPECT_EQ(ColourNumber("2147483648"), std::nullopt);
  EXPECT_EQ(ColourNumber("99999999999999999999"), std::nullopt);
}

TEST(TagValues, Alignments) {
  EXPECT_EQ(AlignValue("LEFT"), 0);
  EXPECT_EQ(AlignValue("centre"), 1);
  EXPECT_EQ(AlignValue("CENTER"), 1);
  EXPECT_EQ(AlignValue("RIGHT"), 2);
  EXPECT_EQ(AlignValue("JUSTIFY"), 3);
  EXPECT_EQ(AlignValue("MIDDLE"), std::nullopt);
}

// CharLength returns the byte count given by a UTF-8 lead byte; a lead byte whose sequence is cut
// off by the end of the text counts as one byte.
TEST(TagReading, CharLengthStepsOverWholeCharacters) {
  const std::string text = "a\xC5\x82\xE2\x82\xAC\xF0\x9F\x98\x80\xC5";  // a, l-stroke, euro, emoji, cut-off
  EXPECT_EQ(CharLength(text, 0), 1u);
  EXPECT_EQ(CharLength(text, 1), 2u);
  EXPECT_EQ(CharLength(text, 3), 3u);
  EXPECT_EQ(CharLength(text, 6), 4u);
  EXPECT_EQ(CharLength(text, 10), 1u);
}

}  // namespace
}  // namespace pellora
