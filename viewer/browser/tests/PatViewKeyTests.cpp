/*
 * Checks PatViewKey's reading and writing of tree node keys of the form
 * p<entry>[_s<series>[_i<image>]]. Valid keys must format back to the identical string, so the
 * cases also fix the padding: four digits for the entry, three for series and image, with wider
 * numbers kept whole. Absent parts come back as -1. Keys with an image but no series, with no
 * digits, with trailing text or with another prefix are rejected.
 */
#include <gtest/gtest.h>

#include <string>

#include "PatViewKey.h"

namespace viewer {
namespace {

// entry, series and image are compared only when valid is true.
struct KeyCase {
  const char* name;
  const char* key;
  bool valid;
  int32_t entry;
  int32_t series;
  int32_t image;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
const KeyCase kKeys[] = {
    {"Patient", "p0007", true, 7, -1, -1},
    {"Series", "p0007_s012", true, 7, 12, -1},
    {"Image", "p0007_s012_i003", true, 7, 12, 3},
    {"Entry1000", "p1000", true, 1000, -1, -1},
    {"WideNumbers", "p12345_s1000_i4321", true, 12345, 1000, 4321},
    {"ImageWithoutSeries", "p0007_i003", false, 0, 0, 0},
    {"Empty", "", false, 0, 0, 0},
    {"NoNumber", "p_s001", false, 0, 0, 0},
    {"Trailing", "p0001_s001x", false, 0, 0, 0},
    {"OtherNode", "root", false, 0, 0, 0},
};

class TreeKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(TreeKeys, ReadByParts) {
  const auto parsed = PatViewKey::Parse(GetParam().key);
  ASSERT_EQ(parsed.has_value(), GetParam().valid);
  // An invalid key ends the case once its rejection is confirmed.
  if (!parsed) return;
  EXPECT_EQ(parsed->Entry, GetParam().entry);
  EXPECT_EQ(parsed->Series, GetParam().series);
  EXPECT_EQ(parsed->Image, GetParam().image);
  // What is read back formats to the same key.
  EXPECT_EQ(PatViewKey::Format(parsed->Entry, parsed->Series, parsed->Image), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(PatViewKey, TreeKeys, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries up to 32767, the largest int16_t, are formatted with the one-argument Format and must
// read back as patient nodes with the same number.
TEST(PatViewKey, EntriesFrom1000AreStillPatientNodes) {
  for (int32_t entry : {1, 999, 1000, 9999, 10000, 32767}) {
    const auto parsed = PatViewKey::Parse(PatViewKey::Format(entry));
    ASSERT_TRUE(parsed) << entry;
    EXPECT_TRUE(parsed->IsPatientNode());
    EXPECT_EQ(parsed->Entry, entry);
  }
}

}  // namespace
}  // namespace viewer
