/*
 * Tests CQPrint table output on a RecordingSurface, whose log records each text, rule and clip as
 * a line, by comparing those lines with the expected positions. SetUp opens the surface, starts
 * the print and the first page, and sets the margins. Texts and Rules filter the log by kind and
 * lower every x by 100, so the expected positions are relative to the left margin. The cases cover
 * cell placement with and without rules, table justification, wrapping with clipping, the column
 * limit, reset, and a record that overflows the page.
 */
#include <ctlkit/CQPrint.h>

#include <platform/RecordingSurface.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ctlkit {
namespace {

using Lines = std::vector<std::string>;

// A 10-point character is 100 device units wide and 240 high; margins put
// the printable width at 2000.
class TableTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(print.Dialog(std::make_unique<platform::RecordingSurface>(2200, 3000, 2400, 3400), 1), 0);
    ASSERT_EQ(print.StartPrint(), 0);
    ASSERT_EQ(print.AddFontToEnvironment("Arial", 10, 8), 0);
    ASSERT_EQ(print.StartPage(), 0);
    // Relative subtracts 100 from every logged x, which matches the 100-unit margins set here.
    print.SetMargins(-1, -1, 100, 100);
  }
  platform::RecordingSurface& Surface() { return dynamic_cast<platform::RecordingSurface&>(*print.GetPrivateDC()); }
  // Texts as "x,y text" and rules as "x1,y1 x2,y2", relative to the left margin.
  Lines Texts() { return Select("Text "); }
  Lines Rules() { return Select("Line "); }
  Lines Select(const std::string& kind) {
    Lines out;
    for (const auto& line : Surface().Log()) {
      // rfind from position 0 acts as a prefix test, so only log lines that begin with kind are
      // kept.
      if (line.rfind(kind, 0) != 0) continue;
      out.push_back(Relative(line.substr(kind.size())));
    }
    return out;
  }
  // Rewrites the first one or two points, keeping y as text and lowering x by 100. A quoted string
  // in place of the second point ends the scan and is appended without its quotes. For example,
  // `112,0 "a"` becomes "12,0 a".
  static std::string Relative(const std::string& rest) {
    // "x,y ..." or "x1,y1 x2,y2 ..."
    std::string out;
    size_t i = 0;
    for (int point = 0; point < 2 && i < rest.size(); ++point) {
      if (point == 1 && rest[i] == '"') {
        const size_t end = rest.find('"', i + 1);
        out += " " + rest.substr(i + 1, end - i - 1);
        return out;
      }
      const size_t comma = rest.find(',', i);
      const size_t space = rest.find(' ', comma);
      if (point) out += " ";
      // Only the x is parsed as a number, while the y is copied through as it is.
      out += std::to_string(std::stoi(rest.substr(i, comma - i)) - 100) + "," + rest.substr(comma + 1, space - comma - 1);
      i = space + 1;
    }
    return out;
  }
  void Columns(std::vector<int> widths) { print.SetTableColumnsSize(static_cast<int>(widths.size()), widths.data()); }

  CQPrint print;
};

// Without rules, the cells of the 400-unit columns start at 0, 450 and 900, and one row of
// 10-point text advances the position by 240.
TEST_F(TableTest, CellsStartAtTheirColumnsWithoutRules) {
  Columns({400, 400, 400});
  print.AddTableRecord(0, "a|b|c");
  EXPECT_EQ(Texts(), (Lines{"0,0 a", "450,0 b", "900,0 c"}));
  EXPECT_EQ(print.GetHPos(), 240);
}

TEST_F(TableTest, VerticalRulesMoveTheFirstCellAndStandBetweenColumns) {
  Columns({400, 400, 400});
  print.SetTableVerLine(1);
  print.SetTableHorLine(1);
  print.AddTableRecord(0, "a|b|c");
  // With vertical rules, every text moves 12 units right and a rule stands at 0 and at 1337. Each
  // inner boundary gets two rules at the same x, 437 and 887, and the horizontal rules run from 0
  // to 1338.
  EXPECT_EQ(Texts(), (Lines{"12,0 a", "462,0 b", "912,0 c"}));
  EXPECT_EQ(Rules(), (Lines{"0,0 0,240", "437,0 437,240", "437,0 437,240", "887,0 887,240", "887,0 887,240",
                            "1337,0 1337,240", "0,0 1338,0", "0,240 1338,240"}));
}

// position is passed to SetTableJustify.
struct ShiftCase {
  const char* name;
  int position;
  int tableX;  // where the horizontal rules start
  int textX;   // where the first cell's text starts
};
// Only position 2 without vertical rules starts the first text at the table's edge.
const ShiftCase kShifts[] = {
    {"Centred", 1, 656, 668}, {"Right", 4, 1312, 1324}, {"Left", 2, 0, 0}, {"AnyOtherIsLeft", 7, 0, 12}};

