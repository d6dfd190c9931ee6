/*
 * Checks the library's pixel, character, block-copy and raw-file routines against bytes worked out
 * by hand. Most checks are parameterized tables that pair inputs with the exact buffer expected
 * afterwards. Each output buffer is prefilled with a marker (0xEE, 0xDEAD or 77), so bytes a
 * routine must leave alone, or must overwrite, show up in the comparison. The raw-file tests share
 * a fixture that gives each test its own empty temporary folder.
 */
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;
using Bytes = std::vector<std::uint8_t>;

struct RgbCase {
  const char* name;
  Bytes data;
  std::int32_t rows, cols, pitch, planar;
  std::int32_t result;
  // Also sets the size of the output buffer, so any byte still 0xEE was never written.
  Bytes bitmap;  // initially all 0xEE
};

// Lets gtest show a case by its name in failure messages.
void PrintTo(const RgbCase& c, std::ostream* os) { *os << c.name; }

// Worked: two rows of one pixel, and the bottom row (40,50,60) is written first as blue, green,
// red 60,50,40; the planar case holds the same pixels as separate planes. Pitch counts pixels, so
// pitch 3 over two columns leaves three padding bytes at 0xEE. A planar flag other than 0 or 1
// writes nothing yet returns Ok.
const RgbCase kRgb[] = {
    {"InterleavedBottomUp", {10, 20, 30, 40, 50, 60}, 2, 1, 1, 0, Result::Ok, {60, 50, 40, 30, 20, 10}},
    {"PlanarBottomUp", {10, 40, 20, 50, 30, 60}, 2, 1, 1, 1, Result::Ok, {60, 50, 40, 30, 20, 10}},
    {"PitchPaddingUntouched", {1, 2, 3, 4, 5, 6}, 1, 2, 3, 0, Result::Ok, {3, 2, 1, 6, 5, 4, 0xEE, 0xEE, 0xEE}},
    {"UnknownPlanarFlag", {1, 2, 3}, 1, 1, 1, 2, Result::Ok, {0xEE, 0xEE, 0xEE}},
    {"PitchBelowWidth", {1, 2, 3, 4, 5, 6}, 1, 2, 1, 0, Result::InvalidArgument, {0xEE, 0xEE, 0xEE}},
};

class DecodeRgbTest : public testing::TestWithParam<RgbCase> {};

TEST_P(DecodeRgbTest, WritesBlueGreenRedBottomRowFirst) {
  const RgbCase& c = GetParam();
  Bytes bitmap(c.bitmap.size(), 0xEE);
  EXPECT_EQ(c.result, DCMdecodeRGB(bitmap.data(), c.data.data(), c.rows, c.cols, c.pitch, c.planar));
  EXPECT_EQ(c.bitmap, bitmap);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DecodeRgbTest, testing::ValuesIn(kRgb), CaseName());

