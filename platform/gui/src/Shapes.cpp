// Line and Shape: drawn on their container, transparent to the mouse.

#include <QPainter>

#include <platform/Line.h>
#include <platform/Shape.h>

#include "GuiInternals.h"

namespace platform {
namespace {

// Endpoints are kept in container pixels. The widget covers only their padded bounding box, so
// paintEvent must shift the points by the widget's position.
struct LineImpl : Control::Impl {
  QPoint p1, p2;  // pixels of the container
  Color border = colors::Black;
  int width = 1;

  void Place() {
    // The pad is half the pen width rounded up, plus one pixel, so a thick pen is not clipped;
    // normalized handles points given right to left or bottom to top. Example: p1 (10,10), p2
    // (50,30) and width 3 give pad 3 and a box from (7,7) to (53,33).
    const int pad = (width + 1) / 2 + 1;
    const QRect box = QRect(p1, p2).normalized().adjusted(-pad, -pad, pad, pad);
    widget->setGeometry(box);
    widget->update();
  }
};

struct ShapeImpl : Control::Impl {
  ShapeKind kind = ShapeKind::Rectangle;
  Color border = colors::Black;
  int width = 1;
  bool solid = false;
  Color fill = colors::Black;
};

class LineWidget : public QWidget {
 public:
  LineWidget(LineImpl* line, QWidget* parent) : QWidget(parent), line_(line) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QPen pen(ToQColor(line_->border));
    pen.setWidth(line_->width);
    // Flat caps end the line exactly at its endpoints, with no extension beyond them.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // Subtracting pos() turns container pixels into widget coordinates.
    p.drawLine(line_->p1 - pos(), line_->p2 - pos());
  }

 private:
  LineImpl* line_;
};

class ShapeWidget : public QWidget {
 public:
  ShapeWidget(ShapeImpl* shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QPen pen(ToQColor(shape_->border));
    pen.setWidth(shape_->width);
    p.setPen(pen);
    p.setBrush(shape_->solid ? QBrush(ToQColor(shape_->fill)) : Qt::NoBrush);
    // The pen straddles the path, so half its width is inset on every side.
    const int inset = shape_->width / 2;
    QRect r = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
    const bool square = shape_->kind == ShapeKind::Square || shape_->kind == ShapeKind::Circle ||
                        shape_->kind == ShapeKind::RoundedSquare;
    if (square) {
      const int side = std::min(r.width(), r.height());
      r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    switch (shape_->kind) {
      case ShapeKind::Oval:
      case ShapeKind::Circle: p.drawEllipse(r); break;
      case ShapeKind::RoundedRectangle:
      case ShapeKind::RoundedSquare: p.drawRoundedRect(r, 15, 15, Qt::RelativeSize); break;
      default: p.drawRect(r); break;
    }
  }

 private:
  ShapeImpl* shape_;
};

// Precondition: the control's Core must have been made by Make<LineImpl> or Make<ShapeImpl>
// respectively, since the static_cast does not check.
LineImpl& L(const Control& c) { return static_cast<LineImpl&>(c.Core()); }
ShapeImpl& S(const Control& c) { return static_cast<ShapeImpl&>(c.Core()); }

// Makes sure the application exists before any widget is created, and marks the control as not
// generating clicks.
template <class T>
std::unique_ptr<Control::Impl> Make(Container& parent) {
  Application::Ensure();
  auto impl = std::make_unique<T>();
  impl->parent = &parent;
  impl->generatesClick = false;
  return impl;
}

}  // namespace

Line::Line(Container& parent) : Control(Make<LineImpl>(parent)) {
  LineImpl& self = L(*this);
  self.Attach(new LineWidget(&self, parent.Client().widget));
  // Both points start at (0,0), so this first Place gives the widget a small box around the
  // container's origin.
  self.Place();
}
Line::~Line() = default;

// Getters convert stored whole pixels back to the container's scale, so a value read after setting
// it can differ by the rounding.
double Line::X1() const { return Parent().PixelsToScaleX(L(*this).p1.x()); }
double Line::Y1() const { return Parent().PixelsToScaleY(L(*this).p1.y()); }
double Line::X2() const { return Parent().PixelsToScaleX(L(*this).p2.x()); }
double Line::Y2() const { return Parent().PixelsToScaleY(L(*this).p2.y()); }
// Each single-coordinate setter reads the other three back through the scale conversion. Those
// three therefore also make a round trip through whole pixels.
void Line::SetX1(double value) { SetPoints(value, Y1(), X2(), Y2()); }
void Line::SetY1(double value) { SetPoints(X1(), value, X2(), Y2()); }
void Line::SetX2(double value) { SetPoints(X1(), Y1(), value, Y2()); }
void Line::SetY2(double value) { SetPoints(X1(), Y1(), X2(), value); }
void Line::SetPoints(double x1, double y1, double x2, double y2) {
  LineImpl& self = L(*this);
  Container& c = Parent();
  // Both points are converted and rounded to whole pixels before Place resizes the widget and
  // repaints it.
  self.p1 = QPoint(RoundPixels(c.ScaleToPixelsX(x1)), RoundPixels(c.ScaleToPixelsY(y1)));
  self.p2 = QPoint(RoundPixels(c.ScaleToPixelsX(x2)), RoundPixels(c.ScaleToPixelsY(y2)));
  self.Place();
}
Color Line::BorderColor() const { return L(*this).border; }
void Line::SetBorderColor(Color color) {
  L(*this).border = color;
  L(*this).widget->update();
}
int Line::BorderWidth() const { return L(*this).width; }
void Line::SetBorderWidth(int pixels) {
  // Widths outside 1..8192 are rejected. A valid width changes the padding, so Place recomputes
  // the geometry rather than only repainting.
  if (pixels < 1 || pixels > 8192) throw GuiError(GuiError::InvalidPropertyValue, "Invalid BorderWidth");
  L(*this).width = pixels;
  L(*this).Place();
}

Shape::Shape(Container& parent) : Control(Make<ShapeImpl>(parent)) {
  ShapeImpl& self = S(*this);
  self.Attach(new ShapeWidget(&self, parent.Client().widget));
}
Shape::~Shape() = default;

ShapeKind Shape::Kind() const { return S(*this).kind; }
void Shape::SetKind(ShapeKind kind) {
  S(*this).kind = kind;
  S(*this).widget->update();
}
Color Shape::BorderColor() const { return S(*this).border; }
void Shape::SetBorderColor(Color color) {
  S(*this).border = color;
  S(*this).widget->update();
}
int Shape::BorderWidth() const { return S(*this).width; }
void Shape::SetBorderWidth(int pixels) {
  // The width range matches Line's. A shape's geometry does not depend on its width, so a repaint
  // is enough.
  if (pixels < 1 || pixels > 8192) throw GuiError(GuiError::InvalidPropertyValue, "Invalid BorderWidth");
  S(*this).width = pixels;
  S(*this).widget->update();
}
bool Shape::FillSolid() const { return S(*this).solid; }
void Shape::SetFillSolid(bool solid) {
  S(*this).solid = solid;
  S(*this).widget->update();
}
Color Shape::FillColor() const { return S(*this).fill; }
void Shape::SetFillColor(Color color) {
  S(*this).fill = color;
  S(*this).widget->update();
}

}  // namespace platform
