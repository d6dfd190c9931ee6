/*
 * Checks how the preview window's place is read from and written to the user's registry store
 * under a private TempRegistry folder. The first read creates empty Left, Top, Width and Height
 * values under the key and falls back to default sizes. A save writes only when the key already
 * exists. Unusable stored widths fall back to the default.
 */
#include <gtest/gtest.h>

#include <string>

#include <platform/RegistryStore.h>

#include "TempRegistry.h"
#include "WindowPosition.h"

namespace pellora {
namespace {

// The key the preview place is stored under, read directly here to see what was written.
constexpr const char* kKey = "Software\\Norvale\\Orvane\\Pellora";

// A new view of the current user's store for each check, so it reads what is stored at that
// moment.
platform::RegistryStore UserStore() { return platform::RegistryStore::ForRoot(platform::RegistryRoot::CurrentUser); }

TEST(WindowPositionTest, FirstReadingCreatesEmptyValuesAndUsesDefaults) {
  testing::TempRegistry registry;
  // The argument is 11520, and the defaults are left 15, top 15, width 8453 and height 11070.
  const WindowPlace place = StoredPreviewPlace(11520);
  EXPECT_EQ(place.left, 15);
  EXPECT_EQ(place.top, 15);
  EXPECT_EQ(place.height, 11070);
  EXPECT_EQ(place.width, 8453);
  for (const char* name : {"Left", "Top", "Width", "Height"}) {
    EXPECT_EQ(UserStore().LookupString(kKey, name), std::optional<std::string>("")) << name;
  }
}

TEST(WindowPositionTest, SavedPlaceIsReadBack) {
  testing::TempRegistry registry;
  StoredPreviewPlace(11520);  // the key exists from the first preview on
  SavePreviewPlace({1935, 300, 8000, 10005});
  EXPECT_EQ(UserStore().LookupString(kKey, "Left"), std::optional<std::string>("1935"));
  const WindowPlace place = StoredPreviewPlace(11520);
  EXPECT_EQ(place.left, 1935);
  EXPECT_EQ(place.top, 300);
  EXPECT_EQ(place.width, 8000);
  EXPECT_EQ(place.height, 10005);
}

// Without a prior read the key does not exist, so nothing is created.
TEST(WindowPositionTest, SavingWithoutTheKeyWritesNothing) {
  testing::TempRegistry registry;
  SavePreviewPlace({1935, 300, 8000, 10005});
  EXPECT_FALSE(UserStore().KeyExists(kKey));
}

// stored is the text written as Width, and width is what the read must give.
struct StoredWidthCase {
  const char* name;
  const char* stored;
  double width;
};

// Zero, a word, a value above 16 bits, blanks and a number followed by text all fall back to 8453.
// 7000.5 rounds half to even, to 7000, and a negative number is kept.
const StoredWidthCase kWidths[] = {
    {"Zero", "0", 8453},          {"Word", "abc", 8453},           {"BeyondSixteenBits", "40000", 8453},
    {"Blank", "   ", 8453},       {"Number", "7000", 7000},        {"HalfToEven", "7000.5", 7000},
    {"Negative", "-3000", -3000}, {"NumberThenWord", "70ab", 8453},
};

class StoredWidthTest : public ::testing::TestWithParam<StoredWidthCase> {};

TEST_P(StoredWidthTest, FallsBackToTheDefault) {
  testing::TempRegistry registry;
  // Only Width is written, and CreateKey makes the key so the read finds it.
  UserStore().WriteString(kKey, "Width", GetParam().stored, platform::KeyCreation::CreateKey);
  EXPECT_EQ(StoredPreviewPlace(11520).width, GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Widths, StoredWidthTest, ::testing::ValuesIn(kWidths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellora
