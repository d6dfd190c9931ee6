#include <platform/Printer.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <utility>

#include <platform/GuiError.h>
#include <platform/Paths.h>

#include "CupsQueue.h"
#include "GuiInternals.h"
#include "PainterSurface.h"
#include "SystemPrinters.h"

namespace platform {

namespace {

constexpr const char* kDocumentTitle = "KavrinLite";

// Windows paper numbers and the sheets they name.
struct Paper {
  int number;
  QPageSize::PageSizeId id;
};
constexpr std::array<Paper, 10> kPapers{{{1, QPageSize::Letter},
                                         {3, QPageSize::Tabloid},
                                         {5, QPageSize::Legal},
                                         {7, QPageSize::Executive},
                                         {8, QPageSize::A3},
                                         {9, QPageSize::A4},
                                         {11, QPageSize::A5},
                                         {12, QPageSize::B4},
                                         {13, QPageSize::B5},
                                         {20, QPageSize::Comm10E}}};
constexpr int kCustomPaper = 256;

// A printer drawn through QPrinter into a PDF document: either the file the
// caller named, or a private temporary file handed to a CUPS queue at EndDoc.
class QtPrinter final : public PainterSurface<Printer> {
 public:
  // A queue: the sheet, margins and resolution are the queue's own.
  explicit QtPrinter(const QPrinterInfo& queue) : queue_(FromQ(queue.printerName())) {
    const QPrinter probe(queue, QPrinter::HighResolution);
    Prepare(probe.pageLayout(), probe.resolution());
  }
  // A PDF file, on the sheet QPrinter gives by default.
  explicit QtPrinter(std::string pdfPath) : file_(std::move(pdfPath)) {
    const QPrinter probe(QPrinter::HighResolution);
    Prepare(probe.pageLayout(), probe.resolution());
  }
  ~QtPrinter() override {
    try {
      KillDoc();
    } catch (...) {
      // Nothing to report from a destructor; the document is gone either way.
    }
  }

  std::string DeviceName() const override { return queue_.empty() ? file_ : queue_; }
  PageOrientation Orientation() const override {
    return printer_.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                         : PageOrientation::Portrait;
  }
  bool SetOrientation(PageOrientation orientation) override {
    return printer_.setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
  }
  int PaperSize() const override {
    const auto id = printer_.pageLayout().pageSize().id();
    for (const Paper& p : kPapers)
      if (p.id == id) return p.number;
    return kCustomPaper;
  }
  void SetPaperSize(int paper) override {
    for (const Paper& p : kPapers) {
      if (p.number == paper) {
        printer_.setPageSize(QPageSize(p.id));
        return;
      }
    }
    throw GuiError(GuiError::InvalidPropertyValue, "Unknown paper size " + std::to_string(paper));
  }
  // Sheet pixels per unit of the current scale: the sheet measured both ways.
  void SetWidth(double width) override {
    SetSheet(width * SheetSize().width() / Width(), SheetSize().height());
  }
  void SetHeight(double height) override {
    SetSheet(SheetSize().width(), height * SheetSize().height() / Height());
  }
  void SetPrintQuality(int quality) override {
    // Negative values name draft to high quality, which a PDF document does
    // not have; a positive one is a resolution, set while no page is open.
    if (quality > 0 && !Open()) printer_.setResolution(quality);
  }
  int Copies() const override { return copies_.value_or(1); }
  void SetCopies(int copies) override {
    if (copies < 1 || copies > 999) throw GuiError(GuiError::InvalidPropertyValue, "Invalid number of copies");
    copies_ = copies;
  }

 protected:
  QPaintDevice& Device() const override { return printer_; }
  double Resolution() const override { return printer_.resolution(); }
  QSizeF PrintableSize() const override {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).size().toSizeF();
  }
  QSizeF SheetSize() const override {
    return printer_.pageLayout().fullRectPixels(printer_.resolution()).size().toSizeF();
  }
  void BeginDocument() override {
    printer_.setCopyCount(queue_.empty() ? Copies() : 1);  // a queue makes its copies itself
    if (queue_.empty()) {
      printer_.setOutputFileName(ToQ(file_));
      return;
    }
    std::string pattern = PrivateTempFolder() + "print-XXXXXX.pdf";
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) throw GuiError(GuiError::PrinterError, "Nie można utworzyć pliku tymczasowego do drukowania");
    ::close(fd);
    spool_ = pattern;
    printer_.setOutputFileName(ToQ(spool_));
  }
  // A user-defined sheet of w x h device pixels as the page stands now.
  void SetSheet(double w, double h) {
    if (w <= 0 || h <= 0) throw GuiError(GuiError::InvalidPropertyValue, "Invalid page size");
    const double dpi = printer_.resolution();
    QSizeF points(w * 72.0 / dpi, h * 72.0 / dpi);
    if (Orientation() == PageOrientation::Landscape) points.transpose();
    printer_.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
  }
  std::string BeginFailure() const override {
    RemoveSpool();
    return queue_.empty() ? "Nie można zapisać pliku PDF " + file_
                          : "Nie można rozpocząć dokumentu na drukarce \"" + queue_ + "\"";
  }
  bool NextPage() override { return printer_.newPage(); }
  void FinishDocument() override {
    if (printer_.printerState() == QPrinter::Error) {
      RemoveSpool();
      throw GuiError(GuiError::PrinterError, queue_.empty() ? "Nie można zapisać pliku PDF " + file_
                                                            : "Dokument dla drukarki \"" + queue_ + "\" nie powstał");
    }
    if (queue_.empty()) return;
    struct Cleanup {
      const QtPrinter* self;
      ~Cleanup() { self->RemoveSpool(); }
    } cleanup{this};
    SubmitPdfToQueue(queue_, spool_, kDocumentTitle, copies_);
  }
  void AbortDocument() override {
    if (queue_.empty())
      QFile::remove(ToQ(file_));  // a thrown-away document leaves no half-written file
    else
      RemoveSpool();
  }

 private:
  void Prepare(const QPageLayout& layout, int resolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setResolution(resolution);
    printer_.setPageLayout(layout);
    printer_.setDocName(kDocumentTitle);
    printer_.setCreator(kDocumentTitle);
  }
  void RemoveSpool() const {
    if (!spool_.empty()) QFile::remove(ToQ(spool_));
    spool_.clear();
  }

  mutable QPrinter printer_{QPrinter::HighResolution};
  std::string queue_;
  std::string file_;
  mutable std::string spool_;
  std::optional<int> copies_;  // none: the queue's own number of copies
};

}  // namespace

PrinterCatalogue SystemPrinters() {
  Application::Ensure();
  PrinterCatalogue catalogue;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    catalogue.names.push_back(FromQ(name));
    catalogue.ports.push_back(QueueDeviceUri(catalogue.names.back()));
  }
  catalogue.defaultName = FromQ(QPrinterInfo::defaultPrinterName());
  catalogue.open = [](const std::string& name) -> std::unique_ptr<Printer> {
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(name));
    if (info.isNull()) return nullptr;
    return std::make_unique<QtPrinter>(info);
  };
  return catalogue;
}

std::unique_ptr<Printer> OpenPdfFilePrinter(const std::string& path) {
  Application::Ensure();
  if (path.empty()) throw GuiError(GuiError::PrinterError, "Nie podano nazwy pliku PDF");
  return std::make_unique<QtPrinter>(ToSlashes(path));
}

}  // namespace platform
