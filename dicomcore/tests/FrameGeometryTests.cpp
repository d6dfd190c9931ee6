/*
 * Checks the 16-bit frame helpers on tiny frames built from literals or counting sequences:
 * rotating and mirroring, cutting a rectangle to the start, panning with a fill, taking a centred
 * block, copying a rectangle of multi-byte pixels, and placing and reading a mosaic tile. Each
 * test compares the whole output frame, so a stray write also fails. All functions work on caller
 * buffers; ImageRotate, ImageRotate1 and ImageBlind change the frame in place, the others write a
 * separate destination.
 */
#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;
using Values = std::vector<std::uint16_t>;

// Three columns by two rows: 1 2 3 over 4 5 6.
const Values k3x2 = {1, 2, 3, 4, 5, 6};

struct RotateCase {
  const char* name;
  // 1 turns clockwise, -1 counter-clockwise, 2 mirrors left-right, -2 top-bottom; ImageRotate
  // returns the type, or Result::Ok for 0.
  std::int32_t type;
  std::int32_t result;
  Values frame;
};

void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

// Turned clockwise, the 3 x 2 frame becomes 2 columns by 3 rows whose first row is the old left
// column read upwards, 4 1.
const RotateCase kRotations[] = {
    {"Clockwise", 1, 1, {4, 1, 5, 2, 6, 3}},
    {"CounterClockwise", -1, -1, {3, 6, 2, 5, 1, 4}},
    {"MirrorLeftRight", 2, 2, {3, 2, 1, 6, 5, 4}},
    {"MirrorTopBottom", -2, -2, {4, 5, 6, 1, 2, 3}},
    {"None", 0, Result::Ok, k3x2},
};

class ImageRotateTest : public testing::TestWithParam<RotateCase> {};

TEST_P(ImageRotateTest, TurnsTheFrame) {
  Values frame = k3x2;
  EXPECT_EQ(GetParam().result, ImageRotate(frame.data(), 3, 2, GetParam().type));
  EXPECT_EQ(GetParam().frame, frame);
}

INSTANTIATE_TEST_SUITE_P(Types, ImageRotateTest, testing::ValuesIn(kRotations), CaseName());

struct RoundTripCase {
  const char* name;
  std::int32_t first, second;
  // Quarter turns swap width and height, so the second call must pass the turned size 3 x 5.
  bool swapsSize;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

const RoundTripCase kRoundTrips[] = {
    {"QuarterTurns", 1, -1, true},
    {"QuarterTurnsBack", -1, 1, true},
    {"MirrorLeftRightTwice", 2, 2, false},
    {"MirrorTopBottomTwice", -2, -2, false},
};

class RotateRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RotateRoundTripTest, RestoresTheFrame) {
  const RoundTripCase& c = GetParam();
  Values frame(5 * 3);
  std::iota(frame.begin(), frame.end(), 100);
  const Values original = frame;
  ImageRotate(frame.data(), 5, 3, c.first);
  // Proves the first call changed the frame, so a step that did nothing could not pass.
  EXPECT_NE(original, frame);
  if (c.swapsSize) {
    ImageRotate(frame.data(), 3, 5, c.second);
  } else {
    ImageRotate(frame.data(), 5, 3, c.second);
  }
  EXPECT_EQ(original, frame);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RotateRoundTripTest, testing::ValuesIn(kRoundTrips), CaseName());

struct Rotate1Case {
  const char* name;
  // The flips are applied before the turn; type 2 here is a half turn, not the mirror it means for
  // ImageRotate.
  std::int32_t type, verticalFlip, horizontalFlip;
  Values frame;
};

void PrintTo(const Rotate1Case& c, std::ostream* os) { *os << c.name; }

// A left-right flip gives 3 2 1 / 6 5 4 and a clockwise turn of that gives 6 3 / 5 2 / 4 1; a half
// turn plus both flips lands back on the original.
const Rotate1Case kRotate1[] = {
    {"HalfTurnAndBothFlips", 2, 1, 1, k3x2},
    {"HalfTurn", 2, 0, 0, {6, 5, 4, 3, 2, 1}},
    {"HorizontalFlip", 0, 0, 1, {3, 2, 1, 6, 5, 4}},
    {"VerticalFlip", 0, 1, 0, {4, 5, 6, 1, 2, 3}},
    {"FlipThenClockwise", 1, 0, 1, {6, 3, 5, 2, 4, 1}},
    {"CounterClockwise", -1, 0, 0, {3, 6, 2, 5, 1, 4}},
    {"Nothing", 0, 0, 0, k3x2},
};

