/*
 * Shows a picture box that draws into off-screen images and paints them inside a sunken QFrame.
 * PictureBoxImpl keeps a persistent image made of the back colour, the picture and any drawing
 * done while AutoRedraw is on, plus a screen image that shows while AutoRedraw is off. The drawing
 * methods convert scale units to pixels, paint on Target(), update the current position and
 * schedule a repaint. Compose rebuilds both images from the back colour and the picture, Grow
 * carries the drawing over when the contents area changes size, and Refresh recomposes only when
 * the picture's generation has changed. PictureWidget passes paint, resize and wheel events to the
 * Impl and raises the control's events.
 */
#include <platform/PictureBox.h>

#include <QFontMetricsF>
#include <QFrame>
#include <QPainter>
#include <QRegularExpression>

#include <utility>

#include "GuiInternals.h"

namespace platform {
namespace {

struct PictureBoxImpl : Control::Impl {
  // Set by the constructor, so the widget can raise events on the control.
  PictureBox* self = nullptr;
  Container::ClientArea client;
  platform::Picture picture;
  // The picture's generation when it was last composed, which Refresh compares against.
  std::uint64_t pictureGeneration = 0;
  Color composedBack = 0;  // the back colour under the persistent image
  QImage persistent;  // back colour, picture and drawing made with AutoRedraw
  // What shows while AutoRedraw is off, null while it is on: then the
  // persistent image shows. A second holder of the persistent image's bits
  // would make every drawing call on it copy the whole image.
  QImage screen;
  bool autoRedraw = false;
  bool autoSize = false;
  bool border = true;
  platform::ScaleMode scaleMode = platform::ScaleMode::Twips;
  // The current position is kept in scale units, unlike the printing surface, which keeps pixels.
  double currentX = 0;
  double currentY = 0;
  platform::DrawMode drawMode = platform::DrawMode::CopyPen;
  int drawWidth = 1;
  platform::DrawStyle drawStyle = platform::DrawStyle::Solid;
  bool fontTransparent = true;
  bool passWheel = true;

  double UnitsPerPixelX() const { return UnitsPerPixel(true); }
  double UnitsPerPixelY() const { return UnitsPerPixel(false); }
  // Units per screen pixel, from twips per pixel (1440 per inch, 20 per point); at 15 twips per
  // pixel, Points gives 0.75 and Millimeters about 0.265.
  double UnitsPerPixel(bool horizontal) const {
    const double twips = TwipsPerPixel(horizontal);
    switch (scaleMode) {
      case ScaleMode::Pixels: return 1.0;
      case ScaleMode::Points: return twips / 20.0;
      case ScaleMode::Inches: return twips / 1440.0;
      case ScaleMode::Millimeters: return twips / 1440.0 * 25.4;
      case ScaleMode::Centimeters: return twips / 1440.0 * 2.54;
      default: return twips;
    }
  }
  // ToPixels keeps fractions for the ellipse centre, while ToPixel rounds to the integer grid for
  // the other shapes.
  QPointF ToPixels(double x, double y) const { return {x / UnitsPerPixelX(), y / UnitsPerPixelY()}; }
  QPoint ToPixel(double x, double y) const {
    return QPoint(RoundPixels(x / UnitsPerPixelX()), RoundPixels(y / UnitsPerPixelY()));
  }
  // Mouse positions count from inside the border.
  double MouseX(double px) const override {
    return (px - (widget ? widget->contentsRect().left() : 0)) * UnitsPerPixelX();
  }
  double MouseY(double py) const override {
    return (py - (widget ? widget->contentsRect().top() : 0)) * UnitsPerPixelY();
  }

  // The contents rect excludes the border, and the 1×1 minimum keeps the images built from it from
  // being null.
  QSize Inside() const { return widget ? widget->contentsRect().size().expandedTo(QSize(1, 1)) : QSize(1, 1); }

  const QImage& Shown() const { return autoRedraw ? persistent : screen; }
  // What shows goes back to the persistent image.
  void ShowPersistent() { screen = autoRedraw ? QImage() : persistent; }

