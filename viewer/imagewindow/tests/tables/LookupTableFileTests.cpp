// Reading lookup tables and palettes from the elements of a parsed file.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LookupTableFile.h"
#include "TableFixtures.h"

namespace viewer {
namespace {

using testing::LutSpec;
using testing::Parsed;
using testing::RampImage;
using testing::WithLut;
using testing::WithPalette;

// Each case builds a table from a descriptor of count, first value and bits. Going by the case
// names, the second list gives one entry per word and the third one entry per byte.
struct LutCase {
  const char* name;
  LutSpec lut;
  bool readable;
  int32_t entries;
  int32_t first;
  int16_t bits;
  std::vector<uint16_t> head;  // the first entries expected
};

// Values 0, step, 2·step, …, cut to 16 bits; Count(65536, 1) gives 0 to 65535.
std::vector<uint16_t> Count(size_t n, uint16_t step) {
  std::vector<uint16_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(i * step);
  return out;
}

// A descriptor count of 0 is read as 65536 entries. A first value of 64512 stays 64512, where a
// signed 16-bit reading would give -1024. The 7-bit and 32-bit cases are refused, as are data
// shorter than the count and a descriptor of two values.
const LutCase kLutCases[] = {
    {"Bits8OneEntryPerWord", {{4, 0, 8}, {255, 128, 1, 0}, {}}, true, 4, 0, 8, {255, 128, 1, 0}},
    {"Bits8OneEntryPerByte", {{4, 0, 8}, {}, {7, 8, 9, 10}}, true, 4, 0, 8, {7, 8, 9, 10}},
    {"Bits12", {{3, 100, 12}, {0, 2048, 4095}, {}}, true, 3, 100, 12, {0, 2048, 4095}},
    {"Bits16EntriesAbove32767", {{2, 0, 16}, {40000, 65535}, {}}, true, 2, 0, 16, {40000, 65535}},
    {"FirstValueReadUnsigned", {{2, 64512, 16}, {0, 1}, {}}, true, 2, 64512, 16, {0, 1}},
    {"CountZeroMeans65536", {{0, 0, 16}, Count(65536, 1), {}}, true, 65536, 0, 16, {0, 1, 2}},
    {"Bits32Refused", {{2, 0, 32}, {0, 0, 0, 0}, {}}, false, 0, 0, 0, {}},
    {"Bits7Refused", {{2, 0, 7}, {0, 1}, {}}, false, 0, 0, 0, {}},
    {"DataShorterThanDescriptor", {{8, 0, 12}, {1, 2, 3}, {}}, false, 0, 0, 0, {}},
    {"DescriptorOfTwoValues", {{8, 0}, Count(8, 1), {}}, false, 0, 0, 0, {}},
};

void PrintTo(const LutCase& c, std::ostream* os) { *os << c.name; }

class LutReading : public ::testing::TestWithParam<LutCase> {};

// A readable case must match the count, first value and bits, hold exactly that many entries, and
// begin with head. A refused case must give a reason.
TEST_P(LutReading, ReadsUnsignedOrRefusesWithAReason) {
  const LutCase& c = GetParam();
  auto image = Parsed(WithLut(RampImage(), c.lut));
  std::string why;
  auto table = LookupTableFile::ReadLUT(*image, why);
  ASSERT_EQ(table.has_value(), c.readable) << why;
  if (!c.readable) {
    EXPECT_FALSE(why.empty());
    return;
  }
  EXPECT_EQ(table->entries, c.entries);
  EXPECT_EQ(table->firstValue, c.first);
  EXPECT_EQ(table->bits, c.bits);
  ASSERT_EQ(table->data.size(), static_cast<size_t>(c.entries));
  // Only the first head.size() entries are compared; in the 65536 case these are 0, 1 and 2.
  EXPECT_EQ(std::vector<uint16_t>(table->data.begin(), table->data.begin() + c.head.size()), c.head);
}

INSTANTIATE_TEST_SUITE_P(Tables, LutReading, ::testing::ValuesIn(kLutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LutReading, AnImageWithoutATableIsRefused) {
  std::string why;
  EXPECT_FALSE(LookupTableFile::ReadLUT(*Parsed(RampImage()), why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(LookupTableFile::ReadPalette(*Parsed(RampImage()), why));
}

// When any entry exceeds 32767, every entry is halved by integer division (65535 becomes 32767),
// so all fit int16 in the same order. A table topping out at 4095 is kept as it is.
TEST(LutDisplay, HighEntriesAreHalvedKeepingTheirOrder) {
  LookupTableData table;
  table.data = {0, 1000, 40000, 65535};
  EXPECT_EQ(LookupTableFile::DisplayEntries(table), (std::vector<int16_t>{0, 500, 20000, 32767}));
  table.data = {0, 255, 4095};
  EXPECT_EQ(LookupTableFile::DisplayEntries(table), (std::vector<int16_t>{0, 255, 4095}));
}

struct LevelCase {
  const char* name;
  int16_t bits;
  std::vector<uint16_t> channel;
  std::vector<int16_t> levels;
};

// 8-bit entries are clipped at 255 (300 gives 255). 16-bit entries keep their high byte (0x8000
// gives 128, 0x00FF gives 0). 12-bit entries scale 4095 to 255 and 2048 to 128.
const LevelCase kLevelCases[] = {
    {"Bits8", 8, {0, 128, 255, 300}, {0, 128, 255, 255}},
    {"Bits16", 16, {0, 0x8000, 0xFFFF, 0x00FF}, {0, 128, 255, 0}},
    {"Bits12", 12, {0, 4095, 2048}, {0, 255, 128}},
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class PaletteLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PaletteLevels, EightBitLevelsWhateverTheEntrySize) {
  EXPECT_EQ(LookupTableFile::DisplayLevels(GetParam().channel, GetParam().bits), GetParam().levels);
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteLevels, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One descriptor of three 16-bit entries serves all three colour tables. A blue table of one entry
// is refused with a reason.
TEST(PaletteReading, ReadsTheThreeTablesWithTheRedDescriptor) {
  auto image = Parsed(WithPalette(RampImage(), {3, 0, 16}, {0, 0x8000, 0xFFFF}, {1, 2, 3}, {4, 5, 6}));
  std::string why;
  auto palette = LookupTableFile::ReadPalette(*image, why);
  ASSERT_TRUE(palette) << why;
  EXPECT_EQ(palette->entries, 3);
  EXPECT_EQ(palette->bits, 16);
  EXPECT_EQ(palette->red, (std::vector<uint16_t>{0, 0x8000, 0xFFFF}));
  EXPECT_EQ(palette->blue, (std::vector<uint16_t>{4, 5, 6}));
  auto shortBlue = Parsed(WithPalette(RampImage(), {3, 0, 16}, {1, 2, 3}, {1, 2, 3}, {1}));
  EXPECT_FALSE(LookupTableFile::ReadPalette(*shortBlue, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace viewer