TEST(DCMdecodePalette, TakesTheLowByteOfEachTableBlueFirst) {
  // Each table has a different high byte, so a result that used more than the low byte would show.
  std::vector<std::int32_t> blue(256), green(256), red(256);
  for (int k = 0; k < 256; ++k) {
    blue[k] = 0x1200 + k;
    green[k] = 0x3400 + (k ^ 0xFF);
    red[k] = 7 * k;
  }
  const Bytes indices = {1, 2, 200, 0};  // two rows of two
  Bytes bitmap(2 * 3 * 3, 0xEE);          // pitch 3 pixels
  ASSERT_EQ(Result::Ok, DCMdecodePalette(bitmap.data(), blue.data(), green.data(), red.data(), indices.data(), 2,
                                         2, 3));
  // Worked: index 200 gives blue 0x12C8 as 200, green 0x3400+(200^0xFF) as 55 and red 1400 as 120.
  // The bottom row (200, 0) comes first, and padding up to pitch 3 stays 0xEE.
  const Bytes expected = {200, 55, static_cast<std::uint8_t>(1400 & 0xFF), 0, 255, 0, 0xEE, 0xEE, 0xEE,
                          1,   254, 7, 2, 253, 14, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(expected, bitmap);
}

TEST(put2RGB, JoinsPlanesTopRowFirst) {
  const Bytes first = {1, 2, 3, 4}, second = {5, 6, 7, 8}, third = {9, 10, 11, 12};
  Bytes dst(2 * 3 * 3, 0xEE);
  ASSERT_EQ(Result::Ok, put2RGB(dst.data(), first.data(), second.data(), third.data(), 2, 2, 3));
  // Unlike the decoders above, the first pixels of the planes (1 and 2) land in the first output
  // row.
  EXPECT_EQ((Bytes{1, 5, 9, 2, 6, 10, 0xEE, 0xEE, 0xEE, 3, 7, 11, 4, 8, 12, 0xEE, 0xEE, 0xEE}), dst);
}

TEST(ByteRoutines, PlanesInversionAndWidening) {
  Bytes first(2, 0);
  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  // Takes component 0 of each of two interleaved pixels.
  GetFromRGB(first.data(), rgb.data(), 2, 0);
  EXPECT_EQ((Bytes{1, 4}), first);

  Bytes bytes = {0, 100, 255};
  RGBInverse(bytes.data(), 3);
  EXPECT_EQ((Bytes{255, 155, 0}), bytes);
  // Returns the count and inverts only the first two bytes, undoing the earlier inversion on them.
  EXPECT_EQ(2, dcmInvert(bytes.data(), 2));
  EXPECT_EQ((Bytes{0, 100, 0}), bytes);

  std::vector<std::uint16_t> wide(2);
  CopyB2Short(wide.data(), Bytes{200, 7}.data(), 2);
  EXPECT_EQ((std::vector<std::uint16_t>{200, 7}), wide);
}

struct Unpack12Case {
  const char* name;
  Bytes packed;
  std::int32_t cols, rows, offset;
  std::vector<std::uint16_t> values;  // initially all 0xDEAD
};

void PrintTo(const Unpack12Case& c, std::ostream* os) { *os << c.name; }

// Worked: bytes 34 12 AB give 0x34 plus low nibble 2 shifted up, 0x234, then AB shifted left four
// plus high nibble 1, 0xAB1. Values come in pairs over cols*rows, so an odd count leaves the last
// one at 0xDEAD; offset skips leading bytes.
const Unpack12Case kUnpack12[] = {
    {"TwoValues", {0x34, 0x12, 0xAB}, 2, 1, 0, {0x234, 0xAB1}},
    {"ByteOffset", {0xFF, 0xFF, 0x34, 0x12, 0xAB}, 1, 2, 2, {0x234, 0xAB1}},
    {"OddCountLeavesLast", {0x34, 0x12, 0xAB, 0x01, 0x02, 0x03}, 3, 1, 0, {0x234, 0xAB1, 0xDEAD}},
    {"SingleValue", {0x34, 0x12, 0xAB}, 1, 1, 0, {0xDEAD}},
    {"FourValuesTwoRows", {0x01, 0x20, 0x00, 0xFF, 0xFF, 0xFF}, 2, 2, 0, {0x001, 0x002, 0xFFF, 0xFFF}},
};

class Unpack12Test : public testing::TestWithParam<Unpack12Case> {};

TEST_P(Unpack12Test, UnpacksTwoValuesFromThreeBytes) {
  const Unpack12Case& c = GetParam();
  std::vector<std::uint16_t> values(c.values.size(), 0xDEAD);
  EXPECT_EQ(Result::Ok, DCMloadTab12(values.data(), c.cols, c.rows, c.packed.data(), c.offset));
  EXPECT_EQ(c.values, values);
}

INSTANTIATE_TEST_SUITE_P(Packings, Unpack12Test, testing::ValuesIn(kUnpack12), CaseName());

struct OverlayCase {
  const char* name;
  Bytes bits;
  std::int32_t cols, rows, mode;
  std::vector<int> set;  // indices that become 255
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

// Every value is overwritten, 255 for a set bit and 0 otherwise; mode 0 gives all zeros. Worked
// ThreeWide: one byte per row, and 0x02 in the second row sets its middle pixel, index 3+1=4.
const OverlayCase kOverlays[] = {
    {"SixteenWide", {0x01, 0x80}, 16, 1, 1, {0, 15}},
    {"ModeZero", {0x01, 0x80}, 16, 1, 0, {}},
    // Nine columns: each row takes two bytes, the second holding one bit.
    {"NineWide", {0x01, 0x01, 0x02, 0x00}, 9, 2, 1, {0, 8, 10}},
    {"ThreeWide", {0x05, 0x02, 0x07}, 3, 3, 1, {0, 2, 4, 6, 7, 8}},
};

class OverlayTest : public testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayTest, ExpandsBitsLeastSignificantFirst) {
  const OverlayCase& c = GetParam();
  std::vector<std::uint16_t> values(static_cast<std::size_t>(c.cols * c.rows), 77);
  EXPECT_EQ(Result::Ok, DCM_ConvertOverlay(c.bits.data(), values.data(), c.cols, c.rows, c.mode));
  std::vector<std::uint16_t> expected(values.size(), 0);
  for (int i : c.set) expected[i] = 255;
  EXPECT_EQ(expected, values);
}

INSTANTIATE_TEST_SUITE_P(Planes, OverlayTest, testing::ValuesIn(kOverlays), CaseName());

TEST(BlockCopies, ArgumentOrderAndOverlap) {
  Bytes a = {1, 2, 3}, b = {7, 8, 9};
  EXPECT_EQ(3, dcmMemcpy(a.data(), b.data(), 3));  // source first
  EXPECT_EQ(a, b);
  Bytes c = {4, 5, 6};
  EXPECT_EQ(3, MemCPY(a.data(), c.data(), 3));  // destination first
  EXPECT_EQ(c, a);
  Bytes overlap = {1, 2, 3, 4, 5};
  // The overlapping copy gives 1,1,2,3,4, so MemCPY copies the way memmove does, not byte by byte
  // forward.
  MemCPY(overlap.data() + 1, overlap.data(), 4);
  EXPECT_EQ((Bytes{1, 1, 2, 3, 4}), overlap);

  std::vector<std::uint16_t> values = {1, 2, 3, 4, 5, 6};
  // Both calls take the destination first and copy two by two values; the second moves values 0..3
  // up onto 2..5.
  readDCMArray(values.data(), 2, 2, values.data() + 2);
  EXPECT_EQ((std::vector<std::uint16_t>{3, 4, 5, 6, 5, 6}), values);
  readDCMArrayBack(values.data() + 2, 2, 2, values.data());
  EXPECT_EQ((std::vector<std::uint16_t>{3, 4, 3, 4, 5, 6}), values);
}

struct LatinCase {
  const char* name;
  std::uint8_t in, out;
};

void PrintTo(const LatinCase& c, std::ostream* os) { *os << c.name; }

// Only letters whose codes differ between ISO 8859-2 and Windows-1250 change; others, such as 0xA3
// and plain ASCII, must come out as they went in.
const LatinCase kLatin[] = {
    {"CapitalAOgonek", 0xA1, 0xA5}, {"SmallAOgonek", 0xB1, 0xB9}, {"CapitalSAcute", 0xA6, 0x8C},
    {"SmallSAcute", 0xB6, 0x9C},    {"CapitalZAcute", 0xAC, 0x8F}, {"SmallZAcute", 0xBC, 0x9F},
    {"NAcuteSame", 0xD1, 0xD1},     {"SmallNCaron", 0xD2, 0xD2},   {"Ascii", 0x41, 0x41},
    {"LSlashSame", 0xA3, 0xA3},
};

class Latin2Test : public testing::TestWithParam<LatinCase> {};

TEST_P(Latin2Test, ConvertsTheDifferingLetters) {
  // The bytes on either side must stay, proving the conversion touches only the given length.
  Bytes text = {'X', GetParam().in, 'Y'};
  EncodeLatin2Win1250(text.data(), 3);
  EXPECT_EQ((Bytes{'X', GetParam().out, 'Y'}), text);
}

INSTANTIATE_TEST_SUITE_P(Letters, Latin2Test, testing::ValuesIn(kLatin), CaseName());

TEST(AeTitles, TakeTextsOfAnyLength) {
  // Far longer than an AE title may be, to show that input length alone does not make the call
  // fail.
  const std::string longText(3000, 'A');
  EXPECT_EQ(Result::Ok, GetLatinAET(longText.c_str()));
  EXPECT_EQ(Result::Ok, GetLatin2AET("KAVRIN"));
}

class RawFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs apart; remove_all first clears what an
    // earlier, aborted run left.
    dir_ = std::filesystem::temp_directory_path() /
           ("dicomcore-raw-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(RawFileTest, WritesOverAnExistingFileWithoutTruncating) {
  const auto path = dir_ / "existing.raw";
  { std::ofstream(path, std::ios::binary) << std::string(100, 'o'); }
  const std::int32_t handle = RawOpenFile(path.c_str());
  ASSERT_GE(handle, 0);
  EXPECT_EQ(10, RawWriteFile(handle, "0123456789", 10));
  EXPECT_EQ(Result::Ok, RawCloseFile(handle));
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), {});
  // The 90 trailing 'o' bytes prove the open did not truncate the file.
  EXPECT_EQ("0123456789" + std::string(90, 'o'), content);
}

