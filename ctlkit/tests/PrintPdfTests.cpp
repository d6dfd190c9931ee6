#include <ctlkit/CQPrint.h>

#include <platform/Printer.h>

#include <testing/Printing.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ctlkit {
namespace {

namespace fs = std::filesystem;

// Dark columns crossing the row y, as the centres of their runs.
std::vector<int> DarkColumns(const testing_fixtures::GreyPage& page, int y) {
  std::vector<int> centres;
  int start = -1;
  for (int x = 0; x <= page.width; ++x) {
    const bool dark = x < page.width && page.At(x, y) < 128;
    if (dark && start < 0) start = x;
    if (!dark && start >= 0) {
      centres.push_back((start + x - 1) / 2);
      start = -1;
    }
  }
  return centres;
}

class PrintPdf : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ctlkit-pdf-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    pdf_ = dir_ / "print.pdf";
  }
  void TearDown() override {
    if (!std::getenv("KEEP_PDF")) fs::remove_all(dir_);
  }
  fs::path dir_, pdf_;
};

TEST_F(PrintPdf, TextRulesAndTableLandAtTheirOffsets) {
  CQPrint print;
  ASSERT_EQ(print.Dialog(platform::OpenPdfFilePrinter(pdf_.string()), 1), 0);
  ASSERT_EQ(print.StartPrint(), 0);
  const double dpi = print.GetPrivateDC()->DpiY();
  const int inch = static_cast<int>(std::lround(dpi));
  ASSERT_EQ(print.AddFontToEnvironment("Arial", 12, 8), 0);
  print.SetMargins(72, inch, inch, inch);  // top in points, the others in device units
  ASSERT_EQ(print.StartPage(), 0);
  print.Line(0);
  print.Print(0, "Lewy");
  print.Print(0, "Prawy", PRINT_RIGHT);
  print.lf(0, 1);
  const int widths[] = {inch, inch, inch};
  print.SetTableColumnsSize(3, widths);
  print.SetTableBorderSize(inch / 4);
  print.SetTableVerLine(1);
  print.SetTableHorLine(1);
  const int tableTop = print.GetHPos();
  print.AddTableRecord(0, "||");
  print.EndPage();
  ASSERT_EQ(print.StartPage(), 0);
  print.Print(0, "Strona 2");
  print.lf(0, 3);
  ASSERT_EQ(print.SetEscapement(0, 90), 0);
  print.Print(0, "Pionowo", 0, inch * 3);
  print.EndPage();
  print.EndPrint();

  const auto info = testing_fixtures::ReadPdfInfo(pdf_);
  EXPECT_EQ(info.pages, 2);
  const auto page = testing_fixtures::RasterisePdfPage(pdf_, 1, 100);
  const double scale = 100.0 / dpi;

  // The rule at the top margin, the topmost mark of the page, runs between
  // the side margins.
  auto all = page.DarkBounds(0, 0, page.width, page.height);
  ASSERT_TRUE(all.has_value());
  const int ruleY = (*all)[1];
  const int origin = ruleY - static_cast<int>(std::lround(inch * scale));  // the printable area's top
  auto rule = page.DarkBounds(0, ruleY, page.width, ruleY + 2);
  ASSERT_TRUE(rule.has_value());
  const int left = (*rule)[0];
  const int right = (*rule)[2];
  CSize area;
  print.GetDrawDimension(area);
  EXPECT_NEAR(right - left, (area.cx - 2 * inch) * scale, 2);

  // The left line starts at the left margin, the right one ends at the right margin.
  auto lewy = page.DarkBounds(0, ruleY + 2, left + 150, ruleY + 25);
  ASSERT_TRUE(lewy.has_value());
  EXPECT_NEAR((*lewy)[0], left, 3);
  auto prawy = page.DarkBounds(left + 150, ruleY + 25, page.width, ruleY + 50);
  ASSERT_TRUE(prawy.has_value());
  EXPECT_NEAR((*prawy)[2], right, 4);

  // Table rules: the first at the left margin, then 0.75, 2 and 3.25 inches
  // on (each column an inch, borders a quarter inch).
  const int rowY = origin + static_cast<int>(std::lround((tableTop + 30) * scale));
  const auto columns = DarkColumns(page, rowY);
  ASSERT_EQ(columns.size(), 4u);
  const double border = inch / 4 * scale;
  EXPECT_NEAR(columns[0], left, 2);
  EXPECT_NEAR(columns[1], left + border / 4 + 100 + border / 2, 2);
  EXPECT_NEAR(columns[2], left + border / 4 + 200 + border * 1.5, 2);
  EXPECT_NEAR(columns[3], left + border / 4 + 300 + border * 2.5, 2);

  const auto second = testing_fixtures::RasterisePdfPage(pdf_, 2, 100);
  auto text = second.DarkBounds(0, 0, left + 200, second.height);
  ASSERT_TRUE(text.has_value());
  EXPECT_NEAR((*text)[0], left, 3);
  // The turned word stands upright: taller than wide, three inches right of the margin.
  auto upright = second.DarkBounds(left + 250, 0, second.width, second.height);
  ASSERT_TRUE(upright.has_value());
  EXPECT_GT((*upright)[3] - (*upright)[1], 3 * ((*upright)[2] - (*upright)[0]));
  EXPECT_NEAR((*upright)[0], left + 300, 25);
}

}  // namespace
}  // namespace ctlkit
