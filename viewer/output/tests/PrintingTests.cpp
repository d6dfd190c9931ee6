// Printing from the image window on a recording printer: pages, cells,
// header and the fitted pictures checked to the twip, and what a failing
// printer leaves behind.

#include <algorithm>
#include <functional>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/GuiError.h>
#include <platform/MousePointer.h>
#include <platform/Simulate.h>

#include "FormPrinting.h"
#include "PrintWindowFixture.h"
#include "DCMclass.h"
#include "ImagePath.h"
#include "clstDICOMSeries.h"

namespace viewer {
namespace {

using testing::PrintSeries;
using testing::PrintWindow;

// Each case's name becomes the gtest parameter name, so names within a table must be unique and
// valid as identifiers.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}


// --- pages of 20 ----------------------------------------------------------------

struct PagesCase {
  const char* name;
  int images;
  std::vector<std::vector<std::string>> pictures;  // per page: "left,top" of each picture
};

// Letter paper, no header room: cells 1.85 in square, columns at 0, 1.95,
// 3.9 and 5.85 in, rows from 0.85 in every 1.95 in.
const std::vector<std::string> kFullPage = {
    "0,1224",    "2808,1224",  "5616,1224",  "8424,1224",  "0,4032",     "2808,4032",  "5616,4032",
    "8424,4032", "0,6840",     "2808,6840",  "5616,6840",  "8424,6840",  "0,9648",     "2808,9648",
    "5616,9648", "8424,9648",  "0,12456",    "2808,12456", "5616,12456", "8424,12456"};

// 45 images fill two pages of 20 and put 5 on a third. 40 images end on a full second page, and no
// empty third page may follow.
const PagesCase kPages[] = {
    {"FortyFiveImagesMakeThreePages", 45,
     {kFullPage, kFullPage, {"0,1224", "2808,1224", "5616,1224", "8424,1224", "0,4032"}}},
    {"FortyImagesEndOnAFullPage", 40, {kFullPage, kFullPage}},
    {"OneImageOnePage", 1, {{"0,1224"}}},
};

// CTest lists a case by its name.
void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.name; }

class PagesTest : public PrintWindow, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PagesTest, CellsFillPagesInOrderAndNoPageIsLeftEmpty) {
  const PagesCase& c = GetParam();
  Open({c.images, 32, 32});
  // The fixture's question hook answers yes by default, and exactly one question must be asked
  // before printing.
  printing.mnuPrint20_Click();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(messages.empty());

  std::vector<std::vector<std::string>> pages;
  // Each "Page " log line opens a new bucket, and each "Picture " line goes into the latest one. A
  // picture logged before any page fails the assert.
  for (const auto& line : printer.Log()) {
    if (line.starts_with("Page ")) pages.emplace_back();
    if (line.starts_with("Picture ")) {
      ASSERT_FALSE(pages.empty());
      // "Picture WxH at L,T size AxB"
      const auto at = line.find(" at ") + 4;
      pages.back().push_back(line.substr(at, line.find(" size ") - at));
      // 2664 twips is 1.85 in × 1440, the square cell side on letter paper without header room.
      EXPECT_TRUE(line.ends_with("size 2664x2664")) << line;
    }
  }
  EXPECT_EQ(pages, c.pictures);
  EXPECT_EQ(printer.Log().back(), "EndDoc");
  EXPECT_EQ(printer.Orientation(), platform::PageOrientation::Portrait);
  std::vector<std::string> left = TempBitmaps();
  // Bitmaps whose names start with "frmImageNew" are skipped. Any other bitmap left in the
  // per-user temp folder fails the check, and the first one is shown.
  std::erase_if(left, [](const std::string& n) { return n.starts_with("frmImageNew"); });
  EXPECT_TRUE(left.empty()) << left.front();
}

INSTANTIATE_TEST_SUITE_P(Printing, PagesTest, ::testing::ValuesIn(kPages), CaseName<PagesCase>);