  // Back colour and picture: what Cls goes back to.
  void Compose() {
    // The persistent image is built first, because ShowPersistent makes the screen share it.
    ComposePersistent();
    ShowPersistent();
  }
  void ComposePersistent() {
    const QSize size = Inside();
    // Records the back colour used, so that ApplyColors can tell when it has changed.
    composedBack = back;
    if (!picture.IsEmpty() && picture.Core()->image.size() == size) {
      // A picture that fills the box covers the back colour: converted once,
      // it is the image, with no fill and no second copy.
      persistent = ToDisplayImage(picture);
    } else {
      // Otherwise the picture sits at the top left, cropped or with back colour showing beside it.
      persistent = QImage(size, QImage::Format_RGB32);
      persistent.fill(ToQColor(back));
      if (!picture.IsEmpty()) {
        QPainter p(&persistent);
        p.drawImage(0, 0, ToDisplayImage(picture));
      }
    }
    pictureGeneration = picture.Generation();
  }

  // Keeps the drawing when the box changes size.
  void Grow() {
    const QSize size = Inside();
    // The same size returns early, so repeated resize events do not redraw.
    if (persistent.size() == size) return;
    const QImage old = std::exchange(persistent, QImage());
    const QImage oldScreen = std::exchange(screen, QImage());
    // The old drawing goes on top of the new back colour and picture at the top left, so shrinking
    // crops the right and bottom edges.
    ComposePersistent();
    {
      QPainter p(&persistent);
      p.drawImage(0, 0, old);
    }
    ShowPersistent();
    // Only a screen drawn on without AutoRedraw differs from the persistent
    // image; one that still shares its bits is already drawn above.
    if (!oldScreen.isNull() && oldScreen.cacheKey() != old.cacheKey()) {
      QPainter s(&screen);
      s.drawImage(0, 0, oldScreen);
    }
  }

  // While AutoRedraw is off, drawing on the screen detaches it from the persistent image's shared
  // bits, so the persistent image keeps only the back colour and the picture.
  QImage& Target() { return autoRedraw ? persistent : screen; }
  void Drawn() {
    // Schedules a repaint instead of painting at once.
    if (widget) widget->update();
  }

  void Setup(QPainter& p, Color color) {
    // kForeColor selects the control's fore colour; the integer width and square caps extend line
    // ends by half the width.
    QPen pen(ToQColor(color == PictureBox::kForeColor ? fore : color));
    pen.setWidth(drawWidth);
    pen.setCapStyle(Qt::SquareCap);
    switch (drawStyle) {
      case DrawStyle::Dash: pen.setStyle(Qt::DashLine); break;
      case DrawStyle::Dot: pen.setStyle(Qt::DotLine); break;
      case DrawStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
      case DrawStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
      case DrawStyle::Transparent: pen.setStyle(Qt::NoPen); break;
      default: break;
    }
    p.setPen(pen);
    // Antialiasing is off, so XOR drawing and Point see exact pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each call gets a fresh painter, so the non-raster modes keep SourceOver.
    switch (drawMode) {
      case DrawMode::XorPen: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
      case DrawMode::NotXorPen: p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
      case DrawMode::Invert: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
      default: break;
    }
  }

  void ApplyColors() override {
    // A new pen colour keeps what is drawn; only a new back colour repaints.
    if (persistent.isNull() || back == composedBack) return;
    Compose();
    if (widget) widget->update();
  }
};

// The static cast relies on the Impl having been made by Make.
PictureBoxImpl& Self(const Control& c) { return static_cast<PictureBoxImpl&>(c.Core()); }

class PictureWidget : public EventWidget<QFrame> {
 public:
  PictureWidget(PictureBoxImpl* box, QWidget* parent) : EventWidget<QFrame>(box, parent), box_(box) {
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      QPainter p(this);
      // The fill covers any part of the contents that the shown image does not reach.
      p.fillRect(contentsRect(), ToQColor(box_->back));
      p.drawImage(contentsRect().topLeft(), box_->Shown());
    }
    // The frame is drawn after the image, once the first painter has ended, because a widget takes
    // only one active painter at a time.
    QFrame::paintEvent(e);  // the border
    Guarded([&] { Raise(box_->self->OnPaint); });
  }
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    // Grow runs before OnResize, so handlers draw on images of the new size.
    box_->Grow();
    Guarded([&] { Raise(box_->self->OnResize); });
  }
  void wheelEvent(QWheelEvent* e) override {
    // By default the wheel goes to the form; otherwise OnMouseWheel gets the position in scale
    // units.
    if (box_->passWheel) return ForwardWheelToForm(this, e);
    const QPointF p = e->position();
    Guarded([&] {
      Raise(box_->self->OnMouseWheel, e->angleDelta().y(), ShiftState(e->modifiers()),
            static_cast<float>(box_->MouseX(p.x())), static_cast<float>(box_->MouseY(p.y())));
    });
    e->accept();
  }

