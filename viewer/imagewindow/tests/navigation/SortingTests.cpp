/*
 * Tests ImageSorting on the image records of a series: by the leading number of the image number,
 * by whole number, and by date then time. It also tests the reverse-order choice stored through
 * ToggleSortReverse and read back by ImageWindowSettings. Sorts carry each image's windowing
 * settings along and keep equal keys in their order. SortByWholeNumber and SortByTime throw
 * invalid_argument on a key they cannot use and leave the order unchanged. A locale test checks
 * that numbers are read with '.' whatever LC_NUMERIC says.
 */
#include <clocale>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageSorting.h"
#include "ImageWindowSettings.h"
#include "NavigationFixture.h"
#include "clsWin.h"

namespace viewer {
namespace {

using testing::NavigationWindow;
using Numbers = std::vector<std::string>;

// One series of image numbers, the direction, and the order expected after sorting.
struct SortCase {
  const char* name;
  Numbers numbers;
  bool reverse;
  Numbers sorted;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

// Keys come from the leading number: " 2.5mm" reads as 2.5 and "1e1" as 10, so reverse gives 2.25,
// 2.5, 10. Empty and non-numeric texts count as 0. "4", "04" and "4.0" are equal and keep their
// order.
const SortCase kSorts[] = {
    {"NormalPutsHighestFirst", {"10", "9", "11"}, false, {"11", "10", "9"}},
    {"ReversePutsLowestFirst", {"10", "9", "11"}, true, {"9", "10", "11"}},
    {"NotNumbersCountAsZeroAfterPositives", {"", "3", "x", "5"}, false, {"5", "3", "", "x"}},
    {"NotNumbersCountAsZeroBeforePositives", {"3", "", "5", "x"}, true, {"", "x", "3", "5"}},
    {"LeadingNumberWithBlanksAndFraction", {" 2.5mm", "2.25", "1e1"}, true, {"2.25", " 2.5mm", "1e1"}},
    {"EqualNumbersKeepTheirOrder", {"4", "04", "4.0", "1"}, false, {"4", "04", "4.0", "1"}},
    {"EqualNumbersKeepTheirOrderReversed", {"4", "04", "4.0", "1"}, true, {"1", "4", "04", "4.0"}},
};

class SortByNumber : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortByNumber, OrdersTheCurrentSeries) {
  const auto& c = GetParam();
  NavigationWindow w({{c.numbers}});
  // True means the series was sorted.
  EXPECT_TRUE(ImageSorting::SortByNumber(w.state, c.reverse, true));
  EXPECT_EQ(w.Numbers(), c.sorted);
}

INSTANTIATE_TEST_SUITE_P(Numbers, SortByNumber, ::testing::ValuesIn(kSorts),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings changed on slot 1 belong to image "1", which ends in slot 3, so they must be found
// there and slot 1 must be unloaded.
TEST(SortByNumberWindows, ChangedSettingsMoveWithTheirImage) {
  NavigationWindow w({{{"1", "2", "3"}}});
  auto& changed = *w.state.CWindowing().CurrentWin(1, 1);
  changed.Center = 40;
  changed.Width = 400;
  changed.bLoaded = true;
  ImageSorting::SortByNumber(w.state, false, true);
  EXPECT_EQ(w.Numbers(), (Numbers{"3", "2", "1"}));
  EXPECT_EQ(w.state.CWindowing().CurrentWin(3, 1)->Width, 400);
  EXPECT_TRUE(w.state.CWindowing().CurrentWin(3, 1)->bLoaded);
  EXPECT_FALSE(w.state.CWindowing().CurrentWin(1, 1)->bLoaded);
  EXPECT_EQ(w.Image(1, 1).ObjectFile, "s1i3") << "the whole record moved";
}

TEST(SortByNumberWindows, OneImageIsLeftAlone) {
  NavigationWindow w({{{"5"}}});
  // A single image is not sorted, and false is returned.
  EXPECT_FALSE(ImageSorting::SortByNumber(w.state, false, true));
}

TEST(SortByWholeNumber, HighestFirstAndANonNumberChangesNothing) {
  NavigationWindow w({{{"2", "10", "2.5", "7"}}, {{"3", "", "9"}}});
  ImageSorting::SortByWholeNumber(*w.state.Studies[0]->SeriesRecord(1), w.state.CWindowing());
  // Keys are rounded to whole numbers, so 2.5 ties with 2 and stays after it.
  EXPECT_EQ(w.Numbers(1), (Numbers{"10", "7", "2", "2.5"})) << "2.5 rounds to 2 and keeps its place";
  // The empty number in series 2 makes the sort throw before anything moves.
  EXPECT_THROW(ImageSorting::SortByWholeNumber(*w.state.Studies[0]->SeriesRecord(2), w.state.CWindowing()),
               std::invalid_argument);
  EXPECT_EQ(w.Numbers(2), (Numbers{"3", "", "9"}));
}

TEST(SortByTime, DateThenTimeBothWaysAndAnEmptyTimeStops) {
  NavigationWindow w({{{"a", "b", "c", "d"}}});
  const char* stamps[][2] = {{"20240102", "100000"}, {"20240101", "120000"}, {"20240102", "090000"},
                             {"20240101", "120000"}};
  for (int i = 0; i < 4; ++i) {
    w.Image(1, i + 1).ImageDate = stamps[i][0];
    w.Image(1, i + 1).ImageTime = stamps[i][1];
  }
  auto& series = *w.state.Studies[0]->SeriesRecord(1);
  // b and d carry the same date and time, so they keep their order in both directions. An empty
  // time throws and leaves the order as it was.
  ImageSorting::SortByTime(series, false);
  EXPECT_EQ(w.Numbers(), (Numbers{"b", "d", "c", "a"}));
  ImageSorting::SortByTime(series, true);
  EXPECT_EQ(w.Numbers(), (Numbers{"a", "c", "b", "d"}));
  w.Image(1, 3).ImageTime = "";
  EXPECT_THROW(ImageSorting::SortByTime(series, false), std::invalid_argument);
  EXPECT_EQ(w.Numbers(), (Numbers{"a", "c", "b", "d"}));
}

TEST(SortReverse, TheChoiceIsStoredAndReadBackByTheNextWindow) {
  // A folder per process id, so runs in parallel do not share the settings file.
  auto folder = std::filesystem::temp_directory_path() / ("navsort" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string ini = (folder / "orvane.inf").string();
  std::ofstream(ini) << "[Display]\nSortReverse=no\n";

  NavigationWindow w({{{"10", "9", "11"}}});
  w.view.images = {2, 1, 3};
  w.state.lCurrImage = 2;
  // Starting from a stored "no", the toggle sets reverse order and checks the menu item. It
  // re-sorts lowest first and moves the bar from 2 to 1, which shows image 9.
  w.navigation.ToggleSortReverse(ini);
  EXPECT_TRUE(w.state.bSortReverse);
  EXPECT_TRUE(w.nav.sortChecked);
  EXPECT_EQ(w.Numbers(), (Numbers{"9", "10", "11"}));
  EXPECT_EQ(w.view.images.Value, 1);
  EXPECT_EQ(w.state.sCurrFile, "/disc/s1i9") << "the bar's change shows the new first image";

  // A fresh state read from the same folder sees the choice the toggle wrote.
  ViewerState restarted;
  ImageWindowSettings("KavrinLite", folder.string() + "/", folder.string() + "/").ReadDisplaySettings(restarted);
  EXPECT_TRUE(restarted.bSortReverse);

  // The bar already stands at 1, so there is no bar change and the series is redisplayed with a
  // direct DispImage.
  w.navigation.ToggleSortReverse(ini);
  EXPECT_EQ(w.Numbers(), (Numbers{"11", "10", "9"}));
  EXPECT_TRUE(w.seams.Has("DispImage 0 /disc/s1i11")) << "at image 1 the series is shown again directly";
  ViewerState again;
  ImageWindowSettings("KavrinLite", folder.string() + "/", folder.string() + "/").ReadDisplaySettings(again);
  EXPECT_FALSE(again.bSortReverse);
  std::filesystem::remove_all(folder);
}

// Image numbers and frame counts are written with "." whatever the user's
// locale says.
TEST(SortByNumberLocale, ThePointIsTheDecimalSeparatorInEveryLocale) {
  // Locale names differ between systems, so several are tried and the test is skipped if none is
  // installed.
  const char* commaLocales[] = {"de_DE.UTF-8", "pl_PL.UTF-8", "de_DE.utf8", "pl_PL.utf8"};
  // The current numeric locale is saved, to be put back at the end.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* chosen = nullptr;
  for (const char* name : commaLocales)
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      chosen = name;
      break;
    }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(ImageSorting::ImageNumberKey("2.75"), 2.75);
  // The comma is not read as a separator: parsing stops there and gives 2.
  EXPECT_EQ(ImageSorting::ImageNumberKey("2,75"), 2.0);
  NavigationWindow w({{{"2.5", "2.25", "2.75"}}});
  ImageSorting::SortByNumber(w.state, false, false);
  EXPECT_EQ(w.Numbers(), (Numbers{"2.75", "2.5", "2.25"}));
  NavigationWindow whole({{{"2.4", "2.6", "1"}}});
  ImageSorting::SortByWholeNumber(*whole.state.Studies[0]->SeriesRecord(1), whole.state.CWindowing());
  EXPECT_EQ(whole.Numbers(), (Numbers{"2.6", "2.4", "1"})) << "2.6 rounds to 3";
  // Puts back the numeric locale so later tests run under the one they started with.
  std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace viewer