TEST_F(PrintWindow, HeaderLinesAndFirstRowMoveDownByTheHeaderRoom) {
  Open({2, 32, 32});
  // Set after Open and before printing. Half an inch is 720 twips, which moves the first row from
  // 1224 to 1944.
  Config::SetHeaderSpace(0.5f);  // "headerspace" 5
  printing.PrintImagesPerPage(20);
  // The caret in the patient name becomes a space, and 20240315 is written as 2024-03-15. The
  // three lines step down by 288 twips, which is 0.2 in.
  const std::vector<std::string> expected = {
      "Text 4528,1008 \"Szpital Zachodni\" Arial 14 bold #000000",
      "Text 3516,1296 \"Pacjent: Kowalski Jan     ID:PAT42\" Arial 12 bold #000000",
      "Text 2580,1584 \"Identyfikator badania: 77    Data badania: 2024-03-15\" Arial 12 #000000",
  };
  EXPECT_EQ(Lines("Text "), expected);
  // Cells 7.4 / 4 wide and 8.75 / 5 high: the square takes the height.
  EXPECT_EQ(Placements(), (std::vector<std::string>{"at 0,1944 size 2520x2520",
                                                          "at 2808,1944 size 2520x2520"}));
  // Exactly one quality line is logged per printed document.
  EXPECT_EQ(Lines("Quality "), std::vector<std::string>{"Quality -4"});
}

// Rows × columns of the one test image. A 32×64 image is twice as wide as high, so in a 2664-twip
// cell it takes the full width and half the height, 1332.
struct CellFitCase {
  const char* name;
  int rows;
  int cols;
  const char* picture;
};

const CellFitCase kCellFits[] = {
    {"SquareTakesTheShorterSide", 32, 32, "at 0,1224 size 2664x2664"},
    {"LandscapeFillsTheWidthAtTheTop", 32, 64, "at 0,1224 size 2664x1332"},
    {"PortraitFillsTheHeightAtTheLeft", 64, 32, "at 0,1224 size 1332x2664"},
};

// CTest lists a case by its name.
void PrintTo(const CellFitCase& c, std::ostream* os) { *os << c.name; }

class CellFitTest : public PrintWindow, public ::testing::WithParamInterface<CellFitCase> {};

TEST_P(CellFitTest, PictureSitsAtTheCellsTopLeftOnAPortraitPage) {
  Open({1, GetParam().rows, GetParam().cols});
  // The page is turned landscape first, so the check below shows that the 20-a-page print puts it
  // back to portrait.
  ASSERT_TRUE(printer.SetOrientation(platform::PageOrientation::Landscape));
  printing.PrintImagesPerPage(20);
  EXPECT_EQ(Placements(), std::vector<std::string>{GetParam().picture});
  EXPECT_EQ(printer.Orientation(), platform::PageOrientation::Portrait);
}

INSTANTIATE_TEST_SUITE_P(Printing, CellFitTest, ::testing::ValuesIn(kCellFits), CaseName<CellFitCase>);

TEST_F(PrintWindow, FramesOfAMultiFrameImageArePrintedInsteadOfTheSeries) {
  // One image with three frames: its frames, not the one-image series, become the pictures, three
  // of them on one page.
  Open({1, 32, 32, 3});
  printing.PrintImagesPerPage(20);
  EXPECT_EQ(Lines("Picture ").size(), 3u);
  EXPECT_EQ(Lines("Page ").size(), 1u);
}

TEST_F(PrintWindow, NoInTheQuestionPrintsNothing) {
  Open({3, 32, 32});
  // With a "no" answer the question is still asked once, and no document is begun: the printer log
  // stays empty.
  answer = false;
  printing.mnuPrint20_Click();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_TRUE(printer.Log().empty());
}

// --- one image --------------------------------------------------------------------

struct OneImageCase {
  const char* name;
  int rows;
  int cols;
  bool header;
  float headerSpace;
  platform::PageOrientation orientation;
  const char* picture;
};

