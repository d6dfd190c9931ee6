#include <orvane/DICOM.h>

#include <gtest/gtest.h>

#include <testing/ImageWriter.h>
#include <testing/ToolRun.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace orvane {
namespace {

namespace tf = testing_fixtures;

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
  const char* name;
  std::uint16_t group, element;
  int type;
  const char* description;  // null: not in the dictionary
};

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
  if (c.description == nullptr) EXPECT_EQ(description, nullptr);
  else EXPECT_STREQ(description, c.description);
}

INSTANTIATE_TEST_SUITE_P(Lines, DictionaryTest, ::testing::ValuesIn(kDictionaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryTest, UnknownVrTextGivesType255) {
  DICOMTAGS dictionary("0009 0010 ZZ Private creator\n");
  EXPECT_EQ(dictionary.GetTagType(0x0009, 0x0010), 255);
}

TEST(DictionaryTest, GreyTables) {
  DICOMTAGS dictionary("");
  EXPECT_EQ(dictionary.m_Identity[17], 17);
  EXPECT_EQ(dictionary.m_Inverse[17], 238);
}

// ---------------------------------------------------------------- parsing

tf::ImageSpec SmallImage() {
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
  object.SetDictionary(&TestDictionary());
  return object.DCMLoadData(bytes.data(), bytes.size());
}

// Working frames are stored bottom-up with rows padded to a multiple of 4.
int Sample(const DICOM& object, int frame, int row, int column) {
  return object.Frame(frame).at(std::size_t(object.GetRows() - 1 - row) * object.GetColumns() + column);
}

struct SyntaxCase {
  const char* name;
  tf::TransferSyntax syntax;
};

const SyntaxCase kSyntaxes[] = {
    {"ExplicitLittle", tf::TransferSyntax::ExplicitLittle},
    {"ImplicitLittle", tf::TransferSyntax::ImplicitLittle},
};

class SyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxTest, ReadsImageAndNestedElements) {
  tf::ImageSpec spec = SmallImage();
  spec.transferSyntax = GetParam().syntax;
  spec.attributes.push_back(tf::Sequence({0x0008, 0x1140},
      {{tf::Text({0x0008, 0x1150}, "1.2.3"), tf::Text({0x0008, 0x1155}, "1.2.3.4"),
        tf::Sequence({0x0040, 0xA170}, {{tf::Text({0x0008, 0x0104}, "Inner")}})},
       {tf::Text({0x0008, 0x1155}, "1.2.3.5")}}));
  DICOM object;
  ASSERT_EQ(Load(object, tf::EncodeImage(spec)), 0);
  EXPECT_TRUE(object.HasPreamble());
  EXPECT_EQ(object.GetDCMRows(), 3);
  EXPECT_EQ(object.GetDCMColumns(), 5);
  EXPECT_EQ(object.GetColumns(), 8);
  EXPECT_EQ(Sample(object, 0, 2, 4), 25);
  EXPECT_EQ(Sample(object, 0, 0, 0), 1);

