/*
 * Connects the document to the preview window. DocumentPreview answers the window's requests for a
 * page count, page images and printing by calling the document. Preview runs the window and then
 * stores back its state and placement. The property methods read and set the preview window's
 * display flag and print file name.
 */
#include <platform/PageImage.h>
#include <platform/Screen.h>

#include "Guard.h"
#include "frmPreview.h"
#include "qcPrinter.h"

namespace pellora {

namespace {

// The document as the preview window sees it.
class DocumentPreview : public PreviewDocument {
 public:
  explicit DocumentPreview(qcPrinter& document) : document_(document) {}

  int Pages() override {
    std::int16_t pages = 1;
    Check(document_.get_Pages(&pages));
    return pages;
  }

  platform::Picture RenderPage(int page) override {
    // The page at the screen's resolution, as large as the printer's
    // printable page.
    document_.RefreshPageMetrics();
    const PageMetrics& m = document_.Metrics();
    // The scale is pixels per inch: 1440 twips per inch divided by the screen's twips per pixel,
    // so 15 twips per pixel gives 96. The metrics are refreshed first so the image matches the
    // printer's current page.
    auto image = platform::OpenPageImage(m.PageWidth, m.PageHeight, 1440.0 / platform::Screen::TwipsPerPixelX());
    std::int16_t p = static_cast<std::int16_t>(page);
    document_.AdoptItems();
    document_.RenderPage(*image, p);
    return image->Picture();
  }

  int PrintOptions() const override { return document_.PrintOptions; }
  int Copies() const override { return document_.Copies; }

  void PrintDoc(int startPage, int endPage, int copies, bool collate, int printerNumber) override {
    std::int16_t c = static_cast<std::int16_t>(copies);
    VARIANT_BOOL k = collate ? platform::com::VARIANT_TRUE : platform::com::VARIANT_FALSE;
    std::int16_t n = static_cast<std::int16_t>(printerNumber);
    Check(document_.PrintDoc(static_cast<std::int16_t>(startPage), static_cast<std::int16_t>(endPage), &c, &k, &n));
  }

 private:
  // Turns a failed result into a ComError that carries the error description, or "Printing failed"
  // when there is none.
  static void Check(HRESULT hr) {
    if (platform::com::Succeeded(hr)) return;
    const auto info = platform::com::GetErrorInfo();
    throw platform::com::ComError(hr, info && !info->description.empty() ? info->description : "Printing failed");
  }

  qcPrinter& document_;
};

}  // namespace

// Always returns S_OK and swallows any exception. The window state and placement are saved back
// only when RunPreview returns normally.
HRESULT qcPrinter::Preview() {
  // Nothing of the preview reaches the caller.
  try {
    DocumentPreview view(*this);
    PreviewPlacement placement{PreviewState, {PreviewLeft, PreviewTop, PreviewWidth, PreviewHeight}};
    RunPreview(view, placement);
    PreviewState = static_cast<std::int16_t>(placement.state);
    PreviewLeft = static_cast<float>(placement.place.left);
    PreviewTop = static_cast<float>(placement.place.top);
    PreviewWidth = static_cast<float>(placement.place.width);
    PreviewHeight = static_cast<float>(placement.place.height);
  } catch (...) {
  }
  return platform::com::S_OK;
}

HRESULT qcPrinter::put_PrintWoForm(VARIANT_BOOL* value) {
  return Guarded([&] { PreviewWindow().SetbDisplay(Out(value) != platform::com::VARIANT_FALSE); });
}

HRESULT qcPrinter::get_PrintWoForm(VARIANT_BOOL* value) {
  return Guarded([&] { Out(value) = PreviewWindow().bDisplay() ? platform::com::VARIANT_TRUE : platform::com::VARIANT_FALSE; });
}

HRESULT qcPrinter::put_PrintFileName(BSTR* value) {
  return Guarded([&] { PreviewWindow().SetPrintFileName(platform::com::ToStdString(Out(value))); });
}

}  // namespace pellora
