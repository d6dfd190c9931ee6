/*
 * Tests of the writer, which saves table files (VOI LUT and palette), single elements and raw tag
 * values from a parsed image. Sources are assembled with DicomBytes, parsed with AnalyzeDICOM and
 * written through the DCMclass save methods. Table files are then checked by the external dcmdump
 * tool, by their raw bytes and by parsing them back. The other tests compare written bytes
 * exactly, including truncation, appending and refused writes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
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

// Binary mode, so the bytes come back unchanged for exact comparison.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// dcmdump's whole output (standard output and error) and its exit status.
std::pair<int, std::string> Dcmdump(const std::filesystem::path& file) {
  // The path is single-quoted for the shell, and 2>&1 folds dcmdump's messages into the text that
  // HasWarning scans.
  std::string command = "dcmdump '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  // Reads until fread returns 0; pclose then gives the command's status, which is 0 on a clean
  // run.
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  int status = pclose(pipe);
  return {status, out};
}

// Any line starting with "W: ", "E: " or "F: " counts as a problem; rfind at position 0 is a
// starts-with test.
bool HasWarning(const std::string& dump) {
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("W: ", 0) == 0 || line.rfind("E: ", 0) == 0 || line.rfind("F: ", 0) == 0) return true;
  }
  return false;
}

// An image carrying a VOI LUT in a sequence and a palette, written in the
// given encoding; with implicit VR the writer takes the VRs from the dictionary.
std::filesystem::path LutSource(bool explicitVr, const std::string& name) {
  // Each element is built in the file's encoding, and the VR is dropped for implicit VR.
  auto el = [&](uint16_t g, uint16_t e, const std::string& vr, const std::string& v) {
    return explicitVr ? B::Explicit(g, e, vr, v) : B::Implicit(g, e, v);
  };
  std::string lutData;
  // 300 LUT entries, matching the 300 in the item's descriptor.
  for (int i = 0; i < 300; ++i) lutData += B::U16(static_cast<uint16_t>(i * 13));
  std::string red, green, blue;
  // 256 palette entries. Multiplying by 257 spreads 0..255 over 0..65535 (255 * 257 = 65535), with
  // green falling and blue rising at half speed.
  for (int i = 0; i < 256; ++i) {
    red += B::U16(static_cast<uint16_t>(i * 257));
    green += B::U16(static_cast<uint16_t>((255 - i) * 257));
    blue += B::U16(static_cast<uint16_t>((i / 2) * 257));
  }
  // 256 entries, first mapped value 0, 16 bits per entry.
  std::string descriptor = B::U16(256) + B::U16(0) + B::U16(16);
  std::string item = el(0x0028, 0x3002, "US", B::U16(300) + B::U16(0) + B::U16(16)) +
                     el(0x0028, 0x3003, "LO", "HEART ") + el(0x0028, 0x3006, "OW", lutData);
  // The sequence has undefined length (0xFFFFFFFF), so it is closed by the item end and sequence
  // end delimiters added below.
  std::string sequence = explicitVr ? B::LongHeader(0x0028, 0x3010, "SQ", 0xFFFFFFFF)
                                    : B::ImplicitLength(0x0028, 0x3010, 0xFFFFFFFF);
  DicomBytes bytes;
  // Only the explicit source gets a meta header, naming Explicit VR Little Endian; the implicit
  // file has none.
  if (explicitVr) bytes.Meta("1.2.840.10008.1.2.1");
  bytes.Add(el(0x0008, 0x0060, "CS", "XA"))
      .Add(el(0x0028, 0x1101, "US", descriptor))
      .Add(el(0x0028, 0x1102, "US", descriptor))
      .Add(el(0x0028, 0x1103, "US", descriptor))
      .Add(el(0x0028, 0x1201, "OW", red))
      .Add(el(0x0028, 0x1202, "OW", green))
      .Add(el(0x0028, 0x1203, "OW", blue))
      .Add(sequence + B::OpenItem() + item + B::ItemEnd() + B::SequenceEnd());
  return bytes.Write(name);
}

// The raw value bytes of a tag. The casts are needed because GetTagValueB takes int16_t.
std::vector<uint8_t> Value(DCMclass& dcm, uint16_t g, uint16_t e) {
  std::vector<uint8_t> v;
  dcm.GetTagValueB(static_cast<int16_t>(g), static_cast<int16_t>(e), v, false);
  return v;
}

struct TableFileCase {
  const char* name;
  bool explicitVr;
  bool palette;
};

void PrintTo(const TableFileCase& c, std::ostream* os) { *os << c.name; }

const TableFileCase kTableFiles[] = {
    {"LutFromExplicit", true, false},
    {"LutFromImplicit", false, false},
    {"PaletteFromExplicit", true, true},
    {"PaletteFromImplicit", false, true},
};

class TableFiles : public ::testing::TestWithParam<TableFileCase> {};

// Writes the same table twice so the two files' instance UIDs (0002,0003) can be compared.
TEST_P(TableFiles, DcmdumpReadsThemAndWeReadThemBack) {
  const TableFileCase& c = GetParam();
  DCMclass source;
  ASSERT_EQ(source.AnalyzeDICOM(LutSource(c.explicitVr, std::string(c.name) + "-src.dcm").string(), true, true),
            ParseCode::Ok);
  auto first = B::Folder() / (std::string(c.name) + "-1.dcm");
  auto second = B::Folder() / (std::string(c.name) + "-2.dcm");
  for (const auto& out : {first, second}) {
    ASSERT_EQ(c.palette ? source.SavePALtable(out.string()) : source.SaveLUTtable(out.string()), 0)
        << source.LastWriteError();
  }

  auto [status, dump] = Dcmdump(first);
  EXPECT_EQ(status, 0) << dump;
  EXPECT_FALSE(HasWarning(dump)) << dump;

  std::string bytes = ReadFile(first);
  ASSERT_GT(bytes.size(), 144u);
  EXPECT_EQ(bytes.substr(128, 4), "DICM");
  // The meta group's length counts its elements: the data set starts right after them.
  const size_t dataSet = 144 + (static_cast<uint8_t>(bytes[140]) | static_cast<uint8_t>(bytes[141]) << 8);
  ASSERT_GT(bytes.size(), dataSet + 4);
  // The first data element is the table's own: 0028,1101 for palettes, or 0028,3002 taken out of
  // the sequence item.
  EXPECT_EQ(bytes.substr(dataSet, 4), B::Tag(0x0028, c.palette ? 0x1101 : 0x3002));

  DCMclass back;
  ASSERT_EQ(back.AnalyzeDICOM(first.string(), true, true), ParseCode::Ok);
  DCMclass again;
  ASSERT_EQ(again.AnalyzeDICOM(second.string(), true, true), ParseCode::Ok);
  EXPECT_NE(back.GetTagValue1(0x0002, 0x0003, "string", true, 0), again.GetTagValue1(0x0002, 0x0003, "string", true, 0));
  // Every UID the file names is the suite's own; none lies under another organisation's root.
  const std::string root = "2.25.302550405908743091297849018732740312879.";
  // The rules checked are the UID ones: at most 64 characters, only digits and dots.
  for (uint16_t element : {0x0002, 0x0003, 0x0012}) {
    const std::string uid = back.GetTagValue1(0x0002, static_cast<int16_t>(element), "string", true, 0);
    EXPECT_TRUE(uid.starts_with(root)) << uid;
    EXPECT_LE(uid.size(), 64u) << uid;
    EXPECT_EQ(uid.find_first_not_of("0123456789."), std::string::npos) << uid;
  }

  std::vector<uint16_t> elements = c.palette ? std::vector<uint16_t>{0x1101, 0x1102, 0x1103, 0x1104, 0x1201, 0x1202, 0x1203}
                                             : std::vector<uint16_t>{0x3002, 0x3003, 0x3006};
  // Six records come before the table's elements, which sit from position 7 on at depth 0, so the
  // sequence item is written flat.
  ASSERT_EQ(back.GetTagCount(), 6 + static_cast<int32_t>(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) {
    const DCMElement& rec = back.TagRecord(7 + static_cast<int32_t>(i));
    EXPECT_EQ(rec.Element(), elements[i]);
    EXPECT_EQ(rec.depth, 0);
    // 0028,1104 is not in the source; the writer adds it, and its text is checked below.
    if (elements[i] != 0x1104) {
      EXPECT_EQ(rec.value, Value(source, 0x0028, elements[i])) << std::hex << elements[i];
    }
  }
  if (c.palette) {
    EXPECT_EQ(back.GetTagValue1(0x0028, 0x1104, "string", true, 0), "Tablica PAL z opisem do wyświetlenia");
  } else {
    // "HEART " comes back without its padding blank.
    EXPECT_EQ(back.GetTagValue1(0x0028, 0x3003, "string", true, 0), "HEART");
  }
}

INSTANTIATE_TEST_SUITE_P(Writer, TableFiles, ::testing::ValuesIn(kTableFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// An image with neither table gets -1 from both saves, creates no file and leaves an error
// message.
TEST(Writer, TableFileOfImageWithoutTableIsRefusedAndLeavesNoFile) {
  auto src = B().Add(B::Implicit(0x0008, 0x0060, "CT")).Write("plain.dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(src.string(), true, true), ParseCode::Ok);
  auto out = B::Folder() / "nolut.dcm";
  EXPECT_EQ(dcm.SaveLUTtable(out.string()), -1);
  EXPECT_EQ(dcm.SavePALtable(out.string()), -1);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(dcm.LastWriteError().empty());
}

TEST(Writer, SingleElementsReplaceOrAppend) {
  auto src = B().Add(B::Implicit(0x0008, 0x0060, "CT"))
                 .Add(B::Implicit(0x0009, 0x1001, "PRIV"))
                 .Add(B::Implicit(0x7FE0, 0x0010, std::string(6, '\x05')))
                 .Write("single.dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(src.string(), true, true), ParseCode::Ok);
  auto out = B::Folder() / "single-out.dcm";
  // The file is filled with 1000 bytes first, so a write that does not append must truncate it to
  // just the new element.
  std::ofstream(out) << std::string(1000, 'x');
  ASSERT_EQ(dcm.SaveDCMElement(1, "byte", out.string(), false, false), 0);
  // The VR CS comes from the dictionary, not the implicit source: 4 + 2 + 2 + 2 = 10 bytes.
  EXPECT_EQ(ReadFile(out), B::Tag(0x0008, 0x0060) + "CS" + B::U16(2) + "CT");
  // Unknown to the dictionary: tag and 4-byte length.
  ASSERT_EQ(dcm.SaveDCMElement(2, "byte", out.string(), true, false), 0);
  // Listed with OW: two reserved bytes and a 4-byte length, and the record learns its VR.
  ASSERT_EQ(dcm.SaveDCMElement(3, "byte", out.string(), true, false), 0);
  EXPECT_EQ(ReadFile(out), B::Tag(0x0008, 0x0060) + "CS" + B::U16(2) + "CT" + B::Implicit(0x0009, 0x1001, "PRIV") +
                               B::Explicit(0x7FE0, 0x0010, "OW", std::string(6, '\x05')));
  EXPECT_EQ(dcm.TagRecord(3).VR, "OW");
  // Position 0 is refused, and the file keeps 10 + 12 + 18 bytes: the CS element, the private
  // element (8-byte header and 4 bytes) and OW (12-byte header and 6 bytes).
  EXPECT_EQ(dcm.SaveDCMElement(0, "byte", out.string(), false, true), -1);
  EXPECT_EQ(ReadFile(out).size(), 10u + 12u + 18u);

  auto fresh = B::Folder() / "appended-new.dcm";
  ASSERT_EQ(dcm.SaveDCMElement(1, "byte", fresh.string(), true, true), 0);
  // Appending to a file that does not exist creates it.
  EXPECT_EQ(ReadFile(fresh).size(), 10u);  // no meta header when appending
}

TEST(Writer, LongTextsGetLongHeaders) {
  auto src = B().Add(B::Implicit(0x0008, 0x0060, "CT"))
                 .Add(B::Implicit(0x0018, 0x1030, std::string(70000, 'p')))  // LO in the dictionary
                 .Add(B::Implicit(0x0020, 0x4000, std::string(300, 'c')))    // LT
                 .Add(B::Implicit(0x0040, 0xA160, std::string(40, 't')))     // UT
                 .Write("long.dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(src.string(), true, true), ParseCode::Ok);
  auto out = B::Folder() / "long-out.dcm";
  // The first write does not append, and the other three append.
  ASSERT_EQ(dcm.SaveDCMElement(1, "byte", out.string(), false, true), 0);
  for (int32_t pos = 2; pos <= 4; ++pos) ASSERT_EQ(dcm.SaveDCMElement(pos, "byte", out.string(), true, false), 0);
  auto [status, dump] = Dcmdump(out);
  EXPECT_EQ(status, 0) << dump;
  EXPECT_FALSE(HasWarning(dump)) << dump;
  DCMclass back;
  ASSERT_EQ(back.AnalyzeDICOM(out.string(), true, true), ParseCode::Ok);
  // Positions 8 to 10 are the three long texts that follow the CT element at 7.
  EXPECT_EQ(back.TagRecord(8).VR, "UN");  // too long for a 2-byte length
  EXPECT_EQ(back.TagRecord(8).length32, 70000);
  EXPECT_EQ(back.TagRecord(9).VR, "LT");
  EXPECT_EQ(back.TagRecord(10).VR, "UT");
  EXPECT_EQ(back.TagRecord(10).form, 2);
  EXPECT_EQ(back.GetTagValue1(0x0040, static_cast<int16_t>(0xA160), "string", true, 0), std::string(40, 't'));
}

// SaveTagInFile looks the tag up before it touches the file: a missing tag gives -1 and creates no
// file. A found tag replaces an existing file's content with just the value bytes.
TEST(Writer, ValueFileLooksUpBeforeCreatingAndTruncates) {
  auto src = B().Add(B::Implicit(0x0028, 0x3006, "ABCD")).Write("value.dcm");
  DCMclass dcm;
  ASSERT_EQ(dcm.AnalyzeDICOM(src.string(), true, true), ParseCode::Ok);
  auto out = B::Folder() / "value.bin";
  EXPECT_EQ(dcm.SaveTagInFile(0x0028, 0x3002, out.string()), -1);
  EXPECT_FALSE(std::filesystem::exists(out));
  std::ofstream(out) << "0123456789";
  EXPECT_EQ(dcm.SaveTagInFile(0x0028, 0x3006, out.string()), 0);
  EXPECT_EQ(ReadFile(out), "ABCD");
}

}  // namespace
}  // namespace viewer
