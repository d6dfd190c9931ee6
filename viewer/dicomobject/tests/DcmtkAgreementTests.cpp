// The header attributes of every sample-disc file and of fixtures in each
// encoding, compared with what dcmdump reads from the same file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "DCMclass.h"
#include "DicomBytes.h"
#include "ParseCode.h"

namespace viewer {
namespace {

using Dump = std::map<std::string, std::string>;  // "gggg,eeee" -> value as dcmdump prints it

// Top-level elements of dcmdump's listing, values converted to UTF-8.
Dump ReadWithDcmdump(const std::filesystem::path& file) {
  // Stderr goes into the same pipe, so any error text arrives as lines that the filter below drops
  // because they do not start with '('.
  std::string command = "dcmdump -q +U8 -Un +L '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  pclose(pipe);
  Dump dump;
  std::istringstream lines(out);
  for (std::string text; std::getline(lines, text);) {
    // "(gggg,eeee) VR value   #  length, vm Name"; nested lines are indented.
    if (text.size() < 16 || text[0] != '(' || text[5] != ',' || text[10] != ')') continue;
    // rfind takes the last " # ", the one before the length, so a value that itself contains " # "
    // stays whole. The value always starts at column 15, just after "(gggg,eeee) VR ".
    size_t hash = text.rfind(" # ");
    if (hash == std::string::npos || hash < 15) continue;
    // For "(0010,0010) PN [DOE^JOHN]   #   8, 1 PatientName" the value is "[DOE^JOHN]" once the
    // trailing spaces go, and DOE^JOHN once the brackets are stripped.
    std::string value = text.substr(15, hash - 15);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // An element that dcmdump shows without a value becomes an empty string, which ExpectAgreement
    // treats like a missing tag.
    if (value == "(no value available)") value.clear();
    if (value.size() >= 2 && value.front() == '[' && value.back() == ']') value = value.substr(1, value.size() - 2);
    // Keys are upper-cased so they match table tags such as "0020,000D". emplace keeps the first
    // of any repeated tag.
    std::string key = text.substr(1, 9);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    dump.emplace(key, value);
  }
  return dump;
}

// Drops the trailing spaces and NULs that pad values to an even length, so a getter's text can
// equal dcmdump's trimmed value.
std::string TrimPad(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// Returns the value at the given index of a backslash-separated list, e.g. index 1 of 0.7\0.35 is
// "0.35".
std::string Part(const std::string& text, int index) {
  std::stringstream s(text);
  std::string part;
  for (int i = 0; i <= index && std::getline(s, part, '\\'); ++i) {
  }
  return part;
}

// Four decimals let both sides compare as strings, e.g. 0.35 gives "0.3500".
std::string F(double x) {
  std::array<char, 32> b{};
  std::snprintf(b.data(), b.size(), "%.4f", x);
  return b.data();
}

// How one getter must agree with dcmdump's value of its element.
struct Agreement {
  const char* name;
  const char* tag;
  // Turns the getter's result into text; most string getters go through TrimPad first.
  std::function<std::string(const DCMclass&)> ours;
  std::function<std::string(const std::string&)> fromDump;  // dcmdump's value -> expected
  // The expected text when the tag is missing from the dump or has an empty value, e.g. the Frames
  // getter must then report 1.
  std::string whenAbsent;
};

std::string Same(const std::string& v) { return v; }

// The table is built once, on the first call, and each row ties one getter to one top-level tag.
const std::vector<Agreement>& Agreements() {
  // For a spacing of 0.7\0.35 the row spacing expected is the first value (0.7000) and the column
  // spacing the second (0.3500); a single value serves both. Window rows take only the first
  // value, rounded, so 40\400 expects 40.
  static const std::vector<Agreement> table = {
      {"PatientName", "0010,0010", [](const DCMclass& d) { return TrimPad(d.GetPatName()); }, Same, ""},
      {"PatientID", "0010,0020", [](const DCMclass& d) { return d.GetPatID(); }, Same, ""},
      {"BirthDate", "0010,0030", [](const DCMclass& d) { return TrimPad(d.GetPatDOB()); }, Same, ""},
      {"Sex", "0010,0040", [](const DCMclass& d) { return TrimPad(d.GetPatSex()); }, Same, ""},
      {"StudyDate", "0008,0020", [](const DCMclass& d) { return TrimPad(d.GetStudyDate()); }, Same, ""},
      {"StudyTime", "0008,0030", [](const DCMclass& d) { return TrimPad(d.GetStudyTime()); }, Same, ""},
      {"Modality", "0008,0060", [](const DCMclass& d) { return TrimPad(d.GetModality()); }, Same, ""},
      {"StudyUID", "0020,000D", [](const DCMclass& d) { return TrimPad(d.GetStudyUID()); }, Same, ""},
      {"SeriesUID", "0020,000E", [](const DCMclass& d) { return TrimPad(d.GetSeriesUID()); }, Same, ""},
      {"StudyID", "0020,0010", [](const DCMclass& d) { return TrimPad(d.GetStudyID()); }, Same, ""},
      {"SeriesNumber", "0020,0011", [](const DCMclass& d) { return TrimPad(d.GetSeriesNumber()); }, Same, ""},
      {"InstanceNumber", "0020,0013", [](const DCMclass& d) { return TrimPad(d.GetImageNumber()); }, Same, ""},
      {"StudyDescription", "0008,1030", [](const DCMclass& d) { return TrimPad(d.GetStudyDescr()); }, Same, ""},
      {"SeriesDescription", "0008,103E", [](const DCMclass& d) { return TrimPad(d.GetSeriesDescr()); }, Same, ""},
      {"Photometric", "0028,0004", [](const DCMclass& d) { return d.GetPhotometric(); }, Same, "MONOCHROME2"},
      {"Rows", "0028,0010", [](const DCMclass& d) { return std::to_string(d.GetRows()); }, Same, "0"},
      {"Columns", "0028,0011", [](const DCMclass& d) { return std::to_string(d.GetCols()); }, Same, "0"},
      {"BitsAllocated", "0028,0100", [](const DCMclass& d) { return std::to_string(d.GetBitsAllocated()); }, Same, "0"},
      {"BitsStored", "0028,0101", [](const DCMclass& d) { return std::to_string(d.GetBitsStored()); }, Same, "0"},
      {"HighBit", "0028,0102", [](const DCMclass& d) { return std::to_string(d.GetHighBit()); }, Same, "0"},
      {"PixelRepresentation", "0028,0103", [](const DCMclass& d) { return std::to_string(d.PixelRepresentation()); },
       Same, "0"},
      {"Frames", "0028,0008", [](const DCMclass& d) { return std::to_string(d.GetFramesNo()); }, Same, "1"},
      {"TransferSyntax", "0002,0010", [](const DCMclass& d) { return TrimPad(d.GetTransferSyntax()); }, Same,
       "1.2.840.10008.1.2"},
      {"ColumnSpacing", "0028,0030", [](const DCMclass& d) { return F(d.GetPixelSizeX()); },
       [](const std::string& v) { return F(std::stod(Part(v, v.find('\\') == std::string::npos ? 0 : 1))); },
       F(0)},
      {"RowSpacing", "0028,0030", [](const DCMclass& d) { return F(d.GetPixelSizeY()); },
       [](const std::string& v) { return F(std::stod(Part(v, 0))); }, F(0)},
      {"WindowCenter", "0028,1050", [](const DCMclass& d) { return std::to_string(d.GetCenterA()); },
       [](const std::string& v) { return std::to_string(std::lround(std::stod(Part(v, 0)))); }, "0"},
      {"WindowWidth", "0028,1051", [](const DCMclass& d) { return std::to_string(d.GetWidthA()); },
       [](const std::string& v) { return std::to_string(std::lround(std::stod(Part(v, 0)))); }, "0"},
  };
  return table;
}

// Parses the file with DCMclass, then checks every table row against dcmdump. The ASSERTs end only
// this helper, not the calling test.
void ExpectAgreement(const std::filesystem::path& file) {
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), false, true), ParseCode::Ok);
  Dump dump = ReadWithDcmdump(file);
  // Without this check, an empty dump would make every row fall back to its whenAbsent value.
  ASSERT_FALSE(dump.empty()) << "dcmdump read nothing from " << file;
  for (const Agreement& a : Agreements()) {
    SCOPED_TRACE(a.name);
    auto it = dump.find(a.tag);
    // A missing tag and an empty value both fall back to whenAbsent; only a non-empty value goes
    // through fromDump.
    std::string expected = it == dump.end() || it->second.empty() ? a.whenAbsent : a.fromDump(it->second);
    EXPECT_EQ(a.ours(dcm), expected);
  }
  std::vector<std::string> lines;
  // GetTagsInfo's return must equal the parser's tag count.
  EXPECT_EQ(dcm.GetTagsInfo(lines), dcm.GetTagCount());
}