 private:
  PictureBoxImpl* box_;
};

std::unique_ptr<Control::Impl> Make(Container& parent) { return MakeImpl<PictureBoxImpl>(parent); }

}  // namespace

PictureBox::PictureBox(Container& parent) : Control(Make(parent)) {
  PictureBoxImpl& self = Self(*this);
  self.self = this;
  // The widget is parented to the container's client area; setting the border style resizes the
  // images, and Compose then builds them.
  auto* w = new PictureWidget(&self, parent.Client().widget);
  self.client.widget = w;
  self.Attach(w);
  SetBorderStyle(true);
  self.Compose();
}

PictureBox::~PictureBox() = default;

const Picture& PictureBox::Picture() const { return Self(*this).picture; }

void PictureBox::SetPicture(const platform::Picture& picture) {
  PictureBoxImpl& self = Self(*this);
  self.picture = picture;
  // AutoSize makes the contents area exactly the picture's size by adding the border margins.
  if (self.autoSize && !picture.IsEmpty()) {
    const BitmapInfo info = picture.GetObject();
    const QMargins m = self.widget->contentsMargins();
    self.widget->resize(info.Width + m.left() + m.right(), info.Height + m.top() + m.bottom());
  }
  self.Compose();
  self.widget->update();
}

// A snapshot of what shows, which MakePicture converts into a separate 24-bit picture.
Picture PictureBox::Image() const { return MakePicture(Self(*this).Shown()); }

