// Printing from the image window onto real output: a CUPS queue of a
// scheduler the test starts itself, and a PDF file without any spooler. The
// documents are read back with poppler's tools and the pages checked for
// the cells and the header where the layout puts them.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Printer.h>
#include <testing/Printing.h>

#include "PrintLayout.h"
#include "PrintWindowFixture.h"

namespace viewer {
namespace {

using testing::PrintWindow;
using testing_fixtures::CupsServer;
using testing_fixtures::GreyPage;
using testing_fixtures::RasterisePdfPage;
using testing_fixtures::ReadPdfInfo;

constexpr int kDpi = 72;

int Px(double inches) { return static_cast<int>(std::lround(inches * kDpi)); }

// Where the printable area begins on the sheet: the devices here keep equal
// margins on opposite sides.
struct Origin {
  double x = 0;
  double y = 0;
};
Origin PrintableOrigin(platform::Printer& printer) {
  printer.SetScaleMode(platform::ScaleMode::Inches);
  return {(printer.Width() - printer.ScaleWidth()) / 2, (printer.Height() - printer.ScaleHeight()) / 2};
}

class PrintAcceptance : public PrintWindow {
 protected:
  // Checks one page of 20 cells: the first `used` cells hold a picture, the
  // rest are empty, and the gaps between columns stay white.
  static void CheckCells(const GreyPage& page, const Origin& origin, const std::vector<PrintCell>& cells, int used,
                         const std::string& where) {
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
      const PrintCell& c = cells[static_cast<std::size_t>(i)];
      const double side = std::min(c.Width, c.Height);
      const int left = Px(origin.x + c.Left), top = Px(origin.y + c.Top), edge = Px(side);
      const double dark = page.DarkShare(left + 3, top + 3, left + edge - 3, top + edge - 3);
      if (i < used)
        EXPECT_GT(dark, 0.5) << where << " cell " << i + 1;
      else
        EXPECT_LT(dark, 0.02) << where << " cell " << i + 1;
      if (i < used && i % PrintLayout::kColumns != PrintLayout::kColumns - 1) {
        const int gapLeft = Px(origin.x + c.Left + c.Width) + 2;
        const int gapRight = Px(origin.x + cells[static_cast<std::size_t>(i) + 1].Left) - 2;
        EXPECT_LT(page.DarkShare(gapLeft, top + 3, gapRight, top + edge - 3), 0.05) << where << " gap after cell " << i + 1;
      }
    }
  }

  // The header: dark text in the band of its three lines, centred on the printable width.
  static void CheckHeader(const GreyPage& page, const Origin& origin, double scaleWidth, const std::string& where) {
    const auto header = page.DarkBounds(0, Px(origin.y + 0.15), page.width, Px(origin.y + 0.8));
    ASSERT_TRUE(header) << where;
    EXPECT_GE((*header)[1], Px(origin.y + 0.2) - 3) << where;
    EXPECT_NEAR(((*header)[0] + (*header)[2]) / 2.0, (origin.x + scaleWidth / 2) * kDpi, 4) << where;
  }
};

TEST_F(PrintAcceptance, FortyFiveImagesOnACupsQueueMakeThreePages) {
  if (auto why = CupsServer::Unavailable()) GTEST_SKIP() << "no CUPS scheduler: " << *why;
  std::unique_ptr<CupsServer> cups;
  try {
    cups = std::make_unique<CupsServer>(env.root / "cups");
  } catch (const std::exception& e) {
    GTEST_SKIP() << "cupsd could not be started: " << e.what();
  }
  platform::SetPrinterCatalogue({});  // the scheduler's queues, as the system lists them
  ImagePrinting print(window, assembly.Overlays(), &ImageWindowAssembly::Text,
                      {nullptr, [this](const std::string& t, const std::string& title) { messages.emplace_back(t, title); },
                       [](const std::string&, const std::string&) { return true; }});
  Open({45, 32, 32});
  ASSERT_EQ(platform::CurrentPrinter().DeviceName(), CupsServer::kPdfQueue);

  print.mnuPrint20_Click();
  ASSERT_TRUE(messages.empty()) << messages.front().first;

  const auto jobs = cups->WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u);
  const auto info = ReadPdfInfo(jobs[0]);
  EXPECT_EQ(info.pages, 3);

  platform::Printer& printer = platform::CurrentPrinter();
  const Origin origin = PrintableOrigin(printer);
  const auto cells = PrintLayout::PageCells(20, static_cast<float>(printer.ScaleWidth()),
                                            static_cast<float>(printer.ScaleHeight()), 0);
  const int used[] = {20, 20, 5};
  for (int p = 1; p <= 3; ++p) {
    const GreyPage page = RasterisePdfPage(jobs[0], p, kDpi);
    const std::string where = "page " + std::to_string(p);
    CheckHeader(page, origin, printer.ScaleWidth(), where);
    CheckCells(page, origin, cells, used[p - 1], where);
  }
  platform::SetPrinterCatalogue({});
}

TEST_F(PrintAcceptance, OneWideImageWithItsDataGoesLandscapeIntoAPdfFile) {
  const std::string pdf = (env.root / "one.pdf").string();
  auto file = platform::OpenPdfFilePrinter(pdf);
  ImagePrinting print(window, assembly.Overlays(), &ImageWindowAssembly::Text,
                      {[&]() -> platform::Printer& { return *file; },
                       [this](const std::string& t, const std::string& title) { messages.emplace_back(t, title); },
                       nullptr});
  Open({1, 32, 64});
  print.PrintOneImage(true);
  ASSERT_TRUE(messages.empty()) << messages.front().first;

  const auto info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_GT(info.widthPoints, info.heightPoints);

  const Origin origin = PrintableOrigin(*file);
  const double width = file->ScaleWidth() - 0.5;  // the whole width: half as high still fits
  const GreyPage page = RasterisePdfPage(pdf, 1, kDpi);
  CheckHeader(page, origin, file->ScaleWidth(), "page 1");
  const auto picture = page.DarkBounds(0, Px(origin.y + 0.8), page.width, page.height);
  ASSERT_TRUE(picture);
  EXPECT_NEAR((*picture)[0], (origin.x + 0.3) * kDpi, 2);
  EXPECT_NEAR((*picture)[1], (origin.y + PrintLayout::kHeaderHeight) * kDpi, 2);
  EXPECT_NEAR((*picture)[2] - (*picture)[0], width * kDpi, 2);
  EXPECT_NEAR((*picture)[3] - (*picture)[1], width / 2 * kDpi, 2);
}

}  // namespace
}  // namespace viewer
