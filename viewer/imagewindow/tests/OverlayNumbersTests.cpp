/*
 * Table-driven tests of OverlayNumbers. Leading reads the number at the start of a text; Fixed
 * writes a value with a set count of decimals, using the separator given to the constructor;
 * RoundHalfEven rounds to an int32_t, or gives nothing when the value is out of range; Signed
 * writes a blank or a minus before a number. Each suite names its cases through a lambda over the
 * case's name, so the PrintTo overloads only shape how a failing parameter is printed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "OverlayNumbers.h"

namespace viewer {
namespace {

struct LeadingCase {
  const char* name;
  std::string text;
  double value;
};

void PrintTo(const LeadingCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class OverlayLeadingNumber : public ::testing::TestWithParam<LeadingCase> {};

// Leading blanks are skipped and anything after the number is ignored. A comma or backslash ends
// the number ("1,5" gives 1, "5\\6" gives 5), while an exponent is read ("1.5e2" gives 150).
// Letters or an empty text give 0.
TEST_P(OverlayLeadingNumber, ReadsOnlyTheLeadingNumberWithAPoint) {
  EXPECT_DOUBLE_EQ(OverlayNumbers::Leading(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlayLeadingNumber,
                         ::testing::Values(LeadingCase{"Plain", "350.25", 350.25}, LeadingCase{"BlanksAndUnit", "  -12.5mm", -12.5},
                                           LeadingCase{"CommaStops", "1,5", 1}, LeadingCase{"Letters", "abc", 0}, LeadingCase{"Empty", "", 0},
                                           LeadingCase{"ExponentRead", "1.5e2", 150}, LeadingCase{"BackslashStops", "5\\6", 5},
                                           LeadingCase{"LeadingPoint", ".5", 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FixedCase {
  const char* name;
  double value;
  int decimals;
  char separator;
  std::string text;
};

void PrintTo(const FixedCase& c, std::ostream* out) { *out << c.value << " with " << c.decimals; }

class OverlayFixed : public ::testing::TestWithParam<FixedCase> {};

TEST_P(OverlayFixed, WritesThePatternWithTheUsersSeparator) {
  const auto& c = GetParam();
  EXPECT_EQ(OverlayNumbers(c.separator).Fixed(c.value, c.decimals), c.text);
}

// 35.025 at one decimal gives "35.0". -0.01 rounds to zero and is written without a minus.
// Decimals are padded ("12,30"), and the separator always comes from the constructor.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayFixed,
                         ::testing::Values(FixedCase{"OneDecimal", 35.025, 1, '.', "35.0"}, FixedCase{"CommaSeparator", 1.5, 1, ',', "1,5"},
                                           FixedCase{"PadsDecimals", 12.3, 2, ',', "12,30"}, FixedCase{"NegativeZero", -0.01, 1, '.', "0.0"},
                                           FixedCase{"Negative", -15, 1, '.', "-15.0"}, FixedCase{"SmallToZero", 0.02, 1, '.', "0.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
  const char* name;
  double value;
  std::optional<int32_t> rounded;
};

void PrintTo(const RoundCase& c, std::ostream* out) { *out << c.value; }

class OverlayRounding : public ::testing::TestWithParam<RoundCase> {};

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 3e9 is above
// the int32_t maximum of 2147483647, so it gives nullopt, as infinity does.
TEST_P(OverlayRounding, HalvesGoToTheEvenNeighbourWithin32Bits) {
  EXPECT_EQ(OverlayNumbers::RoundHalfEven(GetParam().value), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlayRounding,
                         ::testing::Values(RoundCase{"HalfDownToEven", 2.5, 2}, RoundCase{"HalfUpToEven", 3.5, 4}, RoundCase{"NegativeHalf", -2.5, -2},
                                           RoundCase{"Fraction", 40000.4, 40000}, RoundCase{"TooBig", 3e9, std::nullopt},
                                           RoundCase{"Infinity", std::numeric_limits<double>::infinity(), std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Signed(400) gives " 400" and Signed(-600) gives "-600", so the joined text has no double blank
// after "C:".
TEST(OverlaySignedNumber, BlankBeforeNonNegativeMinusBeforeNegative) {
  EXPECT_EQ("W:" + OverlayNumbers::Signed(400) + " C:" + OverlayNumbers::Signed(-600), "W: 400 C:-600");
}

}  // namespace
}  // namespace viewer