  // The nested elements are found only at their own level.
  EXPECT_NE(object.FindTag(0x0008, 0x1140, 0), nullptr);
  EXPECT_EQ(object.FindTag(0x0008, 0x1155, 0), nullptr);
  EXPECT_NE(object.FindTag(0x0008, 0x1155, 1), nullptr);
  EXPECT_NE(object.FindTag(0x0008, 0x1155, 0xFFFFFFFF), nullptr);
  EXPECT_NE(object.FindTag(0x0008, 0x0104, 2), nullptr);
  EXPECT_EQ(object.FindTag(0x0008, 0x0104, 1), nullptr);
  EXPECT_NE(object.FindTag(0x7FE0, 0x0010, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SyntaxTest, ::testing::ValuesIn(kSyntaxes),
                         [](const auto& info) { return std::string(info.param.name); });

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

std::vector<StreamCase> StreamCases() {
  std::vector<std::uint8_t> shortStream(131, 0);
  std::vector<std::uint8_t> truncated = Bare({ShortElement(0x0008, 0x0060, "CS", "CT")});
  Append(truncated, LongElement(0x0009, 0x1000, "OB", 400, 10));
  // UT, UC, UR and the newer binary VRs carry 4-byte lengths; read as 2-byte
  // lengths they would swallow the reserved bytes and derail the parse.
  std::vector<std::uint8_t> longVrs = Bare({});
  for (const char* vr : {"UT", "UC", "UR", "OD", "OF", "OL", "OV", "SV", "UV", "UN"}) {
    Append(longVrs, LongElement(0x0009, 0x1000, vr, 8, 8));
  }
  std::vector<std::uint8_t> unterminatedSequence = Bare({});
  Append(unterminatedSequence, LongElement(0x0008, 0x1140, "SQ", 0xFFFFFFFF, 0));
  Append(unterminatedSequence, Le16(0xFFFE));
  Append(unterminatedSequence, Le16(0xE000));
  Append(unterminatedSequence, Le32(0xFFFFFFFF));
  std::vector<std::uint8_t> hugeLength = Bare({});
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
  ASSERT_EQ(object.DCMLoadFile(path.c_str()), 0);
  EXPECT_EQ(object.DCMLoadFile(path.c_str()), 8);
  DICOM other;
  EXPECT_EQ(other.DCMLoadFile((folder.Path() / "missing.dcm").string().c_str()), 7);
}

// ---------------------------------------------------------------- values and building

TEST(DicomTagTest, TextAndIntegerByDictionaryType) {
  DICOM object;
  object.SetDictionary(&TestDictionary());
  const char rows[] = {'\x00', '\x80'};
  object.AddNewTag(0x0028, 0x0010, 2, rows, false, 0, 2, 3);
  object.AddNewTag(0x0008, 0x0060, 2, "CT", false, 0, 2, 3);
  object.AddNewTag(0x7FE0, 0x0010, 4, "\1\2\3\4", false, 0, 4, 3);
  object.AddNewTag(0x0009, 0x0001, 2, "xx", false, 0, 2, 3);
  EXPECT_STREQ(object.GetTagValueText(0x0028, 0x0010, 0), "0x8000");
  EXPECT_EQ(object.GetTagValueInt(0x0028, 0x0010, 0), 0x8000);
  EXPECT_STREQ(object.GetTagValueText(0x0008, 0x0060, 0), "CT");
  EXPECT_EQ(object.GetTagValueInt(0x0008, 0x0060, 0), 0);
  EXPECT_STREQ(object.GetTagValueText(0x7FE0, 0x0010, 0), "Binary buffer");
  EXPECT_STREQ(object.GetTagValueText(0x0009, 0x0001, 0), "Unsupported type type");
  EXPECT_STREQ(object.GetTagValueText(0x0010, 0x0010, 0), "");
}

TEST(DicomTagTest, AppendExtendsOrAdds) {
  DICOM object;
  object.AppendToTag(0x0010, 0x0010, 3, "Doe", false, 0, 0, 3);
  object.AppendToTag(0x0010, 0x0010, 5, "^John", false, 0, 0, 3);
  const tagTAG* tag = object.FindTag(0x0010, 0x0010, 0);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag->value)), "Doe^John");
  EXPECT_EQ(object.TagCount(), 1u);
}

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

  tf::ToolResult dump = tf::RunTool({"dcmdump", "-M", path});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("(0002,0010) UI =LittleEndianImplicit"), std::string::npos);
  EXPECT_NE(dump.out.find("(0008,1155) UI [1.2.3.4]"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("(0010,0010) PN [Odd]"), std::string::npos) << dump.out;

  DICOM again;
  auto bytes = ReadAll(path);
  ASSERT_EQ(Load(again, bytes), 0);
  EXPECT_EQ(again.FindTag(0x0008, 0x1155, 0), nullptr);
  EXPECT_NE(again.FindTag(0x0008, 0x1155, 1), nullptr);
  EXPECT_EQ(Sample(again, 0, 2, 4), 25);
}

TEST(DicomSaveTest, GroupLengthIsSizeOfTheOtherElements) {
  DICOM object;
  object.AddNewTag(0x0008, 0x0000, 4, "\0\0\0\0", false, 0, 4, 3);
  object.AddNewTag(0x0008, 0x0060, 2, "CT", false, 0, 2, 3);
  object.AddNewTag(0x0008, 0x0070, 3, "ABC", false, 0, 3, 3);
  EXPECT_EQ(object.FindGroupSize(0x0008), 8u + 2 + 8 + 4);
  orvane::testing::TestFolder folder;
  std::string path = (folder.Path() / "g.dcm").string();
  ASSERT_EQ(object.Save(path.c_str()), 0);
  auto bytes = ReadAll(path);
  std::vector<std::uint8_t> expected = {8, 0, 0, 0, 4, 0, 0, 0, 22, 0, 0, 0, 8, 0, 0x60, 0, 2, 0, 0, 0, 'C', 'T',
                                        8, 0, 0x70, 0, 4, 0, 0, 0, 'A', 'B', 'C', 0};
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - expected.size(), bytes.end()), expected);
  EXPECT_EQ(std::string(bytes.begin() + 128, bytes.begin() + 132), "DICM");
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
