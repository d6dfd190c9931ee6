/*
 * Implements a Shape control that its own widget draws on the container. Each setter stores its
 * field in ShapeImpl and calls update. paintEvent reads all the fields afresh on every repaint, so
 * the widget keeps no drawing state of its own.
 */
#include <QPainter>

#include <platform/Shape.h>

#include "GuiInternals.h"

namespace platform {
namespace {

// Drawn on the container and transparent to the mouse, as a shape control is.
struct ShapeImpl : Control::Impl {
  ShapeKind kind = ShapeKind::Rectangle;
  Color border = colors::Black;
  int width = 1;
  bool solid = false;
  Color fill = colors::Black;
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
    // The pen straddles the path, so insetting by half the width keeps a wide border inside the
    // widget. The extra -1 on the right and bottom allows for QRect's inclusive far edge. Example:
    // width 4 on a 100x60 widget gives a 95x55 rectangle at (2,2).
    const int inset = shape_->width / 2;
    QRect r = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
    const bool square = shape_->kind == ShapeKind::Square || shape_->kind == ShapeKind::Circle ||
                        shape_->kind == ShapeKind::RoundedSquare;
    // Square, Circle and RoundedSquare use the largest centred square. Example: a 95x55 rectangle
    // at (2,2) becomes 55x55 at (22,2).
    if (square) {
      const int side = std::min(r.width(), r.height());
      r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    switch (shape_->kind) {
      case ShapeKind::Oval:
      case ShapeKind::Circle: p.drawEllipse(r); break;
      case ShapeKind::RoundedRectangle:
      // With RelativeSize, each corner radius is 15 percent of half the rectangle's width and
      // height.
      case ShapeKind::RoundedSquare: p.drawRoundedRect(r, 15, 15, Qt::RelativeSize); break;
      // Rectangle, Square and any unlisted kind draw a plain rectangle.
      default: p.drawRect(r); break;
    }
  }

 private:
  ShapeImpl* shape_;
};

ShapeImpl& S(const Control& c) { return static_cast<ShapeImpl&>(c.Core()); }

}  // namespace

Shape::Shape(Container& parent) : Control(MakeImpl<ShapeImpl>(parent, false)) {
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
  S(*this).width = CheckedBorderWidth(pixels);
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