// Worked numbers: 7.5 in is 10800 twips and 0.3 in is 432. The wide image gets 14400×7200 twips,
// which is 10×5 in on the turned page. The tall image gets 7344×14688 twips, its height twice its
// width.
const OneImageCase kOneImage[] = {
    // 7.5 in square, 0.3 in from the top and left of the printable area.
    {"SquareWithoutHeader", 32, 32, false, 0, platform::PageOrientation::Portrait,
     "at 432,432 size 10800x10800"},
    // Limited by the height below 3 in of header room: 10.5 - 4.05 in.
    {"SquareBelowATallHeader", 32, 32, true, 3, platform::PageOrientation::Portrait,
     "at 1188,5544 size 9288x9288"},
    {"WideImageTurnsThePage", 32, 64, false, 0, platform::PageOrientation::Landscape,
     "at 432,432 size 14400x7200"},
    // Across the width it would be 7.5 in high; 3.95 in is left.
    {"WideImageLimitedByTheHeight", 48, 64, true, 3, platform::PageOrientation::Landscape,
     "at 3840,5544 size 7584x5688"},
    {"TallImageCentredOnAPortraitPage", 64, 32, false, 0, platform::PageOrientation::Portrait,
     "at 2160,432 size 7344x14688"},
};

// CTest lists a case by its name.
void PrintTo(const OneImageCase& c, std::ostream* os) { *os << c.name; }

class OneImageTest : public PrintWindow, public ::testing::WithParamInterface<OneImageCase> {};

TEST_P(OneImageTest, FitsThePageAsOriented) {
  const OneImageCase& c = GetParam();
  Open({1, c.rows, c.cols});
  // The header room is set after Open so it applies to this print. The header flag alone decides
  // whether the three text lines are drawn.
  Config::SetHeaderSpace(c.headerSpace);
  printing.PrintOneImage(c.header);
  EXPECT_EQ(Placements(), std::vector<std::string>{c.picture});
  EXPECT_EQ(Lines("Text ").size(), c.header ? 3u : 0u);
  EXPECT_EQ(printer.Orientation(), c.orientation);
  EXPECT_EQ(printer.Log().back(), "EndDoc");
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Printing, OneImageTest, ::testing::ValuesIn(kOneImage), CaseName<OneImageCase>);

TEST_F(PrintWindow, TheCurrentImageIsPrintedWhicheverPaneIsActive) {
  Open({3, 32, 32});
  // Pane 1 is made active before printing. Afterwards that pane must hold the file of the series
  // image at lCurrImage, so the print followed the current image, not the pane.
  window.State().iActivePane = 1;  // would show image 2
  printing.PrintOneImage(true);
  const auto texts = Lines("Text ");
  ASSERT_EQ(texts.size(), 3u);
  auto& state = window.State();
  // The current image's path is built from the current series' record at lCurrImage and the
  // window's MainPath.
  const std::string current = ImageFilePath(*state.LookupCurrentSeries()->ImageRecord(state.lCurrImage), state.MainPath);
  EXPECT_EQ(state.PaneDCM(1).FileName(), current);
}

// --- data texts on the printed picture ------------------------------------------

struct TextsCase {
  const char* name;
  bool printImgInfo;
  bool dataOff;
  bool texts;
};

const TextsCase kTexts[] = {
    {"ConfiguredOn", true, false, true},
    {"ConfiguredOff", false, false, false},
    {"SwitchedOffInTheWindow", true, true, false},
};

// CTest lists a case by its name.
void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.name; }

class TextsTest : public PrintWindow, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(TextsTest, BurntInOnlyWhenAskedFor) {
  Open({1, 64, 64});
  Config::SetPrintImgInfo(GetParam().printImgInfo);
  // Switched off as the user does it: the item hides the texts and the window label.
  if (GetParam().dataOff) window.mnuOFFData.PerformClick();
  // Captured before printing so the last check can show that the print leaves the label as it
  // found it.
  const bool labelShown = window.labCW(0).Visible();
  printing.PrintOneImage(false);
  // The image is black: any light pixel of the printed picture is text.
  const platform::Picture picture = assembly.Overlays().Surface().Box().Picture();
  const auto info = picture.GetObject();
  ASSERT_GT(info.Width, 0);
  int light = 0;
  for (int y = 0; y < info.Height; y += 2)
    for (int x = 0; x < info.Width; x += 2) light += (picture.PixelAt(x, y) & 0xFF) > 128;
  EXPECT_EQ(light > 0, GetParam().texts) << light << " light pixels";
  EXPECT_EQ(window.labCW(0).Visible(), labelShown);
}

