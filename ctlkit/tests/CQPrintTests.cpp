/*
 * Tests a page printer that lays out text, rules and pictures on a recording surface whose log
 * lists each page and each drawing call, so expected positions can be worked out in device units.
 * The fixture runs Dialog, StartPrint, AddFontToEnvironment and StartPage in that order, and Drawn
 * trims the log to positions and texts. HPos, the current height, moves down by the line height
 * plus the distance after each line. Other tests replace the printer catalogue, the print dialog
 * or the surface to check printer choice, copies and error codes.
 */
#include <ctlkit/CPrintDialog.h>
#include <ctlkit/CQPrint.h>

#include <platform/Printer.h>
#include <platform/RecordingSurface.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ctlkit {
namespace {

// The recording printer measures a 10-point character 100 device units wide
// and 240 high (1440 units per inch, so one point is 20 units).
class PrintTest : public testing::Test {
 protected:
  void SetUp() override {
    // The first number, 2000, is the width that wrapping uses below: 20 characters of 100 units
    // fit on a line.
    auto surface = std::make_unique<platform::RecordingSurface>(2000, 3000, 2400, 3400);
    ASSERT_EQ(print.Dialog(std::move(surface), 1), 0);
    ASSERT_EQ(print.StartPrint(), 0);
    // The first font added takes slot 0 and returns that index.
    ASSERT_EQ(print.AddFontToEnvironment("Arial", 10, 8), 0);
    ASSERT_EQ(print.StartPage(), 0);
  }
  platform::RecordingSurface& Surface() { return dynamic_cast<platform::RecordingSurface&>(*print.GetPrivateDC()); }
  // The drawing lines of the log, without the fonts and colours of texts.
  std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const auto& line : Surface().Log()) {
      // A text record is cut after its closing quote, dropping font and colour. A line record is
      // cut before " #". Clip records are left out, and page records are kept.
      if (line.rfind("Text ", 0) == 0) out.push_back(line.substr(0, line.find('"', line.find('"') + 1) + 1));
      else if (line.rfind("Line ", 0) == 0) out.push_back(line.substr(0, line.find(" #")));
      else if (line.rfind("Clip", 0) != 0 && line != "NoClip") out.push_back(line);
    }
    return out;
  }
  CQPrint print;
};

using Lines = std::vector<std::string>;

TEST_F(PrintTest, LongTextWrapsAtThePrintableWidth) {
  // 50 characters of 100 units wrap into lines of 20, 20 and 10, each 240 lower, so HPos ends at 3
  // × 240 = 720.
  print.Print(0, std::string(50, 'x'));
  EXPECT_EQ(Drawn(), (Lines{"Page 1", "Text 0,0 \"" + std::string(20, 'x') + "\"",
                            "Text 0,240 \"" + std::string(20, 'x') + "\"", "Text 0,480 \"" + std::string(10, 'x') + "\""}));
  EXPECT_EQ(print.GetHPos(), 720);
}

TEST_F(PrintTest, WrapBreaksAfterALateSpace) {
  // 15 letters, a space, then 30 letters: the first line would end inside
  // the second word, so it ends after the space.
  print.Print(0, std::string(15, 'a') + " " + std::string(30, 'b'));
  EXPECT_EQ(Drawn(), (Lines{"Page 1", "Text 0,0 \"" + std::string(15, 'a') + " \"",
                            "Text 0,240 \"" + std::string(20, 'b') + "\"", "Text 0,480 \"" + std::string(10, 'b') + "\""}));
}

TEST_F(PrintTest, WrappedLinesAreEachCentredOnTheirOwn) {
  // Only the 5-character rest is centred, at (2000 − 500) / 2 = 750; the full first line stays at
  // 0.
  print.Print(0, std::string(25, 'x'), PRINT_CENTER);
  EXPECT_EQ(Drawn(), (Lines{"Page 1", "Text 0,0 \"" + std::string(20, 'x') + "\"",
                            "Text 750,240 \"" + std::string(5, 'x') + "\""}));
}

