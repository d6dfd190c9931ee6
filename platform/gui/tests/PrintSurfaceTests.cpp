// The Qt print surface against real output: PDF files read back with
// poppler's tools, page bitmaps pixel by pixel, and CUPS queues of a
// scheduler the test starts itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <platform/GuiError.h>
#include <platform/PageImage.h>
#include <platform/Printer.h>
#include <testing/Printing.h>
#include <testing/ScratchDir.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::CupsServer;
using testing_fixtures::GreyPage;
using testing_fixtures::RasterisePdfPage;
using testing_fixtures::ReadPdfInfo;
using testing_fixtures::ScratchDir;

constexpr int kDpi = 72;  // one pixel per point when rasterised

// Draws a filled one-inch square at (x, y) inches of the printable area.
void Square(Printer& printer, double x, double y) {
  printer.SetScaleMode(ScaleMode::Inches);
  printer.Box(x, y, x + 1, y + 1, colors::Black, true);
}

// The drawn square's pixels on a page rasterised at kDpi.
std::array<int, 4> SquareBounds(const GreyPage& page) {
  auto box = page.DarkBounds(0, 0, page.width, page.height);
  if (!box) return {};
  return *box;
}

TEST(PdfFilePrinterTests, PagesAndPlacesLandWhereDrawn) {
  ScratchDir dir("kavrin-print");
  const fs::path pdf = dir / "out.pdf";
  auto printer = OpenPdfFilePrinter(pdf.string());
  printer->SetScaleMode(ScaleMode::Inches);
  ASSERT_GT(printer->ScaleWidth(), 6.0);
  ASSERT_LE(printer->ScaleWidth(), printer->Width());
  Square(*printer, 1, 1);
  EXPECT_EQ(printer->Page(), 1);
  printer->NewPage();
  Square(*printer, 2, 3);
  printer->EndDoc();
  EXPECT_EQ(printer->Page(), 0);

  const auto info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.widthPoints, printer->Width() * 72, 1);
  EXPECT_NEAR(info.heightPoints, printer->Height() * 72, 1);

  const auto first = SquareBounds(RasterisePdfPage(pdf, 1, kDpi));
  const auto second = SquareBounds(RasterisePdfPage(pdf, 2, kDpi));
  EXPECT_NEAR(first[2] - first[0], 72, 2);
  EXPECT_NEAR(first[3] - first[1], 72, 2);
  EXPECT_NEAR(second[0] - first[0], 72, 2);
  EXPECT_NEAR(second[1] - first[1], 144, 2);
}

TEST(PdfFilePrinterTests, ANewPageLeftEmptyAtTheEndIsNoSheet) {
  ScratchDir dir("kavrin-print");
  const fs::path pdf = dir / "out.pdf";
  auto printer = OpenPdfFilePrinter(pdf.string());
  printer->SetScaleMode(ScaleMode::Inches);
  Square(*printer, 1, 1);
  printer->NewPage();
  EXPECT_EQ(printer->Page(), 2);
  printer->NewPage();  // the page before stays an empty sheet
  Square(*printer, 1, 1);
  printer->NewPage();  // ends the document's last page; nothing follows
  printer->EndDoc();
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 3);
}

