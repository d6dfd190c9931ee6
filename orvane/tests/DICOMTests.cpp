/*
 * Exercises the DICOM reader, writer and image pipeline. Most tests describe an image as a
 * tf::ImageSpec, encode it and pass the bytes to Load, which attaches the shared TestDictionary
 * before DCMLoadData; the result code, the tag tree searched by FindTag at a given depth and the
 * working frames read through Sample are then checked. Other groups cover hand-built malformed
 * streams, tag values and saving, rescale and window analysis, refused layouts, bitmap and BMP
 * output, and the resampling filters. The last group reads the tag dictionary from the folder
 * named in the registry.
 */
#include <orvane/DICOM.h>

#include <gtest/gtest.h>

#include <testing/ImageWriter.h>
#include <testing/ToolRun.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace orvane {
namespace {

namespace tf = testing_fixtures;

// Built once and shared by every test that loads data. Each line gives group, element, two-letter
// VR and description. The lines vary on purpose: a CR before the LF, a backslash followed by text
// that must be cut, and a group 0000 entry that must not be found, as the DictionaryCase table
// checks.
const DICOMTAGS& TestDictionary() {
  static const DICOMTAGS dictionary(
      "0008 0060 CS Modality\n"
      "0010 0010 PN Patient's Name\r\n"
      "0028 0010 US Rows\n"
      "0028 0006 US Planar Configuration\n"
      "0008 0016 UI SOP Class UID\\ retired text\n"
      "7FE0 0010 OW Pixel Data\n"
      "0000 0010 XX Command group\n");
  return dictionary;
}

// ---------------------------------------------------------------- dictionary

struct DictionaryCase {
  // One tag lookup: the VR type constant expected from GetTagType, kUnknownType when the tag is
  // absent, and the expected description.
  const char* name;
  std::uint16_t group, element;
  int type;
  const char* description;  // null: not in the dictionary
};

void PrintTo(const DictionaryCase& c, std::ostream* os) { *os << c.name; }

const DictionaryCase kDictionaryCases[] = {
    {"CarriageReturnCut", 0x0010, 0x0010, kPN, "Patient's Name"},
    {"BackslashEndsText", 0x0008, 0x0016, kUI, "SOP Class UID"},
    {"UnknownVrGives255", 0x7FE0, 0x0010, kOW, "Pixel Data"},
    {"GroupZeroSkipped", 0x0000, 0x0010, kUnknownType, nullptr},
    {"Missing", 0x0009, 0x0001, kUnknownType, nullptr},
};

class DictionaryTest : public ::testing::TestWithParam<DictionaryCase> {};

TEST_P(DictionaryTest, TypeAndDescription) {
  const DictionaryCase& c = GetParam();
  EXPECT_EQ(TestDictionary().GetTagType(c.group, c.element), c.type);
  const char* description = TestDictionary().GetTagDescription(c.group, c.element);
  // GetTagDescription gives a null pointer for an absent tag, so that case is compared as a
  // pointer rather than as text.
  if (c.description == nullptr) EXPECT_EQ(description, nullptr);
  else EXPECT_STREQ(description, c.description);
}

INSTANTIATE_TEST_SUITE_P(Lines, DictionaryTest, ::testing::ValuesIn(kDictionaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryTest, UnknownVrTextGivesType255) {
  // A VR text the dictionary does not know still stores the entry, with type 255.
  DICOMTAGS dictionary("0009 0010 ZZ Private creator\n");
  EXPECT_EQ(dictionary.GetTagType(0x0009, 0x0010), 255);
}

TEST(DictionaryTest, GreyTables) {
  // The grey tables do not depend on the text: even an empty dictionary has m_Identity[i] equal to
  // i and m_Inverse[i] equal to 255 - i, so index 17 gives 17 and 238.
  DICOMTAGS dictionary("");
  EXPECT_EQ(dictionary.m_Identity[17], 17);
  EXPECT_EQ(dictionary.m_Inverse[17], 238);
}

// ---------------------------------------------------------------- parsing

tf::ImageSpec SmallImage() {
  // Three rows of five 12-bit samples in 16-bit words. A sample is 100 * frame + 10 * row + column
  // + 1, so frame 0, row 2, column 4 holds 25. The +1 keeps every real sample apart from the zeros
  // in padding columns.
  tf::ImageSpec spec;
  spec.rows = 3;
  spec.columns = 5;
  spec.bitsAllocated = 16;
  spec.bitsStored = 12;
  spec.pixel = [](std::uint32_t frame, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    return static_cast<std::int32_t>(100 * frame + 10 * row + column + 1);
  };
  return spec;
}

int Load(DICOM& object, const std::vector<std::uint8_t>& bytes) {
  // The dictionary is attached before DCMLoadData runs. Every successful load in this file returns
  // 0.
  object.SetDictionary(&TestDictionary());
  return object.DCMLoadData(bytes.data(), bytes.size());
}

// Working frames are stored bottom-up with rows padded to a multiple of 4.
int Sample(const DICOM& object, int frame, int row, int column) {
  // Rows are counted from the top, so the row is flipped against the bottom-up storage, and the
  // stride is GetColumns(), the padded width. For SmallImage, row 2, column 4 is index (3 - 1 - 2)
  // * 8 + 4 = 4.
  return object.Frame(frame).at(std::size_t(object.GetRows() - 1 - row) * object.GetColumns() + column);
}

struct SyntaxCase {
  const char* name;
  tf::TransferSyntax syntax;
};

void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }

const SyntaxCase kSyntaxes[] = {
    {"ExplicitLittle", tf::TransferSyntax::ExplicitLittle},
    {"ImplicitLittle", tf::TransferSyntax::ImplicitLittle},
};

class SyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxTest, ReadsImageAndNestedElements) {
  tf::ImageSpec spec = SmallImage();
  spec.transferSyntax = GetParam().syntax;
  // Two items in the outer sequence; the first holds a further sequence, so elements sit at depths
  // 0, 1 and 2.
  spec.attributes.push_back(tf::Sequence({0x0008, 0x1140},
      {{tf::Text({0x0008, 0x1150}, "1.2.3"), tf::Text({0x0008, 0x1155}, "1.2.3.4"),
        tf::Sequence({0x0040, 0xA170}, {{tf::Text({0x0008, 0x0104}, "Inner")}})},
       {tf::Text({0x0008, 0x1155}, "1.2.3.5")}}));
  DICOM object;
  ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  EXPECT_TRUE(object.HasPreamble());
  EXPECT_EQ(object.GetDCMRows(), 3);
  EXPECT_EQ(object.GetDCMColumns(), 5);
  // GetDCMColumns is the width in the file; GetColumns is the working width, 5 raised to the next
  // multiple of 4.
  EXPECT_EQ(object.GetColumns(), 8);
  EXPECT_EQ(Sample(object, 0, 2, 4), 25);
  EXPECT_EQ(Sample(object, 0, 0, 0), 1);