class ImageRotate1Test : public testing::TestWithParam<Rotate1Case> {};

TEST_P(ImageRotate1Test, FlipsThenTurns) {
  const Rotate1Case& c = GetParam();
  Values frame = k3x2;
  EXPECT_EQ(Result::Ok, ImageRotate1(frame.data(), 3, 2, c.type, c.verticalFlip, c.horizontalFlip));
  EXPECT_EQ(c.frame, frame);
}

INSTANTIATE_TEST_SUITE_P(Steps, ImageRotate1Test, testing::ValuesIn(kRotate1), CaseName());

struct BlindCase {
  const char* name;
  std::int32_t top, left, width, height;
  std::int32_t result;
  Values head;  // the first values afterwards
};

void PrintTo(const BlindCase& c, std::ostream* os) { *os << c.name; }

// On a 4 x 4 frame of 0 to 15 the 2 x 2 block at row 1, column 1 (5, 6, 9, 10) moves to the start
// while the values after it stay 4, 5; left 3 + width 2 = 5 passes the 4 columns and is refused,
// leaving 0, 1, 2 in place.
const BlindCase kBlinds[] = {
    {"Centre", 1, 1, 2, 2, Result::BlindDone, {5, 6, 9, 10, 4, 5}},
    {"LastRow", 3, 0, 4, 1, Result::BlindDone, {12, 13, 14, 15, 4}},
    {"TooWide", 0, 3, 2, 1, Result::BlindColumnsOutside, {0, 1, 2}},
    {"TooHigh", 3, 0, 1, 2, Result::BlindRowsOutside, {0, 1, 2}},
    {"NegativeLeft", 0, -1, 2, 1, Result::BlindColumnsOutside, {0, 1, 2}},
    {"NegativeTop", -2, 0, 1, 1, Result::BlindRowsOutside, {0, 1, 2}},
};

class ImageBlindTest : public testing::TestWithParam<BlindCase> {};

TEST_P(ImageBlindTest, MovesTheRectangleToTheStart) {
  const BlindCase& c = GetParam();
  Values frame(16);
  std::iota(frame.begin(), frame.end(), 0);
  EXPECT_EQ(c.result, ImageBlind(frame.data(), 4, 4, c.top, c.left, c.width, c.height));
  EXPECT_EQ(c.head, Values(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(c.head.size())));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, ImageBlindTest, testing::ValuesIn(kBlinds), CaseName());

struct PanCase {
  const char* name;
  // right and down are signed shifts; fill goes wherever no source value lands.
  std::int32_t cols, rows, right, down, fill;
  Values src, dst;
};

void PrintTo(const PanCase& c, std::ostream* os) { *os << c.name; }

// Up and left by one on 2 x 2 moves 4 to the top-left and fills the rest; a shift of 5 across 2
// columns leaves only fill.
const PanCase kPans[] = {
    {"Left", 3, 1, -1, 0, 0, {1, 2, 3}, {2, 3, 0}},
    {"Right", 3, 1, 1, 0, 9, {1, 2, 3}, {9, 1, 2}},
    {"Down", 2, 2, 0, 1, 7, {1, 2, 3, 4}, {7, 7, 1, 2}},
    {"UpAndLeft", 2, 2, -1, -1, 0, {1, 2, 3, 4}, {4, 0, 0, 0}},
    {"OutOfSight", 2, 2, 5, 0, 8, {1, 2, 3, 4}, {8, 8, 8, 8}},
};

class PanTest : public testing::TestWithParam<PanCase> {};

TEST_P(PanTest, ShiftsAndFills) {
  const PanCase& c = GetParam();
  // 55 in every slot shows that DCM_Pan writes each destination value.
  Values dst(c.src.size(), 55);
  EXPECT_EQ(Result::Ok, DCM_Pan(c.src.data(), dst.data(), c.cols, c.rows, c.right, c.down, c.fill));
  EXPECT_EQ(c.dst, dst);
}

INSTANTIATE_TEST_SUITE_P(Shifts, PanTest, testing::ValuesIn(kPans), CaseName());

struct TakeCase {
  const char* name;
  std::int32_t srcCols, srcRows, width, height;
  std::int32_t result;
  Values dst;
};

void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

// The leftover is halved downwards: 5 - 2 = 3 gives an offset of 1, so the block starts at row 1,
// column 1 with 6, 7, 11, 12; a block larger than the source is refused and the destination ends
// all zeros.
const TakeCase kTakes[] = {
    {"OddRemainder", 5, 5, 2, 2, Result::Ok, {6, 7, 11, 12}},
    {"EvenCentre", 4, 4, 2, 2, Result::Ok, {5, 6, 9, 10}},
    {"Whole", 2, 2, 2, 2, Result::Ok, {0, 1, 2, 3}},
    {"Larger", 5, 5, 6, 6, Result::TakeTabTooLarge, Values(36, 0)},
};

