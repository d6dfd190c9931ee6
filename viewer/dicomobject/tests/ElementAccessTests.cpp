/*
 * Tests how DCMclass finds and reads the elements of a parsed file, how it decides the transfer
 * syntax, and how it dumps the header. Fixtures are built with DicomBytes and written to disk.
 * Each case then parses its fixture with AnalyzeDICOM before any read, because the accessors work
 * on the records that parse produced. The access and syntax tables run each row on a fresh
 * DCMclass. The header dump is compared against a golden text file, and the folder test checks the
 * study date search by file extension.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DCMclass.h"
#include "DicomBytes.h"
#include "ParseCode.h"

namespace viewer {
namespace {

using test::DicomBytes;
using B = DicomBytes;

// Two Referenced SOP Instance UIDs inside items, one at the top level, a
// sequence of undefined length and a private element.
std::filesystem::path AccessFixture() {
  // The undefined-length sequence holds two items, each with a (0008,1155), and a third copy sits
  // at the top level after it, so position-based searches and main-set searches give different
  // answers. The 2000-byte private text exercises the read cap. The descriptor and OW table give
  // known numbers for the array read and the offset read.
  return B().Meta("1.2.840.10008.1.2.1")
      .Add(B::Explicit(0x0008, 0x0060, "CS", "MR"))
      .Add(B::LongHeader(0x0008, 0x1140, "SQ", 0xFFFFFFFF))
      .Add(B::OpenItem())
      .Add(B::Explicit(0x0008, 0x1155, "UI", std::string("1.2.3\0", 6)))
      .Add(B::ItemEnd())
      .Add(B::OpenItem())
      .Add(B::Explicit(0x0008, 0x1155, "UI", "1.2.44"))
      .Add(B::ItemEnd())
      .Add(B::SequenceEnd())
      .Add(B::Explicit(0x0008, 0x1155, "UI", std::string("9.8.7\0", 6)))
      .Add(B::Explicit(0x0009, 0x1001, "LO", std::string(2000, 'a')))
      .Add(B::Explicit(0x0010, 0x0010, "PN", "DOE^JOHN  "))
      .Add(B::Explicit(0x0028, 0x1101, "US", B::U16(3) + B::U16(0) + B::U16(8)))
      .Add(B::Explicit(0x0028, 0x1201, "OW", std::string("\x0A\x14\x1E\x00", 4)))
      .Write("access.dcm");
}

// One row of the access table: act runs against an already parsed object and turns its result into
// text, so numbers, sizes and strings all compare as strings.
struct AccessCase {
  const char* name;
  std::function<std::string(DCMclass&)> act;
  std::string expected;
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

std::string I(int64_t x) { return std::to_string(x); }

// The last argument is a record position. From 0 or 1 the read gives the first item's value, from
// 8 the second item's, and from 14 it is past the last copy, so it reads as an empty string.
// Absent elements read as "0" for integer and as "" for single. FindTag searching backward from 1
// reaches the top-level copy at record 13, and from 14 it finds nothing (0). The main-set search
// for the sequence itself gives record 5.
const AccessCase kAccessCases[] = {
    {"ValueFromStartWithLpos0", [](DCMclass& d) { return d.GetTagValue1(0x0008, 0x1155, "string", false, 0); }, "1.2.3"},
    {"ValueFromStartWithLpos1", [](DCMclass& d) { return d.GetTagValue1(0x0008, 0x1155, "string", false, 1); }, "1.2.3"},
    {"ValueFromLaterPosition", [](DCMclass& d) { return d.GetTagValue1(0x0008, 0x1155, "string", false, 8); }, "1.2.44"},
    {"ValuePastLastOccurrence", [](DCMclass& d) { return d.GetTagValue1(0x0008, 0x1155, "string", false, 14); }, ""},
    {"MainSetValueSkipsItems", [](DCMclass& d) { return d.GetTagValue1(0x0008, 0x1155, "string", true, 0); }, "9.8.7"},
    {"TrailingBlanksTrimmed", [](DCMclass& d) { return d.GetTagValue1(0x0010, 0x0010, "string", true, 0); }, "DOE^JOHN"},
    {"IntegerOfAbsent", [](DCMclass& d) { return d.GetTagValue1(0x0018, 0x0050, "integer", true, 0); }, "0"},
    {"SingleOfAbsent", [](DCMclass& d) { return d.GetTagValue1(0x0018, 0x0050, "single", true, 0); }, ""},
    {"StringCutAt1024", [](DCMclass& d) { return I(d.GetTagValue1(0x0009, 0x1001, "STRING", true, 0).size()); }, "1024"},
    {"FindLastBackward", [](DCMclass& d) { return I(d.FindTag(0x0008, 0x1155, true, false, 1)); }, "13"},
    {"FindBackwardFromLater", [](DCMclass& d) { return I(d.FindTag(0x0008, 0x1155, true, false, 14)); }, "0"},
    {"FindFromZero", [](DCMclass& d) { return I(d.FindTag(0x0008, 0x1155, false, false, 0)); }, "0"},
    {"FindSequenceItselfAsMain", [](DCMclass& d) { return I(d.FindTag(0x0008, 0x1140, false, true, 1)); }, "5"},
    // Letter case is the medium resolver's to look past: the object opens a
    // path as it stands, or a refused link would be reached by its other case.
    {"FileNameInOtherCaseIsNoFile",
     [](DCMclass& d) {
       auto upper = B::Folder() / "ACCESS.DCM";
       return I(d.AnalyzeDICOM(upper.string(), true, true));
     },
     "-1"},
    {"SizeOfAbsent", [](DCMclass& d) { return I(d.ReadTagSize(0x0018, 0x0050)); }, "-100"},
    {"SizeOfUndefinedSequence", [](DCMclass& d) { return I(d.ReadTagSize(0x0008, 0x1140)); }, "-1"},
    {"BytesOfAbsent",
     [](DCMclass& d) {
       // The vector starts with one byte so the case can show that an absent element leaves it
       // untouched while the call returns -1.
       std::vector<uint8_t> b{7};
       return I(d.GetTagValueB(0x0018, 0x0050, b, true)) + "/" + I(b.size());
     },
     "-1/1"},
    {"ArrayOfBytes",
     [](DCMclass& d) {
       std::vector<int16_t> a;
       // Read one byte per entry, the OW bytes 0A 14 1E give 10, 20 and 30; the fourth byte is not
       // asked for.
       d.GetDCMelementArrayInt(0x0028, 0x1201, 3, a, "byte", true);
       return I(a.at(0)) + "," + I(a.at(1)) + "," + I(a.at(2));
     },
     "10,20,30"},
    {"NumberAtOffset",
     [](DCMclass& d) { return I(std::get<int16_t>(d.GetDCMelementValueInt(0x0028, 0x1101, "integer", true, 4))); }, "8"},
    {"StringKeepsNulPad",
     [](DCMclass& d) { return std::get<std::string>(d.GetDCMelementValue(0x0008, 0x1155, "string", true)); },
     std::string("9.8.7\0", 6)},
    {"SetTextPadsAndTellsCaller",
     [](DCMclass& d) {
       // SetDCMelement takes the value by reference and pads the odd-length "ABC" to "ABC " in
       // place. Both length fields of the record then read 4, and the string read trims the blank
       // again.
       std::string v = "ABC";
       d.SetDCMelement(0x0010, 0x0010, "", v);
       int32_t k = d.FindTag(0x0010, 0x0010, false, true, 1);
       return v + "|" + I(d.TagRecord(k).length32) + "|" + I(d.TagRecord(k).length16) + "|" +
              d.GetTagValue1(0x0010, 0x0010, "string", true, 0);
     },
     "ABC |4|4|ABC"},
};

class AccessTable : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessTable, GivesExpected) {
  // Built once and shared by every case, while each case parses it into its own DCMclass.
  static const auto file = AccessFixture();
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), true, true), ParseCode::Ok);
  EXPECT_EQ(GetParam().act(dcm), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Elements, AccessTable, ::testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One transfer-syntax fixture. syntaxLength lets a trailing NUL be written as part of the UID,
// which a plain C string cannot carry.
struct SyntaxCase {
  const char* name;
  const char* syntax;  // nullptr: no (0002,0010)
  size_t syntaxLength;
  uint16_t bitsAllocated;
  int64_t pixelLength;  // -1: encapsulated, -2: no pixel data
  bool rle;
  bool bigEndian;
  bool jpeg;
};

void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }

// Without (0002,0010) the pixel length decides. 524288 bytes is a full 512 x 512 image at 16 bits
// and 262144 is one at 8 bits, so both read as uncompressed. 100000 bytes falls short and is taken
// as JPEG. RLE must be recognised with and without its NUL pad.
const SyntaxCase kSyntaxCases[] = {
    {"RlePadded", "1.2.840.10008.1.2.5\0", 20, 16, 512 * 512 * 2, true, false, false},
    {"RleUnpadded", "1.2.840.10008.1.2.5", 19, 16, 512 * 512 * 2, true, false, false},
    {"BigEndian", "1.2.840.10008.1.2.2\0", 20, 16, 512 * 512 * 2, false, true, false},
    {"JpegBaseline", "1.2.840.10008.1.2.4.50", 22, 8, -1, false, false, true},
    {"JpegLossless", "1.2.840.10008.1.2.4.70", 22, 16, -1, false, false, true},
    {"Jpeg2000ByItsPixelData", "1.2.840.10008.1.2.4.90", 22, 16, -1, false, false, true},
    {"NoSyntaxFullPixels", nullptr, 0, 16, 524288, false, false, false},
    {"NoSyntaxShortPixels", nullptr, 0, 16, 100000, false, false, true},
    {"EightBitFullPixels", nullptr, 0, 8, 262144, false, false, false},
    {"NoPixelData", "1.2.840.10008.1.2.1\0", 20, 16, -2, false, false, false},
};

class SyntaxTable : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxTable, Detected) {
  const SyntaxCase& c = GetParam();
  DicomBytes bytes;
  // Elements are written implicit, with no meta header, in ascending tag order.
  if (c.syntax != nullptr) bytes.Add(B::Implicit(0x0002, 0x0010, std::string(c.syntax, c.syntaxLength)));
  bytes.Add(B::Implicit(0x0028, 0x0010, B::U16(512)))
      .Add(B::Implicit(0x0028, 0x0011, B::U16(512)))
      .Add(B::Implicit(0x0028, 0x0100, B::U16(c.bitsAllocated)));
  // Encapsulated pixel data: undefined length, an empty first item, one fragment, then the
  // sequence delimiter.
  if (c.pixelLength == -1) {
    bytes.Add(B::ImplicitLength(0x7FE0, 0x0010, 0xFFFFFFFF) + B::Item("") + B::Item("JPEG") + B::SequenceEnd());
  } else if (c.pixelLength >= 0) {
    bytes.Add(B::Implicit(0x7FE0, 0x0010, std::string(static_cast<size_t>(c.pixelLength), '\0')));
  }
  auto file = bytes.Write(std::string(c.name) + ".dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), false, false), ParseCode::Ok);
  EXPECT_EQ(dcm.isRLE(), c.rle);
  EXPECT_EQ(dcm.isBigEndian(), c.bigEndian);
  EXPECT_EQ(dcm.IsJPEGcompression(), c.jpeg);
}

INSTANTIATE_TEST_SUITE_P(TransferSyntax, SyntaxTable, ::testing::ValuesIn(kSyntaxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- header dump -------------------------------------------------------------

std::filesystem::path DumpFixture() {
  // The dump fixture covers a nested item, a private element, a declared character set, binary FL
  // and FD values, a negative SL, an AT pair, empty FD, SS and US values, and pixel data.
  std::string item = B::OpenItem() + B::Explicit(0x0008, 0x1150, "UI", std::string("1.2.840.10008.5.1.4.1.1.2\0", 26)) +
                     B::ItemEnd();
  float fl = 2.5f;
  double fd = -1.25;
  return B().Meta("1.2.840.10008.1.2.1")
      .Add(B::Explicit(0x0008, 0x0005, "CS", "ISO_IR 101"))
      .Add(B::Explicit(0x0008, 0x0020, "DA", "20240131"))
      .Add(B::LongHeader(0x0008, 0x1140, "SQ", 0xFFFFFFFF) + item + B::SequenceEnd())
      .Add(B::Explicit(0x0009, 0x1001, "LO", "PRIVATE "))
      .Add(B::Explicit(0x0010, 0x0010, "PN", "Ka\xB1kol^Zbigniew "))
      .Add(B::Explicit(0x0010, 0x9431, "FL", std::string(reinterpret_cast<const char*>(&fl), 4)))
      .Add(B::Explicit(0x0018, 0x6020, "SL", B::U32(0xFFFFFFFE)))
      .Add(B::Explicit(0x0018, 0x9087, "FD", std::string(reinterpret_cast<const char*>(&fd), 8)))
      .Add(B::Explicit(0x0018, 0x9089, "FD", ""))
      .Add(B::Explicit(0x0018, 0x9219, "SS", ""))
      .Add(B::Explicit(0x0020, 0x9165, "AT", B::U16(0x0028) + B::U16(0x0010)))
      .Add(B::Explicit(0x0028, 0x0010, "US", B::U16(4)))
      .Add(B::Explicit(0x0028, 0x0011, "US", B::U16(2)))
      .Add(B::Explicit(0x0028, 0x0106, "US", ""))
      .Add(B::Explicit(0x7FE0, 0x0010, "OW", std::string(16, '\x01')))
      .Write("dump.dcm");
}

// Every line, the last included, ends in a newline, so the golden text ends with one too.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

TEST(HeaderDump, MatchesGoldenText) {
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(DumpFixture().string(), true, true), ParseCode::Ok);
  std::vector<std::string> lines;
  // The return value must equal the number of parsed records.
  EXPECT_EQ(dcm.GetTagsInfo(lines), dcm.GetTagCount());
  std::string actual = Joined(lines);
  std::string golden = std::string(KAVRIN_SOURCE_DIR) + "/viewer/dicomobject/tests/golden/HeaderDump.txt";
  // With the update variable set, the golden file is rewritten from this run before the
  // comparison, so the test then passes by construction. Both sides use binary mode so line
  // endings compare exactly.
  if (std::getenv("KAVRIN_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
  }
  std::ifstream in(golden, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

TEST(HeaderDump, NothingParsedGivesOneEmptyLine) {
  DCMclass dcm;
  std::vector<std::string> lines{"old", "lines"};
  // With nothing parsed, the old contents are replaced by a single empty line.
  EXPECT_EQ(dcm.GetTagsInfo(lines), 0);
  EXPECT_EQ(lines, std::vector<std::string>{""});
}

// The ".dcm" search picks up a.DCM, so the extension match ignores case, and b.txt's date never
// shows. A search that finds nothing returns "", yet GetStudyDate still reports the date from the
// earlier search.
TEST(StudyDateOfFolder, FirstMatchingFileOrNothing) {
  auto folder = B::Folder() / "study";
  std::filesystem::create_directories(folder);
  B().Add(B::Implicit(0x0008, 0x0020, "20230405")).Write("study/a.DCM");
  B().Add(B::Implicit(0x0008, 0x0020, "19990101")).Write("study/b.txt");
  DCMclass dcm;
  EXPECT_EQ(dcm.GetStudyDate1(folder.string(), ".dcm"), "20230405");
  EXPECT_EQ(dcm.GetStudyDate1(folder.string(), ".img"), "");
  EXPECT_EQ(dcm.GetStudyDate(), "20230405");
}

}  // namespace
}  // namespace viewer