class TableShift : public TableTest, public testing::WithParamInterface<ShiftCase> {};
TEST_P(TableShift, PlacesTheTable) {
  Columns({300, 300});
  print.SetTableJustify(GetParam().position);
  print.SetTableHorLine(1);
  print.AddTableRecord(0, "a|b");
  // Only the x of the first rule, up to its comma, is compared.
  EXPECT_EQ(Rules().at(0).substr(0, Rules().at(0).find(',')), std::to_string(GetParam().tableX));
  EXPECT_EQ(Texts().at(0), std::to_string(GetParam().textX) + ",0 a");
}
INSTANTIATE_TEST_SUITE_P(CQPrint, TableShift, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<ShiftCase>& i) { return std::string(i.param.name); });

TEST_F(TableTest, WideCellsSplitIntoClippedRows) {
  print.SetDistance(1);  // 20 device units
  print.SetTableVerLine(1);
  Columns({400, 400, 400});
  // 380 units usable per column: 10 characters need 3 rows, 5 need 2.
  print.AddTableRecord(0, "a|bbbbbbbbbb|ccccc");
  // Each extra row sits 260 below the one before, 240 of text plus the 20 of distance. The record
  // is as tall as its tallest cell, three rows, so the position ends at 780, and the first
  // vertical rule runs from -20 to 760.
  EXPECT_EQ(Texts(), (Lines{"12,0 a", "462,0 bbb", "462,260 bbb", "462,520 bbbb", "912,0 cc", "912,260 ccc"}));
  EXPECT_EQ(print.GetHPos(), 3 * 260);
  EXPECT_EQ(Rules().at(0), "0,-20 0,760");
  // Each run is clipped to its column.
  EXPECT_NE(std::find(Surface().Log().begin(), Surface().Log().end(), "Clip 562,260 962,520"), Surface().Log().end());
}

// With justify 2 and one 400 column, the 200-unit "ab" starts at 100 when centred and at 200 when
// right-aligned, so alignment uses the shown width. The second record sits one row lower, at 240.
TEST_F(TableTest, CentredCellsUseTheShownWidth) {
  Columns({400});
  print.SetTableJustify(2);
  print.AddTableRecord(0, "ab", PRINT_CENTER);
  print.AddTableRecord(0, "ab", PRINT_RIGHT);
  EXPECT_EQ(Texts(), (Lines{"100,0 ab", "200,240 ab"}));
}

// Empty cells print nothing but still take up their column, so b lands in the third column at 900
// and the row stays 240 high.
TEST_F(TableTest, EmptyCellsCountAsOneRow) {
  Columns({400, 400, 400, 400});
  print.AddTableRecord(0, "a||b|");
  EXPECT_EQ(Texts(), (Lines{"0,0 a", "900,0 b"}));
  EXPECT_EQ(print.GetHPos(), 240);
}

// A 21-column width list and SetTableColumns(21) are both refused and leave 2 columns, while 20 is
// accepted.
TEST_F(TableTest, MoreThanTwentyColumnsAreRefused) {
  Columns({400, 400});
  std::vector<int> many(21, 50);
  print.SetTableColumnsSize(21, many.data());
  EXPECT_EQ(print.GetTableColumns(), 2);
  print.SetTableColumns(21);
  EXPECT_EQ(print.GetTableColumns(), 2);
  print.SetTableColumns(20);
  EXPECT_EQ(print.GetTableColumns(), 20);
}

// After SetTableReset, the border and the vertical rule no longer apply, so b sits at 350 as in an
// unruled table, while the 300 widths stay.
TEST_F(TableTest, ResetKeepsTheColumns) {
  Columns({300, 300});
  print.SetTableBorderSize(10);
  print.SetTableVerLine(1);
  print.SetTableReset();
  print.AddTableRecord(0, "a|b");
  EXPECT_EQ(Texts(), (Lines{"0,0 a", "350,0 b"}));
}

TEST_F(TableTest, RecordThatDoesNotFitMovesWholeToTheNextPage) {
  Columns({400, 400});
  std::vector<std::string> calls;
  // The callback gets the page number and whether it is the header. The header prints a one-column
  // table of its own, so the check at the end that 2 columns remain shows the record's columns are
  // restored afterwards.
  print.ActivateHF([&calls](CQPrint* p, int page, bool header) {
    calls.push_back((header ? "H" : "F") + std::to_string(page));
    if (!header) return;
    // A header table of its own, with other columns.
    const int widths[] = {900};
    p->SetTableColumnsSize(1, widths);
    p->AddTableRecord(0, "naglowek");
  });
  // Eleven rows of 240 plus the header row of page 1 make 12 rows, which is 2880.
  for (int i = 0; i < 11; ++i) print.AddTableRecord(0, "x|y");
  ASSERT_EQ(print.GetHPos(), 2880);
  // Below 2880 the three-row record does not fit, so the footer of page 1 and the header of page 2
  // run first, and the record prints whole below the header row, starting at 240.
  print.AddTableRecord(0, "a|bbbbbbbbbb");  // three rows do not fit
  EXPECT_EQ(calls, (Lines{"H1", "F1", "H2"}));
  const auto texts = Texts();
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ((Lines(texts.end() - 5, texts.end())),
            (Lines{"0,0 naglowek", "0,240 a", "450,240 bbb", "450,480 bbb", "450,720 bbbb"}));
  EXPECT_EQ(print.GetTableColumns(), 2);
}

}  // namespace
}  // namespace ctlkit