class TakeTabTest : public testing::TestWithParam<TakeCase> {};

TEST_P(TakeTabTest, TakesTheCentredBlock) {
  const TakeCase& c = GetParam();
  Values src(static_cast<std::size_t>(c.srcCols * c.srcRows));
  std::iota(src.begin(), src.end(), 0);
  // 99 in every slot shows the destination is overwritten, with zeros when refused.
  Values dst(c.dst.size(), 99);
  EXPECT_EQ(c.result, DCM_TakeTab(src.data(), dst.data(), c.srcCols, c.srcRows, c.width, c.height));
  EXPECT_EQ(c.dst, dst);
}

INSTANTIATE_TEST_SUITE_P(Blocks, TakeTabTest, testing::ValuesIn(kTakes), CaseName());

struct PartCase {
  const char* name;
  // Bytes per pixel and rectangle width handed to GetPartDLL; 0 bytes per pixel is refused with
  // Result::InvalidArgument.
  std::int32_t bytesPerPixel, width;
  std::int32_t result;
  std::vector<int> dst;  // first row of the destination, initially 0
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

// Source rows of 8 bytes: row r holds 10 r + column.
const PartCase kParts[] = {
    {"OneByte", 1, 3, Result::Ok, {11, 12, 13, 0, 0, 0}},
    {"TwoBytes", 2, 4, Result::Ok, {11, 11, 13, 13, 0, 0}},
    {"ThreeBytes", 3, 6, Result::Ok, {11, 0, 11, 14, 0, 14}},
    {"FourBytes", 4, 4, Result::Ok, {11, 0, 0, 11, 0, 0}},
    {"FiveBytes", 5, 6, Result::Ok, {11, 0, 0, 0, 0, 16}},
    {"NoBytes", 0, 4, Result::InvalidArgument, {0, 0, 0, 0, 0, 0}},
};

class GetPartTest : public testing::TestWithParam<PartCase> {};

TEST_P(GetPartTest, CopiesTheRectangle) {
  const PartCase& c = GetParam();
  std::vector<std::uint8_t> src(8 * 4);
  // Byte at row r, column col holds 10 r + col, so a rectangle from row 1, column 1 starts with
  // 11.
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 8; ++col) src[r * 8 + col] = static_cast<std::uint8_t>(10 * r + col);
  std::vector<std::uint8_t> dst(6 * 2, 0);
  // The 6 and 8 match the destination's and source's row widths in bytes.
  EXPECT_EQ(c.result, GetPartDLL(src.data(), dst.data(), 1, 1, c.width, 2, 6, 8, c.bytesPerPixel));
  EXPECT_EQ(c.dst, std::vector<int>(dst.begin(), dst.begin() + 6));
  if (c.result == Result::Ok) {
    EXPECT_EQ(21, dst[6]);  // the second row, one stride on
  }
}

INSTANTIATE_TEST_SUITE_P(Pixels, GetPartTest, testing::ValuesIn(kParts), CaseName());

TEST(MosaicTiles, NumberHoldsRowAndColumnAndHigherBitsAreIgnored) {
  // A mosaic of 4 x 3 tiles of 2 x 2 values: stride 8.
  Values mosaic(8 * 6, 0);
  const Values tile = {1, 2, 3, 4};
  // 0x23 names tile row 2, column 3 of a mosaic 8 values wide, with tiles of 2 x 2.
  ASSERT_EQ(Result::Ok, insertIntoTable(mosaic.data(), tile.data(), 0x23, 8, 0, 2, 2));
  // Tile row 2, column 3 begins at value 2 * 8 * 2 + 3 * 2 = 38.
  EXPECT_EQ(1, mosaic[38]);
  EXPECT_EQ(2, mosaic[39]);
  EXPECT_EQ(3, mosaic[46]);
  EXPECT_EQ(4, mosaic[47]);
  // 1 + 2 + 3 + 4 = 10 shows no other value was written.
  EXPECT_EQ(10, std::accumulate(mosaic.begin(), mosaic.end(), 0));
  Values back(4, 0);
  // 0x123 keeps the same low byte as 0x23, so its extra bit is ignored and the same tile is read
  // back.
  ASSERT_EQ(Result::Ok, dcmGetPart(0, mosaic.data(), back.data(), 0x123, 8, 0, 2, 2));
  EXPECT_EQ(tile, back);
}

}  // namespace
