// The document's own preview, page bitmaps, printing and image items, as a
// caller of the component uses them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <platform/Application.h>
#include <platform/GuiError.h>
#include <platform/Picture.h>
#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <platform/com/ComPtr.h>
#include <platform/com/Object.h>
#include <platform/com/Runtime.h>
#include <testing/Printing.h>
#include <testing/ScratchDir.h>

#include "TempRegistry.h"
#include "frmPreview.h"
#include "frmPrint.h"
#include "qcPrinter.h"

namespace pellora {
namespace {

namespace com = platform::com;
namespace fs = std::filesystem;
using testing_fixtures::ScratchDir;

// Text with multi-byte UTF-8 letters; AddParagraphs doubles it so each paragraph takes several
// lines.
constexpr const char* kParagraph =
    "Badanie wykonano w projekcji AP i bocznej. Zarysy kostne prawidłowe, szpary stawowe zachowane, "
    "bez zmian pourazowych. Tkanki miękkie bez zmian. ";

com::ComPtr<qcPrinter> NewDocument() { return com::MakeObject<qcPrinter>(); }

// Adds count numbered paragraphs in 12-point Arial, leaving every optional argument null.
void AddParagraphs(qcPrinter& doc, int count) {
  for (int i = 0; i < count; ++i) {
    com::Bstr text(std::to_string(i + 1) + ". " + kParagraph + kParagraph);
    com::Bstr font("Arial");
    VARIANT_BOOL added = 0;
    ASSERT_EQ(doc.AddText(text.Get(), font.Get(), 12, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, &added),
              com::S_OK);
  }
}

std::int16_t Pages(qcPrinter& doc) {
  std::int16_t pages = 0;
  EXPECT_EQ(doc.get_Pages(&pages), com::S_OK);
  return pages;
}

// Turns on printing without the form; the name is passed by pointer. A name ending in .bmp makes
// the preview write page bitmaps, and an empty name sends the pages to the current printer, as the
// tests below show.
void SetUnattended(qcPrinter& doc, const std::string& fileName) {
  VARIANT_BOOL on = com::VARIANT_TRUE;
  ASSERT_EQ(doc.put_PrintWoForm(&on), com::S_OK);
  com::Bstr name(fileName);
  BSTR raw = name.Get();
  ASSERT_EQ(doc.put_PrintFileName(&raw), com::S_OK);
}

// Share of dark pixels in a picture.
double DarkShare(const platform::Picture& picture) {
  const auto info = picture.GetObject();
  long dark = 0;
  // Samples every second pixel in both directions; a pixel counts as dark when its red, green and
  // blue add to less than 300. On a 768 × 1008 page that is 384 × 504 samples.
  for (int y = 0; y < info.Height; y += 2) {
    for (int x = 0; x < info.Width; x += 2) {
      const platform::Color c = picture.PixelAt(x, y);
      dark += platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c) < 300;
    }
  }
  return static_cast<double>(dark) / ((info.Width / 2) * (info.Height / 2));
}

// Each test gets a recording printer as the only catalogue entry, a scratch directory, a
// TempRegistry and a scripted responder that drives modal forms and answers message boxes. scope_
// is declared after responder_ because members are built in declaration order and the scope takes
// the responder.
class DocumentPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override { UsePrinter([] { return std::make_unique<platform::RecordingSurface>(); }); }
  void TearDown() override { platform::SetPrinterCatalogue({}); }

  void UsePrinter(std::function<std::unique_ptr<platform::Printer>()> open) {
    platform::SetPrinterCatalogue({{"Drukarka"}, "Drukarka", [open](const std::string&) { return open(); }, {"LPT1:"}});
  }
  // Runs the preview until its window closes by itself.
  void RunUnattended(qcPrinter& doc) {
    // The driver runs when Preview shows its modal window and pumps events until the window hides
    // itself, giving up after 20000 ms.
    responder_.DriveModalForm([](platform::Form& f) {
      platform::Application::RunUntil([&] { return !f.Visible(); }, 20000);
    });
    EXPECT_EQ(doc.Preview(), com::S_OK);
    EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  }