TEST(PdfFilePrinterTests, TextFillsTheMeasuredExtentAndCurrentXMovesOn) {
  ScratchDir dir("kavrin-print");
  const fs::path pdf = dir / "text.pdf";
  auto printer = OpenPdfFilePrinter(pdf.string());
  printer->SetScaleMode(ScaleMode::Inches);
  // The place is set before the document opens: the first drawing opens it
  // and must keep that place.
  printer->SetFont(Font{"Arial", 36, true});
  printer->SetCurrentX(2);
  printer->SetCurrentY(2);
  const double width = printer->TextWidth("HHHH");
  const double height = printer->TextHeight("HHHH");
  printer->Print("HHHH");
  EXPECT_NEAR(printer->CurrentX(), 2 + width, 1e-9);
  Square(*printer, 0, 0);  // the reference corner
  EXPECT_NEAR(width, 4 * 36 * 0.72 / 72, 0.15);  // a bold H is about 0.72 em wide
  printer->EndDoc();

  const GreyPage page = RasterisePdfPage(pdf, 1, kDpi);
  const auto corner = page.DarkBounds(0, 0, page.width, page.height);
  ASSERT_TRUE(corner);
  const int left = (*corner)[0] + 2 * kDpi;
  const int top = (*corner)[1] + 2 * kDpi;
  const auto text = page.DarkBounds(left - 20, top - 20, left + 400, top + 100);
  ASSERT_TRUE(text);
  EXPECT_GE((*text)[0], left);
  EXPECT_LE((*text)[2], left + static_cast<int>(width * kDpi) + 1);
  EXPECT_GE((*text)[1], top);
  EXPECT_LE((*text)[3], top + static_cast<int>(height * kDpi) + 1);
}

TEST(PdfFilePrinterTests, LandscapeTurnsTheSheet) {
  ScratchDir dir("kavrin-print");
  const fs::path pdf = dir / "wide.pdf";
  auto printer = OpenPdfFilePrinter(pdf.string());
  ASSERT_TRUE(printer->SetOrientation(PageOrientation::Landscape));
  EXPECT_GT(printer->ScaleWidth(), printer->ScaleHeight());
  Square(*printer, 1, 1);
  printer->EndDoc();
  const auto info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_GT(info.widthPoints, info.heightPoints);
}

TEST(PdfFilePrinterTests, KillDocLeavesNoFileAndAnUnwritablePathFails) {
  ScratchDir dir("kavrin-print");
  const fs::path pdf = dir / "killed.pdf";
  auto printer = OpenPdfFilePrinter(pdf.string());
  Square(*printer, 1, 1);
  printer->KillDoc();
  EXPECT_EQ(printer->Page(), 0);
  EXPECT_FALSE(fs::exists(pdf));

  auto nowhere = OpenPdfFilePrinter((dir / "missing/folder/out.pdf").string());
  try {
    Square(*nowhere, 1, 1);
    FAIL() << "drawing into an unwritable file succeeded";
  } catch (const GuiError& e) {
    EXPECT_EQ(e.Number(), GuiError::PrinterError);
  }
  EXPECT_EQ(nowhere->Page(), 0);
  EXPECT_NO_THROW(nowhere->EndDoc());
}

TEST(PageImageTests, DrawsAtItsResolutionAndHandsOutTheBitmap) {
  auto page = OpenPageImage(2 * 1440, 1440, 100);
  page->SetScaleMode(ScaleMode::Inches);
  EXPECT_DOUBLE_EQ(page->ScaleWidth(), 2.0);
  EXPECT_DOUBLE_EQ(page->ScaleHeight(), 1.0);
  page->Box(0.5, 0.25, 1.0, 0.75, colors::Red, true);
  const Picture picture = page->Picture();
  EXPECT_EQ(picture.GetObject().Width, 200);
  EXPECT_EQ(picture.GetObject().Height, 100);
  EXPECT_EQ(picture.GetObject().BitsPixel, 24);
  EXPECT_EQ(picture.PixelAt(75, 50), colors::Red);
  EXPECT_EQ(picture.PixelAt(40, 50), colors::White);
  EXPECT_EQ(picture.PixelAt(110, 50), colors::White);

  // Text measured in twips is the same size at any resolution.
  auto fine = OpenPageImage(2 * 1440, 1440, 300);
  page->SetFont(Font{"Arial", 12});
  fine->SetFont(Font{"Arial", 12});
  page->SetScaleMode(ScaleMode::Twips);
  EXPECT_NEAR(page->TextHeight("Ag"), fine->TextHeight("Ag"), 30);

  page->NewPage();
  EXPECT_EQ(page->Picture().PixelAt(75, 50), colors::White);

  ScratchDir dir("kavrin-print");
  ASSERT_TRUE(fine->SaveBmp((dir / "page.bmp").string()));
  EXPECT_EQ(Picture::Load((dir / "page.bmp").string()).GetObject().Width, 600);
}

