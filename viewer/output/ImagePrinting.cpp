/*
 * Prints the current series at 20 images per page, or prints the current image alone. Each image
 * goes through the window's DispImage into the overlay surface, has its data burned in and is
 * painted onto the printer. Hooks supply the printer, the warning and the yes/no question, and the
 * constructor fills in platform defaults for any that are missing. busy_ blocks a second print
 * while DoEvents lets clicks through during a print. PrintRun gives back the window's label,
 * status, picture and pointer however a print ends. Printer errors and missing image files are
 * reported, and any other failure ends the print without a message.
 */
#include "ImagePrinting.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <platform/Application.h>
#include <platform/Events.h>
#include <platform/GuiError.h>
#include <platform/MousePointer.h>
#include <platform/Services.h>

#include "Config.h"
#include "DCMclass.h"
#include "FormOverlays.h"
#include "ImagePath.h"
#include "OnExit.h"
#include "PrintBoxes.h"
#include "Utils.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"
#include "frmImageNew.h"

namespace viewer {
namespace {

using platform::PageOrientation;
using platform::ScaleMode;

// Both prints set this print quality before they paint.
constexpr int kHighQuality = -4;

// The error_code overload throws nothing, whether the file is missing or removal fails. This lets
// PrintRun's destructor call it.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Trims spaces only, not tabs. For example, "  AB  " becomes "AB", and a text made only of spaces
// becomes empty.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Swallows any exception from one restore step, so the next step still runs and nothing leaves
// PrintRun's destructor.
template <typename F>
void Quietly(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

bool IsPrinterFailure(const platform::GuiError& e) { return e.Number() == platform::GuiError::PrinterError; }

// An image whose file the disc does not give (missing, or leading out of
// the disc): the print ends and the user is told which one.
struct NoImageFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

// Missing hooks get platform defaults: the current printer, an exclamation message box, and a
// Yes/No box that counts only Yes as true.
ImagePrinting::ImagePrinting(frmImageNew& window, FormOverlays& overlays, Text text, Hooks hooks)
    : window_(window), overlays_(overlays), text_(std::move(text)), hooks_(std::move(hooks)) {
  if (!hooks_.printer) hooks_.printer = [] () -> platform::Printer& { return platform::CurrentPrinter(); };
  if (!hooks_.message) {
    hooks_.message = [](const std::string& body, const std::string& title) {
      platform::MsgBox(body, platform::OkOnly | platform::Exclamation, title);
    };
  }
  if (!hooks_.question) {
    hooks_.question = [](const std::string& body, const std::string& title) {
      return platform::MsgBox(body, platform::YesNo | platform::Information, title) == platform::Yes;
    };
  }
}

// Unlike FormOutput::T, every number goes to the text source, zero included. An empty answer falls
// back to `own`.
std::string ImagePrinting::T(int number, const char* own) const {
  std::string text = text_ ? text_(number) : std::string();
  return text.empty() ? std::string(own) : text;
}

// Drops the last four characters so that callers can add their own suffix. For example, "x.bmp"
// becomes "x" and then "x.bmp" again for the burned-in bitmap. Names shorter than four characters
// are kept whole.
std::string ImagePrinting::TempBaseName() {
  const std::string name = Utils::GetUniqueFileName(Config::TempDir(), ".bmp", "");
  return name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
}

// A missing record throws a plain runtime_error. The print functions catch it in their general
// handler, so the print ends without a message.
std::shared_ptr<clsWin> ImagePrinting::CurrentRecord() {
  auto& state = window_.State();
  auto& tree = state.CWindowing();
  // Looking the record up must not move the tree's own current image.
  const int32_t image = tree.CurrentImage();
  const int32_t frame = tree.CurrentFrame();
  auto record = tree.CurrentWin(state.lCurrImage, state.lCurrFrame);
  tree.CurrentImage(image);
  tree.CurrentFrame(frame);
  if (!record) throw std::runtime_error("no display record of image " + std::to_string(state.lCurrImage));
  return record;
}

// The series, the image record and a non-empty path are all required. The message names the
// record's ObjectFile when a record was found but gave no path.
std::string ImagePrinting::ImageFile(int32_t image) {
  auto& state = window_.State();
  auto series = state.LookupCurrentSeries();
  auto record = series ? series->ImageRecord(image) : nullptr;
  std::string file = record ? ImageFilePath(*record, state.MainPath) : std::string();
  if (file.empty()) {
    throw NoImageFile("Nie znaleziono pliku obrazu " + std::to_string(image) +
                      (record ? ": " + record->ObjectFile : std::string()) + ".");
  }
  return file;
}

// DispImage gets local copies of the file and base name, so the arguments stay as the caller
// passed them.
void ImagePrinting::RenderPrintPicture(const std::string& file, clsWin& record, int32_t frame,
                                       const std::string& base) {
  auto& state = window_.State();
  std::string path = file;
  std::string baseName = base;
  overlays_.Surface().Box().SetPicture(window_.DispImage(pane_, path, record, frame, 0, Config::WINPrintMatrix(),
                                                         false, window_.isSubstract(), true, baseName, true, true));
  // The label decides whether the tables are filled: printed images carry
  // their data only when the configuration asks for it.
  window_.labCW(pane_).SetVisible(Config::PrintImgInfo());
  overlays_.Overlays().LoadInfo2Tbl(pane_);
  state.isLoadedInfo = false;
  // The grey and line scales follow the print dialog's boxes, with the window state as the
  // default. The burn-in writes base + ".bmp", which is the same file PrintRun removes.
  BurnInOptions options;
  options.dataDisplayOff = window_.mnuOFFData.Checked();
  options.greyScale = PrintBoxTicked("GrayScale", state.bGrayScale);
  options.lineScale = PrintBoxTicked("LineScale", state.bLineScale);
  overlays_.BurnIn().PutInfoForPrint(state.PaneDCM(pane_), base + ".bmp", overlays_.Surface(), options);
}

// Redraws the pane with frame -1 and the screen matrix, so that the screen no longer shows the
// print rendering.
void ImagePrinting::RenderForScreen(const std::string& file, clsWin& record) {
  std::string path = file;
  std::string baseName;
  const platform::Picture picture = window_.DispImage(pane_, path, record, -1, 0, -1, false, window_.isSubstract(),
                                                     true, baseName, true, true);
  window_.Picture1(pane_).SetPicture(picture);
  window_.Picture1(pane_).Refresh();
}

// Three lines are centred across the page width. Each keeps the printer's current font face with
// its own boldness and size.
void ImagePrinting::PrintPageHeader(platform::Printer& printer, float scaleWidth, float headerSpace) {
  auto& state = window_.State();
  DCMclass& object = state.PaneDCM(pane_);
  printer.SetPrintQuality(kHighQuality);
  auto line = [&](int number, bool bold, float size, const std::string& text) {
    platform::Font font = printer.Font();  // the printer's own face
    font.Bold = bold;
    font.Size = size;
    printer.SetFont(font);
    printer.SetCurrentX(PrintLayout::CentredX(scaleWidth, static_cast<float>(printer.TextWidth(text))));
    printer.SetCurrentY(PrintLayout::HeaderLineTop(number, headerSpace));
    printer.Print(text);
  };
  const std::string name = Trimmed(Utils::ReplaceInvalidChars(state.sPatientName, " ", ""));
  const std::string id = Trimmed(Utils::ReplaceInvalidChars(state.sPatientID, " ", ""));
  line(1, true, 14, object.GetInstitutionName());
  line(2, true, 12, "Pacjent: " + name + "     ID:" + id);
  line(3, false, 12,
       "Identyfikator badania: " + object.GetStudyID() + "    Data badania: " +
           PrintLayout::StudyDateText(object.GetStudyDate()));
}

// Fits the pane object's rows and columns into the cell and writes the fitted size back into the
// cell. The picture is painted from the cell's top-left corner.
void ImagePrinting::PrintImageInCell(platform::Printer& printer, PrintCell& cell) {
  DCMclass& object = window_.State().PaneDCM(pane_);
  const PrintSize size = PrintLayout::FitInCell(cell, object.GetRows(), object.GetCols());
  cell.PictureWidth = size.width;
  cell.PictureHeight = size.height;
  printer.PaintPicture(overlays_.Surface().Box().Picture(), cell.Left, cell.Top, size.width, size.height);
}

void ImagePrinting::PrinterFailed(const std::string& why) {
  hooks_.message("Drukowanie nie powiodło się.\n" + why, T(45, "Drukowanie"));
}

// Asks first, and a No leaves the window untouched. A print already running makes this return at
// once.
void ImagePrinting::mnuPrint20_Click() {
  if (busy_) return;
  if (!hooks_.question(T(171, "Czy wydrukować całą serię, 20 obrazów na stronie?"), T(21, "Drukowanie")))
    return;
  PrintImagesPerPage(20);
}

// What a print takes from the window and gives back however it ends: the
// temporary bitmap, an unfinished document, the label, the pane's picture,
// the status text and the pointer.
struct ImagePrinting::PrintRun {
  // The label's visibility and the status text are taken at construction. Both print functions
  // read the label again just before they change it.
  PrintRun(ImagePrinting& owner, std::string bitmapFile)
      : self(owner),
        bitmap(std::move(bitmapFile)),
        labelShown(owner.window_.labCW(owner.pane_).Visible()),
        status(owner.window_.lblInfo.Caption()) {}
  PrintRun(const PrintRun&) = delete;
  PrintRun& operator=(const PrintRun&) = delete;
  // The bitmap is always removed. With changed still false, nothing else was touched and nothing
  // else is undone. A finished print only gets its pointer back. Otherwise the open document is
  // killed, and the label, status and on-screen picture are restored; the picture only if its
  // record and file had been found.
  ~PrintRun() {
    RemoveFile(bitmap);
    if (!changed) return;
    if (!finished) {
      Quietly([&] {
        if (printer) printer->KillDoc();
      });
      Quietly([&] { self.window_.labCW(self.pane_).SetVisible(labelShown); });
      // The progress text would tell of a print that is no longer running.
      Quietly([&] { self.window_.lblInfo.SetCaption(status); });
      Quietly([&] {
        if (record && !file.empty()) self.RenderForScreen(file, *record);
      });
    }
    self.window_.SetMousePointer(platform::MousePointer::Default);
  }

  ImagePrinting& self;
  const std::string bitmap;
  platform::Printer* printer = nullptr;
  bool labelShown;
  const std::string status;  // the status text before the print
  bool changed = false;  // pointer and label were taken over
  bool finished = false;
  std::shared_ptr<clsWin> record;
  std::string file;
};

void ImagePrinting::PrintImagesPerPage(int16_t count) {
  if (busy_) return;
  busy_ = true;
  // Declared before run, so it is destroyed after it: busy_ stays true while PrintRun restores the
  // window.
  OnExit idle([this] { busy_ = false; });
  window_.mnuParams_Click();
  auto& state = window_.State();
  pane_ = state.iActivePane;
  const std::string base = TempBaseName();
  PrintRun run(*this, base + ".bmp");
  try {
    platform::Printer* printer = run.printer = &Printer();
    printer->SetScaleMode(ScaleMode::Inches);
    printer->SetOrientation(PageOrientation::Portrait);  // whatever the shape of the images
    const float headerSpace = Config::HeaderSpace();
    const float scaleWidth = static_cast<float>(printer->ScaleWidth());
    std::vector<PrintCell> cells =
        PrintLayout::PageCells(count, scaleWidth, static_cast<float>(printer->ScaleHeight()), headerSpace);

    // A multi-frame object prints its own frames from one file. For example, 30 frames at 20 per
    // page make two pages. Otherwise each image of the series is printed from its own file.
    const int32_t frames = state.PaneDCM(pane_).GetFramesNo();
    const bool frameMode = frames > 1;
    const int32_t total = frameMode ? frames : state.lImagesCount;

    printer->KillDoc();  // a document a failed print left open never mixes with this one
    run.labelShown = window_.labCW(pane_).Visible();
    window_.SetMousePointer(platform::MousePointer::Hourglass);
    run.changed = true;
    run.record = CurrentRecord();
    run.file = ImageFile(state.lCurrImage);

    // item counts from 1 and c indexes the page's cells. The header goes on the first cell of each
    // page. A new page starts only while items remain, so 40 items fill exactly two pages with no
    // blank page after them.
    int32_t item = 1;
    while (item <= total) {
      for (int16_t c = 0; c < count && item <= total; ++c) {
        window_.lblInfo.SetCaption((frameMode ? T(210, "Drukowanie ramki ") : T(213, "Drukowanie obrazu ")) +
                                   std::to_string(item) + T(211, " z ") + std::to_string(total) + T(212, "..."));
        platform::DoEvents();
        if (c == 0) PrintPageHeader(*printer, scaleWidth, headerSpace);
        RenderPrintPicture(frameMode ? run.file : ImageFile(item), *run.record, frameMode ? item : -1, base);
        PrintImageInCell(*printer, cells[static_cast<std::size_t>(c)]);
        ++item;
        // Removed after each image, so the next burn-in starts without it.
        RemoveFile(run.bitmap);
      }
      if (item > total) break;
      printer->NewPage();
    }
    window_.labCW(pane_).SetVisible(run.labelShown);
    printer->EndDoc();
    // Set only after EndDoc, so a failing EndDoc still lets PrintRun kill the document and restore
    // the window.
    run.finished = true;
    RenderForScreen(run.file, *run.record);
    window_.lblInfo.SetCaption(T(214, "Drukowanie zakończone."));
  } catch (const platform::GuiError& e) {
    // Other GUI errors end the print without a message.
    if (IsPrinterFailure(e)) PrinterFailed(e.what());
  } catch (const NoImageFile& e) {
    PrinterFailed(e.what());
  } catch (const std::exception&) {
    // Other failures end the print as they come; the window is put back.
  }
}

// Renders the current image and frame once, then picks the page. Images wider than tall get
// landscape; for example, 512 columns by 256 rows. The picture is fitted into the page width less
// 0.5 and into the height left below the header, or the height less 0.3 without one.
void ImagePrinting::PrintOneImage(bool withHeader) {
  if (busy_) return;
  busy_ = true;
  OnExit idle([this] { busy_ = false; });
  auto& state = window_.State();
  pane_ = state.iActivePane;
  const std::string base = TempBaseName();
  PrintRun run(*this, base + ".bmp");
  try {
    platform::Printer* printer = run.printer = &Printer();
    printer->KillDoc();
    run.labelShown = window_.labCW(pane_).Visible();
    run.changed = true;
    window_.labCW(pane_).SetVisible(Config::PrintImgInfo());
    overlays_.Overlays().LoadInfo2Tbl(pane_);
    window_.SetMousePointer(platform::MousePointer::Hourglass);

    run.file = ImageFile(state.lCurrImage);
    run.record = CurrentRecord();
    RenderPrintPicture(run.file, *run.record, state.lCurrFrame, base);
    // The label is restored straight after the rendering, before the page is painted.
    window_.labCW(pane_).SetVisible(run.labelShown);
    RemoveFile(run.bitmap);

    DCMclass& object = state.PaneDCM(pane_);
    const int rows = object.GetRows();
    const int cols = object.GetCols();
    printer->SetScaleMode(ScaleMode::Inches);
    printer->SetOrientation(PageOrientation::Portrait);
    // A wide image gets a landscape page.
    if (cols > rows) printer->SetOrientation(PageOrientation::Landscape);
    const float headerSpace = Config::HeaderSpace();
    const float scaleWidth = static_cast<float>(printer->ScaleWidth());
    const float scaleHeight = static_cast<float>(printer->ScaleHeight());
    const float width = scaleWidth - 0.5f;
    const float height =
        withHeader ? scaleHeight - PrintLayout::kHeaderHeight - 0.2f - headerSpace : scaleHeight - 0.3f;
    const PrintSize size = PrintLayout::FitOnPage(width, height, rows, cols);

    printer->SetPrintQuality(kHighQuality);
    if (withHeader) PrintPageHeader(*printer, scaleWidth, headerSpace);
    // The fitted picture is centred in the usable width and then moved 0.3 in from the left edge.
    const float left = (width - size.width) / 2.0f + 0.3f;
    const float top = withHeader ? headerSpace + PrintLayout::kHeaderHeight : 0.3f;
    printer->PaintPicture(overlays_.Surface().Box().Picture(), left, top, size.width, size.height);
    printer->EndDoc();
    run.finished = true;
    RenderForScreen(run.file, *run.record);
  } catch (const platform::GuiError& e) {
    if (IsPrinterFailure(e)) PrinterFailed(e.what());
  } catch (const NoImageFile& e) {
    PrinterFailed(e.what());
  } catch (const std::exception&) {
    // Any other failure ends the print silently; the window is put back.
  }
}

}  // namespace viewer
