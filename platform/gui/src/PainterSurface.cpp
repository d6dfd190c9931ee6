/*
 * Draws text, lines, boxes and pictures through one QPainter onto a device that the Base parameter
 * supplies, either a Printer or a PageImage bitmap. Positions arrive in the caller's scale units
 * and are turned into device pixels from the scale mode and the device resolution. Every drawing
 * call goes through Painter(), which opens the document on first use and moves to a page that
 * NewPage left pending. The current position is kept in device pixels, and page_ both numbers the
 * pages and marks the document as open. EndDoc and KillDoc close the painter and reset the state
 * before FinishDocument or AbortDocument runs.
 */
#include "PainterSurface.h"

#include <QFontMetricsF>
#include <QPen>
#include <QRegularExpression>

#include <algorithm>
#include <type_traits>

#include <platform/GuiError.h>

#include "GuiInternals.h"

namespace platform {

namespace {

// Splits on CRLF or LF, so the measuring and printing code all see the same lines; an empty string
// still gives one empty line, so TextHeight("") is one line high.
QStringList Lines(const std::string& text) { return ToQ(text).split(QRegularExpression("\r\n|\n")); }

// Only the three raster modes map to Qt raster operations; every other mode, CopyPen included,
// paints normally over the destination.
QPainter::CompositionMode Composition(DrawMode mode) {
  switch (mode) {
    case DrawMode::XorPen: return QPainter::RasterOp_SourceXorDestination;
    case DrawMode::NotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case DrawMode::Invert: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

}  // namespace

template <class Base>
PainterSurface<Base>::~PainterSurface() {
  // Derived devices throw away an open document while their device lives;
  // this is the last guard.
  if (painter_.isActive()) painter_.end();
}

template <class Base>
double PainterSurface<Base>::PixelsPerUnit() const {
  // Twips are 1/1440 inch, so twips per unit times dpi/1440 gives pixels per unit; for example
  // 1440 twips per unit at 600 dpi gives 600 pixels per unit.
  const double dpi = Resolution();
  return TwipsPerUnit(scaleMode_, dpi) * dpi / 1440.0;
}

// ScaleWidth and ScaleHeight measure the printable area, while Width and Height measure the whole
// sheet; both are given in the current units.
template <class Base>
double PainterSurface<Base>::ScaleWidth() const { return FromPixels(PrintableSize().width()); }
template <class Base>
double PainterSurface<Base>::ScaleHeight() const { return FromPixels(PrintableSize().height()); }
template <class Base>
double PainterSurface<Base>::Width() const { return FromPixels(SheetSize().width()); }
template <class Base>
double PainterSurface<Base>::Height() const { return FromPixels(SheetSize().height()); }

template <class Base>
void PainterSurface<Base>::SetDrawWidth(int pixels) {
  // An out-of-range width throws before it is stored, so the previous width stays.
  if (pixels < 1 || pixels > 32767) throw GuiError(GuiError::InvalidPropertyValue, "Invalid pen width");
  drawWidth_ = pixels;
}

template <class Base>
double PainterSurface<Base>::TextWidth(const std::string& text) const {
  // The metrics are built against the device, so widths follow its resolution and not the
  // screen's.
  const QFontMetricsF metrics(ToQFont(font_), &Device());
  double widest = 0;
  // Text with several lines is as wide as its widest line.
  for (const QString& line : Lines(text)) widest = std::max(widest, metrics.horizontalAdvance(line));
  return FromPixels(widest);
}

template <class Base>
double PainterSurface<Base>::TextHeight(const std::string& text) const {
  const QFontMetricsF metrics(ToQFont(font_), &Device());
  // Line count times line height, the same step Print uses to move down between lines.
  return FromPixels(metrics.height() * static_cast<double>(Lines(text).size()));
}

template <class Base>
QPainter& PainterSurface<Base>::Painter() {
  // A failed BeginDocument or begin leaves page_ at 0, so the next drawing call tries to open the
  // document again; a clip set while closed is applied here, because a freshly begun painter has
  // none.
  if (!Open()) {
    BeginDocument();
    if (!painter_.begin(&Device())) throw GuiError(GuiError::PrinterError, BeginFailure());
    page_ = 1;  // where the caller put CurrentX and CurrentY still holds
    if (clipped_) painter_.setClipRect(clip_);
  }
  // The flag is cleared before NextPage, so a failure throws once and later calls draw on the page
  // that is current.
  if (pagePending_) {
    pagePending_ = false;
    if (!NextPage()) throw GuiError(GuiError::PrinterError, "Drukarka nie może rozpocząć nowej strony");
  }
  return painter_;
}

template <class Base>
void PainterSurface<Base>::SetClip(double x1, double y1, double x2, double y2) {
  // Stored in device pixels and normalized, so the two corners may come in any order; while no
  // document is open, Painter applies it on opening.
  clip_ = QRectF(At(x1, y1), At(x2, y2)).normalized();
  clipped_ = true;
  if (Open()) painter_.setClipRect(clip_);
}

template <class Base>
void PainterSurface<Base>::ClearClip() {
  clipped_ = false;
  // While closed only the flag changes, and the next opening leaves the painter unclipped.
  if (Open()) painter_.setClipping(false);
}

template <class Base>
void PainterSurface<Base>::Setup(QPainter& painter, Color color) {
  // The width is in device pixels; drawStyle_ 1–4 pick dash patterns, 5 drops the pen, and any
  // other value draws solid.
  QPen pen(ToQColor(color));
  pen.setWidthF(drawWidth_);
  switch (drawStyle_) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: break;
  }
  // Flat caps and miter joins make line ends stop exactly at the given endpoints.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  // The brush is reset so that each shape is an outline unless Box sets a fill after Setup.
  painter.setBrush(Qt::NoBrush);
  // XOR-style modes take effect only on devices whose Raster() is true; elsewhere they paint as
  // CopyPen.
  painter.setCompositionMode(Raster() ? Composition(drawMode_) : QPainter::CompositionMode_SourceOver);
}

template <class Base>
void PainterSurface<Base>::Print(const std::string& text) {
  QPainter& p = Painter();
  Setup(p, foreColor_);
  // A QFont built for the device resolves point sizes at the device's resolution.
  const QFont font(ToQFont(font_), &Device());
  p.setFont(font);
  const QFontMetricsF metrics(font, &Device());
  const QStringList lines = Lines(text);
  // Later lines return to the first line's left edge. For example, Print("ab\ncd") at x=100 ends
  // at x = 100 + advance of "cd", one line height lower than it started.
  const double left = x_;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      x_ = left;
      y_ += metrics.height();
    }
    if (font_.Escapement != 0) {
      // Turned text pivots on the top left corner of its line.
      p.save();
      p.translate(x_, y_);
      // Escapement is in tenths of a degree and is negated for Qt's y-down rotation; for example
      // 900 gives -90°, so the text reads upward.
      p.rotate(-font_.Escapement / 10.0);
      p.drawText(QPointF(0, metrics.ascent()), lines[i]);
      p.restore();
    } else {
      // y_ is the top of the line, and adding the ascent puts the text on its baseline.
      p.drawText(QPointF(x_, y_ + metrics.ascent()), lines[i]);
    }
    x_ += metrics.horizontalAdvance(lines[i]);
  }
}