INSTANTIATE_TEST_SUITE_P(Printing, TextsTest, ::testing::ValuesIn(kTexts), CaseName<TextsCase>);

// --- a failing printer -------------------------------------------------------------

enum class FailAt { Drawing, NewPage, EndDoc };

// Throws a PrinterError GuiError at the chosen step, before the recording base logs that step.
// Drawing fails on text output, NewPage on the page break, EndDoc on closing the document.
class FailingPrinter : public platform::RecordingSurface {
 public:
  explicit FailingPrinter(FailAt at) : at_(at) {}
  void Print(const std::string& text) override {
    if (at_ == FailAt::Drawing) Fail();
    RecordingSurface::Print(text);
  }
  void NewPage() override {
    if (at_ == FailAt::NewPage) Fail();
    RecordingSurface::NewPage();
  }
  void EndDoc() override {
    if (at_ == FailAt::EndDoc) Fail();
    RecordingSurface::EndDoc();
  }

 private:
  [[noreturn]] static void Fail() {
    throw platform::GuiError(platform::GuiError::PrinterError, "The printer \"Q\" did not accept the document");
  }
  FailAt at_;
};

struct FailureCase {
  const char* name;
  FailAt at;
  bool onePage;  // the one-image print, else pages of 20
};

// The NewPage case needs a second page, which the 21 images below provide. The one-image Drawing
// case relies on the header being ticked, so that text is drawn.
const FailureCase kFailures[] = {
    {"NoPrinterForPages", FailAt::Drawing, false},
    {"NoPrinterForOneImage", FailAt::Drawing, true},
    {"SecondPageRefused", FailAt::NewPage, false},
    {"SpoolerRefusesPages", FailAt::EndDoc, false},
    {"SpoolerRefusesOneImage", FailAt::EndDoc, true},
};

// CTest lists a case by its name.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureTest : public PrintWindow, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, ToldAndTheWindowIsPutBack) {
  const FailureCase& c = GetParam();
  // 21 images: one more than a page of 20, so the pages print reaches NewPage.
  Open({21, 32, 32});
  FailingPrinter failing(c.at);
  FormPrinting menu(assembly,
                    {[&]() -> platform::Printer& { return failing; },
                     [this](const std::string& text, const std::string& title) { messages.emplace_back(text, title); },
                     [](const std::string&, const std::string&) { return true; }});
  // The print hides the window-values label while it works.
  Config::SetPrintImgInfo(false);
  ASSERT_TRUE(window.labCW(0).Visible());
  // A caption of the test's own, so that after the failure the check can show the print did not
  // leave its own text there.
  window.lblInfo.SetCaption("Obraz 1 z 21");
  if (c.onePage) {
    platform::Simulate::ChooseMenu(*menu.mnuPrintImgInfo);  // the header is drawn first
    platform::Simulate::ChooseMenu(*menu.mnPrintOne);
  } else {
    platform::Simulate::ChooseMenu(*menu.mnuPrint20);
  }

  // Exactly one message is shown, and it carries the printer's refusal text.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].first.find("did not accept"), std::string::npos) << messages[0].first;
  EXPECT_TRUE(window.labCW(0).Visible());
  EXPECT_EQ(window.lblInfo.Caption(), "Obraz 1 z 21") << "no print is running any more";
  // The failure must also reset the window's mouse pointer.
  EXPECT_EQ(window.Pointer(), platform::MousePointer::Default);
  std::vector<std::string> left = TempBitmaps();
  std::erase_if(left, [](const std::string& n) { return n.starts_with("frmImageNew"); });
  EXPECT_TRUE(left.empty()) << left.front();
  // A document that was begun is thrown away, never sent half-printed.
  if (c.at == FailAt::Drawing)
    EXPECT_TRUE(std::none_of(failing.Log().begin(), failing.Log().end(),
                             [](const std::string& l) { return l.starts_with("Page") || l == "EndDoc"; }));
  else
    EXPECT_EQ(failing.Log().back(), "KillDoc");
  // The pane shows the current image again, and the next print works.
  EXPECT_FALSE(window.Picture1(0).Picture().IsEmpty());
  // The fixture's own printing object and recording printer must still print a full document after
  // the failure.
  printing.PrintOneImage(false);
  EXPECT_EQ(printer.Log().back(), "EndDoc");
}

INSTANTIATE_TEST_SUITE_P(Printing, FailureTest, ::testing::ValuesIn(kFailures), CaseName<FailureCase>);



// A printer that runs a step when the first picture is painted: what a click
// let through by the print's message pass would do.
class ReenteringPrinter : public platform::RecordingSurface {
 public:
  // Runs at most once: std::exchange clears it before it is called, so a picture painted by the
  // step itself does not start it again.
  std::function<void()> onPicture;
  void PaintPicture(const platform::Picture& picture, double x, double y, double width, double height) override {
    RecordingSurface::PaintPicture(picture, x, y, width, height);
    if (auto step = std::exchange(onPicture, nullptr)) step();
  }
};

TEST_F(PrintWindow, APrintStartedDuringAPrintIsIgnored) {
  Open({3, 32, 32});
  ReenteringPrinter reentering;
  ImagePrinting print(window, assembly.Overlays(), &ImageWindowAssembly::Text,
                      {[&]() -> platform::Printer& { return reentering; }, nullptr,
                       [](const std::string&, const std::string&) { return true; }});
  // A one-image print is started from inside the first picture paint of the 20-a-page print. It
  // must be ignored: exactly the 3 series pictures, no KillDoc, the log ends with EndDoc, and Busy
  // is false afterwards.
  reentering.onPicture = [&] { print.PrintOneImage(false); };
  print.mnuPrint20_Click();
  EXPECT_EQ(std::count_if(reentering.Log().begin(), reentering.Log().end(),
                          [](const std::string& l) { return l.starts_with("Picture "); }),
            3);
  EXPECT_EQ(std::count(reentering.Log().begin(), reentering.Log().end(), "KillDoc"), 0);
  EXPECT_EQ(reentering.Log().back(), "EndDoc");
  EXPECT_FALSE(print.Busy());
}

// --- the print menu ------------------------------------------------------------------

TEST_F(PrintWindow, MenuOffersOnlyTwentyAPageAndItsTickDecidesTheHeader) {
  Open({2, 32, 32});
  FormPrinting menu(assembly, {[this]() -> platform::Printer& { return printer; }, nullptr,
                               [](const std::string&, const std::string&) { return true; }});
  // Of the per-page items only 20 a page is enabled, and the print menu hangs under the window's
  // "Plik" menu.
  EXPECT_FALSE(menu.mnuprint4->Enabled());
  EXPECT_FALSE(menu.mnuPrint6->Enabled());
  EXPECT_FALSE(menu.mnuPrint12->Enabled());
  EXPECT_TRUE(menu.mnuPrint20->Enabled());
  EXPECT_EQ(menu.mnuPrint->Parent(), &window.mnuPlik);

  // Without the tick no text is drawn. After ticking, the header's three lines appear.
  menu.mnPrintOne->PerformClick();
  EXPECT_TRUE(Lines("Text ").empty());
  menu.mnuPrintImgInfo->PerformClick();
  ASSERT_TRUE(menu.mnuPrintImgInfo->Checked());
  // The log is cleared so each count covers only the print that follows.
  printer.ClearLog();
  menu.mnPrintOne->PerformClick();
  EXPECT_EQ(Lines("Text ").size(), 3u);

  printer.ClearLog();
  menu.mnuPrint20->PerformClick();
  EXPECT_EQ(Lines("Picture ").size(), 2u);

  // The check marks are not kept: the window loads with them clear.
  menu.mnuDispDinv->PerformClick();
  ASSERT_TRUE(menu.mnuDispDinv->Checked());
  window.Unload();
  window.Load();
  // Unloading and loading the window clears both ticks, including the window's own inverted-texts
  // item.
  EXPECT_FALSE(menu.mnuPrintImgInfo->Checked());
  EXPECT_FALSE(menu.mnuDispDinv->Checked());
  EXPECT_FALSE(window.mnuDispDinv.Checked());
}

