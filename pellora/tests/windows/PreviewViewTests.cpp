#include <gtest/gtest.h>

#include <string>

#include "PreviewView.h"

namespace pellora {
namespace {

// A4 at full size in twips, shown in a view area of 9000 x 10000 twips.
constexpr double kPageW = 11906;
constexpr double kPageH = 16838;

struct ViewCase {
  const char* name;
  double areaW, areaH, zoom;
  double factor;
  bool hBar, vBar;
  double showW, showH;
};

const ViewCase kViews[] = {
    // At 100 % the page is larger than the area both ways.
    {"HundredPercentNeedsBothBars", 9000, 10000, 100, 1.0, true, true, 8745, 9745},
    // The whole page fits the height less 480; no bar.
    {"WholePageKeepsMargins", 9000, 10000, 0, (10000 - 480) / kPageH, false, false, 9000, 10000},
    // The full width is taller than the area: the vertical bar it brings
    // narrows the width the page is fitted to.
    {"FullWidthCountsVerticalBar", 9000, 10000, -1, (9000 - 255 - 480) / kPageW, false, true, 8745, 10000},
    {"HalfSizeFitsWide", 9000, 10000, 50, 0.5, false, false, 9000, 10000},
    {"TwoHundredPercent", 9000, 10000, 200, 2.0, true, true, 8745, 9745},
    // Wide but short area: the horizontal bar costs height, which then needs the vertical one too.
    {"HorizontalBarBringsVertical", 6000, 8800, 75, 0.75, true, true, 5745, 8545},
    {"AreaSmallerThanMargins", 300, 300, 0, 0, false, false, 300, 300},
    // The page fits but its bottom margin does not: the bar still comes, so
    // nothing of the page is out of reach.
    {"BottomMarginBringsBothBars", 12500, 17200, 100, 1.0, true, true, 12245, 16945},
    {"PageFitsMarginsDoNot", 12000, 17000, 100, 1.0, true, true, 11745, 16745},
};

class LayOutViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(LayOutViewTest, ScalesThePageAndCountsTheBars) {
  const ViewCase& c = GetParam();
  ViewInput in;
  in.areaWidth = c.areaW;
  in.areaHeight = c.areaH;
  in.pageWidth = kPageW;
  in.pageHeight = kPageH;
  in.zoom = c.zoom;
  const ViewLayout v = LayOutView(in);
  EXPECT_NEAR(v.factor, c.factor, 1e-9);
  EXPECT_NEAR(v.docWidth, kPageW * c.factor, 1e-6);
  EXPECT_EQ(v.horizontal.shown, c.hBar);
  EXPECT_EQ(v.vertical.shown, c.vBar);
  EXPECT_DOUBLE_EQ(v.showWidth, c.showW);
  EXPECT_DOUBLE_EQ(v.showHeight, c.showH);
}

INSTANTIATE_TEST_SUITE_P(Views, LayOutViewTest, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayOutViewTest, ScrollRangeCoversThePageAndItsMargins) {
  ViewInput in;
  in.areaWidth = 9000;
  in.areaHeight = 10000;
  in.pageWidth = kPageW;
  in.pageHeight = kPageH;
  in.zoom = 100;
  const ViewLayout v = LayOutView(in);
  // (16838 + 480 - 9745) / 14.4 + 1 = 526.9 -> 527; 9745 / 14.4 = 676.7 -> 677
  EXPECT_EQ(v.vertical.max, 527);
  EXPECT_EQ(v.vertical.largeChange, 677);
  // (11906 + 480 - 8745) / 14.4 + 1 = 253.85 -> 254
  EXPECT_EQ(v.horizontal.max, 254);
  // The last value moves the holder so that its bottom margin is in view.
  EXPECT_LE(HolderOffset(v.vertical.max) + kPageH + 480, v.showHeight + kScrollUnit);
}

struct TypedCase {
  const char* name;
  const char* text;
  bool accepted;
  double value;
  const char* shown;
};

const TypedCase kTyped[] = {
    {"TwoHundred", "200", true, 200, "200 %"},
    {"WithPercent", "150 %", true, 150, "150 %"},
    {"Fraction", "33.5", true, 33.5, "33.5 %"},
    {"LeadingBlanks", "  80abc", true, 80, "80 %"},
    {"Zero", "0", false, 0, ""},
    {"Negative", "-20", false, 0, ""},
    {"AboveTwoHundred", "201", false, 0, ""},
    {"Word", "duże", false, 0, ""},
    {"Empty", "", false, 0, ""},
};

class TypedZoomTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedZoomTest, ReadsTheNumberAtTheStart) {
  const TypedCase& c = GetParam();
  const auto typed = ReadTypedZoom(c.text);
  ASSERT_EQ(typed.has_value(), c.accepted);
  if (!c.accepted) return;
  EXPECT_DOUBLE_EQ(typed->value, c.value);
  EXPECT_EQ(typed->text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedZoomTest, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellora
