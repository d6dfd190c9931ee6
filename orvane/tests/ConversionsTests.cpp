/*
 * Checks the text helpers: in-place replacement of Polish letters in single-byte and UTF-8 text,
 * hex text to bytes and back, and copies between narrow and 16-bit wide strings. Case tables feed
 * value-parameterised tests, and each PrintTo makes gtest label a case by its name instead of
 * dumping its bytes.
 */
#include <orvane/Conversions.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

struct Pl2EngCase {
  const char* name;
  std::string text;
  std::string plain;
};

void PrintTo(const Pl2EngCase& c, std::ostream* os) { *os << c.name; }

const Pl2EngCase kPl2EngCases[] = {
    {"Cp1250", "\xA3\xF3\x64\x9F", "Lodz"},
    {"Cp1250AllLetters", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\xBF\x9F\xA5\xC6\xCA\xA3\xD1\xD3\x8C\xAF\x8F", "acelnoszzACELNOSZZ"},
    {"Utf8", "Łódź", "Lodz"},
    {"Utf8AllLetters", "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ", "acelnoszzACELNOSZZ"},
    {"Utf8OtherLettersStay", "Müller 12", "Müller 12"},
    {"AsciiStays", "Kowalski 1-2", "Kowalski 1-2"},
    {"Empty", "", ""},
};

class Pl2EngTest : public ::testing::TestWithParam<Pl2EngCase> {};

TEST_P(Pl2EngTest, ReplacesPolishLetters) {
  const Pl2EngCase& c = GetParam();
  // Pl2Eng rewrites a mutable, NUL-terminated buffer in place, so the literal is copied and
  // terminated first. UTF-8 text shrinks: "Łódź" takes 7 bytes and "Lodz" 4, so the result is read
  // up to the first NUL rather than by buffer size.
  std::vector<char> buffer(c.text.begin(), c.text.end());
  buffer.push_back('\0');
  Pl2Eng(buffer.data());
  EXPECT_EQ(std::string(buffer.data()), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Texts, Pl2EngTest, ::testing::ValuesIn(kPl2EngCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pl2EngTest, NullDoesNothing) { Pl2Eng(nullptr); }

struct HexCase {
  const char* name;
  const char* text;
  int count;
  bool valid;          // Hex2Binary
  bool isHex;          // IsHex
  std::vector<unsigned char> bytes;  // what Hex2Binary writes before it stops
};

void PrintTo(const HexCase& c, std::ostream* os) { *os << c.name; }

// IsHex accepts lower-case digits that Hex2Binary rejects. ShortText and OddText ask for two bytes
// but hold only one full pair, so one byte is written and false returned.
const HexCase kHexCases[] = {
    {"UpperCase", "0AFF", 2, true, true, {0x0A, 0xFF}},
    {"LowerCaseRefused", "0aff", 2, false, true, {}},
    {"StopsAtBadPair", "0AGG", 2, false, false, {0x0A}},
    {"ShortText", "0A", 2, false, true, {0x0A}},
    {"OddText", "0A1", 2, false, true, {0x0A}},
    {"Empty", "", 0, true, true, {}},
};

class HexTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTest, ReadsPairsOfDigits) {
  const HexCase& c = GetParam();
  std::vector<unsigned char> out(4, 0xEE);
  EXPECT_EQ(Hex2Binary(c.text, out.data(), c.count), c.valid);
  EXPECT_EQ(IsHex(c.text), c.isHex);
  for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(out[i], c.bytes[i]) << i;
  // Only accepted texts go back through Binary2Hex, which must write upper-case digits and a
  // terminator; with count 0 it must write "".
  if (c.valid) {
    char back[16];
    Binary2Hex(out.data(), c.count, back);
    EXPECT_STREQ(back, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, HexTest, ::testing::ValuesIn(kHexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HexTest, EveryByteRoundTrips) {
  for (int value = 0; value < 256; ++value) {
    char text[3];
    Char2Hex(static_cast<unsigned char>(value), text);
    unsigned char back = 0;
    ASSERT_TRUE(Hex2Char(text, back)) << text;
    EXPECT_EQ(back, value);
  }
}

struct WideCase {
  const char* name;
  int size;
  const char* narrow;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

const WideCase kWideCases[] = {
    {"SizeFourKeepsThree", 4, "abc"},
    {"SizeOneOnlyZero", 1, ""},
    {"LargerThanText", 10, "abcde"},
};

class WideTest : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideTest, SizedCopiesStopInTime) {
  const WideCase& c = GetParam();
  char narrow[16];
  // Prefilling with '#' shows the copy keeps size - 1 characters plus a NUL and never writes cell
  // size. With size 10 all of "abcde" fits and cell 10 stays '#'.
  std::fill(std::begin(narrow), std::end(narrow), '#');
  wtocn(narrow, u"abcde", c.size);
  EXPECT_STREQ(narrow, c.narrow);
  EXPECT_EQ(narrow[c.size], '#');
  char16_t wide[16];
  std::fill(std::begin(wide), std::end(wide), u'#');
  ctown(wide, "abcde", c.size);
  EXPECT_EQ(std::u16string(wide), std::u16string(c.narrow, c.narrow + std::char_traits<char>::length(c.narrow)));
  EXPECT_EQ(wide[c.size], u'#');
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideTest, ::testing::ValuesIn(kWideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ctow widens bytes as unsigned, so 0xB3 becomes 0x00B3 rather than a sign-extended value. wtoc
// keeps only the low byte, so U+0142 becomes 0x42.
TEST(WideTest, BytesWidenUnsignedAndNarrowToLowByte) {
  char16_t wide[4];
  ctow(wide, "A\xB3");
  EXPECT_EQ(wide[0], u'A');
  EXPECT_EQ(wide[1], char16_t{0x00B3});
  EXPECT_EQ(wide[2], u'\0');
  char narrow[4];
  wtoc(narrow, u"A\u0142");
  EXPECT_EQ(narrow[0], 'A');
  EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0x42);
  EXPECT_EQ(narrow[2], '\0');
}

}  // namespace
}  // namespace orvane