  testing::TempRegistry registry_;
  platform::ScriptedResponder responder_;
  platform::ResponderScope scope_{responder_};
  ScratchDir dir_{"pellora-doc"};
};

TEST_F(DocumentPrintingTest, UnattendedPreviewWritesEveryPageAsAScreenBitmap) {
  auto doc = NewDocument();
  AddParagraphs(*doc, 40);
  const int pages = Pages(*doc);
  ASSERT_GT(pages, 1);
  // The page number goes in before the extension: page.bmp becomes page1.bmp, page2.bmp and so on,
  // and no file follows the last page.
  SetUnattended(*doc, (dir_ / "page.bmp").string());
  RunUnattended(*doc);

  for (int page = 1; page <= pages; ++page) {
    const fs::path file = dir_ / ("page" + std::to_string(page) + ".bmp");
    ASSERT_TRUE(fs::exists(file)) << file;
    const auto bmp = platform::Picture::Load(file.string());
    // The printable page (11520 x 15120 twips) at 15 twips a pixel.
    EXPECT_EQ(bmp.GetObject().Width, 768);
    EXPECT_EQ(bmp.GetObject().Height, 1008);
    EXPECT_EQ(bmp.GetObject().BitsPixel, 24);
    EXPECT_GT(DarkShare(bmp), 0.001) << "page " << page << " shows no text";
  }
  EXPECT_FALSE(fs::exists(dir_ / ("page" + std::to_string(pages + 1) + ".bmp")));
  // Preset to true so the check proves the unattended flag is switched off again after the run.
  VARIANT_BOOL unattended = com::VARIANT_TRUE;
  doc->get_PrintWoForm(&unattended);
  EXPECT_EQ(unattended, com::VARIANT_FALSE);
}

TEST_F(DocumentPrintingTest, ShortPrintFileNameGivesTheErrorBoxAndNoFile) {
  auto doc = NewDocument();
  AddParagraphs(*doc, 1);
  // A name as short as "p.b" is refused with an error box (iErr = 3), and no file is written in
  // either the working directory or the scratch one.
  SetUnattended(*doc, "p.b");
  responder_.DriveModalForm([&](platform::Form&) {
    // Waits until the scripted Ok has answered the error box, then closes the preview by its
    // button.
    platform::Application::RunUntil([&] { return responder_.Pending() == 0; }, 5000);
    PreviewWindow().cmdClose.PerformClick();
  });
  responder_.AnswerMessageBox(platform::Ok);
  EXPECT_EQ(doc->Preview(), com::S_OK);
  ASSERT_EQ(responder_.Asked().size(), 2u);
  EXPECT_EQ(responder_.Asked()[1].Prompt, "Invalid procedure call or argument @ iErr = 3");
  EXPECT_EQ(responder_.Asked()[1].Title, "Pellora");
  EXPECT_FALSE(fs::exists("1.bmp"));
  EXPECT_TRUE(fs::is_empty(dir_.Path()));
}

TEST_F(DocumentPrintingTest, PrintsToAPdfFileFromThePreview) {
  const fs::path pdf = dir_ / "wydruk.pdf";
  // Each printer opened writes to this PDF, so the file's page count can be compared with Pages.
  UsePrinter([pdf] { return platform::OpenPdfFilePrinter(pdf.string()); });
  auto doc = NewDocument();
  AddParagraphs(*doc, 30);
  const int pages = Pages(*doc);
  SetUnattended(*doc, "");
  RunUnattended(*doc);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(testing_fixtures::ReadPdfInfo(pdf).pages, pages);
  const auto first = testing_fixtures::RasterisePdfPage(pdf, 1, 50);
  EXPECT_GT(first.DarkShare(0, 0, first.width, first.height), 0.001);
}

