/*
 * Table-driven tests of element encoding, the text and number helpers, the tag dictionary, pane
 * fitting and pixel extremes. Each table is an array of cases given to a parameterized suite, and
 * the case's name serves as both the printed value and the test name. The encoding tests start
 * from a fixed record and check either that a failing encode leaves it as it was, or the resulting
 * bytes, form and lengths. The dictionary tests write small tag files into the test folder, and
 * the fitting tests build a minimal file, parse it and then ask for a picture size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DCMclass.h"
#include "DicomBytes.h"
#include "Utils.h"
#include "DicomDictionary.h"
#include "ElementCodec.h"
#include "ParseCode.h"

namespace viewer {
namespace {

using test::DicomBytes;

// Turns a string into bytes, so a literal with escapes can serve as a byte value.
std::vector<uint8_t> V(const std::string& s) { return {s.begin(), s.end()}; }

// The input is value, vr and form; the remaining fields are what the record should hold
// afterwards. In the table, totalLength is length32 plus 8 for forms 0 and 1 (6 gives 14) and plus
// 12 for form 2 (8 gives 20).
struct EncodeCase {
  const char* name;
  ElementValue value;
  const char* vr;
  int form;
  bool fails;
  std::string bytes;  // expected value bytes
  int expectedForm;
  int32_t length32;
  int32_t totalLength;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// Odd-length values are padded to even: a UID with a NUL, text with a space and OB bytes with a
// NUL. The "lo " case passes a lower-case, space-padded VR and still encodes as text.
const EncodeCase kEncodeCases[] = {
    {"UidPaddedWithNul", std::string("1.2.3"), "UI", 1, false, std::string("1.2.3\0", 6), 1, 6, 14},
    {"TextPaddedWithSpace", std::string("ABC"), "lo ", 1, false, "ABC ", 1, 4, 12},
    {"BytesAsObGetLongForm", V("\x01\x02\x03"), "OB", 1, false, std::string("\x01\x02\x03\0", 4), 2, 4, 16},
    {"UnsignedShort", int64_t{512}, "US", 1, false, DicomBytes::U16(512), 1, 2, 10},
    {"UnsignedShortOutOfRange", int64_t{40000}, "US", 1, true, "", 0, 0, 0},
    {"UnsignedLong", int64_t{70000}, "UL", 1, false, DicomBytes::U32(70000), 1, 4, 12},
    // Texts of the 4-byte-length kinds keep a 12-byte header.
    {"UnlimitedTextLongForm", std::string("comment"), "UT", 1, false, "comment ", 2, 8, 20},
    {"ShortTextTooLong", std::string(70000, 'x'), "LO", 1, true, "", 0, 0, 0},
    {"NumberWhereBytesNeeded", int64_t{3}, "OB", 1, true, "", 0, 0, 0},
    {"NoValueClearsText", std::monostate{}, "CS", 1, false, "", 1, 0, 8},
    {"ImplicitDecimalText", std::string("2.5"), "DS", 0, false, "2.5 ", 0, 4, 12},
};

class EncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, Encodes) {
  const EncodeCase& c = GetParam();
  // The record starts as a two-byte US value {9, 9}, so a failing case can show that nothing was
  // overwritten.
  DCMElement record;
  record.grupa = 0x0028;
  record.element = 0x0010;
  record.VR = "US";
  record.form = 1;
  record.value = {9, 9};
  record.length32 = 2;
  DCMElement before = record;
  if (c.fails) {
    EXPECT_ANY_THROW(ElementCodec::EncodeElement(record, 0x0028, 0x0010, c.value, c.vr, c.form));
    EXPECT_EQ(record.value, before.value);  // a value that does not fit changes nothing
    EXPECT_EQ(record.VR, before.VR);
    return;
  }
  ElementCodec::EncodeElement(record, 0x0028, 0x0010, c.value, c.vr, c.form);
  EXPECT_EQ(std::string(record.value.begin(), record.value.end()), c.bytes);
  EXPECT_EQ(record.form, c.expectedForm);
  EXPECT_EQ(record.length32, c.length32);
  EXPECT_EQ(record.totalLength, c.totalLength);
}

INSTANTIATE_TEST_SUITE_P(Coding, EncodeTable, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
  const char* name;
  std::function<std::string()> act;
  std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Returns the text as CutAtNull leaves it, plus "|" and the count it returns, so one string checks
// both. The count is the offset of the first NUL (6 for " 1.2.5\0xx", where the text is also
// trimmed), or the whole length (22) when there is none.
std::string Cut(std::string s) {
  int32_t n = Utils::CutAtNull(s);
  return s + "|" + std::to_string(n);
}

// Parses with NumericValue and prints with three decimals, so a failed parse shows as "0.000".
std::string Number(const std::string& text) { return ElementCodec::FormatFixed(ElementCodec::NumericValue(text), 3); }

// The cases show that NumericValue reads only a leading number, skips blanks inside it, accepts an
// exponent and stops at a comma. FormatFixed rounds half away from zero, while RoundToInt32 rounds
// half to even: 2.5 gives 2 and 3.5 gives 4, joined as "24".
const TextCase kTextCases[] = {
    {"CutKeepsTextWithoutNul", [] { return Cut("1.2.840.10008.1.2.4.70"); }, "1.2.840.10008.1.2.4.70|22"},
    {"CutAtNulAndTrim", [] { return Cut(std::string(" 1.2.5\0xx", 9)); }, "1.2.5|6"},
    {"CutLeadingNulEmpties", [] { return Cut(std::string("\0abc", 4)); }, "|0"},
    {"NumberLeadingOnly", [] { return Number("12.5mm"); }, "12.500"},
    {"NumberBlanksIgnored", [] { return Number(" - 1 2 . 5 "); }, "-12.500"},
    {"NumberExponent", [] { return Number("1.5E2"); }, "150.000"},
    {"NumberNone", [] { return Number("abc"); }, "0.000"},
    {"NumberCommaEndsIt", [] { return Number("0,5"); }, "0.000"},
    {"FormatHalfAwayFromZero", [] { return ElementCodec::FormatFixed(-2.5, 0); }, "-3"},
    {"RoundHalfToEven", [] { return std::to_string(ElementCodec::RoundToInt32(2.5)) + std::to_string(ElementCodec::RoundToInt32(3.5)); }, "24"},
    {"ReplaceEveryOccurrence",
     [] {
       std::string s = "0,5\\0,25";
       ElementCodec::ReplaceText(s, ",", ".");
       return s;
     },
     "0.5\\0.25"},
};

class TextTable : public ::testing::TestWithParam<TextCase> {};

// The lambda runs only when the test runs, so each case's work happens inside its own test.
TEST_P(TextTable, Gives) { EXPECT_EQ(GetParam().act(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Coding, TextTable, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- dictionary -----------------------------------------------------------------

TEST(Dictionary, RecordsByColumns) {
  // Columns are a hex group, a hex element and the VR, and the rest of the line is the name. A
  // record that ends after the VR gets an empty name.
  auto e = DicomDictionary::ParseRecord("7FE0 0010 OW Pixel Data");
  EXPECT_EQ(static_cast<uint16_t>(e.group), 0x7FE0);
  EXPECT_EQ(static_cast<uint16_t>(e.element), 0x0010);
  EXPECT_EQ(e.VR, "OW");
  EXPECT_EQ(e.name, "Pixel Data");
  EXPECT_EQ(DicomDictionary::ParseRecord("0008 0020 DA ").name, "");
}

TEST(Dictionary, CommaSplitsRecordsAndLookupFoldsGroups) {
  auto file = DicomBytes::Folder() / "dict.txt";
  // Five lines hold six records because the comma joins two records on one line. The FFFE item
  // line has no VR.
  std::ofstream(file) << "FFFE E000    Item\n0008 0020 DA StudyDate,0008 0030 TM StudyTime\n"
                         "5000 0005 US CurveDimensions\n6000 3000 OW OverlayData\n7F00 0010 OW PixelData\n";
  DicomDictionary dictionary;
  ASSERT_TRUE(dictionary.Load(file));
  EXPECT_EQ(dictionary.Size(), 6u);
  std::string name;
  EXPECT_EQ(dictionary.LookupDictionary(name, 0x0008, 0x0030), "TM");
  EXPECT_EQ(name, "StudyTime");
  // The 60xx and 50xx groups fold onto their base entries, so 0x6002 finds 6000 and 0x5010 finds
  // 5000. 0x7FE0 is found through the 7F00 record.
  EXPECT_EQ(dictionary.LookupDictionary(name, 0x6002, 0x3000), "OW");
  EXPECT_EQ(dictionary.LookupDictionary(name, 0x5010, 0x0005), "US");
  EXPECT_EQ(dictionary.LookupDictionary(name, 0x7FE0, 0x0010), "OW");
  // The casts are needed because the lookup takes int16_t and 0xFFFE does not fit. The item record
  // without a VR gives two blanks.
  EXPECT_EQ(dictionary.LookupDictionary(name, static_cast<int16_t>(0xFFFE), static_cast<int16_t>(0xE000)), "  ");
  name = "kept";
  // An unknown tag gives an empty VR and leaves the name argument untouched.
  EXPECT_EQ(dictionary.LookupDictionary(name, 0x0009, 0x0010), "");
  EXPECT_EQ(name, "kept");
}

TEST(Dictionary, ShippedFileIsSortedForTheLookup) {
  DicomDictionary dictionary;
  // The list comes from the build folder given by KAVRIN_BIN_DIR. The lookup stops early on group
  // order, so the file must be sorted by group.
  ASSERT_TRUE(dictionary.Load(std::string(KAVRIN_BIN_DIR) + "/DICOMTags.txt"));
  const auto& entries = dictionary.Entries();
  ASSERT_GT(entries.size(), 4000u);
  for (size_t i = 1; i < entries.size(); ++i) {
    ASSERT_LE(entries[i - 1].group, entries[i].group) << "entry " << i;
  }
  // Every entry can be found again: none hides behind the early stop.
  for (const auto& e : entries) {
    std::string name;
    ASSERT_EQ(dictionary.LookupDictionary(name, e.group, e.element), e.VR) << e.name;
  }
}

// Image objects are made by the dozen per wheel step: the file is read once
// per process, and what one thread published the others see whole.
TEST(Dictionary, SharedOneIsReadOnceAndAMissingFileIsLookedForAgain) {
  const auto file = DicomBytes::Folder() / "shared-dict.txt";
  // The file is removed first, so the first Shared call sees it missing and returns null, and a
  // DCMclass built on that path reports no dictionary.
  std::filesystem::remove(file);
  EXPECT_EQ(DicomDictionary::Shared(file), nullptr);
  EXPECT_FALSE(DCMclass(file).DictionaryLoaded());

  std::ofstream(file) << "0008 0020 DA StudyDate\n";
  std::vector<std::shared_ptr<const DicomDictionary>> got(8);
  std::vector<std::thread> threads;
  // Eight threads ask at once, and every one must get the same object with its one record.
  for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&got, &file, i] { got[i] = DicomDictionary::Shared(file); });
  for (auto& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (const auto& d : got) EXPECT_EQ(d, got[0]);
  EXPECT_EQ(got[0]->Size(), 1u);
  EXPECT_TRUE(got[0]->Complete());

  // The file is rewritten with two records, but Shared still returns the copy it already read, so
  // the size stays 1.
  std::ofstream(file) << "0008 0020 DA StudyDate\n0008 0030 TM StudyTime\n";
  EXPECT_EQ(DicomDictionary::Shared(file)->Size(), 1u);
  EXPECT_TRUE(DCMclass(file).DictionaryLoaded());
}

// --- pixel extremes and pane fitting -------------------------------------------------

struct FitCase {
  // columns and rows go into the file, while panes, width and height are the inputs. width and
  // height are passed in and out, so the fitted fields are what they hold afterwards, and result
  // is the return value.
  const char* name;
  uint16_t columns;
  uint16_t rows;
  int32_t panes;
  int32_t width;
  int32_t height;
  int32_t result;
  int32_t fittedWidth;
  int32_t fittedHeight;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

const FitCase kFitCases[] = {
    {"SquareFourPanes", 512, 512, 4, 8000, 6000, 3000, 3000, 3000},
    {"TallSixteenPanes", 256, 512, 16, 8000, 8000, 1000, 4000, 8000},
    {"WideOnePane", 400, 200, 1, 8000, 8000, 8000, 8000, 4000},
    {"UnknownCountIsOnePane", 100, 100, 5, 3000, 2000, 2000, 2000, 2000},
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTable, PictureSize) {
  const FitCase& c = GetParam();
  // An implicit-VR file holding only rows (0028,0010) and columns (0028,0011).
  auto file = DicomBytes()
                  .Add(DicomBytes::Implicit(0x0028, 0x0010, DicomBytes::U16(c.rows)))
                  .Add(DicomBytes::Implicit(0x0028, 0x0011, DicomBytes::U16(c.columns)))
                  .Write(std::string(c.name) + ".dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, true), ParseCode::Ok);
  int32_t w = c.width;
  int32_t h = c.height;
  EXPECT_EQ(dcm.GetMPicSize(w, h, c.panes), c.result);
  EXPECT_EQ(w, c.fittedWidth);
  EXPECT_EQ(h, c.fittedHeight);
}

INSTANTIATE_TEST_SUITE_P(Panes, FitTable, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Extremes, ReadValuesUnsignedAndCapped) {
  DCMclass dcm;
  // The int16_t holds the bit pattern of 40000. FindMax reads it as unsigned and gives 40000,
  // while FindMin gives 32000 for the same data.
  std::vector<int16_t> bright(64 * 64, static_cast<int16_t>(40000));
  dcm.SetDCMArray(bright, 1);
  EXPECT_EQ(dcm.FindMax(), 40000);
  EXPECT_EQ(dcm.FindMin(), 32000);
  std::vector<int16_t> ramp = {5, 7, 9, 3, 12000};
  EXPECT_EQ(DCMclass::FindMax1(ramp), 12000);
  EXPECT_EQ(DCMclass::FindMin1({5, 7, 9, 2}), 2);
  // An object with no pixel data gives 0 as its maximum.
  DCMclass empty;
  EXPECT_EQ(empty.FindMax(), 0);
}

}  // namespace
}  // namespace viewer
