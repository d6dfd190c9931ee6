/*
 * Measures qcTextItem objects on a recording printer and checks the line count, height, width and
 * per-line heights that Measure leaves on the item. Each case sets scale mode, font and text, then
 * calls Measure. Some cases change the item and measure it again, which shows which results are
 * kept when no line can be laid out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingPrinter.h"

namespace pellora {
namespace {

using testing::RecordingPrinterTest;

// On a printer 1000 twips wide with no margins ten characters of size 10 fill
// a line; a line is 240 twips high.
struct MeasureCase {
  const char* name;
  const char* text;
  std::int16_t lines;
  float height;
  float width;
  std::vector<float> lineHeights;  // entries 1..lines
};

// An eleventh character that reaches past the line is dropped only when it ends the text, so
// "abcdefghijk" and "abcdefghij " stay on one line. A trailing FORCE opens an empty segment that
// yields no line, and a closing indent tag does not split the row while measuring.
const MeasureCase kMeasures[] = {
    {"EmptyTextIsOneLine", "", 1, 240, 0, {240}},
    {"OneWord", "abc", 1, 240, 300, {240}},
    {"WrapsAtBlank", "aaaa bbbb cccc", 2, 480, 1000, {240, 240}},
    {"WordAndLineFeed", "ab\n", 1, 240, 200, {240}},
    {"TwoLineFeeds", "\n\n", 2, 480, 1000, {240, 240}},
    {"CarriageReturnLineFeedOnce", "a\r\nb", 2, 480, 1000, {240, 240}},
    {"LineFeedCarriageReturnTwice", "a\n\rb", 3, 720, 1000, {240, 240, 240}},
    {"LongWordCut", "abcdefghijkl", 2, 480, 1000, {240, 240}},
    {"LastCharacterOverflowDropped", "abcdefghijk", 1, 240, 1000, {240}},
    {"ForceSegmentsOneRow", "ab<FORCE>cd", 1, 240, 200, {240}},
    {"TallerSegmentSetsRow", "ab<FORCE><SIZE=20>cd", 1, 480, 400, {480}},
    {"EndingForceNotCounted", "ab<FORCE>", 0, 0, 0, {}},
    {"ShortUnknownTagIsText", "<X>", 1, 240, 300, {240}},
    {"LongUnknownTagIsText", "<BOLD>ab", 1, 240, 800, {240}},
    {"BoldIsWider", "<B>ab", 1, 240, 220, {240}},
    {"BadColourIgnored", "<COLOR=RED>ab", 1, 240, 200, {240}},
    {"LeftIndentNarrowsTheLine", "<LINDENT=600>abcdef", 2, 480, 400, {240, 240}},
    {"ClosingIndentNoBreak", "<LINDENT=600></LINDENT>abcdefgh", 1, 240, 800, {240}},
    {"TrailingBlankLost", "abcdefghij ", 1, 240, 1000, {240}},
};

class Measuring : public RecordingPrinterTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(Measuring, LinesHeightsAndWidth) {
  UsePrinter(1000, 15120);
  const MeasureCase& c = GetParam();
  auto item = platform::com::MakeObject<qcTextItem>();
  item->ScaleMode = eTwip;
  item->FontName = "Arial";
  item->FontSize = 10;
  item->Text = c.text;
  item->Measure();
  EXPECT_EQ(item->LineCount, c.lines);
  EXPECT_FLOAT_EQ(item->Height, c.height);
  EXPECT_FLOAT_EQ(item->Width, c.width);
  // LineHeights has an unused first entry, so line n is at index n.
  std::vector<float> expected{0};
  expected.insert(expected.end(), c.lineHeights.begin(), c.lineHeights.end());
  EXPECT_EQ(item->LineHeights, expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Measuring, ::testing::ValuesIn(kMeasures),
                         [](const auto& info) { return std::string(info.param.name); });

class MeasuringItems : public RecordingPrinterTest {
 protected:
  void SetUp() override { UsePrinter(1000, 15120); }
  platform::com::ComPtr<qcTextItem> Item(const std::string& text) {
    auto item = platform::com::MakeObject<qcTextItem>();
    item->ScaleMode = eTwip;
    item->FontName = "Arial";
    item->FontSize = 10;
    item->Text = text;
    return item;
  }
};

// Each line is 240 plus the spacing of 20, so two lines make 520. A flowing item also adds its Top
// of 100, giving 620, while an absolute one does not.
TEST_F(MeasuringItems, SpaceAboveCountsForFlowingItemsOnly) {
  auto item = Item("a\nb");
  item->Top = 100;
  item->LineSpacing = 20;
  item->Measure();
  EXPECT_FLOAT_EQ(item->Height, 620);
  item->Absolute = true;
  item->Measure();
  EXPECT_FLOAT_EQ(item->Height, 520);
  EXPECT_EQ(item->LineHeights, (std::vector<float>{0, 260, 260}));
}

TEST_F(MeasuringItems, BorderAddsToTheLastLineNotTheHeight) {
  auto item = Item("a\nb");
  item->ShowBorder = true;
  item->BorderLine = 2;
  item->Measure();
  EXPECT_FLOAT_EQ(item->Height, 480);
  // The recording printer has 1440 pixels an inch: a pixel is one twip.
  EXPECT_EQ(item->LineHeights, (std::vector<float>{0, 240, 242}));
}

// Indents of 600 and 400 leave no width on the 1000-twip line. The second Measure therefore keeps
// the count and height from "abc" and leaves LineHeights with only its first entry.
TEST_F(MeasuringItems, NoRoomKeepsThePreviousResults) {
  auto item = Item("abc");
  item->Measure();
  item->IndentLeft = 600;
  item->IndentRight = 400;
  item->Text = "a\nb\nc";
  item->Measure();
  EXPECT_EQ(item->LineCount, 1);
  EXPECT_FLOAT_EQ(item->Height, 240);
  EXPECT_EQ(item->LineHeights, std::vector<float>{0});
}

TEST_F(MeasuringItems, IndentTagInCentimetres) {
  UsePrinter(11520, 15120);
  auto item = Item("a<LINDENT=2>b");
  item->ScaleMode = eCentimetre;
  item->Measure();
  EXPECT_EQ(item->LineCount, 1);
  // 11520 less 2 cm (1134 twips) leaves room for 103 characters; the 104th
  // would be dropped as the text's last, so two more make a second line.
  item->Text = "<LINDENT=2>" + std::string(105, 'x');
  item->Measure();
  EXPECT_EQ(item->LineCount, 2);
  item->Text = "<LINDENT=2>" + std::string(103, 'x');
  item->Measure();
  EXPECT_EQ(item->LineCount, 1);
}

// ReplaceFields puts 3 and 12 in place of the two field names, so the measured text is "3 of 12":
// seven characters of 100 twips.
TEST_F(MeasuringItems, FieldTextForHeaders) {
  auto item = Item("#pagenumber# of #pagetotal#");
  item->UseFieldText = true;
  item->ReplaceFields(3, 12, "");
  item->Measure();
  EXPECT_FLOAT_EQ(item->Width, 700);  // "3 of 12"
}

}  // namespace
}  // namespace pellora