struct PlaceCase {
  const char* name;
  unsigned flags;
  int offset;
  int x;
};
class PrintPlace : public PrintTest, public testing::WithParamInterface<PlaceCase> {};
TEST_P(PrintPlace, PlacesOneLine) {
  print.SetMargins(-1, -1, 100, 100);  // W = 1800
  print.Print(0, "abc", GetParam().flags, GetParam().offset);
  EXPECT_EQ(Drawn().at(1), "Text " + std::to_string(GetParam().x) + ",0 \"abc\"");
}
// "abc" is 300 units wide, with a left margin of 100 and 1800 usable units. Centred gives 100 +
// 900 − 150 = 850 and right-aligned gives 100 + 1800 − 300 = 1600. The offset is added to either,
// so 30 gives 130 and −50 gives 1550.
const PlaceCase kPlaces[] = {
    {"Left", 0, 0, 100}, {"Centred", PRINT_CENTER, 0, 100 + 900 - 150}, {"Right", PRINT_RIGHT, 0, 100 + 1800 - 300},
    {"LeftWithOffset", 0, 30, 130}, {"RightWithOffset", PRINT_RIGHT, -50, 100 + 1800 - 300 - 50},
};
INSTANTIATE_TEST_SUITE_P(CQPrint, PrintPlace, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

TEST_F(PrintTest, EmptyTextAndLineFeedsAdvanceByTheHeightOfA) {
  print.SetDistance(2);  // 40 device units
  // Empty text still advances by 240 + 40 = 280. lf with 2 then adds 2 × 280 to reach 840, and
  // PRINT_NOLF leaves HPos there, so "y" shares the line of "x".
  print.Print(0, "");
  EXPECT_EQ(print.GetHPos(), 280);
  print.lf(0, 2);
  EXPECT_EQ(print.GetHPos(), 840);
  print.Print(0, "x", PRINT_NOLF);
  print.Print(0, "y");
  EXPECT_EQ(Drawn(), (Lines{"Page 1", "Text 0,840 \"x\"", "Text 0,840 \"y\""}));
}

TEST_F(PrintTest, PagesBreakWithFooterAndHeader) {
  std::vector<std::string> calls;
  // The callback prints its own line, so the header and footer take space on the page like any
  // text.
  print.ActivateHF([&calls](CQPrint* p, int page, bool header) {
    calls.push_back((header ? "H" : "F") + std::to_string(page));
    p->Print(0, header ? "head" : "foot");
  });
  for (int i = 0; i < 11; ++i) print.Print(0, "line");
  // The header comes with the first line of a page. The 12th line brings the footer of page 1 and
  // the header of page 2 before it is drawn.
  EXPECT_EQ(calls, (Lines{"H1"}));
  print.Print(0, "next");
  EXPECT_EQ(calls, (Lines{"H1", "F1", "H2"}));
  const auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 17u);
  // The header of page 1, 11 lines, then the footer below them; page 2
  // starts with its header and the line that did not fit.
  EXPECT_EQ(drawn[1], "Text 0,0 \"head\"");
  EXPECT_EQ(drawn[12], "Text 0,2640 \"line\"");
  EXPECT_EQ(drawn[13], "Text 0,2880 \"foot\"");
  EXPECT_EQ(drawn[14], "Page 2");
  EXPECT_EQ(drawn[15], "Text 0,0 \"head\"");
  EXPECT_EQ(drawn[16], "Text 0,240 \"next\"");
}

TEST_F(PrintTest, TopMarginIsInPoints) {
  // The top margin of 10 points becomes 10 × 20 = 200 units, and HPos starts there.
  print.SetMargins(10, -1, -1, -1);
  EXPECT_EQ(print.GetHPos(), 200);
  CRect r;
  // The rect's top of 200 and height of 100 match 10 and 5 points at 20 units each; its left of 30
  // and width of 40 match the other two arguments unchanged.
  print.CreateDPICompatibleRect(r, 10, 5, 30, 40);
  EXPECT_EQ(r, (CRect{30, 200, 70, 300}));
}