  // The nested elements are found only at their own level.
  EXPECT_NE(object.FindTag(0x0008, 0x1140, 0), nullptr);
  // The last FindTag argument is the depth. (0008,1155) exists only inside sequence items, so
  // depth 0 misses it, depth 1 finds it and 0xFFFFFFFF searches every depth.
  EXPECT_EQ(object.FindTag(0x0008, 0x1155, 0), nullptr);
  EXPECT_NE(object.FindTag(0x0008, 0x1155, 1), nullptr);
  EXPECT_NE(object.FindTag(0x0008, 0x1155, 0xFFFFFFFF), nullptr);
  EXPECT_NE(object.FindTag(0x0008, 0x0104, 2), nullptr);
  EXPECT_EQ(object.FindTag(0x0008, 0x0104, 1), nullptr);
  EXPECT_NE(object.FindTag(0x7FE0, 0x0010, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SyntaxTest, ::testing::ValuesIn(kSyntaxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Little-endian byte splits used to build streams by hand.
std::vector<std::uint8_t> Le16(std::uint16_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }
std::vector<std::uint8_t> Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// An explicit-VR element with the long (4-byte) length form.
std::vector<std::uint8_t> LongElement(std::uint16_t g, std::uint16_t e, const char* vr, std::uint32_t length,
                                      std::size_t bytes) {
  // Tag, VR, two reserved zero bytes and a four-byte length make a 12-byte header. length is
  // written as given and bytes filler 'A's follow, so the two can disagree and give a value that
  // runs past the end.
  std::vector<std::uint8_t> out;
  Append(out, Le16(g));
  Append(out, Le16(e));
  out.push_back(vr[0]);
  out.push_back(vr[1]);
  Append(out, Le16(0));
  Append(out, Le32(length));
  out.resize(out.size() + bytes, 'A');
  return out;
}

std::vector<std::uint8_t> ShortElement(std::uint16_t g, std::uint16_t e, const char* vr, const std::string& value) {
  // Short form: tag, VR and a two-byte length make an 8-byte header before the value.
  std::vector<std::uint8_t> out;
  Append(out, Le16(g));
  Append(out, Le16(e));
  out.push_back(vr[0]);
  out.push_back(vr[1]);
  Append(out, Le16(static_cast<std::uint16_t>(value.size())));
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

std::vector<std::uint8_t> Bare(std::vector<std::vector<std::uint8_t>> elements) {
  // Elements with no preamble, padded with 16-byte LO elements until there are at least 132 bytes,
  // one more than the 131-byte TooShort stream. Bare({}) therefore holds nine padding elements,
  // 144 bytes.
  std::vector<std::uint8_t> out;
  for (auto& e : elements) Append(out, e);
  while (out.size() < 132) Append(out, ShortElement(0x0009, 0x0010, "LO", "PADDING "));
  return out;
}

struct StreamCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int result;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

std::vector<StreamCase> StreamCases() {
  std::vector<std::uint8_t> shortStream(131, 0);
  std::vector<std::uint8_t> truncated = Bare({ShortElement(0x0008, 0x0060, "CS", "CT")});
  // Declares 400 value bytes but supplies only 10.
  Append(truncated, LongElement(0x0009, 0x1000, "OB", 400, 10));
  // UT, UC, UR and the newer binary VRs carry 4-byte lengths; read as 2-byte
  // lengths they would swallow the reserved bytes and derail the parse.
  std::vector<std::uint8_t> longVrs = Bare({});
  for (const char* vr : {"UT", "UC", "UR", "OD", "OF", "OL", "OV", "SV", "UV", "UN"}) {
    Append(longVrs, LongElement(0x0009, 0x1000, vr, 8, 8));
  }
  std::vector<std::uint8_t> unterminatedSequence = Bare({});
  // An SQ of undefined length (0xFFFFFFFF) opens an item of undefined length, and the stream then
  // ends with neither an item nor a sequence delimiter.
  Append(unterminatedSequence, LongElement(0x0008, 0x1140, "SQ", 0xFFFFFFFF, 0));
  Append(unterminatedSequence, Le16(0xFFFE));
  Append(unterminatedSequence, Le16(0xE000));
  Append(unterminatedSequence, Le32(0xFFFFFFFF));
  std::vector<std::uint8_t> hugeLength = Bare({});
  // A length of 0xFFFFFFF0 with no value bytes: added to an offset of at least 144, it passes
  // 2^32, and the load must still report 6.
  Append(hugeLength, LongElement(0x0009, 0x1000, "OB", 0xFFFFFFF0, 0));
  return {
      {"TooShort", shortStream, 6},
      {"ValuePastEnd", truncated, 6},
      {"LongLengthVrs", longVrs, 12},  // parsed whole; no image attributes to analyse
      {"SequenceWithoutDelimiter", unterminatedSequence, 6},
      {"LengthNearFourGigabytes", hugeLength, 6},
  };
}

class StreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamTest, Result) {
  DICOM object;
  EXPECT_EQ(Load(object, GetParam().bytes), GetParam().result);
  // A load that returns 6 must leave no tags behind, not a partial tree.
  if (GetParam().result == 6) {
    EXPECT_EQ(object.TagCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamTest, ::testing::ValuesIn(StreamCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DicomParseTest, SecondFileRefusedWhileLoaded) {
  orvane::testing::TestFolder folder;
  std::string path = (folder.Path() / "a.dcm").string();
  tf::WriteImage(SmallImage(), path);
  DICOM object;
  object.SetDictionary(&TestDictionary());
  // A loaded object refuses a second DCMLoadFile with 8 instead of replacing its data; a fresh
  // object asked for a missing file gets 7.
  ASSERT_EQ(object.DCMLoadFile(path.c_str()), 0);
  EXPECT_EQ(object.DCMLoadFile(path.c_str()), 8);
  DICOM other;
  EXPECT_EQ(other.DCMLoadFile((folder.Path() / "missing.dcm").string().c_str()), 7);
}

// ---------------------------------------------------------------- values and building

TEST(DicomTagTest, TextAndIntegerByDictionaryType) {
  DICOM object;
  object.SetDictionary(&TestDictionary());
  // Bytes 00 80 read little-endian give 0x8000 = 32768. The US tag is shown as hex text and
  // converts to that integer, which also shows it is not read as signed 16-bit.
  const char rows[] = {'\x00', '\x80'};
  object.AddNewTag(0x0028, 0x0010, 2, rows, false, 0, 2, 3);
  object.AddNewTag(0x0008, 0x0060, 2, "CT", false, 0, 2, 3);
  object.AddNewTag(0x7FE0, 0x0010, 4, "\1\2\3\4", false, 0, 4, 3);
  object.AddNewTag(0x0009, 0x0001, 2, "xx", false, 0, 2, 3);
  EXPECT_STREQ(object.GetTagValueText(0x0028, 0x0010, 0), "0x8000");
  EXPECT_EQ(object.GetTagValueInt(0x0028, 0x0010, 0), 0x8000);
  EXPECT_STREQ(object.GetTagValueText(0x0008, 0x0060, 0), "CT");
  // Text VRs such as CS give 0 as an integer. OW gives the placeholder "Binary buffer", a tag the
  // dictionary lacks gives "Unsupported type type", and an absent tag gives an empty string.
  EXPECT_EQ(object.GetTagValueInt(0x0008, 0x0060, 0), 0);
  EXPECT_STREQ(object.GetTagValueText(0x7FE0, 0x0010, 0), "Binary buffer");
  EXPECT_STREQ(object.GetTagValueText(0x0009, 0x0001, 0), "Unsupported type type");
  EXPECT_STREQ(object.GetTagValueText(0x0010, 0x0010, 0), "");
}

TEST(DicomTagTest, AppendExtendsOrAdds) {
  DICOM object;
  // The first append finds no tag and adds one; the second extends the value. The value stays
  // NUL-terminated, since it is read below as a C string.
  object.AppendToTag(0x0010, 0x0010, 3, "Doe", false, 0, 0, 3);
  object.AppendToTag(0x0010, 0x0010, 5, "^John", false, 0, 0, 3);
  const tagTAG* tag = object.FindTag(0x0010, 0x0010, 0);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag->value)), "Doe^John");
  EXPECT_EQ(object.TagCount(), 1u);
}

// Declared here for the save tests and defined below; gives an empty vector when the file cannot
// be opened.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);

TEST(DicomSaveTest, WritesPartTenFileThatDcmtkReads) {
  tf::ImageSpec spec = SmallImage();
  spec.attributes.push_back(tf::Sequence({0x0008, 0x1140},
      {{tf::Text({0x0008, 0x1150}, "1.2.3"), tf::Text({0x0008, 0x1155}, "1.2.3.4")}}));
  spec.attributes.push_back(tf::Text({0x0010, 0x0010}, "Odd"));
  DICOM object;
  ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  orvane::testing::TestFolder folder;
  std::string path = (folder.Path() / "out.dcm").string();
  ASSERT_EQ(object.Save(path.c_str()), 0);

  // An independent reader must accept the saved file. Its dump shows that Save writes implicit
  // little endian and keeps the nested item and the odd-length name.
  tf::ToolResult dump = tf::RunTool({"dcmdump", "-M", path});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("(0002,0010) UI =LittleEndianImplicit"), std::string::npos);
  EXPECT_NE(dump.out.find("(0008,1155) UI [1.2.3.4]"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("(0010,0010) PN [Odd]"), std::string::npos) << dump.out;

  // Reading the saved bytes back must keep (0008,1155) at depth 1 only and give the same sample
  // values.
  DICOM again;
  auto bytes = ReadAll(path);
  ASSERT_EQ(Load(again, bytes), 0);
  EXPECT_EQ(again.FindTag(0x0008, 0x1155, 0), nullptr);
  EXPECT_NE(again.FindTag(0x0008, 0x1155, 1), nullptr);
  EXPECT_EQ(Sample(again, 0, 2, 4), 25);
}

TEST(DicomSaveTest, GroupLengthIsSizeOfTheOtherElements) {
  DICOM object;
  // Group 0008 gets a group-length element, (0008,0000), and two values of 2 and 3 bytes.
  object.AddNewTag(0x0008, 0x0000, 4, "\0\0\0\0", false, 0, 4, 3);
  object.AddNewTag(0x0008, 0x0060, 2, "CT", false, 0, 2, 3);
  object.AddNewTag(0x0008, 0x0070, 3, "ABC", false, 0, 3, 3);
  // FindGroupSize leaves out the group-length element and counts each other element as an 8-byte
  // implicit header plus its value padded to even length: (8 + 2) + (8 + 4) = 22.
  EXPECT_EQ(object.FindGroupSize(0x0008), 8u + 2 + 8 + 4);
  orvane::testing::TestFolder folder;
  std::string path = (folder.Path() / "g.dcm").string();
  ASSERT_EQ(object.Save(path.c_str()), 0);
  auto bytes = ReadAll(path);
  // The file ends with group 0008 in implicit VR, each element as tag, four-byte length and value.
  // The group length holds 22, and ABC is written with length 4 and a zero pad byte.
  std::vector<std::uint8_t> expected = {8, 0, 0, 0, 4, 0, 0, 0, 22, 0, 0, 0, 8, 0, 0x60, 0, 2, 0, 0, 0, 'C', 'T',
                                        8, 0, 0x70, 0, 4, 0, 0, 0, 'A', 'B', 'C', 0};
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - expected.size(), bytes.end()), expected);
  // A 128-byte preamble comes before the DICM marker.
  EXPECT_EQ(std::string(bytes.begin() + 128, bytes.begin() + 132), "DICM");
  // A path through folders that do not exist gives 19.
  EXPECT_EQ(object.Save((folder.Path() / "no" / "such" / "x.dcm").string().c_str()), 19);
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  std::vector<std::uint8_t> out;
  if (f == nullptr) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return out;
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// ---------------------------------------------------------------- analysis

struct MonoCase {
  // One 2x2 grey image: stored layout, raw pixel bytes and extra attributes, with the working
  // values and the minimum and maximum the analysis must report.
  const char* name;
  std::uint16_t bitsAllocated, bitsStored;
  bool pixelSigned;
  std::vector<std::uint8_t> raw;  // two rows of two samples, as stored
  std::vector<tf::Element> attributes;
  std::vector<int> expected;  // row by row, top row first
  int min, max;
};

void PrintTo(const MonoCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint8_t> Words(std::vector<std::uint16_t> words) {
  // Packs 16-bit samples little-endian, two bytes each.
  std::vector<std::uint8_t> out;
  for (auto w : words) Append(out, Le16(w));
  return out;
}

// Worked cases: unsigned 16-bit 40000 comes out 32767, so working values stop there. Signed 12-bit
// 0x0800 has bit 11 set and becomes -2048. RescaleCT applies intercept -1024 with slope 1, so 4095
// gives 3071. With slope 0.5, RescaleHalf turns 1 and 3 into 0.5 and 1.5, which come out as 1 and
// 2, so halves round up.
std::vector<MonoCase> MonoCases() {
  return {
      {"Unsigned8", 8, 8, false, {0, 7, 200, 255}, {}, {0, 7, 200, 255}, 0, 255},
      {"Unsigned16", 16, 16, false, Words({0, 1, 0x7FFF, 40000}), {}, {0, 1, 32767, 32767}, 0, 32767},
      // Bits above Bits Stored may hold overlays and are no part of the value.
      {"Unsigned12WithOverlayBits", 16, 12, false, Words({0xF123, 0x0123, 0x1FFF, 0}), {}, {0x123, 0x123, 0xFFF, 0},
       0, 0xFFF},
      {"Signed12", 16, 12, true, Words({0x0FFF, 0x0800, 0x07FF, 5}), {}, {-1, -2048, 2047, 5}, -2048, 2047},
      {"Signed16", 16, 16, true, Words({0xFFFF, 0x8000, 0x7FFF, 0}), {}, {-1, -32768, 32767, 0}, -32768, 32767},
      {"Signed8", 8, 8, true, {0xFF, 0x80, 0x7F, 0}, {}, {-1, -128, 127, 0}, -128, 127},
      {"RescaleCT", 16, 12, false, Words({0, 1024, 2048, 4095}),
       {tf::Text({0x0028, 0x1052}, "-1024"), tf::Text({0x0028, 0x1053}, "1")}, {-1024, 0, 1024, 3071}, -1024, 3071},
      {"RescaleHalf", 8, 8, false, {0, 1, 2, 3}, {tf::Text({0x0028, 0x1053}, "0.5")}, {0, 1, 1, 2}, 0, 2},
  };
}

class MonoTest : public ::testing::TestWithParam<MonoCase> {};

TEST_P(MonoTest, WorkingValues) {
  const MonoCase& c = GetParam();
  tf::ImageSpec spec;
  spec.rows = 2;
  spec.columns = 2;
  spec.bitsAllocated = c.bitsAllocated;
  spec.bitsStored = c.bitsStored;
  spec.pixelSigned = c.pixelSigned;
  spec.rawPixelData = c.raw;
  spec.attributes = c.attributes;
  DICOM object;
  ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  // Two columns are padded to four in the working frame.
  EXPECT_EQ(object.GetColumns(), 4);
  std::vector<int> values;
  for (int r = 0; r < 2; ++r) {
    for (int col = 0; col < 2; ++col) values.push_back(Sample(object, 0, r, col));
  }
  EXPECT_EQ(values, c.expected);
  // Index 2 of the first stored row is the first padding column, and it holds 0.
  EXPECT_EQ(object.Frame(0).at(2), 0) << "padding column";
  // Min and max are taken from the working values, after rescale and clamping.
  EXPECT_EQ(object.GetDCMImagePixelValueMin(), c.min);
  EXPECT_EQ(object.GetDCMImagePixelValueMax(), c.max);
}

INSTANTIATE_TEST_SUITE_P(Samples, MonoTest, ::testing::ValuesIn(MonoCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
  // Window attributes, or none, with 8-bit 2x2 samples and the two centre and width pairs the load
  // must set.
  const char* name;
  std::vector<tf::Element> attributes;
  std::vector<std::uint8_t> raw;  // 8-bit, 2x2
  int center, center2, width, width2;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// Two backslash-separated values fill both pairs, and a single value is copied into the second
// pair. With no attributes the window comes from the sample range: 10 to 110 gives width 100 and
// centre 60. A range of zero width gives width 1 rather than 0.
const WindowCase kWindows[] = {
    {"TwoValues", {tf::Text({0x0028, 0x1050}, "40\\400"), tf::Text({0x0028, 0x1051}, "80\\1500")}, {1, 2, 3, 4},
     40, 400, 80, 1500},
    {"OneValue", {tf::Text({0x0028, 0x1050}, "40"), tf::Text({0x0028, 0x1051}, "80")}, {1, 2, 3, 4}, 40, 40, 80, 80},
    {"DerivedFromRange", {}, {10, 20, 30, 110}, 60, 60, 100, 100},
    {"DerivedFromZeroMinimum", {}, {0, 20, 30, 100}, 22, 22, 63, 63},
    {"ConstantImageGetsWidthOne", {}, {7, 7, 7, 7}, 7, 7, 1, 1},
    {"BlackImageGetsWidthOne", {}, {0, 0, 0, 0}, 0, 0, 1, 1},
};

class WindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowTest, CentreAndWidth) {
  const WindowCase& c = GetParam();
  tf::ImageSpec spec;
  spec.rows = 2;
  spec.columns = 2;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  spec.rawPixelData = c.raw;
  spec.attributes = c.attributes;
  DICOM object;
  ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  EXPECT_EQ(object.m_nCenter, c.center);
  EXPECT_EQ(object.m_nCenter2, c.center2);
  EXPECT_EQ(object.m_nWidth, c.width);
  EXPECT_EQ(object.m_nWidth2, c.width2);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalysisTest, ColourPlanesForBothPlanarConfigurations) {
  // Interleaved (0) and separate-plane (1) storage must give the same working planes.
  for (std::uint16_t planar : {0, 1}) {
    tf::ImageSpec spec;
    spec.rows = 2;
    spec.columns = 3;
    spec.bitsAllocated = 8;
    spec.bitsStored = 8;
    spec.photometric = "RGB";
    spec.samplesPerPixel = 3;
    spec.planarConfiguration = planar;
    // A value of 100 * sample + 10 * row + column tells its plane, row and column apart.
    spec.pixel = [](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t sample) {
      return static_cast<std::int32_t>(100 * sample + 10 * row + column);
    };
    DICOM object;
    ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0) << planar;
    // RGB reports photometric code 3; MONOCHROME1 below reports 1.
    EXPECT_EQ(object.GetDCMPhotoInterp(), 3);
    EXPECT_EQ(object.GetColumns(), 4);
    // Row 1 (the bottom one) is stored first; column 2.
    EXPECT_EQ(object.Plane(0, 0).at(2), 12) << planar;
    EXPECT_EQ(object.Plane(0, 1).at(2), 112) << planar;
    // Plane(frame, sample) is bottom-up with its width padded to 4. Index 4 + 1 is therefore image
    // row 0, column 1, and in plane 2 it holds 200 + 0 + 1 = 201.
    EXPECT_EQ(object.Plane(0, 2).at(4 + 1), 201) << planar;
  }
}

TEST(AnalysisTest, MonochromeOneKeepsValuesAndCode) {
  tf::ImageSpec spec;
  spec.rows = 1;
  spec.columns = 1;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  spec.photometric = "MONOCHROME1";
  // One 8-bit sample plus a byte that brings the value to even length. MONOCHROME1 is not inverted
  // at load, so the working value stays 9.
  spec.rawPixelData = {9, 0};
  DICOM object;
  ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  EXPECT_EQ(object.GetDCMPhotoInterp(), 1);
  EXPECT_EQ(Sample(object, 0, 0, 0), 9);
}

TEST(AnalysisTest, FramesFollowEachOther) {
  tf::ImageSpec spec = SmallImage();
  spec.frames = 3;
  DICOM object;
  ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  EXPECT_EQ(object.GetDCMFrames(), 3);
  // Frame 2, row 1, column 3 holds 200 + 10 + 3 + 1 = 214, so the frames are read one after
  // another.
  EXPECT_EQ(Sample(object, 2, 1, 3), 214);
}

struct RefusalCase {
  const char* name;
  // change edits a SmallImage spec before encoding; result is the code the load must return.
  std::function<void(tf::ImageSpec&)> change;
  int result;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// SmallImage needs 3 * 5 * 2 = 30 pixel bytes, so 20 bytes fall short and 40 frames would need
// 1200. With 2147483647 frames of 65535 by 65535 two-byte samples, the size cannot be held in 32
// bits, and the load must still return 6. Palette colour, missing rows or 32-bit samples give 9;
// two samples per pixel give 12.
std::vector<RefusalCase> RefusalCases() {
  return {
      {"RGBA", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Text({0x0028, 0x0004}, "RGBA")); }, 9},
      {"PaletteColour", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Text({0x0028, 0x0004}, "PALETTE COLOR")); },
       9},
      {"PixelDataShort", [](tf::ImageSpec& s) { s.rawPixelData.assign(20, 0); }, 6},
      {"MoreFramesThanData", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Text({0x0028, 0x0008}, "40")); }, 6},
      {"FrameSizeOverflows",
       [](tf::ImageSpec& s) {
         s.attributes.push_back(tf::Text({0x0028, 0x0008}, "2147483647"));
         s.attributes.push_back(tf::Words({0x0028, 0x0010}, {65535}));
         s.attributes.push_back(tf::Words({0x0028, 0x0011}, {65535}));
       },
       6},
      {"NoPixelData", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Removed({0x7FE0, 0x0010})); }, 9},
      {"TwoSamples", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Words({0x0028, 0x0002}, {2})); }, 12},
      {"RowsMissing", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Removed({0x0028, 0x0010})); }, 9},
      {"ThreeSamplesMonochrome", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Words({0x0028, 0x0002}, {3})); },
       9},
      {"BitsAllocated32", [](tf::ImageSpec& s) { s.attributes.push_back(tf::Words({0x0028, 0x0100}, {32})); }, 9},
  };
}

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, Result) {
  tf::ImageSpec spec = SmallImage();
  GetParam().change(spec);
  DICOM object;
  EXPECT_EQ(Load(object, tf::EncodeImage(spec)), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefusalTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane

#include <testing/SampleDisc.h>

namespace orvane {
namespace {

// Every little-endian file of the sample disc parses; uncompressed grey and
// RGB images analyse, compressed ones are refused as a format (9), never as
// damaged data.
TEST(SampleDiscTest, EveryLittleEndianFileLoads) {
  // Big-endian files are skipped before loading. Whatever the result, (0008,0018) must be found,
  // so the tag tree stays even when analysis refuses the image with 9. At least four files must
  // analyse fully.
  orvane::testing::TestFolder folder;
  auto files = tf::WriteSampleDisc(folder.Path());
  int analysed = 0;
  for (const auto& file : files) {
    if (file.transferSyntaxUid == "1.2.840.10008.1.2.2") continue;  // big endian is not read
    DICOM object;
    object.SetDictionary(&TestDictionary());
    int result = object.DCMLoadFile((folder.Path() / file.fileId).string().c_str());
    bool compressed = file.transferSyntaxUid.rfind("1.2.840.10008.1.2.4.", 0) == 0;
    if (compressed) {
      EXPECT_EQ(result, 9) << file.fileId;
    } else {
      EXPECT_TRUE(result == 0 || result == 9) << file.fileId << " " << file.purpose << " " << result;
    }
    EXPECT_NE(object.FindTag(0x0008, 0x0018, 0), nullptr) << file.fileId;
    analysed += result == 0;
  }
  EXPECT_GT(analysed, 3);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// ---------------------------------------------------------------- bitmaps

DICOM& LoadRow(DICOM& object, std::vector<std::uint8_t> raw, int columns, std::uint16_t bits, bool isSigned,
               const char* photometric) {
  // Loads a one-row image. It checks with EXPECT because gtest's ASSERT macros can only be used in
  // functions that return void.
  tf::ImageSpec spec;
  spec.rows = 1;
  spec.columns = static_cast<std::uint16_t>(columns);
  spec.bitsAllocated = bits;
  spec.bitsStored = bits;
  spec.pixelSigned = isSigned;
  spec.photometric = photometric;
  spec.rawPixelData = std::move(raw);
  EXPECT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  return object;
}

struct WindowingCase {
  const char* name;
  const char* photometric;
  std::vector<int> expected;
};

void PrintTo(const WindowingCase& c, std::ostream* os) { *os << c.name; }

const WindowingCase kWindowing[] = {
    {"Monochrome2", "MONOCHROME2", {0, 0, 128, 255, 255}},
    {"Monochrome1Inverted", "MONOCHROME1", {255, 255, 127, 0, 0}},
};

class WindowingTest : public ::testing::TestWithParam<WindowingCase> {};

// Centre 40, width 400: the window runs from -160 to 240.
TEST_P(WindowingTest, CentreFortyWidthFourHundred) {
  // std::uint16_t(-161) wraps to 65375, which reads back as signed -161. The window maps -160 to 0
  // and 240 to 255, and values beyond either end clamp. Centre 40 gives 200 / 400 * 255 = 127.5,
  // stored as 128, and MONOCHROME1 inverts it to 127.
  DICOM object;
  LoadRow(object, Words({std::uint16_t(-161), std::uint16_t(-160), 40, 240, 241}), 5, 16, true,
          GetParam().photometric);
  std::vector<char> out(5);
  // The arguments, as every call in this file uses them: output, frame, flags, centre, width,
  // output width and height, then the source region's x, y, width and height.
  ASSERT_EQ(object.CreateDCMBitmap(out.data(), 0, 0, 40, 400, 5, 1, 0, 0, 5, 1), 0);
  std::vector<int> got;
  for (char c : out) got.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Photometric, WindowingTest, ::testing::ValuesIn(kWindowing),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResampleCase {
  const char* name;
  int flags;
  int destWidth;
  std::vector<int> expected;
};

void PrintTo(const ResampleCase& c, std::ostream* os) { *os << c.name; }

// Equal sizes copy the row whatever the flags. Halving takes samples 0 and 2, and flag 2 mirrors
// the row left to right.
const ResampleCase kResamples[] = {
    {"SameSizeIgnoresFlags", 3, 4, {10, 20, 30, 40}},
    {"HalfSize", 0, 2, {10, 30}},
    {"HalfSizeMirrored", 2, 2, {30, 10}},
};

class ResampleTest : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(ResampleTest, Row) {
  DICOM object;
  LoadRow(object, {10, 20, 30, 40}, 4, 8, false, "MONOCHROME2");
  std::vector<char> out(GetParam().destWidth);
  // Centre 128, width 256 maps 8-bit values onto themselves.
  ASSERT_EQ(object.CreateDCMBitmap(out.data(), 0, GetParam().flags, 128, 256, GetParam().destWidth, 1, 0, 0, 4, 1), 0);
  std::vector<int> got;
  for (char c : out) got.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResampleTest, ::testing::ValuesIn(kResamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapTest, RefusesFramesAndRegionsOutsideTheImage) {
  DICOM object;
  LoadRow(object, {10, 20, 30, 40}, 4, 8, false, "MONOCHROME2");
  std::vector<char> out(64);
  // A one-frame image has no frame 1 (11). A 5-wide region exceeds the 4 columns (6), a zero
  // output width gives 6, and an object with no image gives 11.
  EXPECT_EQ(object.CreateDCMBitmap(out.data(), 1, 0, 128, 256, 4, 1, 0, 0, 4, 1), 11);
  EXPECT_EQ(object.CreateDCMBitmap(out.data(), 0, 0, 128, 256, 4, 1, 0, 0, 5, 1), 6);
  EXPECT_EQ(object.CreateDCMBitmap(out.data(), 0, 0, 128, 256, 0, 1, 0, 0, 4, 1), 6);
  DICOM empty;
  EXPECT_EQ(empty.CreateDCMBitmap(out.data(), 0, 0, 128, 256, 4, 1, 0, 0, 4, 1), 11);
}

TEST(BitmapTest, GreyPalette) {
  // The caller owns the palette and frees it with std::free. Each of the 256 entries is grey i, i,
  // i with flags 1.
  LOGPALETTE* palette = DICOM::PreparePaletteMono(256);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->palVersion, 0x300);
  for (int i : {0, 1, 128, 255}) {
    const PALETTEENTRY& e = palette->palPalEntry[i];
    EXPECT_EQ(std::vector<int>({e.peRed, e.peGreen, e.peBlue, e.peFlags}), std::vector<int>({i, i, i, 1}));
  }
  std::free(palette);
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is widened before the shift so that bit 31 never lands in a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// 510 columns become 512 in the BMP, because each 8-bit BMP row must be a multiple of four bytes.
TEST(Dcm2BmpTest, GreyImageWidthRaisedToMultipleOfFour) {
  orvane::testing::TestFolder folder;
  tf::ImageSpec spec;
  spec.rows = 3;
  spec.columns = 510;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  spec.pixel = [](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    return static_cast<std::int32_t>((column + 50 * row) % 256);
  };
  std::string dcm = folder.File("a.dcm"), bmp = folder.File("a.bmp");
  tf::WriteImage(spec, dcm);
  ASSERT_EQ(DCM2BMP(dcm.c_str(), bmp.c_str(), 0, 0, 256, 128, 0, 0, 0, nullptr), 0);
  auto b = ReadAll(bmp);
  // 14 + 40 header bytes and 256 four-byte palette entries make 1078, followed by three rows of
  // 512 bytes. Offsets 2, 10, 18, 22, 28 and 46 hold file size, data offset, width, height, bits
  // per pixel and colours used.
  ASSERT_EQ(b.size(), 1078u + 512 * 3);
  EXPECT_EQ(U32(b, 2), b.size());
  EXPECT_EQ(U32(b, 10), 1078u);
  EXPECT_EQ(U32(b, 18), 512u);
  EXPECT_EQ(U32(b, 22), 3u);
  EXPECT_EQ(b[28], 8);
  EXPECT_EQ(U32(b, 46), 256u);
  EXPECT_EQ(std::vector<int>({b[54 + 4 * 100], b[55 + 4 * 100], b[56 + 4 * 100]}), std::vector<int>({100, 100, 100}));
  // The first BMP row is the bottom image row (row 2); column 511 samples 510 * 511 / 512 = 509.
  EXPECT_EQ(b[1078], 100);
  // b[1078] is 100 because this window maps 8-bit values to themselves. Row 2 adds 100 to each
  // column, so column 509 gives 609 % 256 = 97.
  EXPECT_EQ(b[1078 + 511], (509 + 100) % 256);
  EXPECT_EQ(b[1078 + 2 * 512 + 3], 2);  // top row, column 510 * 3 / 512 = 2
}

TEST(Dcm2BmpTest, ColourImageIsTwentyFourBitBlueGreenRed) {
  orvane::testing::TestFolder folder;
  tf::ImageSpec spec;
  spec.rows = 2;
  spec.columns = 4;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  spec.photometric = "RGB";
  spec.samplesPerPixel = 3;
  spec.pixel = [](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t sample) {
    return static_cast<std::int32_t>(100 * sample + 10 * row + column);
  };
  std::string dcm = folder.File("c.dcm"), bmp = folder.File("c.bmp");
  tf::WriteImage(spec, dcm);
  ASSERT_EQ(DCM2BMP(dcm.c_str(), bmp.c_str(), 0, 0, 0, 0, 0, 0, 0, nullptr), 0);
  auto b = ReadAll(bmp);
  // Four columns of three bytes make a 12-byte row, already a multiple of four. A 24-bit BMP has
  // no palette, so the file is 54 + 24 bytes.
  ASSERT_EQ(b.size(), 54u + 12 * 2);
  EXPECT_EQ(b[28], 24);
  // Bottom row (image row 1), column 2: red 12, green 112, blue 212.
  EXPECT_EQ(std::vector<int>({b[54 + 6], b[54 + 7], b[54 + 8]}), std::vector<int>({212, 112, 12}));
}

// The colour-mode flag is the filters' business: a BMP made after a caller
// flipped it still has the depth of the image it shows.
struct ColourFlagCase { const char* name; const char* photometric; int samples; bool flag; int bits; };
// RGB with the flag off and grey with it on: the depth still follows the samples per pixel.
const ColourFlagCase kColourFlags[] = {
    {"RgbFlagOff", "RGB", 3, false, 24},
    {"GreyFlagOn", "MONOCHROME2", 1, true, 8},
};
class BitmapDataColourFlag : public ::testing::TestWithParam<ColourFlagCase> {};

TEST_P(BitmapDataColourFlag, DepthFollowsTheImage) {
  orvane::testing::TestFolder folder;
  tf::ImageSpec spec;
  spec.rows = 3;
  spec.columns = 5;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  spec.photometric = GetParam().photometric;
  spec.samplesPerPixel = GetParam().samples;
  spec.pixel = [](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t sample) {
    return static_cast<std::int32_t>(50 * sample + 10 * row + column);
  };
  std::string dcm = folder.File("c.dcm");
  tf::WriteImage(spec, dcm);
  DICOM object;
  ASSERT_EQ(object.DCMLoadFile(dcm.c_str()), 0);
  object.SetColourMode(GetParam().flag);
  std::vector<unsigned char> buffer(object.BitmapDataSize(5, 3));
  ASSERT_EQ(object.CreateBitmapData(buffer.data(), 0, 0, 0, 128, 256, 5, 3, 0, 0, 0, 0), 0);
  EXPECT_EQ(buffer[28], GetParam().bits);
  // BMP rows round up to 32 bits: 8 * 5 = 40 bits gives 8 bytes and 24 * 5 = 120 bits gives 16.
  // Only the 8-bit form adds the 1024-byte palette, so the sizes are 54 + 1024 + 24 and 54 + 48.
  const std::size_t rowBytes = (std::size_t(GetParam().bits) * 5 + 31) / 32 * 4;
  EXPECT_EQ(buffer.size(), 54 + (GetParam().bits == 8 ? 1024u : 0u) + rowBytes * 3);
}
INSTANTIATE_TEST_SUITE_P(Dcm2BmpTest, BitmapDataColourFlag, ::testing::ValuesIn(kColourFlags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Dcm2BmpTest, Failures) {
  orvane::testing::TestFolder folder;
  std::string dcm = folder.File("a.dcm");
  tf::WriteImage(SmallImage(), dcm);
  // A missing input gives 7, an output in a missing folder gives 19, and a third argument of 5 for
  // this one-frame image gives 11.
  EXPECT_EQ(DCM2BMP(folder.File("missing.dcm").c_str(), folder.File("x.bmp").c_str(), 0, 0, 0, 0, 0, 0, 0, nullptr), 7);
  EXPECT_EQ(DCM2BMP(dcm.c_str(), folder.File("no/x.bmp").c_str(), 0, 0, 0, 0, 0, 0, 0, nullptr), 19);
  EXPECT_EQ(DCM2BMP(dcm.c_str(), folder.File("x.bmp").c_str(), 5, 0, 0, 0, 0, 0, 0, nullptr), 11);
}

// ---------------------------------------------------------------- filters

TEST(FilterTest, FastIsCornerAligned) {
  DICOM object;
  const unsigned char source[] = {0, 100, 200, 250};
  unsigned char out[5] = {};
  // Corner-aligned: the first and last outputs fall on the first and last source samples. Five
  // outputs across the 2-wide top row step by a quarter, from 0 to 100, and three outputs down the
  // first column give 0, 100 and 200.
  object.FilterFast(source, out, 5, 1, 2, 2);
  EXPECT_EQ(std::vector<int>(out, out + 5), std::vector<int>({0, 25, 50, 75, 100}));
  unsigned char column[3] = {};
  object.FilterFast(source, column, 1, 3, 2, 2);
  EXPECT_EQ(std::vector<int>(column, column + 3), std::vector<int>({0, 100, 200}));
}

TEST(FilterTest, BilinearRepeatsTheLastSample) {
  DICOM object;
  const unsigned char source[] = {0, 100, 200, 250};
  unsigned char out[8] = {};
  // Doubling a 4-sample row steps by a half. Position 3.5 lies past the last sample, which is
  // repeated, so the row ends 250, 250.
  object.FilterBilinear(source, out, 8, 1, 4, 1);
  EXPECT_EQ(std::vector<int>(out, out + 8), std::vector<int>({0, 50, 100, 150, 200, 225, 250, 250}));
}

TEST(FilterTest, CubicKeepsConstantImagesAndClampsEdges) {
  DICOM object;
  std::vector<unsigned char> source(9, 100), out(49, 0);
  // A constant image must stay constant, even at the borders where reads are clamped; BMPRGB input
  // goes through the same filter for each channel.
  object.FilterCubic(source.data(), out.data(), 7, 7, 3, 3);
  EXPECT_EQ(out, std::vector<unsigned char>(49, 100));
  std::vector<BMPRGB> colour(4, BMPRGB{10, 20, 30}), colourOut(9);
  object.FilterCubic(colour.data(), colourOut.data(), 3, 3, 2, 2);
  for (const BMPRGB& p : colourOut) EXPECT_EQ(std::vector<int>({p.b, p.g, p.r}), std::vector<int>({10, 20, 30}));
}

TEST(FilterTest, CubicSmoothsAStep) {
  DICOM object;
  const unsigned char source[] = {0, 0, 255, 255};
  unsigned char out[4] = {};
  // Output 1 is 255 / 6 = 42.5, giving 43, and output 2 is 255 * 5 / 6 = 212.5, giving 213. The
  // clamped edges keep 0 and 255.
  object.FilterCubic(source, out, 4, 1, 4, 1);
  // Same size: the B-spline blurs (1/6, 4/6, 1/6) across the step.
  EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>({0, 43, 213, 255}));
}

TEST(ResizeFilterFastTest, PartOfPlanes) {
  std::vector<std::uint8_t> planes[3];
  for (int p = 0; p < 3; ++p) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) planes[p].push_back(static_cast<std::uint8_t>(100 * p + 10 * r + c));
    }
  }
  std::vector<std::uint8_t> out[3] = {std::vector<std::uint8_t>(16, 7), std::vector<std::uint8_t>(16, 7),
                                      std::vector<std::uint8_t>(16, 7)};
  void* source[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
  void* destination[3] = {out[0].data(), out[1].data(), out[2].data()};
  // The arguments are source and destination planes, source size, part size, output size, the
  // part's offset, and a last value. With 7 as that value the call returns 0 but leaves every
  // output byte at 7.
  EXPECT_EQ(ResizeFilterFast(source, destination, 4, 4, 2, 2, 4, 4, 1, 1, 7), 0);
  EXPECT_EQ(out[0], std::vector<std::uint8_t>(16, 7));
  ASSERT_EQ(ResizeFilterFast(source, destination, 4, 4, 2, 2, 4, 4, 1, 1, 1), 0);
  // The part starts at sample 11; halfway steps round up; the last row and column repeat.
  EXPECT_EQ(std::vector<int>(out[0].begin(), out[0].begin() + 4), std::vector<int>({11, 12, 12, 12}));
  // The last output repeats the part's bottom-right sample, source row 2, column 2, which holds
  // 22. Plane 2 is written too, and it starts at 211.
  EXPECT_EQ(out[0][15], 22);
  EXPECT_EQ(out[2][0], 211);
  // A 3x3 part at offset 2, 2 would run past the 4x4 source, so the call returns 6.
  EXPECT_EQ(ResizeFilterFast(source, destination, 4, 4, 3, 3, 4, 4, 2, 2, 1), 6);
}

}  // namespace
}  // namespace orvane

#include <orvane/RegistryFunctions.h>

#include "RegistryFolders.h"

namespace orvane {
namespace {

TEST(DictionaryFileTest, ReadFromTheInstallationFolder) {
  // The default DICOMTAGS constructor reads DicomTags.txt from the folder stored in the
  // Localisation registry value, which points at this scratch folder.
  orvane::testing::RegistryFolders folders;
  const std::string folder = folders.Folder().File("install");
  std::filesystem::create_directories(folder);
  // The third line carries a 260-character description, so reading stops there. Only the first two
  // entries count, and the fourth line is never reached.
  orvane::testing::WriteFile(folder + "/DicomTags.txt",
                             "0010 0010 PN Patient's Name\r\n"
                             "0028 0010 US Rows\n"
                             "0008 0060 CS " + std::string(260, 'x') + "\n"
                             "0008 0070 LO Manufacturer\n");
  SetRegKeyString(HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation", folder.c_str());
  DICOMTAGS dictionary;
  EXPECT_STREQ(dictionary.GetTagDescription(0x0010, 0x0010), "Patient's Name");
  EXPECT_EQ(dictionary.GetTagType(0x0028, 0x0010), kUS);
  // A line longer than 254 characters ends the file.
  EXPECT_EQ(dictionary.Count(), 2);
}

TEST(DictionaryFileTest, MissingFileLeavesTablesOnly) {
  orvane::testing::RegistryFolders folders;
  SetRegKeyString(HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation", folders.Folder().Path().c_str());
  DICOMTAGS dictionary;
  EXPECT_EQ(dictionary.Count(), 0);
  // Without the file there are no entries, yet the inverse grey table still maps 0 to 255.
  EXPECT_EQ(dictionary.m_Inverse[0], 255);
}

}  // namespace
}  // namespace orvane
