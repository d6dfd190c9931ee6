/*
 * Exercises the print options window on its own, setting its inputs directly and reading back what
 * it decided. SetUp installs three printers, each with a port, with "PDF" as the current one, and
 * every printer hands out a recording surface carrying its name. Open fills the options, current
 * page, page count and copies that a caller passes in before MakePrint or Show. Refusals appear as
 * message boxes that the scripted responder answers and records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>

#include "frmPrint.h"

namespace pellora {
namespace {

class PrintOptionsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPrinterCatalogue(
        {{"Zeta", "Alfa", "PDF"}, "PDF",
         [](const std::string& name) {
           // Every printer, whatever its name, gives a recording surface with the same fixed
           // sizes, labelled with that name.
           return std::make_unique<platform::RecordingSurface>(11520, 15120, 12240, 15840, name);
         },
         {"COM1:", "LPT1:", "cups-pdf:/"}});
  }
  void TearDown() override { platform::SetPrinterCatalogue({}); }

  // Copies default to one. options 3 shows the printer and copies frames, and 0 hides them.
  void Open(int options, int current, int pages, int copies = 1) {
    form_.SetPrintOptions(options);
    form_.SetPageCurrent(current);
    form_.SetPageMax(pages);
    form_.SetCopiesCount(copies);
  }

  platform::ScriptedResponder responder_;
  platform::ResponderScope scope_{responder_};
  frmPrint form_;
};

// With one page only the current-page option is enabled, and the range shows 1 to 1. MakePrint
// accepts it with no user input.
TEST_F(PrintOptionsWindowTest, OnePageDocumentOffersTheCurrentPageOnly) {
  Open(3, 1, 1);
  EXPECT_TRUE(form_.optPrint(0).Value());
  EXPECT_FALSE(form_.optPrint(1).Enabled());
  EXPECT_FALSE(form_.optPrint(2).Enabled());
  EXPECT_FALSE(form_.optPrint(3).Enabled());
  EXPECT_FALSE(form_.txtStart.Enabled());
  EXPECT_EQ(form_.txtStart.Text(), "1");
  EXPECT_EQ(form_.txtEnd.Text(), "1");
  form_.MakePrint();
  EXPECT_TRUE(form_.PrintDoc());
  EXPECT_EQ(form_.PageStart(), 1);
  EXPECT_EQ(form_.PageEnd(), 1);
}

// A five-page document at page 2 proposes all pages, 1 to 5, collated, with the two copies passed
// in. No message box is asked.
TEST_F(PrintOptionsWindowTest, FivePagesAtPageTwoProposeAllPages) {
  Open(3, 2, 5, 2);
  EXPECT_TRUE(form_.optPrint(1).Value());
  EXPECT_EQ(form_.lblPages.Caption(), "2 / 5");
  EXPECT_EQ(form_.txtStart.Text(), "1");
  EXPECT_EQ(form_.txtEnd.Text(), "5");
  EXPECT_TRUE(form_.Collate());
  form_.MakePrint();
  EXPECT_TRUE(form_.PrintDoc());
  EXPECT_EQ(form_.PageStart(), 1);
  EXPECT_EQ(form_.PageEnd(), 5);
  EXPECT_EQ(form_.Copies(), 2);
  EXPECT_TRUE(responder_.Asked().empty());
}

// Option 2 is a chosen range. A reversed range and an empty start are each refused with a message
// box while the window stays visible. A range past the last page, 2 to 9, is accepted and hides
// the window.
TEST_F(PrintOptionsWindowTest, ReversedOrEmptyRangeIsRefusedAndTheWindowStays) {
  Open(3, 2, 5);
  form_.Show();
  for (auto [start, end] : {std::pair{"4", "2"}, std::pair{"", "3"}}) {
    // Each refusal shows one box, so one Ok answer is queued on every pass.
    responder_.AnswerMessageBox(platform::Ok);
    form_.optPrint(2).SetValue(true);
    form_.txtStart.SetText(start);
    form_.txtEnd.SetText(end);
    form_.cmdPrint.PerformClick();
    EXPECT_FALSE(form_.PrintDoc());
    EXPECT_TRUE(form_.Visible());
    ASSERT_FALSE(responder_.Asked().empty());
    EXPECT_EQ(responder_.Asked().back().Prompt, "Wropwadź poprawny zakres stron.");
    EXPECT_EQ(responder_.Asked().back().Title, "Błąd zakresu");
  }
  form_.txtStart.SetText("2");
  form_.txtEnd.SetText("9");
  form_.cmdPrint.PerformClick();
  EXPECT_TRUE(form_.PrintDoc());
  EXPECT_FALSE(form_.Visible());
  EXPECT_EQ(form_.PageStart(), 2);
  EXPECT_EQ(form_.PageEnd(), 9);
  EXPECT_TRUE(responder_.Errors().empty());
}

// Entries read "name na port" and are sorted by that text; the trailing colon is dropped from
// COM1: and LPT1:, while cups-pdf:/ keeps its colon. PrinterNumber is the printer's place in the
// catalogue: PDF is third (2), Zeta first (0).
TEST_F(PrintOptionsWindowTest, ListsPrintersSortedWithTheCurrentOneChosen) {
  Open(3, 1, 1);
  ASSERT_EQ(form_.cboPrinter.ListCount(), 3);
  EXPECT_EQ(form_.cboPrinter.List(0), "Alfa na LPT1");
  EXPECT_EQ(form_.cboPrinter.List(1), "PDF na cups-pdf:/");
  EXPECT_EQ(form_.cboPrinter.List(2), "Zeta na COM1");
  EXPECT_EQ(form_.cboPrinter.ListIndex(), 1);
  EXPECT_EQ(form_.PrinterNumber(), 2);
  form_.cboPrinter.SetListIndex(2);
  EXPECT_EQ(form_.PrinterNumber(), 0);
}

// Without frames the options frame moves to the top and the window shrinks to match. Collation is
// off with one copy.
TEST_F(PrintOptionsWindowTest, WithoutFramesTheOptionsMoveToTheTop) {
  Open(0, 1, 3);
  EXPECT_FALSE(form_.fraPrinter.Visible());
  EXPECT_FALSE(form_.fraCopies.Visible());
  EXPECT_NEAR(form_.fraOptions.Top(), 0, 15);
  EXPECT_NEAR(form_.cmdPrint.Top(), 1935 + 120, 15);
  // Positions are twips, with one pixel (15) of tolerance.
  EXPECT_NEAR(form_.ScaleHeight(), 315 + 1935 + 120 + 120, 15);
  EXPECT_FALSE(form_.Collate());
}

TEST_F(PrintOptionsWindowTest, BothFramesStandAtTheirPlaces) {
  Open(3, 1, 3);
  EXPECT_NEAR(form_.fraOptions.Top(), 855, 15);
  EXPECT_NEAR(form_.fraCopies.Top(), 2910, 15);
  EXPECT_NEAR(form_.cmdPrint.Top(), 3765, 15);
  EXPECT_NEAR(form_.ScaleHeight(), 4200, 15);
}

// Cancel clears an accepted request. A later request ended through the close box (ControlMenu)
// also leaves PrintDoc false, even though an earlier one was accepted.
TEST_F(PrintOptionsWindowTest, CancelAndCloseBoxAnswerNoPrint) {
  Open(3, 1, 3);
  form_.Show();
  form_.MakePrint();
  EXPECT_TRUE(form_.PrintDoc());
  form_.cmdCancel.PerformClick();
  EXPECT_FALSE(form_.PrintDoc());
  // A new request after an accepted one, ended by the close box, prints nothing.
  form_.Unload();
  Open(3, 1, 3);
  form_.MakePrint();
  form_.Unload();
  Open(3, 1, 3);
  form_.Show();
  form_.Unload(platform::UnloadMode::ControlMenu);
  EXPECT_FALSE(form_.PrintDoc());
}

}  // namespace
}  // namespace pellora