// A caller by name, naming its arguments as the component's users write
// AddText(..., Key:="...") and PrintDoc(StartPage:=1, EndPage:=2, Copies:=2).
TEST_F(DocumentPrintingTest, PrintsByNameWithNamedArguments) {
  const fs::path pdf = dir_ / "wydruk nazwany.pdf";
  UsePrinter([pdf] { return platform::OpenPdfFilePrinter(pdf.string()); });
  auto doc = NewDocument();
  // Calls go through IDispatch with the member names as strings.
  com::IDispatch* caller = doc.Get();
  com::Variant pages;
  // Pages is read after each AddText, and the loop stops at the paragraph that makes a second
  // page, so the document has exactly two pages.
  for (int i = 1; i <= 40; ++i) {
    com::Variant added;
    ASSERT_EQ(com::InvokeByName(caller, "AddText", com::DISPATCH_METHOD,
                                {com::Variant::Text(std::to_string(i) + ". " + kParagraph)},
                                {{"FontSize", com::Variant::R4(12)},
                                 {"Key", com::Variant::Text("akapit " + std::to_string(i))},
                                 {"FontName", com::Variant::Text("Arial")}},
                                &added),
              com::S_OK);
    ASSERT_EQ(com::InvokeByName(caller, "Pages", com::DISPATCH_PROPERTYGET, {}, &pages), com::S_OK);
    if (pages.iVal == 2) break;
  }
  ASSERT_EQ(pages.iVal, 2);
  // Collate and PrinterNumber are left out and take their defaults.
  ASSERT_EQ(com::InvokeByName(caller, "PrintDoc", com::DISPATCH_METHOD, {},
                              {{"StartPage", com::Variant::I2(1)},
                               {"EndPage", com::Variant::I2(2)},
                               {"Copies", com::Variant::I2(2)}},
                              nullptr),
            com::S_OK);
  ASSERT_TRUE(fs::exists(pdf));
  // Two copies of both pages, each copy whole (1, 2, 1, 2).
  ASSERT_EQ(testing_fixtures::ReadPdfInfo(pdf).pages, 4);
  std::vector<double> ink;
  for (int page = 1; page <= 4; ++page) {
    const auto raster = testing_fixtures::RasterisePdfPage(pdf, page, 50);
    ink.push_back(raster.DarkShare(0, 0, raster.width, raster.height));
    EXPECT_GT(ink.back(), 0.0) << page;
  }
  // Equal ink on pages 1 and 3, and on 2 and 4, shows that each copy holds the pages in order.
  // Different ink on 1 and 2 shows they are not the same page twice.
  EXPECT_EQ(ink[0], ink[2]);
  EXPECT_EQ(ink[1], ink[3]);
  EXPECT_NE(ink[0], ink[1]);
}

// A printer whose spooler refuses every document.
class RefusingPrinter : public platform::RecordingSurface {
 public:
  // Every call to EndDoc throws a printer error, so the job fails at its end.
  void EndDoc() override { throw platform::GuiError(platform::GuiError::PrinterError, "Drukarka odmówiła"); }
};

TEST_F(DocumentPrintingTest, AFailedUnattendedPrintSaysSoAndWaits) {
  UsePrinter([] { return std::make_unique<RefusingPrinter>(); });
  auto doc = NewDocument();
  AddParagraphs(*doc, 1);
  SetUnattended(*doc, "");
  // The preview must still be showing once the error box is answered; the test then closes it
  // itself.
  responder_.DriveModalForm([&](platform::Form& f) {
    platform::Application::RunUntil([&] { return responder_.Pending() == 0; }, 5000);
    EXPECT_TRUE(f.Visible());
    PreviewWindow().cmdClose.PerformClick();
  });
  responder_.AnswerMessageBox(platform::Ok);
  EXPECT_EQ(doc->Preview(), com::S_OK);
  ASSERT_EQ(responder_.Asked().size(), 2u);
  // The message carries the printer's own text with iErr = 10.
  EXPECT_EQ(responder_.Asked()[1].Prompt, "Drukarka odmówiła @ iErr = 10");
}