// The print menu as the user opens it from "Plik": the print items, then
// DICOM printing, which is offered disabled, its film item hidden.
TEST_F(PrintWindow, PrintMenuEndsWithTheDisabledDicomPrintSubmenu) {
  Open({1, 32, 32});
  FormPrinting menu(assembly);
  ASSERT_EQ(menu.mnuPrint->Parent(), &window.mnuPlik);
  std::vector<std::string> items;
  for (const platform::Menu* item : menu.mnuPrint->Items())
    if (item->Visible()) items.push_back(item->Caption());
  // Only visible items are collected, and "-" marks a separator.
  EXPECT_EQ(items, (std::vector<std::string>{"Wybierz drukarkę", "-", "Drukuj obrazek", "Drukuj w formacie 2x2",
                                              "Drukuj w formacie 2x3", "Drukuj w formacie 3x4",
                                              "Drukuj w formacie 4x5", "-", "Drukuj opis na obrazie", "-",
                                              "Drukuj napisy w inwersji", "-", "DICOM Print"}));
  // The last item is the DICOM Print submenu, the same object the window keeps as mnuDICOMPrint.
  const platform::Menu* dicomPrint = menu.mnuPrint->Items().back();
  EXPECT_FALSE(dicomPrint->Enabled());
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
  for (const platform::Menu* item : dicomPrint->Items()) (item->Visible() ? shown : hidden).push_back(item->Caption());
  EXPECT_EQ(shown, (std::vector<std::string>{"Wyśłij obraz do drukarki DICOM\tCtrl+P",
                                              "Wyślij obrazy z ekranu do drukarki DICOM\tCtrl+I",
                                              "Wyślij serię do drukarki DICOM\tCtrl+S"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{"-", "Orvane Film\tCtrl+W"}));
  EXPECT_EQ(dicomPrint, &window.mnuDICOMPrint) << "the submenu the window keeps disabled";

  // Its tool button, kept hidden and disabled, pops the submenu up.
  EXPECT_FALSE(window.plcPrintDICOM.Visible());
  EXPECT_FALSE(window.plcPrintDICOM.Enabled());
  // The popup's answer, no choice, is queued before the click. Clicking the hidden, disabled
  // button must still raise one popup menu titled "DICOM Print".
  responder.AnswerPopupMenu(std::nullopt);
  window.plcPrintDICOM.OnClick();
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].What, platform::ScriptedResponder::Kind::PopupMenu);
  EXPECT_EQ(responder.Asked()[0].Title, "DICOM Print");
}

TEST_F(PrintWindow, InvertedTextsTickTurnsThePaneTextsBlackUnlessFullResolution) {
  Open({1, 32, 32});
  FormPrinting menu(assembly);
  // Reads the colour of pane 0's top-left label.
  const auto colour = [&] { return window.lblInfoTL(0).ForeColor(); };
  const auto before = colour();
  menu.mnuDispDinv->PerformClick();
  EXPECT_TRUE(menu.mnuDispDinv->Checked());
  EXPECT_EQ(colour(), platform::colors::Black);
  menu.mnuDispDinv->PerformClick();
  EXPECT_FALSE(menu.mnuDispDinv->Checked());
  EXPECT_EQ(colour(), before);

  // With "F" as the full-resolution button's tag, the click leaves the item unticked. The tag is
  // cleared afterwards.
  window.plcFullRes.SetTag("F");
  menu.mnuDispDinv->PerformClick();
  EXPECT_FALSE(menu.mnuDispDinv->Checked());
  window.plcFullRes.SetTag("");
}

}  // namespace
}  // namespace viewer
