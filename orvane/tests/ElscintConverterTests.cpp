/*
 * Tests the Elscint CT converter, which reads a scan file into an ElementList of DICOM elements
 * and can also write a DICOM file, hand out a DICOM object or convert a whole folder. Inputs are
 * built with ElscintEncoder. The line table at byte 1024 holds each row's record length in 16-bit
 * words, and row records start at byte 3072. Each record gives a start column, a start value and a
 * delta count, then byte-exchanged delta codes and a final value. Parameterised suites cover
 * refused files, each delta code and the mapping of header fields; other tests check exact pixels,
 * trailing bytes, UID stability, folder tidying and the machine name.
 */
#include <orvane/DebugOutput.h>
#include <orvane/DicomConverters.h>
#include <orvane/ElscintConverter.h>
#include <orvane/ErrorCodes.h>

#include "ElscintEncoder.h"
#include "TestFolder.h"

#include <testing/ToolRun.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace orvane {
namespace {

using testing::ElscintEncoder;

// 4 rows of 9: one-byte and two-byte deltas of both signs, an empty row,
// and 16-bit wrap-around.
ElscintEncoder SmallImage() {
  // Rows come first and Pixels() is row-major, so this is the 4 x 9 image described above.
  ElscintEncoder encoder(4, 9);
  const std::vector<std::uint16_t> pixels = {
      1000, 999,  935,  998,  933,   997,   17380, 996,   20000,  //
      0,    0,    0,    0,    0,     0,     0,     0,     0,      //
      5,    5,    5,    5,    5,     5,     5,     5,     6,      //
      0,    1,    65535, 1,   4095,  0,     1,     2,     3,
  };
  encoder.Pixels() = pixels;
  return encoder;
}

// Reads (7FE0,0010) back as little-endian 16-bit samples. An odd trailing byte is dropped, and a
// missing element gives an empty vector that never equals the test images.
std::vector<std::uint16_t> PixelData(const ElementList& elements) {
  const auto* bytes = elements.Find(0x7FE0, 0x0010);
  std::vector<std::uint16_t> samples;
  if (bytes == nullptr) return samples;
  for (size_t i = 0; i + 1 < bytes->size(); i += 2) samples.push_back(static_cast<std::uint16_t>((*bytes)[i] | (*bytes)[i + 1] << 8));
  return samples;
}

// The offset of row r's record in an encoded file.
size_t RecordOffset(const std::string& file, size_t r) {
  size_t at = 3072;
  for (size_t i = 0; i < r; ++i) {
    at += 2 * (static_cast<unsigned char>(file[1024 + 2 * i]) | static_cast<unsigned char>(file[1024 + 2 * i + 1]) << 8);
  }
  return at;
}

class ElscintTest : public ::testing::Test {
 protected:
  // Debug output is off for each test and switched back on afterwards for whatever runs next.
  void SetUp() override { SwitchDebugString(false); }
  void TearDown() override { SwitchDebugString(true); }
  testing::TestFolder folder_;
};

TEST_F(ElscintTest, DecodesExactPixels) {
  ElscintEncoder encoder = SmallImage();
  const std::string path = folder_.File("ct.img");
  testing::WriteFile(path, encoder.Encode());
  ElementList elements;
  ASSERT_EQ(ElscintCT2Elements(path.c_str(), elements), kOk);
  EXPECT_EQ(PixelData(elements), encoder.Pixels());
  // (00E3,0011) carries the bytes left after the last record, so it must be absent when the file
  // ends exactly there.
  EXPECT_EQ(elements.Find(0x00E3, 0x0011), nullptr) << "no compressed bytes are left over";
}

TEST_F(ElscintTest, BytesAfterTheLastRecordAreKept) {
  const std::string path = folder_.File("ct.img");
  testing::WriteFile(path, SmallImage().Encode() + "tail");
  ElementList elements;
  ASSERT_EQ(ElscintCT2Elements(path.c_str(), elements), kOk);
  EXPECT_EQ(elements.Text(0x00E3, 0x0011), "tail");
  EXPECT_EQ(PixelData(elements), SmallImage().Pixels());
}

TEST_F(ElscintTest, SavedFileReadsInDcmdump) {
  const std::string source = folder_.File("ct.img");
  const std::string target = folder_.File("ct.dcm");
  testing::WriteFile(source, SmallImage().Encode());
  // Converts to a DICOM file first; the ElementList read afterwards supplies the UID the dump must
  // show.
  ASSERT_EQ(ElscintCT2DCMFile(source.c_str(), target.c_str(), nullptr), kOk);
  ElementList elements;
  ASSERT_EQ(ElscintCT2Elements(source.c_str(), elements), kOk);
  const auto dump = testing_fixtures::RunTool({"dcmdump", "-q", "-Un", target});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  // Building the string from c_str() cuts it at the first NUL, dropping a padding byte so it
  // matches the bracketed value printed by dcmdump.
  const std::string uid = elements.Text(0x0008, 0x0018).c_str();
  EXPECT_NE(dump.out.find("(0008,0018) UI [" + uid + "]"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("(0028,0010) US 4"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("(0028,0011) US 9"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("(0010,0010) PN [KOWALSKI^JAN]"), std::string::npos) << dump.out;
  // The first two pixels, 1000 and 999, are 0x03e8 and 0x03e7.
  EXPECT_NE(dump.out.find("(7fe0,0010) OW 03e8\\03e7"), std::string::npos) << dump.out;
}

struct BadFileCase {
  const char* name;
  // The case result is expected both from reading into elements and from writing a DICOM file.
  std::function<std::string()> bytes;  // no file at all for nullptr
  int result;
};

// Files cut inside the first 1024 bytes or before 3072 give kFileRead, files cut inside the
// records give kFileTooShort, and contradictory structure gives kElscintBadFormat.
const BadFileCase kBadFiles[] = {
    {"Missing", nullptr, kFileRead},
    {"ShortHeader", [] { return SmallImage().Encode().substr(0, 1000); }, kFileRead},
    {"NoLineTable", [] { return SmallImage().Encode().substr(0, 2000); }, kFileRead},
    {"BadMagic",
     [] {
       std::string f = SmallImage().Encode();
       f[0] = 'M';
       f[1] = 'Z';
       return f;
     },
     kElscintBadFormat},
    {"TruncatedRecord", [] { const std::string f = SmallImage().Encode(); return f.substr(0, f.size() - 3); },
     kFileTooShort},
    {"OnlyFirstRow", [] { return SmallImage().Encode().substr(0, RecordOffset(SmallImage().Encode(), 1)); },
     kFileTooShort},
    {"OverrunsImage",
     [] {
       // The last row's record starts at its last column, so its deltas run past the image.
       std::string f = SmallImage().Encode();
       // Sets the low byte of row 3's start column to 8, the last of 9 columns, leaving the row's
       // deltas nowhere to land.
       f[RecordOffset(f, 3)] = 8;
       return f;
     },
     kElscintBadFormat},
    {"DeltasPastRecord",
     [] {
       std::string f = SmallImage().Encode();
       // Offset 4 is the delta-count word after the column and start value, so 60 claims far more
       // codes than the record holds.
       f[RecordOffset(f, 0) + 4] = 60;  // delta count beyond the record's delta bytes
       return f;
     },
     kElscintBadFormat},
    {"RecordTooShort",
     [] {
       std::string f = SmallImage().Encode();
       // Row 0's record now claims 3 words, i.e. only the 6 bytes of the column, value and count
       // fields.
       f[1024] = 3;
       f[1025] = 0;
       return f;
     },
     kElscintBadFormat},
    {"TwoThousandRows",
     [] {
       // 2000 rows are more than the 1024 entries the table from 1024 to 3072 can hold: (3072 -
       // 1024) / 2 = 1024.
       ElscintEncoder e(2000, 4);
       e.Pixels()[5] = 1;
       return e.Encode();
     },
     kElscintBadFormat},
    {"RowsPastLineTable", [] { return ElscintEncoder(1025, 1).Encode(); }, kElscintBadFormat},
    {"TooManyColumns", [] { return ElscintEncoder(1, 2001).Encode(); }, kElscintBadFormat},
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

// Reuses the fixture's folder and debug switching for each parameter.
class ElscintBadFileTest : public ElscintTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ElscintBadFileTest, IsRefusedAndTheSourceKept) {
  const BadFileCase& c = GetParam();
  const std::string source = folder_.File("ct.img");
  const std::string target = folder_.File("ct.dcm");
  // A null bytes function writes no file, which gives the Missing case.
  if (c.bytes) testing::WriteFile(source, c.bytes());
  ElementList elements;
  EXPECT_EQ(ElscintCT2Elements(source.c_str(), elements), c.result);
  EXPECT_EQ(elements.Find(0x7FE0, 0x0010), nullptr);
  // The file converter must fail with the same code and leave no target behind.
  EXPECT_EQ(ElscintCT2DCMFile(source.c_str(), target.c_str(), nullptr), c.result);
  EXPECT_FALSE(std::filesystem::exists(target));
  // The source is never deleted: it exists exactly when the case wrote one.
  EXPECT_EQ(std::filesystem::exists(source), c.bytes != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, ElscintBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElscintTest, AThousandRowsAreDecoded) {
  // 1024 rows fill the line table exactly; values cycle through 0 to 4095.
  ElscintEncoder encoder(1024, 3);
  for (size_t i = 0; i < encoder.Pixels().size(); ++i) encoder.Pixels()[i] = static_cast<std::uint16_t>(i % 4096);
  const std::string path = folder_.File("tall.img");
  testing::WriteFile(path, encoder.Encode());
  ElementList elements;
  ASSERT_EQ(ElscintCT2Elements(path.c_str(), elements), kOk);
  EXPECT_EQ(PixelData(elements), encoder.Pixels());
}

struct DeltaCase {
  const char* name;
  // Byte pairs as the decoder reads them; the test swaps each pair before storing.
  std::vector<unsigned char> code;  // as read, before the stored byte exchange
  int step;
};

// With the high bit clear a code is one byte holding a 7-bit two's complement step (0x7F = -1,
// 0x40 = -64). With the high bit set it is two bytes whose low 15 bits are a two's complement step
// (0xFFFF = -1, 0xC000 = -16384, 0x8005 = 5).
const DeltaCase kDeltaCases[] = {
    {"ShortMinusOne", {0x7F}, -1},          {"ShortMinus64", {0x40}, -64},
    {"Short63", {0x3F}, 63},                {"LongMinusOne", {0xFF, 0xFF}, -1},
    {"LongMinus16384", {0xC0, 0x00}, -16384}, {"Long16383", {0xBF, 0xFF}, 16383},
    {"LongSmall", {0x80, 0x05}, 5},
};

void PrintTo(const DeltaCase& c, std::ostream* os) { *os << c.name; }

class ElscintDeltaTest : public ElscintTest, public ::testing::WithParamInterface<DeltaCase> {};

// One record on a 1 x 2 image: the delta replaces the starting value at
// column 0 and the final value lands at column 1.
TEST_P(ElscintDeltaTest, DecodesTheStep) {
  const DeltaCase& c = GetParam();
  ElscintEncoder encoder(1, 2);
  std::vector<unsigned char> area = c.code;
  // Pads to whole 16-bit words and exchanges each pair the way the file stores them.
  if (area.size() % 2) area.push_back(0);
  for (size_t i = 0; i < area.size(); i += 2) std::swap(area[i], area[i + 1]);
  // Little-endian fields: column 0, value 0x4E20 = 20000 and a count of 1.
  std::string record = {0, 0, char(0x20), char(0x4E), 1, 0};  // column 0, value 20000, one delta
  record.append(area.begin(), area.end());
  // The final value, 7, which lands at column 1.
  record += {7, 0};
  std::string file = encoder.Encode();
  // Keeps only the header and line table, then sets row 0's entry to the record length in words: a
  // one-byte code pads to 2 bytes, so 6 + 2 + 2 = 10 bytes, or 5 words.
  file.resize(3072);
  file[1024] = static_cast<char>(record.size() / 2);
  file += record;
  const std::string path = folder_.File("delta.img");
  testing::WriteFile(path, file);
  ElementList elements;
  ASSERT_EQ(ElscintCT2Elements(path.c_str(), elements), kOk);
  // E.g. ShortMinusOne must give {19999, 7}.
  EXPECT_EQ(PixelData(elements), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(20000 + c.step), 7}));
}

INSTANTIATE_TEST_SUITE_P(Codes, ElscintDeltaTest, ::testing::ValuesIn(kDeltaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Accepts 1 to 64 characters of digits and dots that do not end in a dot; empty components between
// dots are not checked.
bool IsUid(const std::string& uid) {
  if (uid.empty() || uid.size() > 64 || uid.back() == '.') return false;
  return uid.find_first_not_of("0123456789.") == std::string::npos;
}

TEST_F(ElscintTest, UidsDependOnlyOnTheHeader) {
  const std::string a = folder_.File("a.img");
  const std::string b = folder_.File("b.img");
  const std::string other = folder_.File("other.img");
  ElscintEncoder encoder = SmallImage();
  testing::WriteFile(a, encoder.Encode());
  testing::WriteFile(b, encoder.Encode());
  // Changing only the name text at 4, which maps to (0010,0010), must change every UID, while
  // byte-identical files must give identical ones.
  encoder.SetText(4, "NOWAK^ANNA");
  testing::WriteFile(other, encoder.Encode());
  ElementList first, second, third;
  ASSERT_EQ(ElscintCT2Elements(a.c_str(), first), kOk);
  ASSERT_EQ(ElscintCT2Elements(b.c_str(), second), kOk);
  ASSERT_EQ(ElscintCT2Elements(other.c_str(), third), kOk);
  const std::pair<std::uint16_t, std::uint16_t> uids[] = {
      {0x0008, 0x0018}, {0x0020, 0x000D}, {0x0020, 0x000E}, {0x0020, 0x0052}};
  for (const auto& [group, element] : uids) {
    const std::string uid = first.Text(group, element);
    EXPECT_TRUE(IsUid(uid)) << uid;
    EXPECT_EQ(uid, second.Text(group, element));
    EXPECT_NE(uid, third.Text(group, element));
  }
  // The study UID doubles as the frame of reference UID.
  EXPECT_EQ(first.Text(0x0020, 0x000D), first.Text(0x0020, 0x0052));
  EXPECT_EQ(first.Text(0x0008, 0x0018).rfind("1.2.840.113704.6.", 0), 0u);
}

struct HeaderCase {
  const char* name;
  std::function<void(ElscintEncoder&)> change;
  std::uint16_t group;
  std::uint16_t element;
  // Expected text, including any blank padding to even length.
  std::string value;
};

// Odd values get a trailing blank, as in "UNKNOWN10 " and "HFS ". Both birth year cases show 05
// read as 2005 and 45 as 1945. The acquisition value 86400 + 28800 + 3661 must read as 19700102 at
// 010101, so the 28800 seconds are taken off; the same offset alone gives 19700101 in the comment.
const HeaderCase kHeaderCases[] = {
    {"AxialImageType", [](ElscintEncoder&) {}, 0x0008, 0x0008, "ORIGINAL\\PRIMARY\\AXIAL"},
    {"UnknownImageType", [](ElscintEncoder& e) { e.SetByte(43, 8); }, 0x0008, 0x0008, "DERIVED\\SECONDARY\\UNKNOWN8"},
    {"UnknownImageTypeOdd", [](ElscintEncoder& e) { e.SetByte(43, 10); }, 0x0008, 0x0008,
     "DERIVED\\SECONDARY\\UNKNOWN10 "},
    {"ImageType53", [](ElscintEncoder& e) { e.SetByte(43, 53); }, 0x0008, 0x0008, "DERIVED\\SECONDARY\\UNKNOWN "},
    {"BirthYear05", [](ElscintEncoder& e) { e.Set16(160, 5 << 9 | 3 << 5 | 9); }, 0x0010, 0x0030, "20050309"},
    {"BirthYear45", [](ElscintEncoder& e) { e.Set16(160, 45 << 9 | 12 << 5 | 31); }, 0x0010, 0x0030, "19451231"},
    {"NoBirthDate", [](ElscintEncoder&) {}, 0x0010, 0x0030, ""},
    {"NoSex", [](ElscintEncoder&) {}, 0x0010, 0x0040, "  "},
    {"Sex", [](ElscintEncoder& e) { e.SetByte(162, 'F'); }, 0x0010, 0x0040, "F "},
    {"OddNameGetsBlank", [](ElscintEncoder& e) { e.SetText(4, "ABC                 "); }, 0x0010, 0x0010, "ABC "},
    {"AcquisitionDateShifted", [](ElscintEncoder& e) { e.Set32(180, 86400 + 28800 + 3661); }, 0x0008, 0x0020,
     "19700102"},
    {"AcquisitionTimeShifted", [](ElscintEncoder& e) { e.Set32(180, 86400 + 28800 + 3661); }, 0x0008, 0x0030,
     "010101"},
    {"WindowCentre", [](ElscintEncoder&) {}, 0x0028, 0x1050, "40"},
    {"PixelSpacing", [](ElscintEncoder&) {}, 0x0028, 0x0030, "0.500000\\0.500000 "},
    {"SliceThickness", [](ElscintEncoder& e) { e.Set16(284, 25); }, 0x0018, 0x0050, "2.5 "},
    {"HeadFirst", [](ElscintEncoder& e) { e.SetByte(348, 2); }, 0x0018, 0x5100, "HFS "},
    {"Contrast", [](ElscintEncoder& e) { e.SetByte(301, 1); }, 0x0018, 0x0010, "CONTRAST"},
    {"Model", [](ElscintEncoder& e) { e.SetByte(228, 3); }, 0x0008, 0x1090, "HeliCAT II"},
    {"Comment", [](ElscintEncoder& e) { e.Set32(180, 28800); }, 0x0020, 0x4000,
     "19700101 Norvale converter to DICOM "},
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class ElscintHeaderTest : public ElscintTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ElscintHeaderTest, MapsTheField) {
  const HeaderCase& c = GetParam();
  ElscintEncoder encoder = SmallImage();
  c.change(encoder);
  const std::string path = folder_.File("ct.img");
  testing::WriteFile(path, encoder.Encode());
  ElementList elements;
  ASSERT_EQ(ElscintCT2Elements(path.c_str(), elements), kOk);
  // Asserting first keeps Text from being asked for a missing element.
  ASSERT_NE(elements.Find(c.group, c.element), nullptr);
  EXPECT_EQ(elements.Text(c.group, c.element), c.value);
}

INSTANTIATE_TEST_SUITE_P(Fields, ElscintHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElscintTest, FolderWithTidyConvertsAndMovesBadFilesAside) {
  const std::filesystem::path source = folder_.Path() / "in";
  std::filesystem::create_directories(source);
  testing::WriteFile((source / "good.img").string(), SmallImage().Encode());
  testing::WriteFile((source / "bad.img").string(), "not a scan at all");
  testing::WriteFile((source / "empty.img").string(), "");
  // The argument names a file inside the folder with a backslash, and the whole folder is
  // converted. With tidying on and no output folder, results go to Converted and the source is
  // removed. Unconvertible files move to Bad, and the empty file stays where it was.
  ASSERT_EQ(ElscintCTDir2DCM((source.string() + "\\good.img").c_str(), nullptr, nullptr, true), kOk);
  EXPECT_TRUE(std::filesystem::exists(source / "Converted" / "good.dcm"));
  EXPECT_FALSE(std::filesystem::exists(source / "good.img"));
  EXPECT_TRUE(std::filesystem::exists(source / "Bad" / "bad.img"));
  EXPECT_FALSE(std::filesystem::exists(source / "bad.img"));
  EXPECT_FALSE(std::filesystem::exists(source / "Converted" / "bad.dcm"));
  EXPECT_TRUE(std::filesystem::exists(source / "empty.img"));
}

TEST_F(ElscintTest, FolderWithoutTidyKeepsSources) {
  const std::filesystem::path source = folder_.Path() / "in";
  const std::filesystem::path results = folder_.Path() / "out";
  std::filesystem::create_directories(source);
  testing::WriteFile((source / "good.img").string(), SmallImage().Encode());
  testing::WriteFile((source / "bad.img").string(), "not a scan at all");
  // The path names a file that is not in the folder; results go to out, and with tidying off both
  // sources stay in place.
  ASSERT_EQ(ElscintCTDir2DCM((source / "x").c_str(), nullptr, results.c_str(), false), kOk);
  EXPECT_TRUE(std::filesystem::exists(results / "good.dcm"));
  EXPECT_TRUE(std::filesystem::exists(source / "good.img"));
  EXPECT_TRUE(std::filesystem::exists(source / "bad.img"));
}

TEST(ElscintStationName, OddNameGetsABlank) {
  // Stores the name; LetMachineName copies it out padded to even length, so "CT1" becomes "CT1 "
  // and "CT12" is unchanged.
  GetMachineName("CT1");
  char buffer[32] = {};
  LetMachineName(buffer);
  EXPECT_STREQ(buffer, "CT1 ");
  GetMachineName("CT12");
  LetMachineName(buffer);
  EXPECT_STREQ(buffer, "CT12");
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(ElscintObjectTest, HandsOutAnalysedObjectOrNothing) {
  SwitchDebugString(false);
  testing::TestFolder folder;
  const std::string path = folder.File("ct.img");
  testing::WriteFile(path, SmallImage().Encode());
  DICOM* object = nullptr;
  ASSERT_EQ(ElscintCT2DCM(path.c_str(), &object, nullptr), kOk);
  // The call hands over a new object, which the unique_ptr deletes at the end.
  std::unique_ptr<DICOM> owned(object);
  ElementList elements;
  ASSERT_EQ(ElscintCT2Elements(path.c_str(), elements), kOk);
  EXPECT_EQ(object->GetDCMRows(), 4);
  EXPECT_EQ(object->GetDCMColumns(), 9);
  const tagTAG* pixels = object->FindTag(0x7FE0, 0x0010, 0);
  ASSERT_NE(pixels, nullptr);
  // The object's pixel bytes must equal those of the ElementList read from the same file.
  EXPECT_EQ(std::vector<unsigned char>(pixels->value, pixels->value + pixels->length),
            *elements.Find(0x7FE0, 0x0010));
  const tagTAG* uid = object->FindTag(0x0008, 0x0018, 0);
  ASSERT_NE(uid, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(uid->value), uid->length), elements.Text(0x0008, 0x0018));

  // 1024 filler bytes give a file with no valid header.
  testing::WriteFile(path, std::string(1024, 'x'));
  // Starts non-null, with a value that is not a real object, so the check proves a refused call
  // sets the pointer to nullptr.
  DICOM* refused = reinterpret_cast<DICOM*>(&folder);
  EXPECT_EQ(ElscintCT2DCM(path.c_str(), &refused, nullptr), kElscintBadFormat);
  EXPECT_EQ(refused, nullptr);
  SwitchDebugString(true);
}

}  // namespace
}  // namespace orvane
