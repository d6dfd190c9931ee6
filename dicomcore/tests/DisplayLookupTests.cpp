/*
 * These tests cover the viewer's pixel export routines. CalcSteps fills a display table of grey
 * levels from a window centre, width and gamma. CalcStepsLut fills the same table from a stored
 * 16-bit lookup table. reConv2BMP runs 16-bit pixels, after adding an offset and clamping, through
 * such a table into 8-bit rows in one of three row layouts. The file also checks the min and max
 * search, the wrapping table subtraction and the byte narrowing. DisplayTable gives each routine a
 * pointer to the entry for value 0, so the table can be indexed directly by pixel value, negative
 * values included.
 */
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;

// The viewer's display table: values -32767 ... 65536, addressed at value 0.
class DisplayTable {
 public:
  static constexpr std::int32_t kFirst = -32767;
  static constexpr std::int32_t kLast = 65536;

  // Holds 65536 + 32767 + 1 = 98304 entries, all set to the fill byte, so any entry a routine does
  // not write can be spotted.
  explicit DisplayTable(std::uint8_t fill = 0) : bytes_(kLast - kFirst + 1, fill) {}
  // Points at bytes_[32767], so Zero()[-32767] is the first entry and Zero()[65536] the last.
  std::uint8_t* Zero() { return bytes_.data() - kFirst; }
  std::uint8_t operator[](std::int32_t v) const { return bytes_[v - kFirst]; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

using Entries = std::vector<std::pair<std::int32_t, int>>;  // value, grey level

struct WindowCase {
  const char* name;
  std::int32_t centre, width;
  double gamma;
  std::int32_t offset;
  Entries entries;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

const WindowCase kWindows[] = {
    {"Linear40x400", 40, 400, 1.0, 0,
     {{-32767, 0}, {-161, 0}, {-160, 1}, {236, 254}, {237, 255}, {238, 255}, {239, 255}, {65536, 255}}},
    {"Width1Centre100", 100, 1, 1.0, 0, {{98, 0}, {99, 255}, {100, 255}}},
    {"Width1Centre0", 0, 1, 1.0, 0, {{-1, 0}, {0, 255}}},
    {"Gamma2", 100, 101, 2.0, 0, {{48, 0}, {49, 1}, {54, 1}, {55, 2}, {148, 255}, {149, 255}}},
    // The offset is added to the pixels by the conversion; the window itself
    // stays put whatever the gamma.
    {"Gamma2WithOffset", 100, 101, 2.0, 10, {{48, 0}, {49, 1}, {55, 2}, {149, 255}}},
    {"Linear100x101WithOffset", 100, 101, 1.0, 10, {{48, 0}, {49, 2}, {148, 254}, {149, 255}}},
};

class CalcStepsTest : public testing::TestWithParam<WindowCase> {};

TEST_P(CalcStepsTest, FillsTheGreyLevelsOfTheWindow) {
  const WindowCase& c = GetParam();
  // Filled with 77 so that a value left unwritten fails the check. The entries at -32767 and 65536
  // confirm that the window fills the whole table.
  DisplayTable table(77);
  EXPECT_EQ(Result::CalcStepsDone,
            CalcSteps(c.centre, c.width, table.Zero(), table.kFirst, table.kLast, 0, c.gamma, c.offset));
  for (const auto& [value, level] : c.entries) EXPECT_EQ(level, table[value]) << "value " << value;
}

TEST_P(CalcStepsTest, PresetFlagDoesNotChangeTheTable) {
  const WindowCase& c = GetParam();
  DisplayTable cleared, preset;
  // Flag 0 and flag 1 must give identical tables byte for byte, for every case in kWindows.
  CalcSteps(c.centre, c.width, cleared.Zero(), cleared.kFirst, cleared.kLast, 0, c.gamma, c.offset);
  CalcSteps(c.centre, c.width, preset.Zero(), preset.kFirst, preset.kLast, 1, c.gamma, c.offset);
  EXPECT_EQ(cleared.Bytes(), preset.Bytes());
}

INSTANTIATE_TEST_SUITE_P(Windows, CalcStepsTest, testing::ValuesIn(kWindows), CaseName());

// A CT frame stored with a rescale intercept of -1024: the window is given in
// rescaled units and must cover the same pixels with and without gamma.
TEST(CalcStepsGamma, WindowStaysOnTheRescaledValues) {
  const std::int32_t intercept = -1024;
  // Stored values for -161, -160, 239 and 240 rescaled units.
  const std::vector<std::uint16_t> pixels = {863, 864, 1263, 1264};
  for (double gamma : {1.0, 0.5, 2.0}) {
    DisplayTable table;
    CalcSteps(40, 400, table.Zero(), table.kFirst, table.kLast, 0, gamma, intercept);
    std::vector<std::uint8_t> out(4);
    // Four columns, one row, stride 4, top-down and unsigned, so out[i] is table[pixels[i] -
    // 1024].
    ASSERT_EQ(Result::Ok, reConv2BMP(pixels.data(), 4, 1, out.data(), table.Zero(), intercept, 4, 0, 0));
    EXPECT_EQ(0, out[0]) << "gamma " << gamma;
    EXPECT_GT(out[1], 0) << "gamma " << gamma;
    EXPECT_EQ(255, out[3]) << "gamma " << gamma;
  }
}

TEST(CalcStepsLimits, WindowBeyondTheTableWritesOnlyInsideIt) {
  std::vector<std::uint8_t> bytes(300, 9);
  // The guard bytes at indices 0–49 and 150–299 must stay 9, although the window centre of 1000
  // and width of 4000 reach far past -50…49.
  std::uint8_t* zero = bytes.data() + 100;  // entries -50 ... 49 are the table
  CalcSteps(1000, 4000, zero, -50, 49, 0, 1.0, 0);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(9, bytes[i]);
  for (int i = 150; i < 300; ++i) EXPECT_EQ(9, bytes[i]);
  // A gamma of 0.0 must still count as a completed run.
  EXPECT_EQ(Result::CalcStepsDone, CalcSteps(0, 10, zero, -50, 49, 0, 0.0, 0));
}

struct LutCase {
  const char* name;
  std::vector<std::int16_t> lut;
  std::int32_t firstMapped, centreShift, widthCut;
  std::int32_t result;
  Entries entries;
};

void PrintTo(const LutCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::int16_t> Ramp(int count) {
  std::vector<std::int16_t> lut(count);
  for (int i = 0; i < count; ++i) lut[i] = static_cast<std::int16_t>(i);
  return lut;
}

std::vector<std::int16_t> FallingRamp(int count) {
  std::vector<std::int16_t> lut(count);
  for (int i = 0; i < count; ++i) lut[i] = static_cast<std::int16_t>(count - 1 - i);
  return lut;
}

const LutCase kLuts[] = {
    {"Ramp4096", Ramp(4096), 0, 0, 0, Result::Ok,
     {{-32767, 0}, {0, 0}, {2048, 127}, {4095, 255}, {4096, 255}, {65534, 255}, {65535, 255}, {65536, 255}}},
    {"AllZeroScalesByFifteenth", {0, 0, 0}, 0, 0, 0, Result::Ok, {{-1, 0}, {0, 0}, {2, 0}, {3, 255}}},
    // An inverting table: bright below, dark above, never wrapped.
    {"FallingRamp", FallingRamp(4096), 0, 0, 0, Result::Ok,
     {{-32767, 255}, {0, 255}, {2048, 127}, {4095, 0}, {4096, 0}, {65536, 0}}},
    {"PeakInTheMiddle", {0, 510, 255}, 0, 0, 0, Result::Ok, {{-1, 0}, {0, 0}, {1, 255}, {2, 127}, {3, 127}}},
    {"CentreShiftMovesFiveUnits", Ramp(4096), 0, 2, 0, Result::Ok, {{-11, 0}, {-10, 0}, {2038, 127}, {4086, 255}}},
    {"WidthCutDropsTwoEntries", Ramp(4096), 0, 0, 1, Result::Ok, {{2047, 127}, {4094, 255}, {65536, 255}}},
    {"CutLeavesNothing", Ramp(4), 0, 0, 2, Result::InvalidArgument, {{0, 7}, {65536, 7}}},
};

class CalcStepsLutTest : public testing::TestWithParam<LutCase> {};

TEST_P(CalcStepsLutTest, MapsTheStoredTable) {
  const LutCase& c = GetParam();
  // Filled with 7. For CutLeavesNothing the table must keep these bytes, because a refused LUT
  // writes nothing.
  DisplayTable table(7);  // stale bytes from an earlier window
  EXPECT_EQ(c.result, CalcStepsLut(static_cast<std::int32_t>(c.lut.size()), c.lut.data(), table.Zero(),
                                   c.firstMapped, c.centreShift, c.widthCut, table.kLast, table.kFirst));
  for (const auto& [value, level] : c.entries) EXPECT_EQ(level, table[value]) << "value " << value;
}

INSTANTIATE_TEST_SUITE_P(Luts, CalcStepsLutTest, testing::ValuesIn(kLuts), CaseName());

// A table whose entry v holds (v + 40) & 0xFF, with marked ends.
DisplayTable MarkerTable() {
  DisplayTable table;
  // The uint8_t cast keeps only the low byte, so entry v holds (v + 40) & 0xFF and a converted
  // pixel reveals which entry it read.
  for (std::int32_t v = table.kFirst; v <= table.kLast; ++v) table.Zero()[v] = static_cast<std::uint8_t>(v + 40);
  // The two end markers are values no neighbouring entry holds, so a pixel clamped to -32767 or
  // 65535 reads as 201 or 202.
  table.Zero()[-32767] = 201;
  table.Zero()[65535] = 202;
  return table;
}

struct ConvertCase {
  const char* name;
  std::vector<std::uint16_t> pixels;
  std::int32_t cols, rows, offset, stride, order;
  std::int16_t isSigned;
  std::int32_t result;
  std::vector<int> expected;  // the destination, initially all 99
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

// Order 1 writes rows bottom-up and leaves stride padding untouched (99). Order 0 packs rows
// without padding. Order 2 writes top-down and zeroes the padding. UnsignedTopClamped: 65535 + 5
// clamps to 65535, giving 202. SignedBottomClamped: 0x8000 is -32768 and clamps to -32767, giving
// 201. LongRowsBottomUp: the second row 5…9 minus 2 becomes 43…47 and is written first.
const ConvertCase kConversions[] = {
    {"BottomUpKeepsPadding", {0, 1, 2, 3, 4, 5}, 3, 2, 0, 4, 1, 0, Result::Ok, {43, 44, 45, 99, 40, 41, 42, 99}},
    {"TopDownContiguous", {0, 1, 2, 3, 4, 5}, 3, 2, 0, 4, 0, 0, Result::Ok, {40, 41, 42, 43, 44, 45, 99, 99}},
    {"MemoryOrderClearsStride", {0, 1, 2, 3, 4, 5}, 3, 2, 0, 4, 2, 0, Result::Ok, {40, 41, 42, 0, 43, 44, 45, 0}},
    {"MemoryOrderEqualStride", {0, 1, 2, 3, 4, 5}, 3, 2, 0, 3, 2, 0, Result::Ok, {40, 41, 42, 43, 44, 45, 99, 99}},
    {"OffsetAdded", {10}, 1, 1, 5, 1, 0, 0, Result::Ok, {55, 99}},
    {"UnsignedTopClamped", {65535}, 1, 1, 5, 1, 0, 0, Result::Ok, {202, 99}},
    {"SignedBottomClamped", {0x8000}, 1, 1, 0, 1, 0, 1, Result::Ok, {201, 99}},
    {"SignedNegative", {0xFFFF}, 1, 1, 0, 1, 0, 1, Result::Ok, {39, 99}},
    {"StrideBelowWidth", {0, 1, 2, 3, 4, 5}, 3, 2, 0, 2, 1, 0, Result::InvalidArgument, {99, 99, 99, 99, 99, 99}},
    {"NoRows", {0}, 1, 0, 0, 1, 1, 0, Result::Ok, {99}},
    {"RescaleIntercept", {1064, 0}, 2, 1, -1024, 2, 0, 0, Result::Ok, {80, static_cast<std::uint8_t>(-1024 + 40)}},
    {"SignedWithOffset", {0xFFFF, 0x7FFF}, 2, 1, 1000, 2, 0, 1, Result::Ok, {(999 + 40) & 0xFF, (33767 + 40) & 0xFF}},
    {"LongRowsBottomUp", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, 2, -2, 6, 1, 0, Result::Ok,
     {43, 44, 45, 46, 47, 99, 38, 39, 40, 41, 42, 99}},
};

class ReConv2BmpTest : public testing::TestWithParam<ConvertCase> {};

TEST_P(ReConv2BmpTest, WritesRowsThroughTheTable) {
  const ConvertCase& c = GetParam();
  DisplayTable table = MarkerTable();
  // Prefilled with 99 so bytes the conversion skips, such as padding or a refused stride, stay
  // visible.
  std::vector<std::uint8_t> out(c.expected.size(), 99);
  EXPECT_EQ(c.result,
            reConv2BMP(c.pixels.data(), c.cols, c.rows, out.data(), table.Zero(), c.offset, c.stride, c.order,
                       c.isSigned));
  EXPECT_EQ(std::vector<std::uint8_t>(c.expected.begin(), c.expected.end()), out);
}

INSTANTIATE_TEST_SUITE_P(Conversions, ReConv2BmpTest, testing::ValuesIn(kConversions), CaseName());

struct RangeCase {
  const char* name;
  std::vector<std::uint16_t> values;
  std::int32_t max, min;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// An empty input returns the starting values, -32000 as maximum and 32000 as minimum. The
// AllAbove32000 case checks that values above 32000 are still found.
const RangeCase kRanges[] = {
    {"Empty", {}, -32000, 32000},
    {"Small", {5, 3, 9}, 9, 3},
    {"AllAbove32000", {40000, 50000}, 50000, 40000},
    {"Full", {0, 65535}, 65535, 0},
};

class PixelRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(PixelRangeTest, FindsTheExtremes) {
  const RangeCase& c = GetParam();
  const auto count = static_cast<std::int32_t>(c.values.size());
  EXPECT_EQ(c.max, FindMaxDCM(c.values.data(), count));
  EXPECT_EQ(c.min, FindMinDCM(c.values.data(), count));
}

INSTANTIATE_TEST_SUITE_P(Ranges, PixelRangeTest, testing::ValuesIn(kRanges), CaseName());

TEST(SubstractTables, WrapsModulo65536AndMayWriteOverASource) {
  std::vector<std::uint16_t> a = {5, 1000, 0};
  const std::vector<std::uint16_t> b = {10, 24, 0};
  // The destination aliases the first source. 5 - 10 wraps to 65531 instead of failing.
  ASSERT_EQ(Result::Ok, SubstractTables(a.data(), a.data(), b.data(), 3, 0));
  EXPECT_EQ((std::vector<std::uint16_t>{65531, 976, 0}), a);
  std::vector<std::uint16_t> dst(3);
  // The last argument is added to each difference: 100 - 10 + 1024 = 1114, 0 - 24 + 1024 = 1000
  // and 7 - 0 + 1024 = 1031.
  SubstractTables(dst.data(), std::vector<std::uint16_t>{100, 0, 7}.data(), b.data(), 3, 1024);
  EXPECT_EQ((std::vector<std::uint16_t>{1114, 1000, 1031}), dst);
}

TEST(DCM_Short2Byte, KeepsTheLowByte) {
  const std::vector<std::uint16_t> src = {0x1234, 0x00FF, 0xFF00};
  // The fourth byte is a guard and must stay 9, since only three values are narrowed.
  std::vector<std::uint8_t> dst(4, 9);
  ASSERT_EQ(Result::Ok, DCM_Short2Byte(src.data(), dst.data(), 3));
  EXPECT_EQ((std::vector<std::uint8_t>{0x34, 0xFF, 0x00, 9}), dst);
}

}  // namespace
