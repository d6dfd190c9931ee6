/*
 * Exercises RecordingSurface, a printer surface that logs what is drawn, and the printer catalogue
 * that chooses among named printers. Positions go in in the chosen scale and come out in the log
 * as twips, and the catalogue's factory builds each selected printer from its name.
 */
#include <gtest/gtest.h>

#include <platform/GuiError.h>
#include <platform/Printer.h>
#include <platform/RecordingSurface.h>

namespace platform {
namespace {

TEST(RecordingSurfaceTests, InchesScaleTurnsWithThePage) {
  // 11520 by 15120 twips is 8 by 10.5 inches at 1440 twips an inch; turning to landscape swaps the
  // two.
  RecordingSurface page(11520, 15120);
  page.SetScaleMode(ScaleMode::Inches);
  EXPECT_DOUBLE_EQ(page.ScaleWidth(), 8.0);
  EXPECT_DOUBLE_EQ(page.ScaleHeight(), 10.5);
  ASSERT_TRUE(page.SetOrientation(PageOrientation::Landscape));
  EXPECT_DOUBLE_EQ(page.ScaleWidth(), 10.5);

  page.SetCanTurn(false);
  // With turning switched off the change is refused, and the orientation stays landscape.
  EXPECT_FALSE(page.SetOrientation(PageOrientation::Portrait));
  EXPECT_EQ(page.Orientation(), PageOrientation::Landscape);
}

TEST(RecordingSurfaceTests, LogsPagesTextAndPictures) {
  RecordingSurface page;
  page.SetScaleMode(ScaleMode::Inches);
  page.SetCurrentX(1);
  page.SetCurrentY(0.5);
  page.SetFont(Font{"Arial", 12, true});
  page.Print("Ab");
  // The test expects each character to advance 11 twips per point: 2 × 12 × 11 = 264 twips, about
  // 0.183 inch.
  EXPECT_DOUBLE_EQ(page.CurrentX(), 1 + 2 * 12 * 11 / 1440.0);
  page.NewPage();
  page.PaintPicture(Picture::Create24Bit(4, 3), 0.5, 1, 2, 1.5);
  page.EndDoc();
  // Inch positions become twips in the log: 0.5 by 1 inch is 720,1440, and 2 by 1.5 inches is
  // 2880x2160.
  EXPECT_EQ(page.LogText(),
            "Page 1\n"
            "Text 1440,720 \"Ab\" Arial 12 bold #000000\n"
            "Page 2\n"
            "Picture 4x3 at 720,1440 size 2880x2160\n"
            "EndDoc");
}

TEST(PrinterCatalogueTests, SelectsByNameAndFailsWithoutPrinters) {
  SetPrinterCatalogue({{"Left", "Right"}, "Right", [](const std::string& name) {
                         return std::make_unique<RecordingSurface>(11520, 15120, 12240, 15840, name);
                       }});
  EXPECT_EQ(CurrentPrinter().DeviceName(), "Right");
  EXPECT_TRUE(SelectPrinter("Left"));
  EXPECT_EQ(CurrentPrinter().DeviceName(), "Left");
  EXPECT_FALSE(SelectPrinter("Missing"));
  EXPECT_EQ(CurrentPrinter().DeviceName(), "Left");

  // No printers, and a factory that gives none: printing must throw GuiError.
  SetPrinterCatalogue({{}, "", [](const std::string&) { return std::unique_ptr<Printer>(); }});
  EXPECT_TRUE(InstalledPrinters().empty());
  EXPECT_THROW(CurrentPrinter().Print("x"), GuiError);
  // Resets the catalogue so later tests do not inherit this one.
  SetPrinterCatalogue({});
}

}  // namespace
}  // namespace platform
