/*
 * Implements a line control as a mouse-transparent child widget of the container. The widget
 * covers the line's bounding box plus padding and paints the segment in its own coordinates. The
 * ends are kept in container pixels, and the public coordinates are converted through the
 * container's scale relative to its client origin. Each change of the ends or the width calls
 * Place, which moves the widget and repaints it.
 */
#include <QPainter>

#include <platform/Line.h>

#include "GuiInternals.h"

namespace platform {
namespace {

// Drawn on the container and transparent to the mouse, as a line control is.
struct LineImpl : Control::Impl {
  QPoint p1, p2;  // pixels of the container
  Color border = colors::Black;
  int width = 1;

  void Place() {
    // The pad is half the pen width rounded up, plus one pixel. Width 3 gives pad 3, so a line
    // from (10,10) to (50,10) gets the box from (7,7) to (53,13).
    const int pad = (width + 1) / 2 + 1;
    const QRect box = QRect(p1, p2).normalized().adjusted(-pad, -pad, pad, pad);
    widget->setGeometry(box);
    widget->update();
  }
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
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // The ends are in container pixels, so subtracting the widget's position maps them into the
    // box that Place set.
    p.drawLine(line_->p1 - pos(), line_->p2 - pos());
  }

 private:
  LineImpl* line_;
};

LineImpl& L(const Control& c) { return static_cast<LineImpl&>(c.Core()); }

}  // namespace

Line::Line(Container& parent) : Control(MakeImpl<LineImpl>(parent, false)) {
  LineImpl& self = L(*this);
  self.Attach(new LineWidget(&self, parent.Client().widget));
  self.Place();
}
Line::~Line() = default;

double Line::X1() const { return Parent().PixelsToScaleX(L(*this).p1.x() - ClientOrigin(Parent()).x()); }
double Line::Y1() const { return Parent().PixelsToScaleY(L(*this).p1.y() - ClientOrigin(Parent()).y()); }
double Line::X2() const { return Parent().PixelsToScaleX(L(*this).p2.x() - ClientOrigin(Parent()).x()); }
double Line::Y2() const { return Parent().PixelsToScaleY(L(*this).p2.y() - ClientOrigin(Parent()).y()); }
// Each single-coordinate setter reads the other three back through the scale conversion and pixel
// rounding, then sets all four at once.
void Line::SetX1(double value) { SetPoints(value, Y1(), X2(), Y2()); }
void Line::SetY1(double value) { SetPoints(X1(), value, X2(), Y2()); }
void Line::SetX2(double value) { SetPoints(X1(), Y1(), value, Y2()); }
void Line::SetY2(double value) { SetPoints(X1(), Y1(), X2(), value); }
void Line::SetPoints(double x1, double y1, double x2, double y2) {
  LineImpl& self = L(*this);
  Container& c = Parent();
  const QPoint origin = ClientOrigin(c);
  self.p1 = origin + QPoint(RoundPixels(c.ScaleToPixelsX(x1)), RoundPixels(c.ScaleToPixelsY(y1)));
  self.p2 = origin + QPoint(RoundPixels(c.ScaleToPixelsX(x2)), RoundPixels(c.ScaleToPixelsY(y2)));
  self.Place();
}
Color Line::BorderColor() const { return L(*this).border; }
void Line::SetBorderColor(Color color) {
  L(*this).border = color;
  L(*this).widget->update();
}
int Line::BorderWidth() const { return L(*this).width; }
void Line::SetBorderWidth(int pixels) {
  // A new width changes the padding, so the box is rebuilt rather than only repainted.
  L(*this).width = CheckedBorderWidth(pixels);
  L(*this).Place();
}

}  // namespace platform