std::vector<std::string> SampleDiscFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code form stops the walk at the first error instead of throwing, so a missing folder
  // yields an empty list, which AreThere reports.
  for (std::filesystem::recursive_directory_iterator it(KAVRIN_SAMPLE_DISC, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) {
      // Paths are kept relative to the disc folder and sorted, which keeps the test names stable
      // between runs.
      files.push_back(std::filesystem::relative(it->path(), KAVRIN_SAMPLE_DISC).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class SampleDisc : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleDisc, HeaderAgreesWithDcmdump) {
  ExpectAgreement(std::filesystem::path(KAVRIN_SAMPLE_DISC) / GetParam());
}

// The parameterised suite above must find at least 30 files.
TEST(SampleDiscFiles, AreThere) { EXPECT_GE(SampleDiscFiles().size(), 30u); }

INSTANTIATE_TEST_SUITE_P(Files, SampleDisc, ::testing::ValuesIn(SampleDiscFiles()), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name) {
    // Test names allow only letters, digits and underscores, so CT/IM-1.dcm becomes CT_IM_1_dcm.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// --- fixtures written by DCMTK in each encoding -------------------------------

using testing_fixtures::ImageSpec;
using testing_fixtures::Tag;
using testing_fixtures::TransferSyntax;

// Holds one encoding's expected isRLE, isBigEndian and IsJPEGcompression results, and whether the
// header comparison runs.
struct FixtureCase {
  const char* name;
  std::function<ImageSpec()> spec;
  bool rle;
  bool bigEndian;
  bool jpeg;
  bool headerAgrees;  // big endian data sets are refused, not read
};

// Lets gtest print a case by its name.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

// Builds a small CT fixture. The spacing differs per axis and each window attribute has two
// values, so the table's Part and rounding rules are exercised.
ImageSpec Spec(TransferSyntax syntax) {
  ImageSpec spec;
  spec.transferSyntax = syntax;
  spec.modality = "CT";
  spec.rows = 6;
  spec.columns = 4;
  spec.studyDescription = "HEAD";
  spec.attributes = {testing_fixtures::Text({0x0028, 0x0030}, "0.7\\0.35"),
                     testing_fixtures::Text({0x0028, 0x1050}, "40\\400"),
                     testing_fixtures::Text({0x0028, 0x1051}, "350\\2000")};
  return spec;
}

ImageSpec WithLongValues(TransferSyntax syntax) {
  ImageSpec spec = Spec(syntax);
  // Adds a 300-character UC, a UR and a 70001-character UT; the UT is longer than a 16-bit length
  // can hold.
  spec.attributes.push_back(testing_fixtures::Text({0x0008, 0x0119}, "UC", std::string(300, 'u')));
  spec.attributes.push_back(testing_fixtures::Text({0x0008, 0x0120}, "UR", "http://example.invalid/x"));
  spec.attributes.push_back(testing_fixtures::Text({0x0020, 0x4000}, "UT", std::string(70001, 't')));
  // The float array is put straight into the DCMTK dataset by the spec's customize hook.
  spec.customize = [](DcmDataset& dataset) {
    const Float32 vertices[] = {1.5f, -2.25f};
    dataset.putAndInsertFloat32Array(DcmTagKey(0x0018, 0x1638), vertices, 2);
  };
  // Each of the two items holds its own 0020,000E. Only dcmdump's top-level value is compared, so
  // the SeriesUID getter must not take an item's value.
  spec.attributes.push_back(testing_fixtures::Sequence(
      {0x0008, 0x1115}, {{testing_fixtures::Text({0x0020, 0x000E}, "1.2.3.4.5")},
                         {testing_fixtures::Text({0x0020, 0x000E}, "1.2.3.4.6")}}));
  return spec;
}

// The name bytes below are in the declared character set. dcmdump converts them to UTF-8, so
// GetPatName must return the same UTF-8 text to agree; the same holds for the other two name
// fixtures.
ImageSpec Latin2Name() {
  ImageSpec spec = Spec(TransferSyntax::ExplicitLittle);
  spec.specificCharacterSet = "ISO_IR 101";
  spec.patientName = "\xA3\xF3" "d\xBC^\xA6wi\xEAty";
  return spec;
}

ImageSpec Latin1Name() {
  ImageSpec spec = Spec(TransferSyntax::ImplicitLittle);
  spec.specificCharacterSet = "ISO_IR 100";
  spec.patientName = "M\xFCller^J\xF6rg";
  return spec;
}

ImageSpec Utf8Name() {
  ImageSpec spec = Spec(TransferSyntax::ExplicitLittle);
  spec.specificCharacterSet = "ISO_IR 192";
  spec.patientName = "Łódź^Żaneta";
  return spec;
}

// After the name and spec builder, each row gives the expected isRLE, isBigEndian and
// IsJPEGcompression results and whether headers are compared; no row expects RLE.
const FixtureCase kFixtures[] = {
    {"ExplicitLittle", [] { return Spec(TransferSyntax::ExplicitLittle); }, false, false, false, true},
    {"ImplicitLittle", [] { return Spec(TransferSyntax::ImplicitLittle); }, false, false, false, true},
    {"ExplicitLongValues", [] { return WithLongValues(TransferSyntax::ExplicitLittle); }, false, false, false, true},
    {"ImplicitLongValues", [] { return WithLongValues(TransferSyntax::ImplicitLittle); }, false, false, false, true},
    {"BigEndian", [] { return Spec(TransferSyntax::ExplicitBig); }, false, true, false, false},
    {"JpegLossless", [] { return Spec(TransferSyntax::JpegLossless); }, false, false, true, true},
    {"JpegBaseline",
     [] {
       ImageSpec s = Spec(TransferSyntax::JpegBaseline);
       // Baseline JPEG carries 8-bit samples, so the bit depth is lowered to match.
       s.bitsAllocated = 8;
       s.bitsStored = 8;
       return s;
     },
     false, false, true, true},
    {"MultiFrame",
     [] {
       ImageSpec s = Spec(TransferSyntax::ExplicitLittle);
       s.frames = 3;
       return s;
     },
     false, false, false, true},
    {"Latin2Name", Latin2Name, false, false, false, true},
    {"Latin1Name", Latin1Name, false, false, false, true},
    {"Utf8Name", Utf8Name, false, false, false, true},
};

class Fixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(Fixtures, ParseAndAgreeWithDcmdump) {
  const FixtureCase& c = GetParam();
  // Each case writes its own file, named after the case, into the process's temporary folder.
  auto file = test::DicomBytes::Folder() / (std::string(c.name) + ".dcm");
  testing_fixtures::WriteImage(c.spec(), file);
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(file.string(), false, true), ParseCode::Ok);
  EXPECT_EQ(dcm.isRLE(), c.rle);
  EXPECT_EQ(dcm.isBigEndian(), c.bigEndian);
  // Big endian files skip the JPEG check, and their header comparison is off because headerAgrees
  // is false.
  if (!c.bigEndian) {
    EXPECT_EQ(dcm.IsJPEGcompression(), c.jpeg);
  }
  if (c.headerAgrees) ExpectAgreement(file);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Fixtures, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- elements inside sequence items ---------------------------------------------

// A VOI LUT item (with a Rows of its own, which the main data set must not
// see) and a mask subtraction item for frames 2 on, with frame 1 the mask.
ImageSpec WithItems(TransferSyntax syntax) {
  ImageSpec spec = Spec(syntax);
  spec.frames = 3;
  // The descriptor gives 4 entries. The item's own 0028,0010 of 99 must not replace the image's 6
  // rows.
  spec.attributes.push_back(testing_fixtures::Sequence(
      {0x0028, 0x3010}, {{testing_fixtures::Words({0x0028, 0x3002}, {4, 0, 8}),
                          testing_fixtures::Words({0x0028, 0x3006}, {0, 80, 160, 255}, "OW"),
                          testing_fixtures::Words({0x0028, 0x0010}, {99})}}));
  // 0028,6102 gives the frame range 2..3 and 0028,6110 gives mask frame 1, which the
  // FindMaskSubFrame checks depend on.
  spec.attributes.push_back(testing_fixtures::Sequence(
      {0x0028, 0x6100}, {{testing_fixtures::Text({0x0028, 0x6101}, "AVG_SUB"),
                          testing_fixtures::Words({0x0028, 0x6102}, {2, 3}),
                          testing_fixtures::Words({0x0028, 0x6110}, {1})}}));
  return spec;
}

// The same items written by hand, with the lengths DCMTK does not write.
std::string RawWithItems(bool explicitVr, bool definedSequence, bool definedItem) {
  using B = test::DicomBytes;
  // Chooses the element form for the whole file; in implicit form the VR text is dropped.
  auto el = [&](uint16_t e, const char* vr, const std::string& v) {
    return explicitVr ? B::Explicit(0x0028, e, vr, v) : B::Implicit(0x0028, e, v);
  };
  auto sequence = [&](uint16_t e, const std::string& content) {
    // A defined item carries its content length. An open item has 0xFFFFFFFF and ends with an item
    // delimiter.
    std::string item = definedItem ? B::Item(content) : B::OpenItem() + content + B::ItemEnd();
    // A defined sequence is an ordinary element whose value is the item bytes; in explicit form SQ
    // gets the 12-byte long header.
    if (definedSequence) return el(e, "SQ", item);
    // An undefined sequence has 0xFFFFFFFF in its header and is closed by a sequence delimiter.
    return (explicitVr ? B::LongHeader(0x0028, e, "SQ", 0xFFFFFFFF) : B::ImplicitLength(0x0028, e, 0xFFFFFFFF)) +
           item + B::SequenceEnd();
  };
  std::string lut = el(0x3002, "US", B::U16(4) + B::U16(0) + B::U16(8)) +
                    el(0x3006, "OW", B::U16(0) + B::U16(80) + B::U16(160) + B::U16(255)) +
                    el(0x0010, "US", B::U16(99));
  // "AVG_SUB " carries a trailing space so its length is even, 8 bytes.
  std::string mask = el(0x6101, "CS", "AVG_SUB ") + el(0x6102, "US", B::U16(2) + B::U16(3)) + el(0x6110, "US", B::U16(1));
  // The main data set declares 3 frames ("3 ") and 6 rows, which the test's Rows and mask checks
  // rely on.
  return B()
      .Meta(explicitVr ? "1.2.840.10008.1.2.1" : "1.2.840.10008.1.2")
      .Add(el(0x0008, "IS", "3 "))
      .Add(el(0x0010, "US", B::U16(6)))
      .Add(sequence(0x3010, lut))
      .Add(sequence(0x6100, mask))
      .Bytes();
}

struct ItemCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

// Copies the string into a byte vector for AnalyzeDICOMBuffer.
std::vector<uint8_t> Raw(bool explicitVr, bool definedSequence, bool definedItem) {
  std::string raw = RawWithItems(explicitVr, definedSequence, definedItem);
  return {raw.begin(), raw.end()};
}

// Two files are written by DCMTK and five by hand; the hand-built ones vary the VR form, the
// sequence length and the item length.
const ItemCase kItemCases[] = {
    {"DcmtkExplicit", [] { return testing_fixtures::EncodeImage(WithItems(TransferSyntax::ExplicitLittle)); }},
    {"DcmtkImplicit", [] { return testing_fixtures::EncodeImage(WithItems(TransferSyntax::ImplicitLittle)); }},
    {"ExplicitUndefinedSequenceUndefinedItems", [] { return Raw(true, false, false); }},
    {"ExplicitUndefinedSequenceDefinedItems", [] { return Raw(true, false, true); }},
    {"ExplicitDefinedSequenceUndefinedItems", [] { return Raw(true, true, false); }},
    {"ImplicitUndefinedSequenceDefinedItems", [] { return Raw(false, false, true); }},
    {"ImplicitDefinedSequenceUndefinedItems", [] { return Raw(false, true, false); }},
};

class ItemElements : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemElements, FoundInsideTheirItemsAndNotInTheMainDataSet) {
  std::vector<uint8_t> bytes = GetParam().bytes();
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOMBuffer(bytes.data(), bytes.size(), true, true), ParseCode::Ok);
  for (uint16_t element : {0x3002, 0x3006, 0x6102, 0x6110}) {
    SCOPED_TRACE(element);
    // Searched without restriction, each element must exist at depth 2, inside an item of a
    // top-level sequence. With the fourth argument true, the same search must return 0.
    int32_t k = dcm.FindTag(0x0028, static_cast<int16_t>(element), false, false, 1);
    ASSERT_GT(k, 0);
    EXPECT_EQ(dcm.TagRecord(k).depth, 2);
    EXPECT_EQ(dcm.FindTag(0x0028, static_cast<int16_t>(element), false, true, 1), 0);
  }
  EXPECT_EQ(dcm.GetRows(), 6) << "the Rows inside the VOI LUT item is not the image's";
  EXPECT_TRUE(dcm.isLUTexists());
  // shift starts at -1 so the check after the first call shows that FindMaskSubFrame set it to 0.
  int32_t shift = -1;
  // Frames 2 and 3 lie in the range 2..3 and map to mask frame 1. Frame 4 is past the range and
  // frame 1 is the mask itself, so both give 0.
  EXPECT_EQ(dcm.FindMaskSubFrame(shift, 2), 1);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(dcm.FindMaskSubFrame(shift, 3), 1) << "the range 2..3 includes its last frame";
  EXPECT_EQ(dcm.FindMaskSubFrame(shift, 4), 0);
  EXPECT_EQ(dcm.FindMaskSubFrame(shift, 1), 0) << "the mask frame itself";
}

INSTANTIATE_TEST_SUITE_P(Encodings, ItemElements, ::testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
