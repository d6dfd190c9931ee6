#pragma once

// Shared by the layer's sources only: the Qt side of the public classes.

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QFrame>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <platform/Application.h>
#include <platform/Color.h>
#include <platform/Container.h>
#include <platform/Control.h>
#include <platform/Font.h>
#include <platform/Form.h>
#include <platform/GuiError.h>
#include <platform/MousePointer.h>
#include <platform/Picture.h>
#include <platform/Screen.h>

namespace platform {

struct Container::ClientArea {
  QPointer<QWidget> widget;
};

inline QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

// Children count from inside the container's border.
inline QPoint ClientOrigin(Container& c) {
  if (auto* frame = qobject_cast<QFrame*>(c.Client().widget.data())) return frame->contentsRect().topLeft();
  return {};
}

QColor ToQColor(Color color);
Color FromQColor(const QColor& color);
QFont ToQFont(const platform::Font& font);
QCursor ToCursor(MousePointer pointer, const QString& iconPath);
int VirtualKey(const QKeyEvent* event);
int ShiftState(Qt::KeyboardModifiers modifiers);
inline int ButtonMask(Qt::MouseButtons buttons) { return static_cast<int>(buttons) & 7; }
inline int RoundPixels(double v) { return static_cast<int>(std::lround(v)); }

// Handlers that the window system calls cannot throw into Qt; their failure
// is reported instead.
void ReportUnhandled(const char* what);
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportUnhandled(e.what());
  } catch (...) {
    ReportUnhandled("unknown failure");
  }
}

// While one lives, a popup menu runs its own loop: an item chosen there does
// not run by itself, PopupMenu runs it once the menu is closed.
struct PopupExec {
  PopupExec();
  ~PopupExec();
  PopupExec(const PopupExec&) = delete;
  PopupExec& operator=(const PopupExec&) = delete;
};

// Picture internals.
struct Picture::Impl {
  QImage image;  // Format_Indexed8 or Format_BGR888 (Windows byte order), or null
  std::uint64_t generation = 0;
};
Picture MakePicture(QImage image);
QImage ToDisplayImage(const Picture& picture);

// The Qt side of a control. Derived controls keep their own state in a
// struct derived from this one.
struct Control::Impl {
  virtual ~Impl();

  Control* owner = nullptr;
  Container* parent = nullptr;
  QPointer<QWidget> widget;
  std::string tag;
  std::string toolTip;
  platform::Font font;
  Color fore = colors::ButtonText;
  Color back = colors::ButtonFace;
  MousePointer pointer = MousePointer::Default;
  QString iconPath;
  int index = -1;
  std::string name;
  Form* form = nullptr;  // the form that lists the control
  bool generatesClick = true;  // plain widgets make Click from press and release
  bool afterDoubleClick = false;
  bool inDoubleClick = false;  // Qt replays the second press of a double click

  void Attach(QWidget* w);
  virtual void ApplyFont();
  virtual void ApplyColors();
  // Mouse coordinates in the unit the control reports them in.
  virtual double MouseX(double px) const;
  virtual double MouseY(double py) const;

  void MousePress(QMouseEvent* e);
  void MouseRelease(QMouseEvent* e);
  void MouseMove(QMouseEvent* e);
  void MouseDouble(QMouseEvent* e);
  // true when a handler consumed the key.
  bool KeyPress(QKeyEvent* e);
  bool KeyRelease(QKeyEvent* e);
  void FocusIn();
  void FocusOut();
};

// Looks up the control a widget shows; nullptr for other widgets.
Control::Impl* CoreOf(const QWidget* widget);

// The state of a new control on `parent`, once the application runs.
// `generatesClick` is false for widgets that raise Click from their own signal
// (or never do).
template <class T>
std::unique_ptr<T> MakeImpl(Container& parent, bool generatesClick = true) {
  Application::Ensure();
  auto impl = std::make_unique<T>();
  impl->parent = &parent;
  impl->generatesClick = generatesClick;
  return impl;
}

// The width of a drawn control's border, refused outside 1..8192 pixels.
int CheckedBorderWidth(int pixels);

// A Qt widget class that hands its input to the control.
template <class Base>
class EventWidget : public Base {
 public:
  template <class... Args>
  explicit EventWidget(Control::Impl* core, Args&&... args)
      : Base(std::forward<Args>(args)...), core_(core) {
    this->setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    Base::mousePressEvent(e);
    core_->MousePress(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    core_->MouseRelease(e);
    Base::mouseReleaseEvent(e);
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    Base::mouseMoveEvent(e);
    core_->MouseMove(e);
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    core_->inDoubleClick = true;
    Base::mouseDoubleClickEvent(e);
    core_->inDoubleClick = false;
    core_->MouseDouble(e);
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (core_->KeyPress(e)) return;
    Base::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (core_->KeyRelease(e)) return;
    Base::keyReleaseEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    core_->FocusIn();
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    core_->FocusOut();
  }

  Control::Impl* core_;
};

// A check box or option button that takes a click anywhere on it, as on Windows.
template <class Base>
class WholeAreaButton : public EventWidget<Base> {
 public:
  using EventWidget<Base>::EventWidget;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// Forms.
class Timer;
// The wheel over a control that does not use it goes to the form's handler.
void ForwardWheelToForm(QWidget* from, QWheelEvent* e);
Form::Impl* FormOfWidget(const QWidget* widget);
void RunModalLoop(Form& form);
void RegisterControl(Form& form, Control* control);
void UnregisterControl(Control* control);
void RegisterTimer(Form& form, Timer* timer);
void UnregisterTimer(Form& form, Timer* timer);
QWidget* FormWidget(Form& form);
QMenuBar* FormMenuBar(Form& form);

// Pixel conversion for a unit of ScaleMode.
double TwipsPerPixel(bool horizontal);

}  // namespace platform