class ImageItemTest : public DocumentPrintingTest {
 protected:
  void SetUp() override {
    DocumentPrintingTest::SetUp();
    picture_ = (dir_ / "logo.bmp").string();
    auto logo = platform::Picture::Create24Bit(20, 10);
    ASSERT_TRUE(logo.SaveBmp(picture_));
  }
  // Wraps GetImage, which takes its arguments by pointer. The result is preset to 99 so an
  // untouched value would show.
  std::int16_t Add(const std::string& file, float top, float left, float width, float height, bool allPages = true,
                   std::int16_t page = -1) {
    com::Bstr name(file);
    BSTR raw = name.Get();
    VARIANT_BOOL all = allPages ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    std::int16_t result = 99;
    EXPECT_EQ(doc_->GetImage(&raw, &top, &left, &width, &height, &all, page, &result), com::S_OK);
    return result;
  }
  std::int32_t Count() { return doc_->Images ? doc_->Images->Count() : 0; }
  // Paints the images of one page onto a fresh recording surface and returns its log; a page with
  // nothing to paint gives an empty log.
  std::string Painted(std::int16_t page) {
    platform::RecordingSurface surface;
    doc_->PrintImages(surface, page);
    return surface.LogText();
  }

  com::ComPtr<qcPrinter> doc_ = NewDocument();
  std::string picture_;
};

// GetImage returns 0 whether or not the file is taken, so Count tells the cases apart. A missing
// file, a directory and a hidden file are left out, while the picture and a wildcard that matches
// it are added.
TEST_F(ImageItemTest, OnlyOrdinaryFilesAreAdded) {
  fs::create_directories(dir_ / "folder");
  { std::ofstream(dir_ / ".hidden.bmp") << "x"; }
  EXPECT_EQ(Add((dir_ / "missing.bmp").string(), 0, 0, 1, 1), 0);
  EXPECT_EQ(Add((dir_ / "folder").string(), 0, 0, 1, 1), 0);
  EXPECT_EQ(Add((dir_ / ".hidden.bmp").string(), 0, 0, 1, 1), 0);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Add(picture_, 0, 0, 1, 1), 0);
  EXPECT_EQ(Add((dir_ / "*.bmp").string(), 0, 0, 1, 1), 0);  // a wildcard that matches a file
  EXPECT_EQ(Count(), 2);
  std::int16_t result = 99;
  EXPECT_EQ(doc_->RemoveAllImages(&result), com::S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Count(), 0);
}

TEST_F(ImageItemTest, MeasuresFollowTheDocumentsUnit) {
  doc_->put_ScaleMode(eMillimetre);
  // Top 5 mm and left 10 mm put the picture at x = 567 and y = 283 twips, and 50 × 20 mm makes it
  // 2835 × 1134 twips.
  Add(picture_, 5, 10, 50, 20);
  EXPECT_EQ(Painted(1), "Page 1\nPicture 20x10 at 567,283 size 2835x1134");
  // The stored numbers are read in the document's current unit at paint time, so switching to
  // centimetres makes the same image ten times as large.
  doc_->put_ScaleMode(eCentimetre);
  EXPECT_EQ(Painted(1), "Page 1\nPicture 20x10 at 5669,2835 size 28346x11339");
  doc_->put_ScaleMode(ePercentage);  // taken as inches
  EXPECT_EQ(Painted(1), "Page 1\nPicture 20x10 at 14400,7200 size 72000x28800");
}

TEST_F(ImageItemTest, PagesOfAnImage) {
  // A unit here is 1440 twips, so a left of 1 lands at 1440. With allPages false, the page-2 image
  // shows on page 2 only and the -1 image on neither page. An image for all pages shows on page 1
  // though its page is 5.
  Add(picture_, 0, 1, 1, 1, false, 2);
  Add(picture_, 0, 2, 1, 1, false, -1);
  EXPECT_EQ(Painted(1), "");
  EXPECT_EQ(Painted(2), "Page 1\nPicture 20x10 at 1440,0 size 1440x1440");
  Add(picture_, 0, 3, 1, 1, true, 5);
  EXPECT_NE(Painted(1).find("at 4320,0"), std::string::npos);
}

