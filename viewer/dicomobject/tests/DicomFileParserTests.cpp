/*
 * Checks DicomFileParser::Parse against hand-built byte strings. Each ParseCase gives the bytes,
 * the stop-on-failure and load-pixels switches, and the expected return code, record count and
 * chosen records, found by their 1-based position in the table Parse fills. Two DCMclass tests
 * read from disc: a failed second read keeps the earlier data, and pixels that were not loaded
 * read back as zeros. The last table writes each byte string to a file and requires FileSource to
 * yield, field for field, what MemorySource yields from the same bytes, in both failure modes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DCMclass.h"
#include "DicomBytes.h"
#include "DicomFileParser.h"
#include "ParseCode.h"

namespace viewer {
namespace {

using test::DicomBytes;
using B = DicomBytes;

// What one record must hold; negative fields are not checked.
struct RecordCheck {
  // 1-based index into the parsed table.
  int32_t pos;
  uint16_t group;
  uint16_t element;
  const char* vr;
  // In the table, 0 marks records without a VR, 1 short-header VRs and 2 long-header VRs such as
  // OB, OW, OF, SQ, UC, UR and UT.
  int form;
  // In the table, -1 stands for an undefined length, 0xFFFFFFFF read as signed.
  int32_t length32;
  // 0 is the main data set. A sequence is at 1, its items and their elements are at 2, and each
  // nested sequence adds two more levels.
  int depth;
  int32_t valueSize;  // -1: not checked
};

struct ParseCase {
  const char* name;
  std::function<std::string()> bytes;
  bool exitOnFailure;
  bool loadPixels;
  int16_t code;
  // -1 skips the count check.
  int32_t count;
  std::vector<RecordCheck> records;
};

const std::string kDate = "20240131";
const std::string kTsImplicit = "1.2.840.10008.1.2";
const std::string kTsExplicit = "1.2.840.10008.1.2.1";

std::string Text(size_t n, char c = 'A') { return std::string(n, c); }

// The content of a VOI LUT item: a descriptor of 4 entries and their data.
std::string LutDescriptor() { return B::U16(4) + B::U16(0) + B::U16(8); }
std::string LutData() { return B::U16(0) + B::U16(80) + B::U16(160) + B::U16(255); }
std::string LutExplicit() {
  return B::Explicit(0x0028, 0x3002, "US", LutDescriptor()) + B::Explicit(0x0028, 0x3006, "OW", LutData());
}
std::string LutImplicit() { return B::Implicit(0x0028, 0x3002, LutDescriptor()) + B::Implicit(0x0028, 0x3006, LutData()); }

// Files built with Meta count its three elements first, so Part10WithImplicitBody's 4 is those
// three plus 0008,0020. The same truncated bytes give Ok when going on and ValuePastEnd when
// stopping.
const ParseCase kParseCases[] = {
    {"BareImplicitDataSet",
     [] { return B::Implicit(0x0008, 0x0020, kDate) + B::Implicit(0x0010, 0x0010, "DOE^JOHN"); },
     false, true, ParseCode::Ok, 2,
     {{1, 0x0008, 0x0020, "  ", 0, 8, 0, 8}, {2, 0x0010, 0x0010, "  ", 0, 8, 0, 8}}},
    {"Part10WithImplicitBody",
     [] { return B().Meta(kTsImplicit).Add(B::Implicit(0x0008, 0x0020, kDate)).Bytes(); },
     false, true, ParseCode::Ok, 4,
     {{1, 0x0002, 0x0000, "UL", 1, 4, 0, 4}, {3, 0x0002, 0x0010, "UI", 1, 18, 0, 18},
      {4, 0x0008, 0x0020, "  ", 0, 8, 0, 8}}},
    {"ExplicitBodyAfterUtUcUrOf",
     [] {
       // Three meta records plus five body elements make 8; the 70000-byte UT could not fit a
       // 16-bit length.
       return B().Meta(kTsExplicit)
           .Add(B::Explicit(0x0008, 0x0119, "UC", "LONG CODE "))
           .Add(B::Explicit(0x0008, 0x0120, "UR", "http://x/"))
           .Add(B::Explicit(0x0018, 0x9219, "OF", Text(8, '\0')))
           .Add(B::Explicit(0x0020, 0x4000, "UT", Text(70000, 'c')))
           .Add(B::Explicit(0x0028, 0x0010, "US", B::U16(512)))
           .Bytes();
     },
     true, true, ParseCode::Ok, 8,
     {{4, 0x0008, 0x0119, "UC", 2, 10, 0, 10}, {5, 0x0008, 0x0120, "UR", 2, 9, 0, 9},
      {6, 0x0018, 0x9219, "OF", 2, 8, 0, 8}, {7, 0x0020, 0x4000, "UT", 2, 70000, 0, 70000},
      {8, 0x0028, 0x0010, "US", 1, 2, 0, 2}}},
    {"DeclaredImplicitLengthSpellingAVrStaysImplicit",
     [] {
       // The declared implicit syntax keeps the element implicit, although its length bytes look
       // like a VR.
       return B().Meta(kTsImplicit)
           .Add(B::Implicit(0x0009, 0x1010, Text(0x4541)))  // length bytes 41 45 00 00: "AE"
           .Add(B::Implicit(0x0010, 0x0010, "DOE^JOHN"))
           .Bytes();
     },
     true, true, ParseCode::Ok, 5,
     {{4, 0x0009, 0x1010, "  ", 0, 0x4541, 0, 0x4541}, {5, 0x0010, 0x0010, "  ", 0, 8, 0, 8}}},
    {"UndeclaredLengthSpellingAVrReadsExplicit",
     [] { return B::Implicit(0x0008, 0x0020, kDate) + B::ImplicitLength(0x0009, 0x1010, 0x00004541); },
     false, true, ParseCode::Ok, 2, {{2, 0x0009, 0x1010, "AE", 1, 0, 0, 0}}},
    {"ShortFileReadFromStart",
     [] { return B::Implicit(0x0008, 0x0060, "CT"); },
     true, true, ParseCode::Ok, 1, {{1, 0x0008, 0x0060, "  ", 0, 2, 0, 2}}},
    {"TruncatedValueGoesOn",
     [] { return B::Implicit(0x0008, 0x0020, kDate) + B::ImplicitLength(0x7FE0, 0x0010, 4096) + Text(100); },
     false, true, ParseCode::Ok, 2, {{2, 0x7FE0, 0x0010, "  ", 0, 4096, 0, 0}}},
    {"TruncatedValueStops",
     [] { return B::Implicit(0x0008, 0x0020, kDate) + B::ImplicitLength(0x7FE0, 0x0010, 4096) + Text(100); },
     true, true, ParseCode::ValuePastEnd, 2, {{2, 0x7FE0, 0x0010, "  ", 0, 4096, 0, 0}}},
    {"LyingLengthAllocatesNothing",
     [] { return B().Meta(kTsExplicit).Add(B::LongHeader(0x7FE0, 0x0010, "OW", 0x7FFFFFF0)).Add(Text(64)).Bytes(); },
     false, true, ParseCode::Ok, 4, {{4, 0x7FE0, 0x0010, "OW", 2, 0x7FFFFFF0, 0, 0}}},
    {"FirstGroupZero",
     [] { return B::Implicit(0x0000, 0x0000, B::U32(4)) + B::Implicit(0x0008, 0x0020, kDate); },
     false, true, ParseCode::GroupZero, 1, {}},
    {"ShortLengthFFFF",
     [] { return B::Tag(0x0009, 0x1010) + "LO" + B::U16(0xFFFF) + Text(0xFFFF); },
     true, true, ParseCode::Ok, 1, {{1, 0x0009, 0x1010, "LO", 1, 65535, 0, 65535}}},
    {"NegativeImplicitLength",
     [] { return B::Implicit(0x0008, 0x0020, kDate) + B::ImplicitLength(0x0009, 0x1010, 0x80000000u) + Text(16); },
     false, true, ParseCode::ReadFailure, 2, {}},
    {"DefinedSequenceWithOpenItem",
     [] {
       // The SQ length 32 is the open item header (8), the UI element (8 + 8) and the item
       // delimiter (8). The element after the sequence is back at depth 0.
       std::string item = B::OpenItem() + B::Explicit(0x0008, 0x1150, "UI", "1.2.3.44") + B::ItemEnd();
       return B().Meta(kTsExplicit)
           .Add(B::Explicit(0x0008, 0x1140, "SQ", item))
           .Add(B::Explicit(0x0008, 0x1150, "UI", "1.2.99"))
           .Bytes();
     },
     true, true, ParseCode::Ok, 8,
     {{4, 0x0008, 0x1140, "SQ", 2, 32, 1, 32}, {5, 0xFFFE, 0xE000, "  ", 0, -1, 2, 0},
      {6, 0x0008, 0x1150, "UI", 1, 8, 2, 8}, {7, 0xFFFE, 0xE00D, "  ", 0, 0, 2, 0},
      {8, 0x0008, 0x1150, "UI", 1, 6, 0, 6}}},
    {"UndefinedExplicitSequenceNestsItsItems",
     [] { return B::ReferencedSeries(); },
     true, true, ParseCode::Ok, 9,
     {{4, 0x0008, 0x1115, "SQ", 2, -1, 1, 0}, {5, 0xFFFE, 0xE000, "  ", 0, -1, 2, 0},
      {6, 0x0020, 0x000E, "UI", 1, 8, 2, 8}, {7, 0xFFFE, 0xE00D, "  ", 0, 0, 2, 0},
      {8, 0xFFFE, 0xE0DD, "  ", 0, 0, 1, 0}, {9, 0x0020, 0x000E, "UI", 1, 6, 0, 6}}},
    {"DefinedItemsInUndefinedImplicitSequence",
     [] {
       // Each item is 16 bytes: an 8-byte implicit header and the 8-byte UID with its pad space.
       std::string content = B::Implicit(0x0008, 0x1150, "1.2.3.4 ");
       // Nine records: the sequence, three item/element pairs, the delimiter and 0028,0010.
       return B::ImplicitLength(0x0008, 0x1140, 0xFFFFFFFF) + B::Item(content) + B::Item(content) + B::Item(content) +
              B::SequenceEnd() + B::Implicit(0x0028, 0x0010, B::U16(64));
     },
     true, true, ParseCode::Ok, 9,
     {{1, 0x0008, 0x1140, "  ", 0, -1, 1, 0}, {2, 0xFFFE, 0xE000, "  ", 0, 16, 2, 16},
      {3, 0x0008, 0x1150, "  ", 0, 8, 2, 8}, {4, 0xFFFE, 0xE000, "  ", 0, 16, 2, 16},
      {7, 0x0008, 0x1150, "  ", 0, 8, 2, 8}, {8, 0xFFFE, 0xE0DD, "  ", 0, 0, 1, 0},
      {9, 0x0028, 0x0010, "  ", 0, 2, 0, 2}}},
    // The elements of defined-length items, in each encoding and sequence
    // length, stand one level below their sequence: two for a sequence of the
    // main data set.
    {"ExplicitDefinedSequenceDefinedItem",
     [] {
       // LutExplicit is 14 + 20 = 34 bytes, so the item totals 42; the item record's own length,
       // 34, excludes its header.
       return B().Meta(kTsExplicit)
           .Add(B::Explicit(0x0028, 0x3010, "SQ", B::Item(LutExplicit())))
           .Add(B::Explicit(0x0028, 0x0010, "US", B::U16(4)))
           .Bytes();
     },
     true, true, ParseCode::Ok, 8,
     {{4, 0x0028, 0x3010, "SQ", 2, 42, 1, 42}, {5, 0xFFFE, 0xE000, "  ", 0, 34, 2, 34},
      {6, 0x0028, 0x3002, "US", 1, 6, 2, 6}, {7, 0x0028, 0x3006, "OW", 2, 8, 2, 8},
      {8, 0x0028, 0x0010, "US", 1, 2, 0, 2}}},
    {"ExplicitUndefinedSequenceDefinedItem",
     [] {
       return B().Meta(kTsExplicit)
           .Add(B::LongHeader(0x0028, 0x3010, "SQ", 0xFFFFFFFF))
           .Add(B::Item(LutExplicit()))
           .Add(B::SequenceEnd())
           .Add(B::Explicit(0x0028, 0x0010, "US", B::U16(4)))
           .Bytes();
     },
     true, true, ParseCode::Ok, 9,
     {{4, 0x0028, 0x3010, "SQ", 2, -1, 1, 0}, {5, 0xFFFE, 0xE000, "  ", 0, 34, 2, 34},
      {6, 0x0028, 0x3002, "US", 1, 6, 2, 6}, {7, 0x0028, 0x3006, "OW", 2, 8, 2, 8},
      {8, 0xFFFE, 0xE0DD, "  ", 0, 0, 1, 0}, {9, 0x0028, 0x0010, "US", 1, 2, 0, 2}}},
    {"ImplicitDefinedSequenceDefinedItem",
     [] {
       // Implicit headers are 8 bytes each, so the LUT is 14 + 16 = 30 bytes, or 38 with the item
       // header.
       return B().Meta(kTsImplicit)
           .Add(B::Implicit(0x0028, 0x3010, B::Item(LutImplicit())))
           .Add(B::Implicit(0x0028, 0x0010, B::U16(4)))
           .Bytes();
     },
     true, true, ParseCode::Ok, 8,
     {{4, 0x0028, 0x3010, "  ", 0, 38, 1, 38}, {5, 0xFFFE, 0xE000, "  ", 0, 30, 2, 30},
      {6, 0x0028, 0x3002, "  ", 0, 6, 2, 6}, {7, 0x0028, 0x3006, "  ", 0, 8, 2, 8},
      {8, 0x0028, 0x0010, "  ", 0, 2, 0, 2}}},
    {"ImplicitDefinedSequenceOpenItem",
     [] {
       // The open item adds 8 bytes at each end: 8 + 30 + 8 = 46.
       return B().Meta(kTsImplicit)
           .Add(B::Implicit(0x0028, 0x3010, B::OpenItem() + LutImplicit() + B::ItemEnd()))
           .Add(B::Implicit(0x0028, 0x0010, B::U16(4)))
           .Bytes();
     },
     true, true, ParseCode::Ok, 9,
     {{4, 0x0028, 0x3010, "  ", 0, 46, 1, 46}, {5, 0xFFFE, 0xE000, "  ", 0, -1, 2, 0},
      {6, 0x0028, 0x3002, "  ", 0, 6, 2, 6}, {7, 0x0028, 0x3006, "  ", 0, 8, 2, 8},
      {8, 0xFFFE, 0xE00D, "  ", 0, 0, 2, 0}, {9, 0x0028, 0x0010, "  ", 0, 2, 0, 2}}},
    {"NestedDefinedSequencesCloseInTurn",
     [] {
       // The inner SQ is 12 + 42 = 54 bytes and the CS 16, so the outer item holds 70 and the
       // outer sequence 78. Depths run 1, 2, 3, 4 going in and return to 2 for the CS.
       std::string inner = B::Explicit(0x0028, 0x3010, "SQ", B::Item(LutExplicit()));
       std::string outer = B::Item(inner + B::Explicit(0x0028, 0x6101, "CS", "AVG_SUB "));
       return B().Meta(kTsExplicit)
           .Add(B::Explicit(0x0028, 0x6100, "SQ", outer))
           .Add(B::Explicit(0x0028, 0x0010, "US", B::U16(4)))
           .Bytes();
     },
     true, true, ParseCode::Ok, 11,
     {{4, 0x0028, 0x6100, "SQ", 2, 78, 1, 78}, {5, 0xFFFE, 0xE000, "  ", 0, 70, 2, 70},
      {6, 0x0028, 0x3010, "SQ", 2, 42, 3, 42}, {7, 0xFFFE, 0xE000, "  ", 0, 34, 4, 34},
      {8, 0x0028, 0x3002, "US", 1, 6, 4, 6}, {9, 0x0028, 0x3006, "OW", 2, 8, 4, 8},
      {10, 0x0028, 0x6101, "CS", 1, 8, 2, 8}, {11, 0x0028, 0x0010, "US", 1, 2, 0, 2}}},
    {"ItemOutsideASequenceStaysRaw",
     [] { return B::Item(LutImplicit()) + B::Implicit(0x0028, 0x0010, B::U16(4)); },
     true, true, ParseCode::Ok, 2,
     {{1, 0xFFFE, 0xE000, "  ", 0, 30, 1, 30}, {2, 0x0028, 0x0010, "  ", 0, 2, 0, 2}}},
    {"ImplicitPixelsStartingLikeAnItemStayRaw",
     [] { return B::Implicit(0x7FE0, 0x0010, B::Item(LutImplicit())) + B::Implicit(0x0028, 0x0010, B::U16(4)); },
     true, true, ParseCode::Ok, 2,
     {{1, 0x7FE0, 0x0010, "  ", 0, 38, 0, 38}, {2, 0x0028, 0x0010, "  ", 0, 2, 0, 2}}},
    {"TruncatedImplicitSequenceStops",
     [] { return B::ImplicitLength(0x0028, 0x3010, 400) + B::ImplicitLength(0xFFFE, 0xE000, 392) + Text(20); },
     true, true, ParseCode::ValuePastEnd, 1, {{1, 0x0028, 0x3010, "  ", 0, 400, 1, 0}}},
    {"TruncatedItemStops",
     [] {
       // The item claims 400 bytes but only the 34 LUT bytes follow. The 5 records are the three
       // meta elements, the sequence and the item, with nothing inside counted.
       return B().Meta(kTsExplicit)
           .Add(B::LongHeader(0x0028, 0x3010, "SQ", 0xFFFFFFFF))
           .Add(B::ImplicitLength(0xFFFE, 0xE000, 400))
           .Add(LutExplicit())
           .Bytes();
     },
     true, true, ParseCode::ValuePastEnd, 5, {{5, 0xFFFE, 0xE000, "  ", 0, 400, 2, 0}}},
    {"ItemLengthSpellingAVrStaysAnItem",
     [] {
       // With its 12-byte long header, this element fills the item exactly: 12 + (0x4541 - 12) =
       // 0x4541, a length whose low bytes look like a VR.
       std::string inner = B::Explicit(0x0009, 0x1010, "OB", Text(0x4541 - 12));
       return B().Meta(kTsExplicit)
           .Add(B::LongHeader(0x0008, 0x1140, "SQ", 0xFFFFFFFF))
           .Add(B::Item(inner))
           .Add(B::SequenceEnd())
           .Add(B::Explicit(0x0028, 0x0010, "US", B::U16(64)))
           .Bytes();
     },
     true, true, ParseCode::Ok, 8,
     {{5, 0xFFFE, 0xE000, "  ", 0, 0x4541, 2, 0x4541}, {6, 0x0009, 0x1010, "OB", 2, 0x4541 - 12, 2, 0x4541 - 12},
      {8, 0x0028, 0x0010, "US", 1, 2, 0, 2}}},
    {"NestingTooDeep",
     [] {
       // 100 undefined sequences, each opening an item and none closed; only the ReadFailure code
       // is checked.
       std::string bytes;
       for (int i = 0; i < 100; ++i) bytes += B::ImplicitLength(0x0040, 0xA730, 0xFFFFFFFF) + B::OpenItem();
       return bytes;
     },
     false, true, ParseCode::ReadFailure, -1, {}},
    {"PixelsNotLoaded",
     [] { return B::Implicit(0x0028, 0x0010, B::U16(2)) + B::Implicit(0x7FE0, 0x0010, Text(8, '\x7F')); },
     true, false, ParseCode::Ok, 2, {{2, 0x7FE0, 0x0010, "  ", 0, 8, 0, 8}}},
    {"EncapsulatedPixelData",
     [] {
       // Three fragments, the first empty, closed by a sequence delimiter: 3 meta records + 1 + 3
       // + 1 = 8.
       return B().Meta("1.2.840.10008.1.2.4.50")
           .Add(B::LongHeader(0x7FE0, 0x0010, "OB", 0xFFFFFFFF))
           .Add(B::Item(""))
           .Add(B::Item(Text(10)))
           .Add(B::Item(Text(10)))
           .Add(B::SequenceEnd())
           .Bytes();
     },
     true, true, ParseCode::Ok, 8,
     {{4, 0x7FE0, 0x0010, "OB", 2, -1, 1, 0}, {5, 0xFFFE, 0xE000, "  ", 0, 0, 2, 0},
      {7, 0xFFFE, 0xE000, "  ", 0, 10, 2, 10}, {8, 0xFFFE, 0xE0DD, "  ", 0, 0, 1, 0}}},
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, RecordsAsExpected) {
  const ParseCase& c = GetParam();
  std::string bytes = c.bytes();
  DicomFileParser::MemorySource source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::vector<DCMElement> table;
  int32_t count = 0;
  EXPECT_EQ(DicomFileParser::Parse(source, table, count, c.exitOnFailure, c.loadPixels), c.code);
  if (c.count >= 0) {
    EXPECT_EQ(count, c.count);
  }
  for (const RecordCheck& r : c.records) {
    SCOPED_TRACE("record " + std::to_string(r.pos));
    // Keeps pos within the table before table[pos - 1] is read.
    ASSERT_LE(r.pos, static_cast<int32_t>(table.size()));
    const DCMElement& e = table[r.pos - 1];
    EXPECT_EQ(e.Group(), r.group);
    EXPECT_EQ(e.Element(), r.element);
    EXPECT_EQ(e.VR, r.vr);
    EXPECT_EQ(e.form, r.form);
    EXPECT_EQ(e.length32, r.length32);
    EXPECT_EQ(e.depth, r.depth);
    // A valueSize of 0 with a nonzero length32 is how the table shows a value that was not read,
    // as in the truncated and lying-length cases.
    if (r.valueSize >= 0) {
      EXPECT_EQ(static_cast<int32_t>(e.value.size()), r.valueSize);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parser, ParseTable, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParserFile, MissingFileLeavesTableAndGivesFileMissing) {
  DCMclass dcm;
  auto file = B().Add(B::Implicit(0x0008, 0x0060, "MR")).Write("modality.dcm");
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, true), ParseCode::Ok);
  // The second, failed read must leave the first file's records in place, so the modality is still
  // MR.
  EXPECT_EQ(dcm.AnalyzeDICOM((B::Folder() / "none.dcm").string(), true, true), ParseCode::FileMissing);
  EXPECT_EQ(dcm.GetModality(), "MR");
}

TEST(ParserFile, PixelsSkippedAreZeroAndLoadedAreRead) {
  auto file = B().Add(B::Implicit(0x7FE0, 0x0010, std::string(4, '\x11'))).Write("pixels.dcm");
  DCMclass dcm;
  std::vector<uint8_t> bytes;
  // With pixel loading off, the value keeps its 4-byte size but reads back as zeros; with it on,
  // the file's 0x11 bytes come back.
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, false), ParseCode::Ok);
  ASSERT_EQ(dcm.GetTagValueB(0x7FE0, 0x0010, bytes, true), 4);
  EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0));
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, true), ParseCode::Ok);
  ASSERT_EQ(dcm.GetTagValueB(0x7FE0, 0x0010, bytes, true), 4);
  EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0x11));
}

// A file is read through a buffer of its own; whatever the file's shape, the
// records must be those read from the same bytes in memory.
struct SourceCase {
  const char* name;
  std::function<std::string()> bytes;
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

// Values of sizes that put element edges at every place in the buffer.
std::string ManySmallElements(size_t count) {
  B file;
  file.Meta(kTsExplicit);
  // Values of 1 to 9 bytes on 16 cycling tags shift each element edge by a different amount, e.g.
  // element 10 gets 10 % 9 + 1 = 2 bytes.
  for (size_t i = 0; i < count; ++i) file.Add(B::Explicit(0x0009, 0x1000 + static_cast<uint16_t>(i % 16), "LO", Text(1 + i % 9, static_cast<char>('a' + i % 26))));
  return file.Bytes();
}

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // The i / 251 term stops the bytes from repeating every 256 positions, so a chunk read from the
  // wrong offset would not compare equal.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

// In ValueOfTheBufferSizeAtAnOddPlace, substr(132) drops the second file's 128-byte preamble and
// "DICM" but keeps its meta group and two elements.
const SourceCase kSources[] = {
    {"ManySmallElements", [] { return ManySmallElements(30000); }},
    {"TrailingZeros", [] { return ManySmallElements(3) + std::string(200 * 1000, '\0'); }},
    {"LargeValueBetweenSmallOnes",
     [] {
       // A 200,002-byte value sits among 7000 small elements, and one more element follows it.
       return ManySmallElements(7000) + B::Explicit(0x7FE0, 0x0010, "OB", Pattern(200 * 1000 + 2)) +
              B::Explicit(0x0009, 0x2000, "LO", "after");
     }},
    {"ValueOfTheBufferSizeAtAnOddPlace",
     [] { return ManySmallElements(1) + B::Explicit(0x7FE1, 0x0010, "OB", Pattern(65536)) + ManySmallElements(2).substr(132); }},
    {"LastValuePastTheEnd",
     [] {
       std::string bytes = ManySmallElements(9000) + B::Explicit(0x0009, 0x3000, "OB", Pattern(70000));
       // Dropping the last 1000 bytes leaves the 70000-byte value cut short.
       return bytes.substr(0, bytes.size() - 1000);
     }},
};

class FileSourceTable : public ::testing::TestWithParam<SourceCase> {};

TEST_P(FileSourceTable, ReadsWhatMemoryReads) {
  const std::string bytes = GetParam().bytes();
  const auto file = B().Add(bytes).Write(std::string(GetParam().name) + ".dcm");
  // Both failure modes are compared, with both sources built afresh on each pass.
  for (bool exitOnFailure : {false, true}) {
    SCOPED_TRACE(exitOnFailure ? "stopping on failure" : "going on");
    DicomFileParser::MemorySource memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    DicomFileParser::FileSource disc(file);
    std::vector<DCMElement> expected, actual;
    int32_t expectedCount = 0, actualCount = 0;
    const int16_t expectedCode = DicomFileParser::Parse(memory, expected, expectedCount, exitOnFailure, true);
    EXPECT_EQ(DicomFileParser::Parse(disc, actual, actualCount, exitOnFailure, true), expectedCode);
    ASSERT_EQ(actualCount, expectedCount);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      const DCMElement& a = actual[i];
      const DCMElement& e = expected[i];
      // Every field must match, fileOffset included, so buffered reads must report the same
      // positions as reads from memory.
      ASSERT_TRUE(a.grupa == e.grupa && a.element == e.element && a.VR == e.VR && a.length16 == e.length16 &&
                  a.length32 == e.length32 && a.value == e.value && a.form == e.form &&
                  a.totalLength == e.totalLength && a.sequenceEnd == e.sequenceEnd && a.depth == e.depth &&
                  a.fileOffset == e.fileOffset)
          << "record " << i + 1 << " at " << e.fileOffset;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parser, FileSourceTable, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