TEST_F(RawFileTest, CreatesAFileNamedWithBackslashes) {
  // The backslash must act as a separator, so the file appears in dir_ as new.raw.
  const std::string windowsPath = dir_.string() + "\\new.raw";
  const std::int32_t handle = RawOpenFile(windowsPath.c_str());
  ASSERT_GE(handle, 0);
  EXPECT_EQ(3, RawWriteFile(handle, "abc", 3));
  EXPECT_EQ(Result::Ok, RawCloseFile(handle));
  EXPECT_EQ(3u, std::filesystem::file_size(dir_ / "new.raw"));
}

TEST_F(RawFileTest, FailuresAreMinusOne) {
  EXPECT_EQ(Result::FileFailure, RawOpenFile((dir_ / "missing" / "x.raw").c_str()));
  EXPECT_EQ(Result::FileFailure, RawWriteFile(-1, "x", 1));
  EXPECT_EQ(Result::FileFailure, RawCloseFile(-1));
}

TEST_F(RawFileTest, FileTimeOfFirstMatch) {
  const auto path = dir_ / "image.dcm";
  { std::ofstream(path) << "x"; }
  // Moving the modification time 48 hours back makes it differ from the creation time, which must
  // stay near now.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(48));
  struct stat info {};
  ASSERT_EQ(0, ::stat(path.c_str(), &info));

  std::int32_t created = 0;
  EXPECT_EQ(static_cast<std::int32_t>(info.st_mtime), FileTime((dir_ / "*.dcm").c_str(), &created));
  EXPECT_NEAR(static_cast<double>(std::time(nullptr)), created, 60.0);

  created = 0;
  // With no matching file, created is set to -1.
  FileTime((dir_ / "*.none").c_str(), &created);
  EXPECT_EQ(-1, created);
}

// Allows two seconds between the two clock reads.
TEST(GetUnixTime, IsTheClock) { EXPECT_NEAR(static_cast<double>(std::time(nullptr)), GetUnixTime(), 2.0); }

}  // namespace