// The preview log ends with the picture, so it is painted over the text; on the printer the first
// picture comes before the first text.
TEST_F(ImageItemTest, PreviewPaintsImagesOverTextPrintingUnder) {
  AddParagraphs(*doc_, 1);
  Add(picture_, 0, 0, 1, 1);
  platform::RecordingSurface preview;
  std::int16_t page = 1;
  doc_->RenderPage(preview, page);
  EXPECT_EQ(preview.Log().back().rfind("Picture", 0), 0u) << preview.LogText();

  auto printer = std::make_unique<platform::RecordingSurface>();
  platform::RecordingSurface* printed = printer.get();
  // The factory hands the surface over once by moving the unique_ptr; printed keeps a raw pointer
  // to read the log afterwards.
  platform::SetPrinterCatalogue({{"Drukarka"}, "Drukarka", [&](const std::string&) { return std::move(printer); }, {}});
  std::int16_t copies = 1;
  VARIANT_BOOL collate = com::VARIANT_TRUE;
  std::int16_t number = 0;
  ASSERT_EQ(doc_->PrintDoc(1, 1, &copies, &collate, &number), com::S_OK);
  const auto& log = printed->Log();
  std::size_t picture = log.size(), text = log.size();
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (picture == log.size() && log[i].rfind("Picture", 0) == 0) picture = i;
    if (text == log.size() && log[i].rfind("Text", 0) == 0) text = i;
  }
  EXPECT_LT(picture, text) << printed->LogText();
}

TEST_F(ImageItemTest, AFileGoneSinceItWasAddedFailsThePage) {
  Add(picture_, 0, 0, 1, 1);
  fs::remove(picture_);
  platform::RecordingSurface surface;
  std::int16_t page = 1;
  EXPECT_ANY_THROW(doc_->PrintImages(surface, page));
}

// A private CUPS scheduler with a PDF queue; skipped only where none can run.
class CupsPrintingTest : public DocumentPrintingTest {
 protected:
  // Skips before anything starts when no scheduler can run, and also when starting one throws. The
  // empty catalogue replaces the recording printer set by the base SetUp.
  void SetUp() override {
    if (auto why = testing_fixtures::CupsServer::Unavailable()) GTEST_SKIP() << "no CUPS scheduler: " << *why;
    try {
      server_ = std::make_unique<testing_fixtures::CupsServer>(dir_ / "cups");
    } catch (const std::exception& e) {
      GTEST_SKIP() << "cupsd could not be started: " << e.what();
    }
    platform::SetPrinterCatalogue({});
  }
  void TearDown() override {
    platform::SetPrinterCatalogue({});
    server_.reset();
  }
  std::unique_ptr<testing_fixtures::CupsServer> server_;
};

TEST_F(CupsPrintingTest, UnattendedPrintGoesToTheQueueAsOneJob) {
  auto doc = NewDocument();
  AddParagraphs(*doc, 30);
  const int pages = Pages(*doc);
  doc->Copies = 1;
  SetUnattended(*doc, "");
  RunUnattended(*doc);
  // Waits up to 30 seconds for one job; the job's PDF must hold every page of the document.
  const auto jobs = server_->WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(testing_fixtures::ReadPdfInfo(jobs[0]).pages, pages);
}

