#pragma once

// Shared by the layer's sources only: one QPainter-based print surface for
// printers, PDF files and page bitmaps. A device gives its pages; the
// surface does the units, the pen, the fonts and the document's state.

#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <platform/PageImage.h>
#include <platform/Printer.h>

namespace platform {

// Base is the interface the device offers: Printer, or PageImage for bitmaps.
template <class Base>
class PainterSurface : public Base {
 public:
  ~PainterSurface() override;

  platform::ScaleMode ScaleMode() const override { return scaleMode_; }
  void SetScaleMode(platform::ScaleMode mode) override { scaleMode_ = mode; }
  double ScaleWidth() const override;
  double ScaleHeight() const override;
  double CurrentX() const override { return FromPixels(x_); }
  double CurrentY() const override { return FromPixels(y_); }
  void SetCurrentX(double x) override { x_ = ToPixels(x); }
  void SetCurrentY(double y) override { y_ = ToPixels(y); }
  const platform::Font& Font() const override { return font_; }
  void SetFont(const platform::Font& font) override { font_ = font; }
  Color ForeColor() const override { return foreColor_; }
  void SetForeColor(Color color) override { foreColor_ = color; }
  int DrawWidth() const override { return drawWidth_; }
  void SetDrawWidth(int pixels) override;
  platform::DrawMode DrawMode() const override { return drawMode_; }
  void SetDrawMode(platform::DrawMode mode) override { drawMode_ = mode; }
  double TextWidth(const std::string& text) const override;
  double TextHeight(const std::string& text) const override;
  void Print(const std::string& text) override;
  void Line(double x1, double y1, double x2, double y2, Color color) override;
  void Box(double x1, double y1, double x2, double y2, Color color, bool filled) override;
  void PaintPicture(const Picture& picture, double x, double y, double width, double height) override;
  void Cls() override;
  void SetClip(double x1, double y1, double x2, double y2) override;
  void ClearClip() override;
  bool CanRotateText() const override { return true; }
  int DrawStyle() const override { return drawStyle_; }
  void SetDrawStyle(int style) override { drawStyle_ = style; }
  double DpiX() const override { return Resolution(); }
  double DpiY() const override { return Resolution(); }

  double Width() const override;
  double Height() const override;
  void NewPage() override;
  void EndDoc() override;
  void KillDoc() override;
  int Page() const override { return page_; }

 protected:
  // The device being drawn on; valid for the surface's life.
  virtual QPaintDevice& Device() const = 0;
  virtual double Resolution() const = 0;  // device pixels per inch
  // The printable area and the whole sheet, device pixels, in the page's current orientation.
  virtual QSizeF PrintableSize() const = 0;
  virtual QSizeF SheetSize() const = 0;
  // Called before the painter opens on the device; throws when no job can start.
  virtual void BeginDocument() {}
  // Why the painter could not open on the device.
  virtual std::string BeginFailure() const = 0;
  // Moves the open device to a new page; false when it cannot.
  virtual bool NextPage() = 0;
  // Called after the painter closed on a complete document: sends it (throws GuiError on failure).
  virtual void FinishDocument() {}
  // Called after the painter closed on a document that is thrown away: nothing may reach the device.
  virtual void AbortDocument() {}
  // Whether raster operations (XOR pens) work on the device.
  virtual bool Raster() const { return false; }
  // Clears the page being drawn (bitmaps only).
  virtual void Blank() {}

  bool Open() const { return page_ != 0; }
  QPainter& Painter();  // opens the document when none is open

 private:
  double PixelsPerUnit() const;
  double ToPixels(double units) const { return units * PixelsPerUnit(); }
  double FromPixels(double pixels) const { return pixels / PixelsPerUnit(); }
  QPointF At(double x, double y) const { return {ToPixels(x), ToPixels(y)}; }
  void Setup(QPainter& painter, Color color);

  QPainter painter_;
  platform::ScaleMode scaleMode_ = platform::ScaleMode::Twips;
  double x_ = 0, y_ = 0;  // device pixels
  platform::Font font_{"Arial", 10.0f};
  Color foreColor_ = colors::Black;
  int drawWidth_ = 1;
  int drawStyle_ = 0;
  bool clipped_ = false;
  QRectF clip_;  // device pixels
  platform::DrawMode drawMode_ = platform::DrawMode::CopyPen;
  int page_ = 0;  // 0: no document open
  // A new page asked for and not yet drawn on: the device moves to it with the
  // first drawing, so a document that ends right after NewPage has no blank
  // last sheet.
  bool pagePending_ = false;
};

extern template class PainterSurface<Printer>;
extern template class PainterSurface<PageImage>;

}  // namespace platform
