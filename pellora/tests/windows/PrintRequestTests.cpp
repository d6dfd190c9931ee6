/*
 * Checks the print-request helpers that the options window relies on, as plain functions. Every
 * range case reads a five-page document shown at page 2. The other tests cover copy counts,
 * printer list entries and the coordinates of the collation picture.
 */
#include <gtest/gtest.h>

#include <string>

#include "PrintRequest.h"

namespace pellora {
namespace {

// One range case. first and last are what the reader returns even when refusing: an empty,
// unreadable or over-16-bit text reads as 0, and a leading number followed by text reads as that
// number. Numbers round half to even, so 2.5 gives 2 and 3.5 gives 4. Current ignores the texts,
// and ToFile means all pages.
struct RangeCase {
  const char* name;
  PageChoice choice;
  const char* start;
  const char* end;
  bool ok;
  int first, last;
};

// A five-page document shown at page 2.
const RangeCase kRanges[] = {
    {"CurrentPage", PageChoice::Current, "x", "", true, 2, 2},
    {"AllPages", PageChoice::All, "", "", true, 1, 5},
    {"ToFileIsAllPages", PageChoice::ToFile, "", "", true, 1, 5},
    {"ChosenRange", PageChoice::Selected, "2", "4", true, 2, 4},
    {"BeyondLastPageAccepted", PageChoice::Selected, "2", "9", true, 2, 9},
    {"ReversedRefused", PageChoice::Selected, "4", "2", false, 4, 2},
    {"EmptyStartRefused", PageChoice::Selected, "", "3", false, 0, 3},
    {"EmptyEndRefused", PageChoice::Selected, "1", "", false, 1, 0},
    {"WordRefused", PageChoice::Selected, "jeden", "3", false, 0, 3},
    {"HalfRoundsToEven", PageChoice::Selected, "2.5", "3.5", true, 2, 4},
    {"BeyondSixteenBitsRefused", PageChoice::Selected, "1", "40000", false, 1, 0},
    {"NumberThenText", PageChoice::Selected, "1 strona", "3", true, 1, 3},
};

class PageRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRangeTest, ChecksOnlyAChosenRange) {
  const RangeCase& c = GetParam();
  // Page 2 is the current page and 5 the last. Only a Selected range is checked; it must be
  // non-empty and in order but may go past the last page.
  const PageRange r = ReadPageRange(c.choice, c.start, c.end, 2, 5);
  EXPECT_EQ(r.ok, c.ok);
  EXPECT_EQ(r.start, c.first);
  EXPECT_EQ(r.end, c.last);
}

// Names each instance after its row, so a failure reports the case by name.
INSTANTIATE_TEST_SUITE_P(Ranges, PageRangeTest, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies round half to even, an empty text gives 0, and a value above 16 bits is held at 32767
// rather than refused.
TEST(CopiesTest, RoundsAndHoldsToSixteenBits) {
  EXPECT_EQ(ReadCopies("3"), 3);
  EXPECT_EQ(ReadCopies("2.5"), 2);
  EXPECT_EQ(ReadCopies(""), 0);
  EXPECT_EQ(ReadCopies("99999"), 32767);
}

// Numbers are positions in the input lists (Alfa 1, Zeta 0), kept after sorting by text. Only a
// trailing colon is removed from a port.
TEST(PrinterEntriesTest, ShowPortsWithoutColonSortedByText) {
  const auto entries = PrinterEntries({"Zeta", "Alfa", "Beta"}, {"COM1:", "LPT1:", "cups-pdf:/"});
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "Alfa na LPT1");
  EXPECT_EQ(entries[0].number, 1);
  EXPECT_EQ(entries[1].text, "Beta na cups-pdf:/");
  EXPECT_EQ(entries[2].text, "Zeta na COM1");
  EXPECT_EQ(entries[2].number, 0);
}

// Either picture has six items. In the collated one the second set starts 3 × 150 + 400 left of
// the first item's x of 1400. The stacked one is checked at two items.
TEST(CopiesPictureTest, CollatedSetsAndUncollatedStacks) {
  const auto collated = CopiesPicture(true);
  ASSERT_EQ(collated.size(), 6u);
  EXPECT_EQ(collated[0].number, 3);
  EXPECT_DOUBLE_EQ(collated[0].x, 1400);
  EXPECT_DOUBLE_EQ(collated[3].x, 1400 - 3 * 150 - 400);  // the second set
  EXPECT_DOUBLE_EQ(collated[3].y, 0);
  const auto stacks = CopiesPicture(false);
  ASSERT_EQ(stacks.size(), 6u);
  EXPECT_EQ(stacks[1].number, 3);
  EXPECT_DOUBLE_EQ(stacks[1].y, 105 + 210);
  EXPECT_DOUBLE_EQ(stacks[2].x, 1400 - 2 * 150 - 200);
}

}  // namespace
}  // namespace pellora
