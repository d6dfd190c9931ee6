// Image operations and the VOI lookup table of held data sets, checked pixel
// by pixel after a save and a reload.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/ObjectExports.h>
#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>
#include <testing/Element.h>

#include "HeldObjectFixture.h"
#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;
using testing_fixtures::ImageSpec;
using Pixels = std::vector<std::uint16_t>;

class HeldImageTest : public HeldObjectTest {
 protected:
  // Saves data set idx, loads the file again and gives the new index.
  std::int32_t Reload(std::int32_t idx) {
    // The reloaded data set gets its own index while the edited one stays held under idx, so every
    // check that uses the returned index reads what went through the file rather than what is
    // still in memory.
    const std::int32_t reloaded = dcmAddItem1(Save(idx).c_str());
    EXPECT_GT(reloaded, 0);
    return reloaded;
  }
};

// A 3 x 2 ramp: 0 1 2 / 100 101 102.
struct RotateCase {
  const char* name;
  // type picks the operation as listed in kRotations; columns and rows are the expected size
  // afterwards, so a turn swaps 3 x 2 to 2 x 3 while a mirror keeps 3 x 2.
  std::int32_t type, columns, rows;
  Pixels pixels;
};
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

// Traced on the ramp: a clockwise turn makes the old bottom row 100 101 102 the left column, read
// from top to bottom, so the first new row is 100 0. A left-right mirror reverses each row, so the
// first row becomes 2 1 0.
const RotateCase kRotations[] = {
    {"Clockwise", 1, 2, 3, {100, 0, 101, 1, 102, 2}},
    {"CounterClockwise", -1, 2, 3, {2, 102, 1, 101, 0, 100}},
    {"MirrorLeftRight", 2, 3, 2, {2, 1, 0, 102, 101, 100}},
    {"MirrorTopBottom", -2, 3, 2, {100, 101, 102, 0, 1, 2}},
};

class RotateImageTest : public HeldImageTest, public testing::WithParamInterface<RotateCase> {};

TEST_P(RotateImageTest, TurnsPixelsAndSize) {
  const RotateCase& c = GetParam();
  const std::int32_t idx = Load(Ramp(3, 2));
  // The size and pixels are checked only after a save and a reload, so the turn has to rewrite
  // Rows and Columns as well as the pixel buffer.
  EXPECT_EQ(0, dcmRotateImage(idx, c.type));
  const std::int32_t reloaded = Reload(idx);
  EXPECT_EQ(c.columns, dcmColumns(reloaded));
  EXPECT_EQ(c.rows, dcmRows(reloaded));
  EXPECT_EQ(c.pixels, HeldPixels16(reloaded));
}

INSTANTIATE_TEST_SUITE_P(Types, RotateImageTest, testing::ValuesIn(kRotations), CaseName());

struct SquareCase {
  const char* name;
  // columns and rows give both the image that Ramp builds and the rectangle passed to dcmSquareIt;
  // side is the expected edge of the square.
  std::uint16_t columns, rows;
  std::int32_t side;
  Pixels pixels;
};

void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.name; }