TEST_F(PrintTest, EscapementTurnsTheSlotWhereThePrinterCan) {
  // The call returns the previous angle and logs the new one in tenths of a degree, so 90 shows as
  // esc900 and the reset returns 900. A surface that cannot rotate gets -1 and keeps angle 0, so
  // "flat" has no escapement.
  EXPECT_EQ(print.SetEscapement(0, 90), 0);
  print.Print(0, "up");
  EXPECT_EQ(Surface().Log().back(), "Text 0,0 \"up\" Arial 10 esc900 #000000");
  EXPECT_EQ(print.SetEscapement(0, 0), 900);
  Surface().SetCanRotateText(false);
  EXPECT_EQ(print.SetEscapement(0, 45), -1);
  print.Print(0, "flat");
  EXPECT_EQ(Surface().Log().back(), "Text 0,240 \"flat\" Arial 10 #000000");
}

TEST_F(PrintTest, TenFontsAtMost) {
  // Slot 0 is taken in SetUp, so nine more adds get 1 to 9, the next is refused, and slot 9 stays
  // active.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(print.AddFontToEnvironment("Arial", 12, 9), i);
  EXPECT_EQ(print.AddFontToEnvironment("Arial", 12, 9), -1);
  EXPECT_EQ(print.GetActiveFont(), 9);
}

TEST_F(PrintTest, StylesChooseSizeAndWeight) {
  // Style 3 on the slot added with 10 and 8 prints at size 8 in bold.
  print.SetFace(0, 3);
  print.Print(0, "ab");
  EXPECT_EQ(Surface().Log().back(), "Text 0,0 \"ab\" Arial 8 bold #000000");
}

TEST_F(PrintTest, RuleRunsBetweenTheMargins) {
  // The rule runs from the left margin of 100 to 2000 − 200 = 1800 and logs width 2 as " s2". It
  // moves HPos down only by the distance of 1 point, 20 units.
  print.SetMargins(-1, -1, 100, 200);
  print.SetDistance(1);
  print.Line(2);
  EXPECT_EQ(Drawn(), (Lines{"Page 1", "Line 100,0 1800,0"}));
  EXPECT_EQ(Surface().Log().back().substr(Surface().Log().back().size() - 3), " s2");
  EXPECT_EQ(print.GetHPos(), 20);
}

TEST_F(PrintTest, BitmapTakesItsHeightInPoints) {
  // The 100-unit-wide picture is centred at (2000 − 100) / 2 = 950. Its height of 50 is taken as
  // points and drawn as 1000 units, while its width stays unchanged. An unregistered id fails with
  // -1 and error code 2.
  RegisterBitmapResource(101, platform::Picture::Create24Bit(100, 50));
  EXPECT_EQ(print.InsertBitmap(101, PRINT_CENTER), 0);
  EXPECT_EQ(Surface().Log().back(), "Picture 100x50 at 950,0 size 100x1000");
  EXPECT_EQ(print.InsertBitmap(999, 0), -1);
  EXPECT_EQ(print.GetErrorCode(), 2);
}

TEST(CQPrintDib, HeaderAndColourTable) {
  // A second argument of 3 yields no bytes. With 0 the result is a 40-byte header and then the
  // rows. An 8-bit picture adds 256 colour entries of 4 bytes and a 5-byte row padded to 8, and
  // byte 14 of the header holds the bit count.
  EXPECT_TRUE(CQPrint::DDBToDIB(platform::Picture::Create24Bit(3, 2), 3).empty());
  const auto rgb = CQPrint::DDBToDIB(platform::Picture::Create24Bit(3, 2), 0);
  EXPECT_EQ(rgb.size(), 40u + 12u * 2u);  // rows of 9 bytes padded to 12
  std::vector<platform::Color> palette(256, 0);
  const auto indexed = CQPrint::DDBToDIB(platform::Picture::Create8Bit(5, 1, palette), 0);
  EXPECT_EQ(indexed.size(), 40u + 4u * 256u + 8u);
  EXPECT_EQ(indexed[14], 8);
}

