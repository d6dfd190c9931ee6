/*
 * The base of every control: position and size in the parent's scale, visibility, fonts, colours,
 * pointer, focus, and mouse and key events. A control's state lives in its Control::Impl. Attach
 * ties the impl to its Qt widget through a widget property, so CoreOf can find the impl from the
 * widget, and then applies the font and colours and shows the widget. The Impl's mouse, key and
 * focus methods take Qt events and raise the control's events inside Guarded. Constructing a
 * control registers it with its parent form; destroying it unregisters it and deletes its widget
 * if the widget still exists.
 */
#include <platform/Control.h>

#include <platform/Container.h>
#include <platform/Form.h>

#include "GuiInternals.h"

namespace platform {
namespace {
const char* kCoreProperty = "kavrinControl";
}

// Accepts 1 to 8192 pixels and returns the value unchanged; anything else is a GuiError.
int CheckedBorderWidth(int pixels) {
  if (pixels < 1 || pixels > 8192) throw GuiError(GuiError::InvalidPropertyValue, "Invalid BorderWidth");
  return pixels;
}

// Returns nullptr for a null widget or for one that was never attached and so has no property.
Control::Impl* CoreOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  const QVariant v = widget->property(kCoreProperty);
  return v.isValid() ? static_cast<Control::Impl*>(v.value<void*>()) : nullptr;
}

Control::Impl::~Impl() = default;

void Control::Impl::Attach(QWidget* w) {
  widget = w;
  // The impl pointer is stored in the property as a void* so that CoreOf can map the widget back
  // to it.
  w->setProperty(kCoreProperty, QVariant::fromValue(static_cast<void*>(this)));
  ApplyFont();
  ApplyColors();
  w->show();
}

void Control::Impl::ApplyFont() {
  if (widget) widget->setFont(ToQFont(font));
}

// The fore colour goes to all text roles and the back colour to all background roles; button impls
// override this.
void Control::Impl::ApplyColors() {
  if (!widget) return;
  QPalette palette = widget->palette();
  const QColor f = ToQColor(fore);
  const QColor b = ToQColor(back);
  palette.setColor(QPalette::WindowText, f);
  palette.setColor(QPalette::Text, f);
  palette.setColor(QPalette::ButtonText, f);
  palette.setColor(QPalette::Window, b);
  palette.setColor(QPalette::Base, b);
  palette.setColor(QPalette::Button, b);
  widget->setPalette(palette);
}

// Converts through the parent container, so mouse coordinates are in the parent's scale.
double Control::Impl::MouseX(double px) const { return parent->PixelsToScaleX(px); }
double Control::Impl::MouseY(double py) const { return parent->PixelsToScaleY(py); }

// While inDoubleClick is set, presses are dropped. Otherwise afterDoubleClick is cleared so the
// coming release can raise OnClick.
void Control::Impl::MousePress(QMouseEvent* e) {
  if (inDoubleClick) return;
  afterDoubleClick = false;
  const QPointF p = e->position();
  Guarded([&] {
    Raise(owner->OnMouseDown, ButtonMask(e->button()), ShiftState(e->modifiers()),
          static_cast<float>(MouseX(p.x())), static_cast<float>(MouseY(p.y())));
  });
}

// OnMouseUp is always raised. OnClick follows only for controls that generate clicks, when the
// release is inside the widget and does not end a double click. Pressing inside, dragging out and
// releasing gives no OnClick.
void Control::Impl::MouseRelease(QMouseEvent* e) {
  const QPointF p = e->position();
  Guarded([&] {
    Raise(owner->OnMouseUp, ButtonMask(e->button()), ShiftState(e->modifiers()),
          static_cast<float>(MouseX(p.x())), static_cast<float>(MouseY(p.y())));
  });
  const bool inside = widget && widget->rect().contains(p.toPoint());
  if (generatesClick && inside && !afterDoubleClick) Guarded([&] { Raise(owner->OnClick); });
  afterDoubleClick = false;
}

void Control::Impl::MouseMove(QMouseEvent* e) {
  const QPointF p = e->position();
  Guarded([&] {
    // Uses the set of buttons held, since a move has no single button.
    Raise(owner->OnMouseMove, ButtonMask(e->buttons()), ShiftState(e->modifiers()),
          static_cast<float>(MouseX(p.x())), static_cast<float>(MouseY(p.y())));
  });
}

