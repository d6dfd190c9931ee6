#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "OverlayNumbers.h"

namespace viewer {
namespace {

struct LeadingCase {
  std::string text;
  double value;
};

void PrintTo(const LeadingCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class OverlayLeadingNumber : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(OverlayLeadingNumber, ReadsOnlyTheLeadingNumberWithAPoint) {
  EXPECT_DOUBLE_EQ(OverlayNumbers::Leading(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlayLeadingNumber,
                         ::testing::Values(LeadingCase{"350.25", 350.25}, LeadingCase{"  -12.5mm", -12.5},
                                           LeadingCase{"1,5", 1}, LeadingCase{"abc", 0}, LeadingCase{"", 0},
                                           LeadingCase{"1.5e2", 150}, LeadingCase{"5\\6", 5},
                                           LeadingCase{".5", 0.5}));

struct FixedCase {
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

INSTANTIATE_TEST_SUITE_P(Cases, OverlayFixed,
                         ::testing::Values(FixedCase{35.025, 1, '.', "35.0"}, FixedCase{1.5, 1, ',', "1,5"},
                                           FixedCase{12.3, 2, ',', "12,30"}, FixedCase{-0.01, 1, '.', "0.0"},
                                           FixedCase{-15, 1, '.', "-15.0"}, FixedCase{0.02, 1, '.', "0.0"}));

struct RoundCase {
  double value;
  std::optional<int32_t> rounded;
};

void PrintTo(const RoundCase& c, std::ostream* out) { *out << c.value; }

class OverlayRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(OverlayRounding, HalvesGoToTheEvenNeighbourWithin32Bits) {
  EXPECT_EQ(OverlayNumbers::RoundHalfEven(GetParam().value), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlayRounding,
                         ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2},
                                           RoundCase{40000.4, 40000}, RoundCase{3e9, std::nullopt},
                                           RoundCase{std::numeric_limits<double>::infinity(), std::nullopt}));

TEST(OverlaySignedNumber, BlankBeforeNonNegativeMinusBeforeNegative) {
  EXPECT_EQ("W:" + OverlayNumbers::Signed(400) + " C:" + OverlayNumbers::Signed(-600), "W: 400 C:-600");
}

}  // namespace
}  // namespace viewer