TEST(CQPrintDialog, UnknownPrinterNameFails) {
  platform::PrinterCatalogue catalogue;
  catalogue.names = {"Office"};
  catalogue.defaultName = "Office";
  catalogue.open = [](const std::string& name) { return std::make_unique<platform::RecordingSurface>(11520, 15120, 12240, 15840, name); };
  platform::SetPrinterCatalogue(catalogue);
  CQPrint print;
  // A name outside the catalogue fails with -1 and code 8. The known name opens its surface
  // through the catalogue's open function, with the copies asked for.
  EXPECT_EQ(print.Dialog("Nowhere", 2), -1);
  EXPECT_EQ(print.GetErrorCode(), 8);
  EXPECT_EQ(print.Dialog("Office", 2), 0);
  EXPECT_EQ(print.GetNumCopies(), 2);
  EXPECT_EQ(print.GetPrivateDC()->DeviceName(), "Office");
  // Setting the empty catalogue back keeps this printer from later tests; EXPECT failures do not
  // stop the test before this line.
  platform::SetPrinterCatalogue({});
}

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

// Acts as the user: each run picks "Office" and 3 copies, then returns the answer the test set.
class ChosenPrinter : public CPrintDialog {
 public:
  int answer = IDOK;
  int runs = 0;
  int DoModal() override {
    ++runs;
    SetDeviceName("Office");
    SetCopies(3);
    return answer;
  }
};

TEST(CQPrintDialog, TheDialogChoosesPrinterAndCopies) {
  platform::PrinterCatalogue catalogue;
  catalogue.names = {"Office"};
  catalogue.defaultName = "Office";
  catalogue.open = [](const std::string& name) {
    return std::make_unique<platform::RecordingSurface>(11520, 15120, 12240, 15840, name);
  };
  platform::SetPrinterCatalogue(catalogue);
  ChosenPrinter dialog;
  CQPrint print;
  print.SetDialog(&dialog);
  dialog.answer = IDCANCEL;
  // With a dialog set, Dialog runs it. A cancel gives -1, and an accepted run takes printer and
  // copies from it, 3 instead of the 1 passed.
  EXPECT_EQ(print.Dialog(nullptr, 1), -1);
  dialog.answer = IDOK;
  EXPECT_EQ(print.Dialog(nullptr, 1), 0);
  EXPECT_EQ(dialog.runs, 2);
  EXPECT_EQ(print.GetNumCopies(), 3);
  EXPECT_EQ(print.GetPrivateDC()->DeviceName(), "Office");
  platform::SetPrinterCatalogue({});
}

TEST_F(PrintTest, EndPageAsksOnlyForTheFooterAndNewPageForNothing) {
  std::vector<std::string> calls;
  print.ActivateHF([&calls](CQPrint*, int page, bool header) {
    calls.push_back((header ? "H" : "F") + std::to_string(page));
  });
  print.Print(0, "a");
  print.NewPage();
  print.Print(0, "b");
  print.EndPage();
  ASSERT_EQ(print.StartPage(), 0);
  print.Print(0, "c");
  // Only the first Print brings a header. The pages begun by NewPage and by StartPage after
  // EndPage get none, and the single footer call comes with EndPage.
  EXPECT_EQ(calls, (std::vector<std::string>{"H1", "F1"}));
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Page 1", "Text 0,0 \"a\"", "Page 2", "Text 0,0 \"b\"", "Page 3",
                                               "Text 0,0 \"c\""}));
}

}  // namespace
}  // namespace ctlkit

#include <platform/GuiError.h>

namespace ctlkit {
namespace {

class BrokenPrinter : public platform::RecordingSurface {
 public:
  // Every drawn text throws a printer error.
  void Print(const std::string&) override {
    throw platform::GuiError(platform::GuiError::PrinterError, "paper jam");
  }
};

TEST(CQPrintFailure, APrinterThatFailsStopsTheDrawingWithACode) {
  CQPrint print;
  ASSERT_EQ(print.Dialog(std::make_unique<BrokenPrinter>(), 1), 0);
  ASSERT_EQ(print.StartPrint(), 0);
  ASSERT_EQ(print.AddFontToEnvironment("Arial", 10, 8), 0);
  ASSERT_EQ(print.StartPage(), 0);
  // The thrown error is reported as code 7 instead of leaving the call, both for plain text and
  // for a table record.
  print.Print(0, "x");
  EXPECT_EQ(print.GetErrorCode(), 7);
  const int widths[] = {400};
  print.SetTableColumnsSize(1, widths);
  print.AddTableRecord(0, "y");
  EXPECT_EQ(print.GetErrorCode(), 7);
}

}  // namespace
}  // namespace ctlkit