TEST_F(CupsPrintingTest, OptionsWindowListsTheQueuesWithTheirDevices) {
  auto doc = NewDocument();
  AddParagraphs(*doc, 1);
  // The outer driver handles the preview and the inner one handles the print options window, which
  // a right click on the print button opens instead of printing.
  responder_.DriveModalForm([&](platform::Form&) {
    responder_.DriveModalForm([&](platform::Form&) {
      frmPrint& options = PrintOptionsWindow();
      std::vector<std::string> entries;
      for (int i = 0; i < options.cboPrinter.ListCount(); ++i) entries.push_back(options.cboPrinter.List(i));
      ASSERT_FALSE(entries.empty());
      EXPECT_NE(options.cboPrinter.ListIndex(), -1);
      const std::string chosen = options.cboPrinter.List(options.cboPrinter.ListIndex());
      // The preselected entry is the PDF queue, listed as its name followed by " na " and its
      // device.
      EXPECT_EQ(chosen.rfind(std::string(testing_fixtures::CupsServer::kPdfQueue) + " na ", 0), 0u) << chosen;
      options.cmdCancel.PerformClick();
    });
    platform::Simulate::MouseDown(PreviewWindow().cmdPrint, platform::RightButton);
    PreviewWindow().cmdClose.PerformClick();
  });
  EXPECT_EQ(doc->Preview(), com::S_OK);
  // Cancelling the options window must send no job; a short wait is enough to show none arrived.
  EXPECT_TRUE(server_->WaitForJobs(1, std::chrono::milliseconds(300)).empty());
}

}  // namespace
}  // namespace pellora

namespace pellora {
namespace {

// A driver that accepts the other orientation and still hands out the same sheet.
class StubbornPrinter : public platform::RecordingSurface {
 public:
  // Reports success without turning the sheet, so its width and height stay as they were.
  bool SetOrientation(platform::PageOrientation) override { return true; }
};

TEST(OrientationProbeTest, APageThatDoesNotTurnKeepsTheDocumentsOrientation) {
  platform::SetPrinterCatalogue(
      {{"Uparta"}, "Uparta", [](const std::string&) { return std::make_unique<StubbornPrinter>(); }, {}});
  auto doc = NewDocument();
  // The probe finds the sheet unchanged, so the document refuses landscape and stays portrait.
  EXPECT_FALSE(doc->CanSwitchOrientation);
  ASSERT_EQ(doc->put_Orientation(qLandscape), com::S_OK);
  qePrintOrientation orientation{};
  doc->get_Orientation(&orientation);
  EXPECT_EQ(orientation, qPortrait);
  platform::SetPrinterCatalogue(
      {{"Zwykla"}, "Zwykla", [](const std::string&) { return std::make_unique<platform::RecordingSurface>(); }, {}});
  EXPECT_TRUE(NewDocument()->CanSwitchOrientation);
  platform::SetPrinterCatalogue({});
}

// A driver that turns, but hands out its default letter sheet on the way back.
class ForgetfulPrinter : public platform::RecordingSurface {
 public:
  ForgetfulPrinter() : RecordingSurface(9000, 13000, 10000, 14000, "Zapominalska") {}
  // Turns like the base surface, but on the way back to portrait overwrites the sheet with 12240 ×
  // 15840.
  bool SetOrientation(platform::PageOrientation orientation) override {
    const bool back = orientation == platform::PageOrientation::Portrait;
    RecordingSurface::SetOrientation(orientation);
    if (back) {
      SetWidth(12240);
      SetHeight(15840);
    }
    return true;
  }
};

TEST(OrientationProbeTest, TheProbePutsTheSheetSizeBack) {
  platform::SetPrinterCatalogue(
      {{"Zapominalska"}, "Zapominalska", [](const std::string&) { return std::make_unique<ForgetfulPrinter>(); }, {}});
  auto doc = NewDocument();
  EXPECT_TRUE(doc->CanSwitchOrientation);
  // After the probe the printer is portrait again with its own 10000 × 14000 twips, not the sheet
  // the driver handed back.
  platform::Printer& printer = platform::CurrentPrinter();
  printer.SetScaleMode(platform::ScaleMode::Twips);
  EXPECT_EQ(printer.Orientation(), platform::PageOrientation::Portrait);
  EXPECT_EQ(printer.Width(), 10000);
  EXPECT_EQ(printer.Height(), 14000);
  platform::SetPrinterCatalogue({});
}

}  // namespace
}  // namespace pellora