template <class Base>
void PainterSurface<Base>::Line(double x1, double y1, double x2, double y2, Color color) {
  QPainter& p = Painter();
  Setup(p, color);
  p.drawLine(At(x1, y1), At(x2, y2));
  // The current position moves to the second point given.
  x_ = ToPixels(x2);
  y_ = ToPixels(y2);
}

template <class Base>
void PainterSurface<Base>::Box(double x1, double y1, double x2, double y2, Color color, bool filled) {
  QPainter& p = Painter();
  Setup(p, color);
  const QRectF r = QRectF(At(x1, y1), At(x2, y2)).normalized();
  // A filled box uses the outline colour for its fill.
  if (filled) p.setBrush(ToQColor(color));
  p.drawRect(r);
  x_ = ToPixels(x2);
  y_ = ToPixels(y2);
}

template <class Base>
void PainterSurface<Base>::PaintPicture(const Picture& picture, double x, double y, double width, double height) {
  QPainter& p = Painter();
  // Painter() runs before this check, so even an empty picture opens the document.
  if (picture.IsEmpty()) return;  // an empty picture leaves the page as it is
  // SourceOver is forced so that an XOR mode left by Setup does not invert the image.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(At(x, y), QSizeF(ToPixels(width), ToPixels(height))), ToDisplayImage(picture));
}

template <class Base>
void PainterSurface<Base>::Cls() {
  // Only an open bitmap has a page to blank; the position resets in either case.
  if (Open()) Blank();
  x_ = y_ = 0;
}

template <class Base>
void PainterSurface<Base>::NewPage() {
  // On a closed surface this also opens the document, so the first NewPage asks for page 2.
  Painter();  // a page still pending is an empty sheet of its own
  // A bitmap turns its page at once, while a printer defers the turn until the next drawing.
  if constexpr (std::is_same_v<Base, PageImage>) {
    // A bitmap shows its fresh page at once.
    if (!NextPage()) throw GuiError(GuiError::PrinterError, "Drukarka nie może rozpocząć nowej strony");
  } else {
    pagePending_ = true;
  }
  // The page counter counts the requested page even while it is still pending.
  ++page_;
  x_ = y_ = 0;
}

template <class Base>
void PainterSurface<Base>::EndDoc() {
  // Ends the document only when one is open; otherwise nothing happens.
  if (!Open()) return;
  // A pending page is dropped so that no blank sheet is printed, and the painter ends before
  // FinishDocument sends the document.
  pagePending_ = false;
  painter_.end();
  page_ = 0;
  x_ = y_ = 0;
  FinishDocument();
}

template <class Base>
void PainterSurface<Base>::KillDoc() {
  if (!Open()) return;
  pagePending_ = false;
  painter_.end();
  page_ = 0;
  x_ = y_ = 0;
  AbortDocument();
}

// These explicit instantiations match the extern declarations, so the member bodies are compiled
// only here.
template class PainterSurface<Printer>;
template class PainterSurface<PageImage>;

}  // namespace platform