void Control::Impl::MouseDouble(QMouseEvent*) {
  afterDoubleClick = true;
  Guarded([&] { Raise(owner->OnDblClick); });
}

// The handlers take their arguments by reference. A KeyDown handler that sets the key to 0
// consumes it and OnKeyPress is skipped; a KeyPress handler that sets the character to 0 also
// consumes it. The caller gets whether the key was consumed.
bool Control::Impl::KeyPress(QKeyEvent* e) {
  int key = VirtualKey(e);
  bool consumed = false;
  Guarded([&] {
    // A key with no virtual key code (0) never reaches OnKeyDown.
    if (key != 0 && owner->OnKeyDown) {
      owner->OnKeyDown(key, ShiftState(e->modifiers()));
      if (key == 0) consumed = true;
    }
    const QString text = e->text();
    if (!consumed && !text.isEmpty() && owner->OnKeyPress) {
      // Only the first UTF-16 unit of the event's text is passed.
      int ascii = text.at(0).unicode();
      owner->OnKeyPress(ascii);
      if (ascii == 0) consumed = true;
    }
  });
  return consumed;
}

bool Control::Impl::KeyRelease(QKeyEvent* e) {
  int key = VirtualKey(e);
  bool consumed = false;
  Guarded([&] {
    if (key != 0 && owner->OnKeyUp) {
      owner->OnKeyUp(key, ShiftState(e->modifiers()));
      consumed = key == 0;
    }
  });
  return consumed;
}

void Control::Impl::FocusIn() { Guarded([&] { Raise(owner->OnGotFocus); }); }
void Control::Impl::FocusOut() { Guarded([&] { Raise(owner->OnLostFocus); }); }

Control::Control(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // owner is set before registration, so the impl can already reach its control.
  impl_->owner = this;
  RegisterControl(impl_->parent->ParentForm(), this);
}

Control::~Control() {
  UnregisterControl(this);
  // A container deleted first has taken its children's widgets with it.
  if (impl_->widget) delete impl_->widget.data();
}

// Measured from the parent's client origin, then scaled. Example: origin x 4 and widget x 104 give
// 100 pixels before scaling.
double Control::Left() const {
  return impl_->parent->PixelsToScaleX(impl_->widget->x() - ClientOrigin(*impl_->parent).x());
}
double Control::Top() const {
  return impl_->parent->PixelsToScaleY(impl_->widget->y() - ClientOrigin(*impl_->parent).y());
}
double Control::Width() const { return impl_->parent->PixelsToScaleX(impl_->widget->width()); }
double Control::Height() const { return impl_->parent->PixelsToScaleY(impl_->widget->height()); }

// Each setter converts to pixels, rounds, adds the client origin and changes one axis only.
void Control::SetLeft(double value) {
  const int x = RoundPixels(impl_->parent->ScaleToPixelsX(value)) + ClientOrigin(*impl_->parent).x();
  impl_->widget->move(x, impl_->widget->y());
}
void Control::SetTop(double value) {
  const int y = RoundPixels(impl_->parent->ScaleToPixelsY(value)) + ClientOrigin(*impl_->parent).y();
  impl_->widget->move(impl_->widget->x(), y);
}
void Control::SetWidth(double value) {
  // Negative sizes are clamped to 0.
  impl_->widget->resize(std::max(0, RoundPixels(impl_->parent->ScaleToPixelsX(value))), impl_->widget->height());
}
void Control::SetHeight(double value) {
  impl_->widget->resize(impl_->widget->width(), std::max(0, RoundPixels(impl_->parent->ScaleToPixelsY(value))));
}

// A negative width or height keeps the current size; left and top are always set.
void Control::Move(double left, double top, double width, double height) {
  SetLeft(left);
  SetTop(top);
  if (width >= 0) SetWidth(width);
  if (height >= 0) SetHeight(height);
}

// Screen positions are in twips, worked out from pixels, and do not depend on the parent's scale.
double Control::ScreenLeft() const { return impl_->widget->mapToGlobal(QPoint(0, 0)).x() * TwipsPerPixel(true); }
double Control::ScreenTop() const { return impl_->widget->mapToGlobal(QPoint(0, 0)).y() * TwipsPerPixel(false); }

