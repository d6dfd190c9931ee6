/*
 * An off-screen page that is drawn on as if it were a printer. OpenPageImage turns a size in twips
 * into pixels at the given dpi and makes a white RGB32 image. Drawing goes through the
 * PainterSurface base onto that image. NextPage erases the same image rather than adding one, so
 * only the last page is kept. Printer settings are fixed or ignored.
 */
#include <platform/PageImage.h>

#include <QImage>

#include <cmath>

#include <platform/GuiError.h>

#include "GuiInternals.h"
#include "PainterSurface.h"

namespace platform {

namespace {

class PageImageSurface final : public PainterSurface<PageImage> {
 public:
  PageImageSurface(int width, int height, double dpi) : dpi_(dpi), image_(width, height, QImage::Format_RGB32) {
    // QImage is null when it cannot allocate the bitmap.
    if (image_.isNull()) throw GuiError(GuiError::InvalidPropertyValue, "The page bitmap is too large");
    // Fonts given in points are sized by the bitmap's own resolution.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    image_.fill(Qt::white);
  }
  ~PageImageSurface() override {
    try {
      KillDoc();
    } catch (...) {
      // A bitmap has nothing to send; closing cannot fail in a way that matters here.
    }
  }

  platform::Picture Picture() const override {
    return MakePicture(image_.convertToFormat(QImage::Format_BGR888));
  }
  bool SaveBmp(const std::string& path) const override { return Picture().SaveBmp(path); }

  std::string DeviceName() const override { return "Page bitmap"; }
  PageOrientation Orientation() const override { return PageOrientation::Portrait; }
  // Reports success only for portrait, the one orientation the bitmap has.
  bool SetOrientation(PageOrientation orientation) override { return orientation == PageOrientation::Portrait; }
  int PaperSize() const override { return 256; }
  void SetPaperSize(int) override {}
  void SetWidth(double) override {}
  void SetHeight(double) override {}
  void SetPrintQuality(int) override {}
  int Copies() const override { return 1; }
  void SetCopies(int) override {}

 protected:
  QPaintDevice& Device() const override { return image_; }
  double Resolution() const override { return dpi_; }
  QSizeF PrintableSize() const override { return image_.size().toSizeF(); }
  QSizeF SheetSize() const override { return image_.size().toSizeF(); }
  std::string BeginFailure() const override { return "Cannot draw on the page bitmap"; }
  // Erases the single bitmap, so earlier pages are lost.
  bool NextPage() override {
    Blank();
    return true;
  }
  bool Raster() const override { return true; }
  // While a painter is open, the image is erased through it; otherwise it is filled directly.
  void Blank() override {
    if (Open())
      Painter().fillRect(image_.rect(), Qt::white);
    else
      image_.fill(Qt::white);
  }

 private:
  double dpi_;
  // Mutable because the const Device() hands out a writable reference to it.
  mutable QImage image_;
};

}  // namespace

std::unique_ptr<PageImage> OpenPageImage(double widthTwips, double heightTwips, double dpi) {
  Application::Ensure();
  // The negated comparisons also reject NaN; dpi must lie in (0, 4800].
  if (!(dpi > 0 && dpi <= 4800) || !(widthTwips > 0) || !(heightTwips > 0))
    throw GuiError(GuiError::InvalidPropertyValue, "Invalid page bitmap size");
  // 1440 twips to the inch: 12240 twips (8.5 in) at 96 dpi gives 816 pixels.
  const double w = std::round(widthTwips * dpi / 1440.0);
  const double h = std::round(heightTwips * dpi / 1440.0);
  // Caps the bitmap at 400 million pixels, which is 1.6 GB at four bytes each in RGB32.
  if (w < 1 || h < 1 || w * h > 400e6) throw GuiError(GuiError::InvalidPropertyValue, "Invalid page bitmap size");
  return std::make_unique<PageImageSurface>(static_cast<int>(w), static_cast<int>(h), dpi);
}

}  // namespace platform
