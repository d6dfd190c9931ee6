// Decimal numbers typed, shown and stored: the separator is the caller's
// choice, not the process locale's.

#include <clocale>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "DecimalText.h"

namespace viewer {
namespace {

// Runs the cases under a locale whose decimal separator is a comma, as a
// Polish desktop's, when one is installed; under C otherwise.
struct LocaleScope {
  // The current LC_NUMERIC name is kept for the destructor. The names are tried in order and the
  // first one setlocale accepts is kept; for a name it cannot load, setlocale returns nullptr and
  // changes nothing.
  LocaleScope() {
    before = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"pl_PL.UTF-8", "pl_PL.utf8", "de_DE.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
  }
  // `before` holds a copy because the text setlocale returns may be overwritten by the next call.
  ~LocaleScope() { std::setlocale(LC_NUMERIC, before.c_str()); }
  std::string before;
};

// `leading` is what Leading takes from the start of the text; `whole` is what Whole gives only
// when the entire text is one number. nullopt means no number.
struct ReadCase {
  const char* name;
  const char* text;
  const char* separators;
  std::optional<double> leading;
  std::optional<double> whole;
};

// gtest uses PrintTo to show a failing parameter by its case name instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReads[] = {
    {"Point", "2.75", ".,", 2.75, 2.75},
    {"Comma", "2,75", ".,", 2.75, 2.75},
    {"CommaNotTaken", "2,75", ".", 2.0, std::nullopt},
    {"Blanks", "  -1.5 ", ".,", -1.5, -1.5},
    {"LeadingSeparator", ",5", ".,", 0.5, 0.5},
    {"Plus", "+3", ".", 3.0, 3.0},
    {"TrailingText", "12abc", ".", 12.0, std::nullopt},
    {"SecondSeparator", "1,2,3", ".,", 1.2, std::nullopt},
    {"NoDigits", "abc", ".,", std::nullopt, std::nullopt},
    {"SignOnly", "-", ".", std::nullopt, std::nullopt},
    {"SeparatorOnly", ".", ".", std::nullopt, std::nullopt},
    {"Empty", "", ".", std::nullopt, std::nullopt},
    {"NoExponent", "1e3", ".", 1.0, std::nullopt},
    {"NoHex", "0x10", ".", 0.0, std::nullopt},
    {"BlankAfterSign", "- 5", ".", std::nullopt, std::nullopt},
};

class DecimalRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DecimalRead, TakesOnlyTheGivenSeparators) {
  LocaleScope comma;
  const ReadCase& c = GetParam();
  // EXPECT_EQ compares optionals, so an absent result must match nullopt exactly.
  EXPECT_EQ(DecimalText::Leading(c.text, c.separators), c.leading);
  EXPECT_EQ(DecimalText::Whole(c.text, c.separators), c.whole);
}

INSTANTIATE_TEST_SUITE_P(DecimalText, DecimalRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecimalText, LeadingTellsHowMuchItRead) {
  size_t used = 0;
  // The blank and "12,5" are consumed, so `used` is 5 and "mm" is left unread.
  EXPECT_EQ(DecimalText::Leading(" 12,5mm", ".,", &used), 12.5);
  EXPECT_EQ(used, 5u);
}

// `fixed` is Fixed's text with `decimals` digits after the separator, padded with zeros, e.g.
// 0.0625 with 5 gives "0.06250".
struct WriteCase {
  const char* name;
  float value;
  char separator;
  const char* shortest;
  int decimals;
  const char* fixed;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const WriteCase kWrites[] = {
    {"TenthsWithPoint", 0.3f, '.', "0.3", 2, "0.30"},
    {"TenthsWithComma", 0.3f, ',', "0,3", 1, "0,3"},
    {"Whole", 4.0f, ',', "4", 0, "4"},
    {"Negative", -35.5f, ',', "-35,5", 1, "-35,5"},
    {"Small", 0.0625f, '.', "0.0625", 5, "0.06250"},
};

class DecimalWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DecimalWrite, UsesTheGivenSeparator) {
  LocaleScope comma;
  const WriteCase& c = GetParam();
  EXPECT_EQ(DecimalText::Shortest(c.value, c.separator), c.shortest);
  EXPECT_EQ(DecimalText::Fixed(c.value, c.decimals, c.separator), c.fixed);
}

INSTANTIATE_TEST_SUITE_P(DecimalText, DecimalWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// This test sets the locale itself rather than using LocaleScope. Under C the separator must be
// '.', and the comma check runs only when the Polish locale loads.
TEST(DecimalText, SystemSeparatorFollowsTheLocaleThatIsSet) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(DecimalText::SystemSeparator(), '.');
  if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") != nullptr) EXPECT_EQ(DecimalText::SystemSeparator(), ',');
  std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace viewer
