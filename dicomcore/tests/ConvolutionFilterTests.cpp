/*
 * These tests drive the library's convolution exports through parameterised googletest suites:
 * filter names and count, a source-to-destination run, in-place 16-bit filters and 8-bit bitmap
 * filters. Each suite builds a small frame, mostly 3 x 3 through Cross, runs one filter and checks
 * the returned code, the centre value and that border values keep their prior contents.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;

// One DCM_FilterName case. The text "untouched" matches the buffer's initial contents, so it means
// nothing was written.
struct NameCase {
  const char* name;
  std::int32_t number;
  std::int32_t result;
  const char* text;  // what the buffer holds afterwards
};

// googletest prints a parameter through this overload, so a failing case shows its name rather
// than raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

const NameCase kNames[] = {
    {"None", 0, Result::Ok, ""},
    {"LinearB8", 1, Result::Ok, "Linear B=8"},
    {"LinearB3", 3, Result::Ok, "Linear B=3"},
    {"Sharpening", 5, Result::Ok, "Wyostrzanie"},
    {"Above", 6, Result::FilterNameUnknown, "untouched"},
    {"Negative", -1, Result::FilterNameUnknown, "untouched"},
};

class FilterNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FilterNameTest, CopiesTheName) {
  // The buffer starts as "untouched", so an unknown number must leave it as it was. The "None"
  // case expects number 0 to write an empty string.
  char buffer[32] = "untouched";
  EXPECT_EQ(GetParam().result, DCM_FilterName(buffer, GetParam().number));
  EXPECT_STREQ(GetParam().text, buffer);
}

INSTANTIATE_TEST_SUITE_P(Names, FilterNameTest, testing::ValuesIn(kNames), CaseName());

TEST(DCM_FilterCount, ListsFiveFilters) { EXPECT_EQ(5, DCM_FilterCount()); }

// 3 x 3 frame: centre, then the cross (T B L R), then the corners.
std::vector<std::int16_t> Cross(std::int16_t centre, std::int16_t cross, std::int16_t corner) {
  // The vector is row-major. Index 4 is the centre, indices 1, 3, 5 and 7 are the cross, and
  // indices 0, 2, 6 and 8 are the corners.
  return {corner, cross, corner, cross, centre, cross, corner, cross, corner};
}

struct RunCase {
  const char* name;
  std::int32_t number;
  std::vector<std::int16_t> src;
  std::int32_t result;
  // When copied is set, the border must equal src. Otherwise it must keep the -7 fill of dst.
  std::int16_t centre;  // destination centre; the border stays -7 unless copied
  bool copied;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// For Cross(32, 16, 16), the centres 24, 22 and 20 equal a centre weight of 8, 5 or 3 plus eight
// unit neighbours, truncated. For example, (8*32 + 8*16) / 16 = 24 and (5*32 + 128) / 13 = 22.
const RunCase kRuns[] = {
    {"WeightedMean8", 1, Cross(32, 16, 16), Result::FilterRunDone, 24, false},
    {"WeightedMean5", 2, Cross(32, 16, 16), Result::FilterRunDone, 22, false},
    {"WeightedMean3", 3, Cross(32, 16, 16), Result::FilterRunDone, 20, false},
    {"Gauss9", 4, Cross(100, 100, 100), Result::FilterRunDone, 100, false},
    {"Separable5", 5, Cross(32, 16, 16), Result::FilterRunDone, 24, false},
    {"TruncatesTowardZero", 1, Cross(-32, -16, -16), Result::FilterRunDone, -24, false},
    {"NoneCopies", 0, Cross(32, 16, 16), Result::Ok, 32, true},
    {"AboveCopies", 7, Cross(32, 16, 16), Result::FilterNumberAbove, 32, true},
    {"NegativeCopies", -3, Cross(32, 16, 16), Result::FilterNumberBelow, 32, true},
};

class FilterRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(FilterRunTest, WritesOnlyTheInterior) {
  const RunCase& c = GetParam();
  std::vector<std::int16_t> dst(9, -7);
  EXPECT_EQ(c.result, DCM_FilterRun(c.src.data(), dst.data(), 3, 3, c.number));
  EXPECT_EQ(c.centre, dst[4]);
  // Only index 4 has a full 3 x 3 neighbourhood, so all eight others are border.
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(c.copied ? c.src[i] : -7, dst[i]) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P(Runs, FilterRunTest, testing::ValuesIn(kRuns), CaseName());

TEST(DCM_FilterRun, SmallFramesAreNotWritten) {
  const std::vector<std::int16_t> src(6, 50);
  std::vector<std::int16_t> dst(6, -7);
  // With 2 in one dimension no pixel has neighbours on all sides. The run still reports
  // FilterRunDone but writes nothing.
  EXPECT_EQ(Result::FilterRunDone, DCM_FilterRun(src.data(), dst.data(), 2, 3, 1));
  EXPECT_EQ(std::vector<std::int16_t>(6, -7), dst);
}

// The 16-bit in-place filters, unsigned and signed, on 3 x 3 frames.
struct InPlaceCase {
  const char* name;
  bool isSigned;
  std::int32_t type;
  float factor;
  std::vector<std::int16_t> frame;
  std::int32_t result;
  std::int16_t centre;
};
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

// Type5Factor40AsFactor30 and Type5Factor30 expect the same centre, 130, on the same frame. The -1
// in Type5Clamped is the int16 bit pattern of 65535.
const InPlaceCase kInPlace[] = {
    {"Type1", false, 1, 0.0f, Cross(100, 20, 0), 1, 60},
    {"Type3", false, 3, 0.0f, Cross(100, 20, 0), 3, 41},
    {"Type4", false, 4, 0.0f, Cross(100, 20, 0), 4, 36},
    {"Type5Factor1", false, 5, 1.0f, Cross(100, 20, 0), 5, 190},
    {"Type5Factor0Unchanged", false, 5, 0.0f, Cross(100, 20, 0), 5, 100},
    {"Type5Factor40AsFactor30", false, 5, 40.0f, Cross(100, 99, 99), 5, 130},
    {"Type5Factor30", false, 5, 30.0f, Cross(100, 99, 99), 5, 130},
    {"Type5Bright", false, 5, 30.0f, Cross(1000, 0, 0), 5, 31000},
    {"Type5Clamped", false, 5, 30.0f, Cross(10000, 0, 0), 5, -1},  // 65535
    {"Type0", false, 0, 0.0f, Cross(100, 20, 0), Result::FilterNotRun, 100},
    {"UnknownType", false, 9, 0.0f, Cross(100, 20, 0), 9, 100},
    {"SignedShiftRoundsDown", true, 1, 0.0f, Cross(-1, 0, 0), 1, -1},
    {"SignedType1", true, 1, 0.0f, Cross(-100, -20, 0), 1, -60},
    {"SignedType3DividesTowardZero", true, 3, 0.0f, Cross(-100, -20, 0), 3, -41},
    {"SignedFactor0ClearsNegative", true, 5, 0.0f, Cross(-50, 3, 3), 5, 0},
    {"SignedFactor0KeepsPositive", true, 5, 0.0f, Cross(50, 3, 3), 5, 50},
};

class InPlaceFilterTest : public testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlaceFilterTest, FiltersTheCentreAndKeepsTheBorder) {
  const InPlaceCase& c = GetParam();
  std::vector<std::int16_t> frame = c.frame;
  const std::int32_t result =
      c.isSigned ? MakeFiltration(frame.data(), 3, 3, c.type, c.factor)
                 : MakeFiltrationUN(reinterpret_cast<std::uint16_t*>(frame.data()), 3, 3, c.type, c.factor);
  EXPECT_EQ(c.result, result);
  EXPECT_EQ(c.centre, frame[4]);
  // Comparing with the untouched case frame shows the in-place filters change only the centre.
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(c.frame[i], frame[i]) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P(Filters, InPlaceFilterTest, testing::ValuesIn(kInPlace), CaseName());

TEST(MakeFiltrationUN, Type2NeedsFiveByFive) {
  std::vector<std::uint16_t> narrow(4 * 10);
  for (std::size_t i = 0; i < narrow.size(); ++i) narrow[i] = static_cast<std::uint16_t>(i * 37);
  const auto before = narrow;
  // A dimension of 4 leaves no pixel inside type 2's two-value border. The call returns 2 and must
  // leave every value as before.
  EXPECT_EQ(2, MakeFiltrationUN(narrow.data(), 4, 10, 2, 0.0f));
  EXPECT_EQ(before, narrow);

  // On a 5 x 5 frame only the centre is inside the two-value border.
  std::vector<std::uint16_t> square(25, 70);
  square[12] = 7;
  EXPECT_EQ(2, MakeFiltrationUN(square.data(), 5, 5, 2, 0.0f));
  // The expected value is 301 / 7 = 43.
  EXPECT_EQ((140 + 140 + 21) / 7, square[12]);
  // The centre is restored first, so the comparison proves the other 24 values were not written.
  square[12] = 70;
  EXPECT_EQ(std::vector<std::uint16_t>(25, 70), square);
}

struct BitmapCase {
  const char* name;
  std::int32_t type;
  std::uint8_t centre, neighbours;
  std::uint8_t result;
};

void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.name; }

const BitmapCase kBitmaps[] = {
    {"Type5", 5, 100, 90, 120},
    {"Type6Clamped", 6, 100, 90, 255},
    {"Type6Flat", 6, 100, 100, 100},
    {"Type7Clamped", 7, 100, 90, 255},
    {"Type9BelowZero", 9, 50, 90, 0},
    {"Type10Flat", 10, 80, 80, 0},
    {"Type1", 1, 100, 20, 60},
};

class BitmapFilterTest : public testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapFilterTest, FiltersTheCentre) {
  const BitmapCase& c = GetParam();
  // All eight neighbours share one value; bitmap[0] stands for the border in the check below.
  std::vector<std::uint8_t> bitmap(9, c.neighbours);
  bitmap[4] = c.centre;
  // Every case expects the call to return the type it was given.
  EXPECT_EQ(c.type, MakeFiltrationBMP(bitmap.data(), 3, 3, 0, c.type));
  EXPECT_EQ(c.result, bitmap[4]);
  EXPECT_EQ(c.neighbours, bitmap[0]);
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, BitmapFilterTest, testing::ValuesIn(kBitmaps), CaseName());

TEST(MakeFiltrationBMP, EdgeImageMarksAStep) {
  // Left column dark, the rest bright: the centre lies on a vertical edge.
  std::vector<std::uint8_t> bitmap = {0, 200, 200, 0, 200, 200, 0, 200, 200};
  EXPECT_EQ(10, MakeFiltrationBMP(bitmap.data(), 3, 3, 0, 10));
  EXPECT_EQ(255, bitmap[4]);
}

}  // namespace
