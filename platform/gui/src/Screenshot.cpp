/*
 * Captures a form's client area or a control as one RGB32 image held in a private Impl. Size,
 * pixel, crop and PNG queries are answered from that image. Origin and WindowId give the form's
 * position on screen and its native window id.
 */
#include <platform/Screenshot.h>

#include <platform/Picture.h>

#include <QPixmap>
#include <QWindow>

#include "GuiInternals.h"

namespace platform {

struct Screenshot::Impl {
  QImage image;
};

Screenshot::Screenshot(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Screenshot::Screenshot(Screenshot&&) noexcept = default;
Screenshot& Screenshot::operator=(Screenshot&&) noexcept = default;
Screenshot::~Screenshot() = default;

namespace {
// Pending events are processed first so that queued repaints reach the widget before it is
// grabbed; a null widget gives a null image of size 0 x 0.
QImage Grab(QWidget* widget) {
  if (widget == nullptr) return {};
  QApplication::processEvents();
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace

Screenshot Screenshot::Of(const Form& form) {
  auto impl = std::make_unique<Impl>();
  impl->image = Grab(const_cast<Form&>(form).Client().widget);
  return Screenshot(std::move(impl));
}

Screenshot Screenshot::Of(const Control& control) {
  auto impl = std::make_unique<Impl>();
  impl->image = Grab(control.Core().widget);
  return Screenshot(std::move(impl));
}

PixelPoint Screenshot::Origin(const Form& form) {
  const QPoint at = const_cast<Form&>(form).Client().widget->mapToGlobal(QPoint(0, 0));
  return {at.x(), at.y()};
}

unsigned long Screenshot::WindowId(const Form& form) {
  QWidget* top = FormWidget(const_cast<Form&>(form));
  // Gives 0 when the form has no top-level widget or that widget has no native window.
  const QWindow* window = top != nullptr ? top->windowHandle() : nullptr;
  return window != nullptr ? static_cast<unsigned long>(window->winId()) : 0;
}

int Screenshot::Width() const { return impl_->image.width(); }
int Screenshot::Height() const { return impl_->image.height(); }

Color Screenshot::PixelAt(int x, int y) const {
  // Coordinates outside the image give a value with all bits set.
  if (!impl_->image.valid(x, y)) return 0xFFFFFFFFu;
  return FromQColor(QColor(impl_->image.pixel(x, y)));
}

Picture Screenshot::Crop(int x, int y, int width, int height) const {
  // A width or height below 1 gives an empty Picture; otherwise the copy is converted to BGR888
  // before MakePicture.
  if (width < 1 || height < 1) return Picture();
  // QImage::copy fills what lies outside the image with zero bits.
  return MakePicture(impl_->image.copy(x, y, width, height).convertToFormat(QImage::Format_BGR888));
}

bool Screenshot::SavePng(const std::string& path) const { return impl_->image.save(ToQ(path), "PNG"); }

}  // namespace platform
