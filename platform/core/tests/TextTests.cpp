/*
 * Tests the text helpers against fixed expectations and, for three single-byte code pages, against
 * glibc's iconv: every byte must convert to valid UTF-8, convert back to itself and match iconv's
 * result. Table-driven suites cover named conversions, UTF-8 validity, and the choice between
 * UTF-8 and code page 1250 for legacy text read from memory and from a file. They also cover
 * case-insensitive comparison, and counting and cutting by character rather than by byte. Each
 * table entry's name becomes its test name and its printed form.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

using platform::Charset;

namespace {

// glibc's converter, as an independent reference; nothing when it has no
// character for the byte.
std::optional<std::string> IconvToUtf8(const std::string& bytes, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // iconv takes non-const pointers and advances them, so it works on a copy. Four output bytes per
  // input byte, plus slack, hold the longest UTF-8 form.
  std::string in = bytes;
  std::string out(in.size() * 4 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // A byte iconv cannot convert makes it fail, and the reference is then absent. On success, the
  // tail of out that iconv did not fill is cut off below.
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

struct CharsetCase {
  const char* name;
  Charset charset;
  // The name given to iconv_open for the same code page.
  const char* iconvName;
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }
const CharsetCase kCharsets[] = {
    {"Cp1250", Charset::Cp1250, "CP1250"},
    {"Iso8859_2", Charset::Iso8859_2, "ISO-8859-2"},
    {"Iso8859_1", Charset::Iso8859_1, "ISO-8859-1"},
};

class CharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTest, EveryByteMatchesTheReferenceAndRoundTrips) {
  const auto& c = GetParam();
  int compared = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = platform::ToUtf8(byte, c.charset);
    ASSERT_TRUE(platform::IsValidUtf8(utf8)) << "byte " << b;
    // The round trip must give back the single byte for all 256 values, including bytes that have
    // no reference.
    EXPECT_EQ(platform::FromUtf8(utf8, c.charset), byte) << "byte " << b;
    if (const auto reference = IconvToUtf8(byte, c.iconvName)) {
      EXPECT_EQ(utf8, *reference) << "byte " << b;
      ++compared;
    }
  }
  // Only the five unassigned bytes of code page 1250 lack a reference.
  EXPECT_GE(compared, 251);
}

INSTANTIATE_TEST_SUITE_P(Text, CharsetTest, testing::ValuesIn(kCharsets),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConversionCase {
  const char* name;
  Charset charset;
  const char* bytes;
  const char* utf8;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
// "Zażółć gęślą jaźń" and a few signs where the code pages part ways.
const ConversionCase kConversions[] = {
    {"PolishCp1250", Charset::Cp1250,
     "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1", "Zażółć gęślą jaźń"},
    {"PolishLatin2", Charset::Iso8859_2,
     "Za\xBF\xF3\xB3\xE6 g\xEA\xB6\x6C\xB1 ja\xBC\xF1", "Zażółć gęślą jaźń"},
    {"CapitalsCp1250", Charset::Cp1250, "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", "ĄĆĘŁŃÓŚŹŻ"},
    {"CapitalsLatin2", Charset::Iso8859_2, "\xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF", "ĄĆĘŁŃÓŚŹŻ"},
    {"EuroAndQuotesCp1250", Charset::Cp1250, "\x80 \x84x\x94", "€ „x”"},
    {"Latin1", Charset::Iso8859_1, "M\xFCller \xC5se", "Müller Åse"},
};

class ConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, BothWays) {
  const auto& c = GetParam();
  EXPECT_EQ(platform::ToUtf8(c.bytes, c.charset), c.utf8);
  EXPECT_EQ(platform::FromUtf8(c.utf8, c.charset), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Text, ConversionTest, testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, CharactersTheCodePageLacksBecomeTheReplacement) {
  // With the default replacement, each unmappable character becomes one question mark, however
  // many UTF-8 bytes it takes. The third argument chooses another sign.
  EXPECT_EQ(platform::FromUtf8("ł€", Charset::Iso8859_1), "??");
  EXPECT_EQ(platform::FromUtf8("a€b", Charset::Iso8859_2, '_'), "a_b");
  EXPECT_EQ(platform::FromUtf8("日本", Charset::Cp1250), "??");
  // A stray byte that is not UTF-8 is replaced, not passed through.
  EXPECT_EQ(platform::FromUtf8("a\xB3z", Charset::Cp1250), "a?z");
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
// C0 AF is an overlong form, ED A0 80 is a UTF-16 surrogate and F4 90 80 80 lies above U+10FFFF,
// all forbidden in UTF-8. The NUL case is built with an explicit length, since a C string would
// stop at the NUL.
const Utf8Case kUtf8[] = {
    {"Ascii", "plain text", true},
    {"Polish", "żółć", true},
    {"FourBytes", "\xF0\x9F\x98\x80", true},
    {"Cp1250Letter", "\xB3\xF3\x64\xBC", false},
    {"TruncatedAtEnd", "ab\xC5", false},
    {"OverlongSlash", "\xC0\xAF", false},
    {"Surrogate", "\xED\xA0\x80", false},
    {"AboveUnicode", "\xF4\x90\x80\x80", false},
    {"LoneContinuation", "a\x80", false},
    {"EmbeddedNul", std::string("a\0b", 3), true},
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, Validity) { EXPECT_EQ(platform::IsValidUtf8(GetParam().bytes), GetParam().valid); }

INSTANTIATE_TEST_SUITE_P(Text, Utf8Test, testing::ValuesIn(kUtf8),
                         [](const auto& info) { return std::string(info.param.name); });

struct LegacyCase {
  const char* name;
  const char* bytes;
  const char* text;
};

void PrintTo(const LegacyCase& c, std::ostream* os) { *os << c.name; }
// The code page 1250 bytes are split into two literals because the hex escape would otherwise
// swallow the following letter d.
const LegacyCase kLegacy[] = {
    {"Utf8", "Błąd: ", "Błąd: "},
    {"Utf8WithByteOrderMark", "\xEF\xBB\xBFPlik", "Plik"},
    {"Cp1250", "B\xB3\xB9" "d: ", "Błąd: "},
    // One byte that is not UTF-8 makes the whole file code page 1250.
    {"MixedIsCp1250", "\xC5\x82 \xB3", "Ĺ‚ ł"},
    {"Ascii", "[Display]\r\nx=1\r\n", "[Display]\r\nx=1\r\n"},
};

class LegacyTextTest : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyTextTest, DecodesUtf8WhenValidElseCp1250) {
  EXPECT_EQ(platform::DecodeLegacyText(GetParam().bytes), GetParam().text);
}

TEST_P(LegacyTextTest, FromFile) {
  // Cases run as parallel processes, beside other test runs: each has its own file.
  const auto path = std::filesystem::path(testing::TempDir()) /
                    ("legacy-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()) + ".lang");
  // Written in binary mode so the bytes, CR LF included, reach the file unchanged. EXPECT_EQ does
  // not end the test, so the file is removed even on a mismatch.
  std::ofstream(path, std::ios::binary) << GetParam().bytes;
  EXPECT_EQ(platform::ReadLegacyTextFile(path), GetParam().text);
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Text, LegacyTextTest, testing::ValuesIn(kLegacy),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, ReadingAMissingFileIsAFileNotFoundFailure) {
  try {
    platform::ReadLegacyTextFile("/nonexistent/folder/x.lang");
    // Reached only when the read did not throw.
    FAIL() << "no failure";
  } catch (const platform::RuntimeFailure& e) {
    EXPECT_EQ(e.Number(), platform::failure::kFileNotFound);
  }
}

struct FoldCase {
  const char* name;
  const char* a;
  const char* b;
  bool equal;
};

void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }
// The expectations ask for one-to-one letter folding only. ß never matches two letters, dotless ı
// stays apart from i, and dotted İ stays apart from ı. Signs such as × have no case, and bytes
// that are not UTF-8 fold only where they are ASCII.
const FoldCase kFolds[] = {
    {"Ascii", "Orvane.inf", "ORVANE.INF", true},
    {"Polish", "ŻÓŁĆ Ąę", "żółć ąĘ", true},
    {"LatinOne", "ÄÖÜÉ", "äöüé", true},
    {"LatinExtendedOddPairs", "ĹĽŃŇŹŽ", "ĺľńňźž", true},
    {"YWithDiaeresis", "Ÿ", "ÿ", true},
    {"SharpSIsNotSs", "ß", "ss", false},
    {"MultiplicationSignIsNoLetter", "×", "÷", false},
    {"DotlessIStaysApart", "ı", "i", false},
    {"DottedCapitalIStaysApart", "İ", "ı", false},
    {"DifferentLetters", "IM1", "IM2", false},
    {"Cp1250BytesFoldAsciiOnly", "A\xB3", "a\xB3", true},
};

class FoldCaseTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldCaseTest, ComparesWithoutRegardToCase) {
  EXPECT_EQ(platform::EqualsIgnoringCase(GetParam().a, GetParam().b), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(Text, FoldCaseTest, testing::ValuesIn(kFolds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, CharacterCountsAndCutsNeverSplitALetter) {
  // Counts characters, not bytes: żółw is seven bytes but four letters. A count past the end gives
  // the whole string, and zero gives an empty one.
  EXPECT_EQ(platform::CountCharacters("żółw"), 4u);
  EXPECT_EQ(platform::LeftCharacters("żółw", 2), "żó");
  EXPECT_EQ(platform::LeftCharacters("żółw", 4), "żółw");
  EXPECT_EQ(platform::LeftCharacters("żółw", 9), "żółw");
  EXPECT_EQ(platform::LeftCharacters("żółw", 0), "");
}

}  // namespace