bool PictureBox::AutoRedraw() const { return Self(*this).autoRedraw; }
void PictureBox::SetAutoRedraw(bool value) {
  PictureBoxImpl& self = Self(*this);
  if (value == self.autoRedraw) return;
  // Turning AutoRedraw on keeps the drawing that was on screen; turning it off makes the screen
  // share the persistent image again.
  if (value) self.persistent = self.screen;  // what shows becomes the persistent image
  self.autoRedraw = value;
  self.ShowPersistent();
}
bool PictureBox::AutoSize() const { return Self(*this).autoSize; }
void PictureBox::SetAutoSize(bool value) {
  Self(*this).autoSize = value;
  // Turning AutoSize on resizes the box to the current picture at once; turning it off leaves the
  // size.
  if (value) SetPicture(Self(*this).picture);
}
bool PictureBox::BorderStyle() const { return Self(*this).border; }
void PictureBox::SetBorderStyle(bool border) {
  PictureBoxImpl& self = Self(*this);
  self.border = border;
  auto* frame = static_cast<QFrame*>(self.widget.data());
  frame->setFrameStyle(border ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
  // The border changes the contents rect, so Grow resizes the images.
  frame->setLineWidth(border ? 2 : 0);
  self.Grow();
}

ScaleMode PictureBox::ScaleMode() const { return Self(*this).scaleMode; }
void PictureBox::SetScaleMode(platform::ScaleMode mode) {
  PictureBoxImpl& self = Self(*this);
  // The drawing position stays where it was on the screen.
  const double px = self.currentX / self.UnitsPerPixelX(), py = self.currentY / self.UnitsPerPixelY();
  self.scaleMode = mode;
  self.currentX = px * self.UnitsPerPixelX();
  self.currentY = py * self.UnitsPerPixelY();
}
double PictureBox::ScaleWidth() const { return Self(*this).Inside().width() * Self(*this).UnitsPerPixelX(); }
double PictureBox::ScaleHeight() const { return Self(*this).Inside().height() * Self(*this).UnitsPerPixelY(); }

double PictureBox::CurrentX() const { return Self(*this).currentX; }
double PictureBox::CurrentY() const { return Self(*this).currentY; }
void PictureBox::SetCurrentX(double x) { Self(*this).currentX = x; }
void PictureBox::SetCurrentY(double y) { Self(*this).currentY = y; }
DrawMode PictureBox::DrawMode() const { return Self(*this).drawMode; }
void PictureBox::SetDrawMode(platform::DrawMode mode) { Self(*this).drawMode = mode; }
DrawStyle PictureBox::DrawStyle() const { return Self(*this).drawStyle; }
void PictureBox::SetDrawStyle(platform::DrawStyle style) { Self(*this).drawStyle = style; }
int PictureBox::DrawWidth() const { return Self(*this).drawWidth; }
void PictureBox::SetDrawWidth(int pixels) {
  // An out-of-range width throws and the old width stays.
  if (pixels < 1 || pixels > 32767) throw GuiError(GuiError::InvalidPropertyValue, "Invalid DrawWidth");
  Self(*this).drawWidth = pixels;
}
bool PictureBox::FontTransparent() const { return Self(*this).fontTransparent; }
void PictureBox::SetFontTransparent(bool value) { Self(*this).fontTransparent = value; }

void PictureBox::Cls() {
  PictureBoxImpl& self = Self(*this);
  // Discards all drawing on both images and returns the position to the origin.
  self.Compose();
  self.currentX = 0;
  self.currentY = 0;
  self.widget->update();
}

void PictureBox::PSet(double x, double y, Color color) {
  PictureBoxImpl& self = Self(*this);
  {
    QPainter p(&self.Target());
    self.Setup(p, color);
    // The point takes the pen width, so a DrawWidth above 1 draws a larger dot.
    p.drawPoint(self.ToPixel(x, y));
  }
  self.currentX = x;
  self.currentY = y;
  self.Drawn();
}

Color PictureBox::Point(double x, double y) const {
  const PictureBoxImpl& self = Self(*this);
  const QPoint p = self.ToPixel(x, y);
  const QImage& shown = self.Shown();
  // A point outside the shown image gives 0xFFFFFFFF.
  if (!shown.valid(p)) return 0xFFFFFFFFu;
  return FromQColor(QColor(shown.pixel(p)));
}

void PictureBox::Line(double x1, double y1, double x2, double y2, Color color) {
  PictureBoxImpl& self = Self(*this);
  {
    QPainter p(&self.Target());
    self.Setup(p, color);
    p.drawLine(self.ToPixel(x1, y1), self.ToPixel(x2, y2));
  }
  self.currentX = x2;
  self.currentY = y2;
  self.Drawn();
}

void PictureBox::Box(double x1, double y1, double x2, double y2, Color color, bool filled) {
  PictureBoxImpl& self = Self(*this);
  {
    QPainter p(&self.Target());
    self.Setup(p, color);
    const QRect r = QRect(self.ToPixel(x1, y1), self.ToPixel(x2, y2)).normalized();
    if (filled) {
      // A filled box uses the pen colour, with no separate outline.
      p.fillRect(r, p.pen().color());
    } else {
      // Each edge once, so that an XOR box drawn twice leaves no trace at the corners.
      QPolygon outline;
      outline << r.topLeft() << r.topRight() << r.bottomRight() << r.bottomLeft();
      p.drawPolygon(outline);
    }
  }
  self.currentX = x2;
  self.currentY = y2;
  self.Drawn();
}

void PictureBox::Circle(double x, double y, double radius, Color color, double aspect, bool filled) {
  PictureBoxImpl& self = Self(*this);
  {
    QPainter p(&self.Target());
    self.Setup(p, color);
    if (filled) p.setBrush(p.pen().color());
    // The radius is converted with the horizontal scale; an aspect above 1 narrows the x radius,
    // otherwise the y radius shrinks. For r = 100 px, aspect 2 gives 50×100 and aspect 0.5 gives
    // 100×50.
    const double r = radius / self.UnitsPerPixelX();
    const double rx = aspect > 1.0 ? r / aspect : r;
    const double ry = aspect > 1.0 ? r : r * aspect;
    p.drawEllipse(self.ToPixels(x, y), rx, ry);
  }
  self.currentX = x;
  self.currentY = y;
  self.Drawn();
}

void PictureBox::Print(const std::string& text) {
  PictureBoxImpl& self = Self(*this);
  const QFont font = ToQFont(self.font);
  // Metrics without a device use the screen's resolution; the text goes through without Setup, so
  // DrawMode and DrawWidth do not affect it.
  const QFontMetricsF metrics(font);
  const QString s = ToQ(text);
  {
    QPainter p(&self.Target());
    p.setFont(font);
    const QPoint at = self.ToPixel(self.currentX, self.currentY);
    const QRectF box(at, QSizeF(metrics.horizontalAdvance(s), metrics.height()));
    // Opaque text first paints its box in the back colour.
    if (!self.fontTransparent) p.fillRect(box, ToQColor(self.back));
    p.setPen(ToQColor(self.fore));
    p.drawText(QPointF(at.x(), at.y() + metrics.ascent()), s);
  }
  // Moves to the left edge one line lower; for example, a 16-pixel line at 15 twips per pixel adds
  // 240 twips.
  self.currentX = 0;
  self.currentY += metrics.height() * self.UnitsPerPixelY();
  self.Drawn();
}

double PictureBox::TextWidth(const std::string& text) const {
  const PictureBoxImpl& self = Self(*this);
  const QFontMetricsF metrics(ToQFont(self.font));
  double widest = 0;
  for (const QString& line : ToQ(text).split(QRegularExpression("\r\n|\n")))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest * self.UnitsPerPixelX();
}

double PictureBox::TextHeight(const std::string& text) const {
  const PictureBoxImpl& self = Self(*this);
  const QFontMetricsF metrics(ToQFont(self.font));
  const auto lines = ToQ(text).split(QRegularExpression("\r\n|\n")).size();
  // Text with no line breaks counts as one line.
  return metrics.height() * static_cast<double>(std::max<qsizetype>(1, lines)) * self.UnitsPerPixelY();
}

void PictureBox::PaintPicture(const platform::Picture& picture, double x, double y, double width, double height,
                              int srcX, int srcY, int srcWidth, int srcHeight) {
  // An empty picture throws here, where the printing surface skips it.
  if (picture.IsEmpty()) throw GuiError(GuiError::InvalidPicture, "Invalid picture");
  PictureBoxImpl& self = Self(*this);
  const BitmapInfo info = picture.GetObject();
  // A negative source size runs to the picture's edge; for example, width 100 with srcX 30 gives
  // 70.
  const QRect source(srcX, srcY, srcWidth < 0 ? info.Width - srcX : srcWidth,
                     srcHeight < 0 ? info.Height - srcY : srcHeight);
  const QPoint at = self.ToPixel(x, y);
  // A negative destination size copies the source size 1:1 in pixels.
  const int w = width < 0 ? source.width() : RoundPixels(width / self.UnitsPerPixelX());
  const int h = height < 0 ? source.height() : RoundPixels(height / self.UnitsPerPixelY());
  {
    QPainter p(&self.Target());
    // Scaling picks nearest pixels, without smoothing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(at.x(), at.y(), w, h), ToDisplayImage(picture), source);
  }
  // The current position is left unchanged.
  self.Drawn();
}

void PictureBox::Refresh() {
  PictureBoxImpl& self = Self(*this);
  if (self.picture.Generation() != self.pictureGeneration)
    self.Compose();  // new bits in the picture replace what was drawn
  else
    self.ShowPersistent();  // drawing without AutoRedraw does not survive a refresh
  // Paints at once instead of scheduling a repaint.
  self.widget->repaint();
}

bool PictureBox::PassWheelToForm() const { return Self(*this).passWheel; }
void PictureBox::SetPassWheelToForm(bool pass) { Self(*this).passWheel = pass; }

// Converts between scale units and screen pixels with the current scale mode.
double PictureBox::ScaleToPixelsX(double value) const { return value / Self(*this).UnitsPerPixelX(); }
double PictureBox::ScaleToPixelsY(double value) const { return value / Self(*this).UnitsPerPixelY(); }
double PictureBox::PixelsToScaleX(double pixels) const { return pixels * Self(*this).UnitsPerPixelX(); }
double PictureBox::PixelsToScaleY(double pixels) const { return pixels * Self(*this).UnitsPerPixelY(); }
Container::ClientArea& PictureBox::Client() { return Self(*this).client; }

}  // namespace platform