TEST(PageImageTests, RefusesSizesThatMakeNoBitmap) {
  EXPECT_THROW(OpenPageImage(0, 1440, 100), GuiError);
  EXPECT_THROW(OpenPageImage(1440, 1440, 0), GuiError);
  EXPECT_THROW(OpenPageImage(1e9, 1e9, 600), GuiError);
}

// A private scheduler; the test skips only when none can be started.
class CupsQueueTests : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = CupsServer::Unavailable()) GTEST_SKIP() << "no CUPS scheduler: " << *why;
    try {
      server_ = std::make_unique<CupsServer>(dir_ / "cups");
    } catch (const std::exception& e) {
      GTEST_SKIP() << "cupsd could not be started: " << e.what();
    }
    // Spool files go to a private folder of this test, so that leftovers show.
    if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
    ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    fs::create_directories(dir_ / "tmp");
    SetPrinterCatalogue({});  // the system's printers, as the new scheduler lists them
  }
  void TearDown() override {
    SetPrinterCatalogue({});
    server_.reset();
    if (oldTmp_)
      ::setenv("TMPDIR", oldTmp_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  // Files left in the private temporary folder.
  std::size_t Leftovers() const {
    std::size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "tmp")) n += entry.is_regular_file();
    return n;
  }

  ScratchDir dir_{"kavrin-cups"};
  std::unique_ptr<CupsServer> server_;
  std::optional<std::string> oldTmp_;
};

TEST_F(CupsQueueTests, ListsTheQueuesAndPrintsADocumentAsOneJob) {
  const auto names = InstalledPrinters();
  EXPECT_NE(std::find(names.begin(), names.end(), CupsServer::kPdfQueue), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), CupsServer::kRefusingQueue), names.end());
  EXPECT_EQ(DefaultPrinterName(), CupsServer::kPdfQueue);

  server_->SetDefaultCopies(CupsServer::kPdfQueue, 3);
  Printer& printer = CurrentPrinter();
  EXPECT_EQ(printer.DeviceName(), CupsServer::kPdfQueue);
  Square(printer, 1, 1);
  printer.NewPage();
  Square(printer, 2, 2);
  printer.EndDoc();

  const auto jobs = server_->WaitForJobs(1, std::chrono::seconds(20));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ReadPdfInfo(jobs[0]).pages, 2);
  EXPECT_EQ(CupsServer::Copies(jobs[0]), 3);  // the queue's own number
  EXPECT_EQ(Leftovers(), 0u);

  // Copies asked for go to the queue with the job.
  printer.SetCopies(2);
  Square(printer, 1, 1);
  printer.EndDoc();
  const auto both = server_->WaitForJobs(2, std::chrono::seconds(20));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(CupsServer::Copies(both[1]), 2);
}

TEST_F(CupsQueueTests, ARefusedJobIsAnErrorAndLeavesNothingBehind) {
  ASSERT_TRUE(SelectPrinter(CupsServer::kRefusingQueue));
  Printer& printer = CurrentPrinter();
  Square(printer, 1, 1);
  try {
    printer.EndDoc();
    FAIL() << "a queue that accepts no jobs took the document";
  } catch (const GuiError& e) {
    EXPECT_EQ(e.Number(), GuiError::PrinterError);
    EXPECT_NE(std::string(e.what()).find(CupsServer::kRefusingQueue), std::string::npos) << e.what();
  }
  EXPECT_EQ(printer.Page(), 0);
  EXPECT_EQ(Leftovers(), 0u);

  // Killing a document sends nothing either.
  ASSERT_TRUE(SelectPrinter(CupsServer::kPdfQueue));
  Square(CurrentPrinter(), 1, 1);
  CurrentPrinter().KillDoc();
  EXPECT_EQ(Leftovers(), 0u);
  EXPECT_TRUE(server_->WaitForJobs(1, std::chrono::milliseconds(500)).empty());
}

}  // namespace
}  // namespace platform