// Uses isHidden, so a control hidden only because a parent is hidden still reports Visible.
bool Control::Visible() const { return !impl_->widget->isHidden(); }
void Control::SetVisible(bool visible) {
  // OnVisibleChange is raised only on a real change.
  if (visible == Visible()) return;
  impl_->widget->setVisible(visible);
  Raise(OnVisibleChange);
}
bool Control::Enabled() const { return impl_->widget->isEnabled(); }
void Control::SetEnabled(bool enabled) { impl_->widget->setEnabled(enabled); }

const std::string& Control::Tag() const { return impl_->tag; }
void Control::SetTag(const std::string& tag) { impl_->tag = tag; }
const std::string& Control::ToolTipText() const { return impl_->toolTip; }
void Control::SetToolTipText(const std::string& text) {
  impl_->toolTip = text;
  impl_->widget->setToolTip(ToQ(text));
}

const platform::Font& Control::Font() const { return impl_->font; }
void Control::SetFont(const platform::Font& font) {
  // Panes set their label fonts on every step; an unchanged font must not
  // cost a relayout and a repaint.
  if (font == impl_->font) return;
  impl_->font = font;
  impl_->ApplyFont();
}
float Control::FontSize() const { return impl_->font.Size; }
void Control::SetFontSize(float points) {
  // The negated test also rejects NaN, as well as zero, negative values and sizes over 2048
  // points.
  if (!(points > 0.0f) || points > 2048.0f)
    throw GuiError(GuiError::InvalidPropertyValue, "Invalid font size");
  // Each font setter changes a copy and goes through SetFont, so the unchanged-font check applies
  // to all of them.
  platform::Font f = impl_->font;
  f.Size = points;
  SetFont(f);
}
void Control::SetFontName(const std::string& name) {
  platform::Font f = impl_->font;
  f.Name = name;
  SetFont(f);
}
void Control::SetFontBold(bool bold) {
  platform::Font f = impl_->font;
  f.Bold = bold;
  SetFont(f);
}

Color Control::ForeColor() const { return impl_->fore; }
void Control::SetForeColor(Color color) {
  // An unchanged colour does not reapply the colours.
  if (color == impl_->fore) return;
  impl_->fore = color;
  impl_->ApplyColors();
}
Color Control::BackColor() const { return impl_->back; }
void Control::SetBackColor(Color color) {
  if (color == impl_->back) return;
  impl_->back = color;
  impl_->ApplyColors();
}

MousePointer Control::Pointer() const { return impl_->pointer; }
void Control::SetMousePointer(MousePointer pointer) {
  impl_->pointer = pointer;
  // Default unsets the cursor so the widget inherits its parent's; other pointers go through
  // ToCursor with the icon path.
  if (pointer == MousePointer::Default)
    impl_->widget->unsetCursor();
  else
    impl_->widget->setCursor(ToCursor(pointer, impl_->iconPath));
}
void Control::SetMouseIcon(const std::string& path) {
  impl_->iconPath = ToQ(path);
  // Reapplied only while the Custom pointer is in effect; otherwise the path waits for a later
  // SetMousePointer.
  if (impl_->pointer == MousePointer::Custom) SetMousePointer(MousePointer::Custom);
}

// Unlike Visible, isVisible also requires every ancestor to be shown.
bool Control::CanTakeFocus() const { return impl_->widget->isVisible() && impl_->widget->isEnabled(); }

void Control::SetFocus() {
  if (!CanTakeFocus()) throw GuiError(5, "Invalid procedure call: the control cannot take the focus");
  impl_->widget->setFocus(Qt::OtherFocusReason);
}
bool Control::HasFocus() const { return impl_->widget->hasFocus(); }

void Control::ZOrder(int position) {
  // 0 brings the widget to the front of its siblings; any other value sends it to the back.
  if (position == 0)
    impl_->widget->raise();
  else
    impl_->widget->lower();
}

// repaint paints at once instead of scheduling a paint.
void Control::Refresh() { impl_->widget->repaint(); }

int Control::Index() const { return impl_->index; }
void Control::SetIndex(int index) { impl_->index = index; }
Container& Control::Parent() const { return *impl_->parent; }
Form& Control::ParentForm() const { return impl_->parent->ParentForm(); }
const std::string& Control::Name() const { return impl_->name; }
void Control::SetName(const std::string& name) { impl_->name = name; }

}  // namespace platform