// The expected tables put the image at row 0 when it is wider than it is high, and at column 1
// when it is higher. In HigherThanWide each new row is one pad of 0, the two ramp values and three
// more pads. The ramp's own 0 at the top left looks like padding, so only the other values show
// where the image went.
const SquareCase kSquares[] = {
    {"WiderThanHigh", 4, 2, 4, {0, 1, 2, 3, 100, 101, 102, 103, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"HigherThanWide",
     2,
     6,
     6,
     {0, 0, 1, 0, 0, 0, 0, 100, 101, 0, 0, 0, 0, 200, 201, 0, 0, 0,
      0, 300, 301, 0, 0, 0, 0, 400, 401, 0, 0, 0, 0, 500, 501, 0, 0, 0}},
    {"AlreadySquare", 2, 2, 2, {0, 1, 100, 101}},
};

class SquareItTest : public HeldImageTest, public testing::WithParamInterface<SquareCase> {};

TEST_P(SquareItTest, PadsToASquareNearTheCentre) {
  const SquareCase& c = GetParam();
  const std::int32_t idx = Load(Ramp(c.columns, c.rows));
  EXPECT_EQ(0, dcmSquareIt(idx, c.columns, c.rows));
  const std::int32_t reloaded = Reload(idx);
  EXPECT_EQ(c.side, dcmRows(reloaded));
  EXPECT_EQ(c.side, dcmColumns(reloaded));
  EXPECT_EQ(c.pixels, HeldPixels16(reloaded));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SquareItTest, testing::ValuesIn(kSquares), CaseName());

TEST_F(HeldImageTest, SquareOfSizesLargerThanTheImageIsRefused) {
  const std::int32_t idx = Load(Ramp(4, 2));
  // 4 x 3 reaches a third row that the 4 x 2 image does not have, and a width of 0 covers nothing.
  // Rows still reading 2 afterwards shows that neither refusal changed the data set.
  EXPECT_EQ(Result::RectangleOutside, dcmSquareIt(idx, 4, 3));
  EXPECT_EQ(Result::RectangleOutside, dcmSquareIt(idx, 0, 2));
  EXPECT_EQ(2, dcmRows(idx));
}

// dcmZoomXY cuts a rectangle of a 4 x 3 ramp onto a new canvas filled with 9.
struct ZoomCase {
  const char* name;
  // left, top, width and height cut the source rectangle; newCols and newRows size the canvas;
  // placeColumn and placeRow say where on the canvas the cut lands.
  std::int32_t left, top, width, height, newCols, newRows, placeColumn, placeRow;
  std::int32_t result;
  Pixels pixels;  // empty: unchanged
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

// On the ramp 0 1 2 3 / 100 to 103 / 200 to 203, the first case cuts 101 102 / 201 202. The second
// lands the single pixel 0 at column 3 for a place of -3. The third keeps only the first cut row,
// 0 1, at canvas row 1. Column 3 plus width 2 ends at 5, past the 4 columns, and row 2 plus height
// 2 ends past the 3 rows.
const ZoomCase kZooms[] = {
    {"PlacedAtTheOrigin", 1, 1, 2, 2, 3, 3, 0, 0, 0, {101, 102, 9, 201, 202, 9, 9, 9, 9}},
    {"NegativePlaceIsAbsolute", 0, 0, 1, 1, 4, 1, -3, 0, 0, {9, 9, 9, 0}},
    {"ClippedAtTheCanvasEnd", 0, 0, 2, 2, 2, 2, 0, 1, 0, {9, 9, 0, 1}},
    {"RectangleOutsideTheImage", 3, 0, 2, 1, 2, 2, 0, 0, Result::RectangleOutside, {}},
    {"RectangleBelowTheImage", 0, 2, 1, 2, 2, 2, 0, 0, Result::RectangleOutside, {}},
};

class ZoomXYTest : public HeldImageTest, public testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomXYTest, CutsAndPlaces) {
  const ZoomCase& c = GetParam();
  const std::int32_t idx = Load(Ramp(4, 3));
  const Pixels before = HeldPixels16(idx);
  // The 9 passed here is the canvas fill, so every 9 in the expected tables is canvas that no cut
  // pixel reached.
  EXPECT_EQ(c.result, dcmZoomXY(idx, c.left, c.top, c.width, c.height, c.newCols, c.newRows, 16, 9, c.placeColumn,
                                c.placeRow));
  const std::int32_t reloaded = Reload(idx);
  // A refused call is checked against the pixels read before it, after the same save and reload,
  // so a refusal must leave the image exactly as it was loaded.
  EXPECT_EQ(c.pixels.empty() ? before : c.pixels, HeldPixels16(reloaded));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, ZoomXYTest, testing::ValuesIn(kZooms), CaseName());

TEST_F(HeldImageTest, FilterRunsTheFrameFilterOnThePixels) {
  ImageSpec spec = Ramp(6, 6);
  spec.pixel = [](std::uint32_t, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    // These values run from 0 to 980 in steps of 20 and differ between neighbours, so the filter
    // has differences to act on.
    return static_cast<std::int32_t>((row * 7 + column * 13) % 50 * 20);
  };
  const std::int32_t idx = Load(spec);
  const Pixels original = HeldPixels16(idx);
  Pixels expected = original;
  // The expected frame comes from MakeFiltrationUN on a copy with the same size and arguments. The
  // test therefore checks that dcmFilter runs that routine on the held frame and saves its output,
  // not what the routine computes.
  MakeFiltrationUN(expected.data(), 6, 6, 1, 1.0f);
  ASSERT_NE(original, expected) << "a filter that changes nothing shows nothing";
  EXPECT_EQ(0, dcmFilter(idx, 1, 1.0f));
  const std::int32_t reloaded = Reload(idx);
  EXPECT_EQ(expected, HeldPixels16(reloaded));
}

TEST_F(HeldImageTest, ArrayCopyStaysInsideThePixelData) {
  ImageSpec spec = Ramp(2, 2);
  spec.frames = 2;
  spec.pixel = [](std::uint32_t frame, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    // Frame 1 holds 1000 more than frame 0 at each position, so a read from the wrong frame shows
    // at once.
    return static_cast<std::int32_t>(frame * 1000 + row * 100 + column);
  };
  const std::int32_t idx = Load(spec);
  Pixels frame(4, 0);
  // The third argument is a start counted in values. In two 2 x 2 frames, value 4 is the first
  // value of frame 1, and a successful copy answers 1.
  EXPECT_EQ(1, dcmGetDCMArray(idx, frame.data(), 4, 16));
  EXPECT_EQ((Pixels{1000, 1001, 1100, 1101}), frame);
  // A start of 5 would need values 5 to 8 of the 8 held, which runs one value past the end, so the
  // copy is refused instead.
  EXPECT_EQ(Result::ValueNotReadable, dcmGetDCMArray(idx, frame.data(), 5, 16)) << "one value past the end";
  EXPECT_EQ(Result::ValueNotReadable, dcmGetDCMArray(idx, frame.data(), -1, 16));
  std::uint8_t bytes[4];
  // With 8 bits and start 0, the first two bytes copied are those of the 16-bit value 0 at row 0,
  // column 0 of frame 0.
  EXPECT_EQ(1, dcmGetDCMArray(idx, bytes, 0, 8));
  EXPECT_EQ(0, bytes[0]);
  EXPECT_EQ(0, bytes[1]) << "bytes of the 16-bit value 0";
}

// dcmExpandImage on a two-frame 2 x 2 image.
ImageSpec TwoFrames() {
  ImageSpec spec = Ramp(2, 2);
  spec.frames = 2;
  spec.pixel = [](std::uint32_t frame, std::uint32_t row, std::uint32_t column, std::uint32_t) {
    // Frame 0 holds 500 510 / 600 610, and frame 1 holds each of those plus 1000.
    return static_cast<std::int32_t>(frame * 1000 + row * 100 + column * 10 + 500);
  };
  return spec;
}

TEST_F(HeldImageTest, ExpandResamplesOneFrameAndLeavesOneFrame) {
  const std::int32_t idx = Load(TwoFrames());
  Pixels first(4);
  ASSERT_EQ(1, dcmGetDCMArray(idx, first.data(), 0, 16));
  Pixels expected(9);
  // The expected 3 x 3 frame is made by DCMResizeFilterMono from frame 0 as the library reads it.
  // The test checks that dcmExpandImage uses that resizer on one frame, not the resizer's
  // arithmetic.
  ASSERT_EQ(0, DCMResizeFilterMono(first.data(), expected.data(), 3, 3, 2, 2, 0, 16, 0));
  EXPECT_EQ(0, dcmExpandImage(idx, 3, 3, "", 40, 400, 0, 0, 16, 0));
  const std::int32_t reloaded = Reload(idx);
  EXPECT_EQ(3, dcmRows(reloaded));
  EXPECT_EQ(expected, HeldPixels16(reloaded));
  char text[8] = "       ";
  // Only one frame is left, so Number of Frames comes back as "1 " with its pad. Window Width
  // comes back as the 400 passed in.
  EXPECT_EQ(2, dcmGetStringElement(reloaded, 0x0028, 0x0008, text));
  EXPECT_STREQ("1 ", text);
  // The buffer is refilled with blanks before the second read, so the next check cannot pass on
  // text left over from the first read.
  std::strcpy(text, "       ");
  EXPECT_GT(dcmGetStringElement(reloaded, 0x0028, 0x1051, text), 0);
  EXPECT_STREQ("400 ", text);
}

TEST_F(HeldImageTest, ExpandSubtractsTheMaskFrame) {
  const std::int32_t idx = Load(TwoFrames());
  // Frame 2 minus mask frame 1 plus 128 is 1500 - 500 + 128 = 1128. Every position differs by the
  // same 1000, so all four pixels are equal.
  EXPECT_EQ(0, dcmExpandImage(idx, 2, 2, "", 0, -1, 2, 1, 16, 0));
  const std::int32_t reloaded = Reload(idx);
  EXPECT_EQ((Pixels{1128, 1128, 1128, 1128}), HeldPixels16(reloaded)) << "frame 2 - frame 1 + 128";
  EXPECT_EQ(Result::ElementAbsent, dcmElementExists(reloaded, 0x0028, 0x1051)) << "width -1 writes no window";
}

TEST_F(HeldImageTest, ExpandWritesTheFileWhenGivenAPath) {
  const std::int32_t idx = Load(TwoFrames());
  const std::string path = PathOf("expanded.dcm");
  // With a path the result is written to that file, and dcmdump reads Rows from it as the 4 that
  // was asked for.
  EXPECT_EQ(0, dcmExpandImage(idx, 4, 4, path.c_str(), 0, -1, 1, 0, 16, 0));
  EXPECT_EQ("4", DumpElement(path, 0x0028, 0x0010).value);
  EXPECT_EQ(Result::ExpandFrameUnreadable, dcmExpandImage(idx, 4, 4, "", 0, -1, 3, 0, 16, 0)) << "no frame 3";
}

// RGB to grey: interleaved and planar storage give the same grey values.
struct RgbCase {
  const char* name;
  std::string photometric;
  std::uint16_t planar;
  // result is the code dcmConvertRGB2MONOCHROME must give; any nonzero code ends the test before
  // the reload.
  std::int32_t result;
};
void PrintTo(const RgbCase& c, std::ostream* os) { *os << c.name; }

const RgbCase kRgbCases[] = {
    {"Interleaved", "RGB", 0, 0},
    {"Planar", "RGB", 1, 0},
    {"Monochrome", "MONOCHROME2", 0, Result::NotRgb},
};

class RgbToGreyTest : public HeldImageTest, public testing::WithParamInterface<RgbCase> {};

TEST_P(RgbToGreyTest, AveragesTheThreeSamples) {
  const RgbCase& c = GetParam();
  ImageSpec spec;
  spec.columns = 2;
  spec.rows = 1;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  spec.photometric = c.photometric;
  spec.samplesPerPixel = c.photometric == "RGB" ? 3 : 1;
  // With planar 1 the file stores all first samples, then all second ones, then all third ones.
  // The pixel function gives the same colours either way, so both layouts must average to the same
  // grey.
  spec.planarConfiguration = c.planar;
  // Pixel 0 is (30, 60, 91), pixel 1 (200, 100, 0).
  spec.pixel = [](std::uint32_t, std::uint32_t, std::uint32_t column, std::uint32_t sample) {
    static const int kValues[2][3] = {{30, 60, 91}, {200, 100, 0}};
    return kValues[column][sample];
  };
  const std::int32_t idx = Load(spec);
  EXPECT_EQ(c.result, dcmConvertRGB2MONOCHROME(idx));
  if (c.result != 0) return;
  const std::int32_t reloaded = Reload(idx);
  // (30 + 60 + 91) / 3 is 60.33 and comes out as 60, and (200 + 100 + 0) / 3 is exactly 100.
  EXPECT_EQ((Pixels{60, 100}), HeldPixels16(reloaded));
  // After conversion there is one sample per pixel and 16 bits allocated, though the input had 3
  // samples of 8 bits.
  EXPECT_EQ(1, dcmGetUS(reloaded, 0x0028, 0x0002));
  EXPECT_EQ(16, dcmGetUS(reloaded, 0x0028, 0x0100));
  // saved.dcm is the file that Reload just wrote, so this reads the photometric value as it was
  // saved.
  EXPECT_EQ("MONOCHROME2", DumpElement(PathOf("saved.dcm"), 0x0028, 0x0004).value);
}

INSTANTIATE_TEST_SUITE_P(Storage, RgbToGreyTest, testing::ValuesIn(kRgbCases), CaseName());

TEST_F(HeldImageTest, RgbWithoutPixelData) {
  ImageSpec spec;
  spec.photometric = "RGB";
  spec.samplesPerPixel = 3;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  // Removing Pixel Data keeps the RGB header but leaves nothing to convert.
  spec.attributes.push_back(testing_fixtures::Removed({0x7FE0, 0x0010}));
  EXPECT_EQ(Result::RgbPixelDataMissing, dcmConvertRGB2MONOCHROME(Load(spec)));
}

// The VOI lookup table.
ImageSpec WithVoiLut(std::size_t items) {
  ImageSpec spec = Ramp(2, 2);
  std::vector<std::vector<testing_fixtures::Element>> sequence;
  for (std::size_t i = 0; i < items; ++i) {
    // Item i holds the descriptor 4, 10 * i, 12 and the data 1, 2, 3, 4 + i, so the first item
    // reads as 1 2 3 4 and the items differ from each other.
    sequence.push_back({testing_fixtures::Words({0x0028, 0x3002}, {4, std::uint16_t(10 * i), 12}),
                        testing_fixtures::Words({0x0028, 0x3006}, {1, 2, 3, std::uint16_t(4 + i)})});
  }
  // With no items, the sequence is not written at all rather than written empty.
  if (items > 0) spec.attributes.push_back(testing_fixtures::Sequence({0x0028, 0x3010}, sequence));
  return spec;
}

struct LutReadCase {
  const char* name;
  std::size_t items;
  // room is placed in count before the call as the number of entries table can take; count holds
  // the table's entry count afterwards.
  std::int16_t room;
  std::int32_t result;
  std::int16_t count;   // after the call
  Pixels table;         // first four entries after the call
};

void PrintTo(const LutReadCase& c, std::ostream* os) { *os << c.name; }

// 0xEEEE is the fill that table gets before the call, so it shows entries left untouched. With
// room 3 the four-entry table does not fit: count still becomes 4, but nothing is copied. With no
// sequence, count keeps its 100.
const LutReadCase kLutReads[] = {
    {"FirstItemOfThree", 3, 100, 1, 4, {1, 2, 3, 4}},
    {"RoomTooSmallCopiesNothing", 1, 3, Result::LutRoomTooSmall, 4, {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE}},
    {"NoSequence", 0, 100, Result::NoVoiLutSequence, 100, {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE}},
};

class LutReadTest : public HeldImageTest, public testing::WithParamInterface<LutReadCase> {};

TEST_P(LutReadTest, ReadsTheFirstTable) {
  const LutReadCase& c = GetParam();
  const std::int32_t idx = Load(WithVoiLut(c.items));
  // first and bits start at -1 so that a call which sets them shows a change.
  std::int16_t count = c.room, first = -1, bits = -1;
  Pixels table(100, 0xEEEE);
  EXPECT_EQ(c.result, dcmGetLUTdata(idx, &count, &first, &bits, table.data()));
  EXPECT_EQ(c.count, count);
  EXPECT_EQ(c.table, Pixels(table.begin(), table.begin() + 4));
}

INSTANTIATE_TEST_SUITE_P(Tables, LutReadTest, testing::ValuesIn(kLutReads), CaseName());

TEST_F(HeldImageTest, SetLutLeavesOneItemThatReadsBack) {
  const std::int32_t idx = Load(WithVoiLut(3));
  const std::uint16_t descriptor[3] = {3, 5, 16};
  const std::uint16_t values[3] = {70, 80, 90};
  // dcmSetLUT takes a descriptor of 3 entries, first value mapped 5, 16 bits, together with three
  // data values and the explanation "ODD". The reads that follow show the three old items replaced
  // by one.
  EXPECT_EQ(0, dcmSetLUT(idx, "ODD", descriptor, values, 3));
  const std::int32_t reloaded = Reload(idx);
  std::int16_t count = 100, first = 0, bits = 0;
  Pixels table(100, 0);
  EXPECT_EQ(1, dcmGetLUTdata(reloaded, &count, &first, &bits, table.data()));
  EXPECT_EQ(3, count);
  EXPECT_EQ(5, first);
  EXPECT_EQ(16, bits);
  EXPECT_EQ((Pixels{70, 80, 90}), Pixels(table.begin(), table.begin() + 3));
  // dcmdump prints multi-valued US data split by backslashes, so "1\2\3\4" would be the first old
  // item's data if it were still there.
  const std::string saved = PathOf("saved.dcm");
  EXPECT_EQ("ODD", DumpElement(saved, 0x0028, 0x3003).value);
  EXPECT_EQ(4, DumpElement(saved, 0x0028, 0x3003).length) << "LO pads with a blank";
  EXPECT_EQ(std::string::npos, DumpFile(saved).find("1\\2\\3\\4")) << "the old items are gone";
}

struct ModifyLutCase {
  const char* name;
  std::int16_t count, first;
  std::int32_t centreShift, widthCut;
  std::int16_t newCount, newFirst;
};

void PrintTo(const ModifyLutCase& c, std::ostream* os) { *os << c.name; }

// A positive cut of 10 lowers count by 20, from 4096 to 4076, while a negative cut leaves count at
// 4096. Both non-zero rows move the start, and a zero shift with a zero cut leaves both values as
// they were.
const ModifyLutCase kModifyLuts[] = {
    {"ShiftAndCut", 4096, 0, 3, 10, 4076, -15},
    {"NegativeCutKeepsCount", 4096, 0, 1, -5, 4096, -5},
    {"ZeroChangesNothing", 4096, 7, 0, 0, 4096, 7},
};

// dcmModifyLUT works only on the two values passed to it, so this suite needs no held data set and
// derives from the plain parameterized base.
class ModifyLutTest : public testing::TestWithParam<ModifyLutCase> {};

TEST_P(ModifyLutTest, MovesStartAndCount) {
  const ModifyLutCase& c = GetParam();
  std::int16_t count = c.count, first = c.first;
  EXPECT_EQ(0, dcmModifyLUT(&count, &first, c.centreShift, c.widthCut));
  EXPECT_EQ(c.newCount, count);
  EXPECT_EQ(c.newFirst, first);
}

INSTANTIATE_TEST_SUITE_P(Changes, ModifyLutTest, testing::ValuesIn(kModifyLuts), CaseName());

}  // namespace
