#include <platform/Form.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <qdrawutil.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <platform/CommandButton.h>
#include <platform/Menu.h>
#include <platform/Responder.h>
#include <platform/Timer.h>
#include <platform/WheelHook.h>
#include <platform/WindowOrder.h>

#include "GuiInternals.h"
#include "KeyPreview.h"
#include "WindowFrame.h"

namespace platform {

QMenu* MenuOf(Menu& menu);
void SetMenuDefault(Menu& root, Menu* item);

namespace {
const char* kFormProperty = "kavrinForm";
Form::Impl* activeForm = nullptr;

// Without a display there is no stacking of windows to change.
bool CanRaise() { return QGuiApplication::platformName() != "offscreen"; }

// The raised frame of a popup window, in pixels on each side.
constexpr int kPopupBorder = 2;
// The frame the layouts' outer sizes count around a window's inside, in
// pixels: the sizing borders and caption of the desktop they were designed
// on. A window manager here draws a frame of its own, of any size or none;
// a layout that took that frame would show the same inside differently on
// each desktop.
const QMargins kDesignedFrame(4, 23, 4, 4);
// States in which the window manager, not the program, decides the geometry.
constexpr Qt::WindowStates kManagedStates = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

Qt::WindowStates QtState(WindowState state) {
  switch (state) {
    case WindowState::Maximized: return Qt::WindowMaximized;
    case WindowState::Minimized: return Qt::WindowMinimized;
    default: return Qt::WindowNoState;
  }
}

// New flags make Qt move a hidden window that was placed to where it then
// takes its frame to be, and place it by its frame at the next showing: the
// window came up lower by its title bar. Unplaced for the change, it keeps
// the place it was given.
void SetFlagsInPlace(QWidget& top, Qt::WindowFlags flags) {
  const bool placed = top.testAttribute(Qt::WA_Moved);
  if (!top.isVisible()) top.setAttribute(Qt::WA_Moved, false);
  top.setWindowFlags(flags);
  top.setAttribute(Qt::WA_Moved, placed);
}
}  // namespace

class FormTopWidget;
class FormClientWidget;

// Kept outside Form::Impl: clang will not default-construct a nested struct
// with member initialisers inside std::optional before its enclosing class
// is complete.
// A restore the program asked of a manager, while it lasts. A manager
// answers in steps of its own, and one still at it when the window was
// given its geometry, or its size hints, may end the restore at a size
// from before it (openbox: the size the window had maximised, or the one it
// took for the window's own): the window stays that big, unmaximised. Once
// the manager is quiet, such a size is asked off again; a few times, so
// that no manager that insists is fought for ever.
struct FormRestore {
  std::vector<QSize> before;
  // The window's own size, given by the program or by the manager's answer.
  std::optional<QSize> given;
  // The size the window had before it was maximised, where the manager's
  // answer never showed another.
  std::optional<QSize> normal;
  int asksLeft = 2;
};
struct Form::Impl {
  Form* owner = nullptr;
  QPointer<QWidget> ownerTop;  // the owning form's window; gone with it
  void ApplyOwner();
  QPointer<FormTopWidget> top;
  ClientArea client;
  QPointer<QMenuBar> menuBar;
  std::string caption;
  std::string tag;
  bool loaded = false;
  bool modal = false;
  bool keyPreview = false;
  bool popup = false;
  QPointer<QObject> popupWatch;
  QEventLoop* modalLoop = nullptr;
  platform::WindowState state = platform::WindowState::Normal;
  Color back = colors::ButtonFace;
  MousePointer pointer = MousePointer::Default;
  QString iconPath;
  std::vector<Timer*> timers;
  std::vector<Control*> controls;
  std::string name;
  QSize reportedSize{-1, -1};
  CommandButton* defaultButton = nullptr;
  CommandButton* cancelButton = nullptr;
  WheelMessageHandler wheelHook;
  // Where the window's frame is to stand (its top left corner, in pixels),
  // asked before the window manager had declared the frame: placed again once
  // it has, so that the frame, not the inside, stands where it was asked.
  std::optional<QPoint> wantedPlace;
  // Where the inside was put for it, and whether the window has stood there
  // on the screen: one found elsewhere since was moved by the user (or by a
  // manager that never declares its frame), and the asked place is let go.
  QPoint wantedInside;
  bool shownAtWanted = false;
  QPointer<QObject> exposeWatch;
  // The frame this window had when it was last on screen.
  mutable std::optional<QMargins> knownFrame;
  // Whether knownFrame is what the window manager said of this showing; its
  // frame changes with the window's state (a maximised window has less).
  mutable bool frameRead = false;
  // Where a window maximised without a window manager stood before.
  std::optional<QRect> restoredGeometry;
  // The program is changing the window's state: a window manager answers later.
  bool askingState = false;
  // Restored at the program's asking: back where it stood before once the
  // window manager has restored it, which would undo a place given sooner.
  bool restorePending = false;
  // The size the window took itself, maximised without a manager.
  QSize takenSize;
  std::optional<FormRestore> restoring;
  QPointer<QTimer> restoreQuiet;
  // Shown maximised under a manager: the state is asked again once the
  // window is on the screen. The state the toolkit writes on a window before
  // mapping it can be taken off by a manager still letting go of the
  // window's last showing, and the window is mapped unmaximised.
  bool askMaximisedWhenShown = false;
  // A frame came while the window was off the screen.
  bool frameOnceShown = false;

  // The frame the window system puts around the inside: the real one while
  // the window is on screen, else the one it had, else the one windows of
  // its kind get, else the last one seen, else the one its owner has (none
  // before any was framed).
  QMargins Frame() const;
  // The frame the window manager declared for this window, now or at its
  // last showing.
  std::optional<QMargins> OwnFrame() const;
  bool FrameIsReal() const;
  // The frame the window stands in on the screen now: none while it is
  // hidden or lies on the root.
  QMargins FrameNow() const;
  // The frame a window's outer size is counted with, whatever the desktop
  // draws (see Form::Width).
  QMargins DesignedFrame() const;
  int MenuHeight() const;
  // Where the window stands on the screen, its real frame included.
  QRect Outer() const;
  // Puts the window's real frame's top left corner at `place`.
  void PlaceAt(QPoint place);
  // Gives the window a new inside (menu bar included), keeping its place.
  void Resize(QSize inside);
  // A place or size the program gives a window in its normal state is the
  // window's own: where it stood before a maximise is no longer.
  void OwnGeometryGiven() {
    if (state != WindowState::Normal) return;
    restoredGeometry.reset();
    restorePending = false;
    restoring.reset();
  }
  // The window got a new size while a restore may last.
  void RestoreAnswered();
  // Looks at the restore again once the manager has been quiet a while.
  void WatchRestore();
  void CheckRestore();
  void PlaceWanted();
  void AskStateShown();
  // The window came on the screen (again).
  void Exposed();
  // Whether the window was moved away from where it was put for its wanted place.
  bool MovedFromWanted() const;
  // A window manager has declared the window's frame, or changed it.
  void FrameArrived();
  // Puts a window on the screen whose frame, not its inside, lies beyond it.
  void KeepFrameOnScreen();
  void WatchExposure();
  // Maximised where no window manager does it: the screen's available room.
  void FollowState();
  QPoint OnScreen(QPoint place, const QMargins& frame) const;

  void Layout();
  void ReportResize();
  void MakeActive();
  double ToTwipsX(double px) const { return px * TwipsPerPixel(true); }
  double ToTwipsY(double py) const { return py * TwipsPerPixel(false); }
  void Mouse(const MouseHandler& handler, int button, QMouseEvent* e) {
    const QPointF p = e->position();
    Guarded([&] {
      Raise(handler, button, ShiftState(e->modifiers()), static_cast<float>(ToTwipsX(p.x())),
            static_cast<float>(ToTwipsY(p.y())));
    });
  }
  bool Key(QKeyEvent* e, bool press);
};

// Places a window asked for a place before its frame was known once it is
// exposed, when its frame may be.
class ExposeWatch : public QObject {
 public:
  ExposeWatch(Form::Impl* form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    // Not inside the window system's own event; the call goes with this watch.
    if (e->type() == QEvent::Expose) {
      form_->frameRead = false;
      QMetaObject::invokeMethod(this, [this] { form_->Exposed(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(target, e);
  }

 private:
  Form::Impl* form_;
};

// The form's wheel handling for a wheel event at p (form client pixels).
void RaiseWheel(Form::Impl& form, QWheelEvent* e, QPointF p);

class FormTopWidget : public QWidget {
 public:
  explicit FormTopWidget(Form::Impl* form) : form_(form) {
    setProperty(kFormProperty, QVariant::fromValue(static_cast<void*>(form)));
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    form_->frameRead = false;
    form_->RestoreAnswered();
    form_->Layout();
    form_->ReportResize();
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Guarded([&] { form_->owner->Unload(UnloadMode::ControlMenu); });
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) form_->MakeActive();
    if (e->type() == QEvent::WindowStateChange) {
      form_->frameRead = false;
      // A hidden window keeps the state the program gave it for its next
      // showing: a manager that lets go of it says it is in none.
      if (isVisible()) {
        const Qt::WindowStates s = windowState();
        form_->state = (s & Qt::WindowMinimized)   ? WindowState::Minimized
                       : (s & Qt::WindowMaximized) ? WindowState::Maximized
                                                   : WindowState::Normal;
      }
      form_->FollowState();
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!form_->Key(e, true)) QWidget::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!form_->Key(e, false)) QWidget::keyReleaseEvent(e);
  }
  void paintEvent(QPaintEvent* e) override {
    QWidget::paintEvent(e);
    if (!form_->popup) return;
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
  }

 private:
  Form::Impl* form_;
};

// Sees every mouse press of the program while its popup window is shown:
// one outside the popup moves the activation to the window pressed on.
class PopupWatch : public QObject {
 public:
  PopupWatch(Form::Impl* form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || !target->isWidgetType()) return false;
    if (activeForm != form_ || !form_->top || !form_->top->isVisible()) return false;
    auto* widget = static_cast<QWidget*>(target);
    if (widget->window() == form_->top) return false;
    if (Form::Impl* other = FormOfWidget(widget)) {
      other->MakeActive();
    } else {
      activeForm = nullptr;
      Guarded([&] { Raise(form_->owner->OnDeactivate); });
    }
    return false;
  }

 private:
  Form::Impl* form_;
};

class FormClientWidget : public QWidget {
 public:
  FormClientWidget(Form::Impl* form, QWidget* parent) : QWidget(parent), form_(form) {
    setMouseTracking(true);
    setAutoFillBackground(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    afterDouble_ = false;
    form_->Mouse(form_->owner->OnMouseDown, ButtonMask(e->button()), e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    form_->Mouse(form_->owner->OnMouseUp, ButtonMask(e->button()), e);
    if (!afterDouble_ && rect().contains(e->position().toPoint()))
      Guarded([&] { Raise(form_->owner->OnClick); });
    afterDouble_ = false;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    form_->Mouse(form_->owner->OnMouseMove, ButtonMask(e->buttons()), e);
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    afterDouble_ = true;
    Guarded([&] { Raise(form_->owner->OnDblClick); });
  }
  void wheelEvent(QWheelEvent* e) override {
    RaiseWheel(*form_, e, e->position());
    e->accept();
  }

 private:
  Form::Impl* form_;
  bool afterDouble_ = false;
};

int Form::Impl::MenuHeight() const {
  if (!menuBar) return 0;
  for (QAction* a : menuBar->actions())
    if (a->isVisible()) return menuBar->sizeHint().height();
  return 0;
}

void Form::Impl::Layout() {
  if (!top || !client.widget) return;
  const int menuHeight = MenuHeight();
  if (menuBar) {
    menuBar->setVisible(menuHeight > 0);
    if (menuHeight > 0) menuBar->setGeometry(0, 0, top->width(), menuHeight);
  }
  const int border = popup ? kPopupBorder : 0;
  client.widget->setGeometry(border, menuHeight + border, std::max(0, top->width() - 2 * border),
                             std::max(0, top->height() - menuHeight - 2 * border));
}

void Form::Impl::ReportResize() {
  if (!loaded || !top || !client.widget) return;
  // The window's outer size follows its inside alone: a frame arriving or
  // changing around the same inside changes no layout.
  const QSize size = top->size();
  if (size == reportedSize) return;
  reportedSize = size;
  Guarded([&] { Raise(owner->OnResize); });
}

void Form::Impl::MakeActive() {
  if (activeForm == this) return;
  Form::Impl* previous = activeForm;
  activeForm = this;
  if (previous != nullptr) Guarded([&] { Raise(previous->owner->OnDeactivate); });
  Guarded([&] { Raise(owner->OnActivate); });
}

bool Form::Impl::Key(QKeyEvent* e, bool press) {
  // Keys reach the form's own handlers here only when no control has the focus.
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && focus != top && focus != client.widget) return false;
  int key = VirtualKey(e);
  bool consumed = false;
  Guarded([&] {
    if (press) {
      if (key != 0 && owner->OnKeyDown) {
        owner->OnKeyDown(key, ShiftState(e->modifiers()));
        consumed = key == 0;
      }
      if (!consumed && !e->text().isEmpty() && owner->OnKeyPress) {
        int ascii = e->text().at(0).unicode();
        owner->OnKeyPress(ascii);
        consumed = ascii == 0;
      }
    } else if (key != 0 && owner->OnKeyUp) {
      owner->OnKeyUp(key, ShiftState(e->modifiers()));
      consumed = key == 0;
    }
  });
  return consumed;
}

// Called for keys aimed at a control of the form, before that control.
bool FormPreviewKey(Form::Impl& form, QKeyEvent* e, bool press) {
  QWidget* target = QApplication::focusWidget();
  if (target == form.top || target == form.client.widget) return false;
  bool consumed = false;
  if (form.keyPreview) {
    int key = VirtualKey(e);
    Guarded([&] {
      if (press) {
        if (key != 0 && form.owner->OnKeyDown) {
          form.owner->OnKeyDown(key, ShiftState(e->modifiers()));
          consumed = key == 0;
        }
        if (!consumed && !e->text().isEmpty() && form.owner->OnKeyPress) {
          int ascii = e->text().at(0).unicode();
          form.owner->OnKeyPress(ascii);
          consumed = ascii == 0;
        }
      } else if (key != 0 && form.owner->OnKeyUp) {
        form.owner->OnKeyUp(key, ShiftState(e->modifiers()));
        consumed = key == 0;
      }
    });
  }
  if (consumed || !press) return consumed;
  const int key = e->key();
  const bool multiLineTarget = target != nullptr && target->inherits("QPlainTextEdit");
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && form.defaultButton != nullptr && !multiLineTarget &&
      form.defaultButton->Enabled() && form.defaultButton->Visible()) {
    Guarded([&] { form.defaultButton->PerformClick(); });
    return true;
  }
  if (key == Qt::Key_Escape && form.cancelButton != nullptr && form.cancelButton->Enabled() &&
      form.cancelButton->Visible()) {
    Guarded([&] { form.cancelButton->PerformClick(); });
    return true;
  }
  return false;
}

namespace {

bool PreviewKeyOfForm(QWidget* focus, QKeyEvent* e, bool press) {
  Form::Impl* form = FormOfWidget(focus);
  return form != nullptr && FormPreviewKey(*form, e, press);
}

}  // namespace

Form::Impl* FormOfWidget(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  const QWidget* window = widget->window();
  const QVariant v = window->property(kFormProperty);
  return v.isValid() ? static_cast<Form::Impl*>(v.value<void*>()) : nullptr;
}

void RunModalLoop(Form& form) {
  Form::Impl& impl = form.Core();
  if (!impl.top || !impl.top->isVisible()) return;
  QEventLoop loop;
  QEventLoop* outer = impl.modalLoop;
  impl.modalLoop = &loop;
  loop.exec();
  impl.modalLoop = outer;
}

void ForwardWheelToForm(QWidget* from, QWheelEvent* e) {
  e->accept();
  Form::Impl* form = FormOfWidget(from);
  if (form == nullptr || !form->client.widget) return;
  RaiseWheel(*form, e, from->mapTo(form->client.widget, e->position()));
}

void RaiseWheel(Form::Impl& form, QWheelEvent* e, QPointF p) {
  Guarded([&] {
    if (form.wheelHook) {
      form.wheelHook(e->angleDelta().y(), ButtonMask(e->buttons()), ShiftState(e->modifiers()));
      return;
    }
    Raise(form.owner->OnMouseWheel, e->angleDelta().y(), ShiftState(e->modifiers()),
          static_cast<float>(form.ToTwipsX(p.x())), static_cast<float>(form.ToTwipsY(p.y())));
  });
}

void SetWheelMessageHandler(Form& form, WheelMessageHandler handler) { form.Core().wheelHook = std::move(handler); }

void RegisterControl(Form& form, Control* control) {
  form.Core().controls.push_back(control);
  control->Core().form = &form;
}

void UnregisterControl(Control* control) {
  Form* form = control->Core().form;
  if (form == nullptr) return;
  auto& controls = form->Core().controls;
  controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
  control->Core().form = nullptr;
}

void RegisterTimer(Form& form, Timer* timer) { form.Core().timers.push_back(timer); }
void UnregisterTimer(Form& form, Timer* timer) {
  auto& timers = form.Core().timers;
  timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
}
QWidget* FormWidget(Form& form) { return form.Core().top; }

QMenuBar* FormMenuBar(Form& form) {
  Form::Impl& impl = form.Core();
  if (!impl.menuBar) {
    impl.menuBar = new QMenuBar(impl.top);
    impl.menuBar->setNativeMenuBar(false);
  }
  return impl.menuBar;
}

void RelayoutForm(Form& form) { form.Core().Layout(); }

void SetFormButton(Form& form, CommandButton* button, bool isDefault, bool set) {
  CommandButton*& slot = isDefault ? form.Core().defaultButton : form.Core().cancelButton;
  if (set)
    slot = button;
  else if (slot == button)
    slot = nullptr;
}

namespace {
// A window manager may declare a window's frame only after mapping it, frame
// a window shown before it came, or change the frame (a new theme): a place
// asked before is taken again with it.
void FrameChanged(unsigned long window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() != window) continue;
    Form::Impl* form = FormOfWidget(widget);
    if (form == nullptr) return;
    form->frameRead = false;
    QMetaObject::invokeMethod(widget, [form] { form->FrameArrived(); }, Qt::QueuedConnection);
    return;
  }
}
}  // namespace

Form::Form() : impl_(std::make_unique<Impl>()) {
  SetKeyPreviewHandler(&PreviewKeyOfForm);
  Application::Ensure();
  WatchFrames(&FrameChanged);
  impl_->owner = this;
  impl_->top = new FormTopWidget(impl_.get());
  impl_->client.widget = new FormClientWidget(impl_.get(), impl_->top);
  const double tx = TwipsPerPixel(true), ty = TwipsPerPixel(false);
  impl_->top->resize(RoundPixels(4800 / tx), RoundPixels(3600 / ty));
  impl_->Layout();
  SetBackColor(colors::ButtonFace);
}

Form::~Form() {
  for (Control* c : impl_->controls) c->Core().form = nullptr;
  if (activeForm == impl_.get()) activeForm = nullptr;
  if (impl_->modalLoop != nullptr) impl_->modalLoop->quit();
  delete impl_->top.data();
}

void Form::Load() {
  if (impl_->loaded) return;
  impl_->loaded = true;
  impl_->reportedSize = QSize(-1, -1);
  Raise(OnLoad);
}

void Form::Impl::ApplyOwner() {
  if (!top) return;
  // X11 window managers keep a window above its owner only when it is
  // marked transient for it, which Qt does for dialog and tool windows
  // alone: an owned form is a dialog window, an unowned one a plain window.
  if (!popup) {
    const Qt::WindowType type = ownerTop ? Qt::Dialog : Qt::Window;
    if (top->windowType() != type) {
      const bool shown = top->isVisible();
      SetFlagsInPlace(*top, (top->windowFlags() & ~Qt::WindowType_Mask) | type);
      if (shown) top->show();  // changing the flags hides a shown window
    }
  }
  top->winId();  // the native window the owner is set on
  QWindow* parent = nullptr;
  if (ownerTop) {
    ownerTop->winId();
    parent = ownerTop->windowHandle();
  }
  if (top->windowHandle() != nullptr) top->windowHandle()->setTransientParent(parent);
}

void SetOwner(Form& form, Form* owner) {
  Form::Impl& impl = form.Core();
  impl.ownerTop = owner == nullptr || owner == &form ? nullptr : static_cast<QWidget*>(owner->Core().top);
  impl.ApplyOwner();
}

Form* OwnerOf(const Form& form) {
  const Form::Impl& impl = form.Core();
  const QWindow* handle = impl.top ? impl.top->windowHandle() : nullptr;
  const QWindow* parent = handle != nullptr ? handle->transientParent() : nullptr;
  if (parent == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() != parent) continue;
    Form::Impl* form = FormOfWidget(widget);
    return form != nullptr ? form->owner : nullptr;
  }
  return nullptr;
}

void CentreOnOwner(Form& form) {
  Form::Impl& impl = form.Core();
  FormTopWidget* top = impl.top;
  if (!top) return;
  QScreen* screen = impl.ownerTop ? impl.ownerTop->screen() : top->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  // Through the forms' own geometry: a window not yet framed has only the one it was asked for.
  const Form::Impl* owner = impl.ownerTop ? FormOfWidget(impl.ownerTop) : nullptr;
  const QRect over = owner != nullptr ? owner->Outer() : impl.ownerTop ? impl.ownerTop->frameGeometry() : area;
  const QSize size = impl.Outer().size();
  int x = over.x() + (over.width() - size.width()) / 2;
  int y = over.y() + (over.height() - size.height()) / 2;
  if (!area.isEmpty()) {
    x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
  }
  impl.PlaceAt({x, y});
}

void SetTopMost(Form& form, bool topMost) {
  Form::Impl& impl = form.Core();
  FormTopWidget* top = impl.top;
  if (!top || IsTopMost(form) == topMost) return;
  const bool shown = top->isVisible();
  SetFlagsInPlace(*top, topMost ? top->windowFlags() | Qt::WindowStaysOnTopHint
                                 : top->windowFlags() & ~Qt::WindowStaysOnTopHint);
  impl.ApplyOwner();
  if (shown) top->show();  // changing the flags hides a shown window
}

bool IsTopMost(const Form& form) {
  const Form::Impl& impl = form.Core();
  return impl.top && (impl.top->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
}

bool Form::IsPopup() const { return impl_->popup; }

void Form::SetPopup(bool popup) {
  FormTopWidget* top = impl_->top;
  if (!top || impl_->popup == popup) return;
  impl_->popup = popup;
  const bool shown = top->isVisible();
  Qt::WindowFlags flags = popup ? Qt::Tool | Qt::FramelessWindowHint : Qt::Window;
  if (IsTopMost(*this)) flags |= Qt::WindowStaysOnTopHint;
  top->setWindowFlags(flags);
  impl_->ApplyOwner();
  if (popup) {
    impl_->popupWatch = new PopupWatch(impl_.get(), top);
    qApp->installEventFilter(impl_->popupWatch);
  } else {
    delete impl_->popupWatch.data();
  }
  impl_->Layout();
  top->update();
  if (shown) top->show();  // changing the flags hides a shown window
}

void Form::Show(ShowMode mode) {
  if (mode == ShowMode::Modal && Visible())
    throw GuiError(400, "Form already displayed; can't show modally");
  Load();
  if (!impl_->loaded) return;
  FormTopWidget* top = impl_->top;
  impl_->ApplyOwner();
  impl_->WatchExposure();
  if (mode == ShowMode::Modal) top->setWindowModality(Qt::ApplicationModal);
  if (!top->isVisible()) {
    // The state given while the window was hidden.
    top->setWindowState(QtState(impl_->state));
    impl_->askMaximisedWhenShown = impl_->state == WindowState::Maximized && HasWindowManager();
    // Maximised here before a manager came, and hidden since: the manager
    // takes the geometry a window is shown with for the window's own.
    if (impl_->restoredGeometry && HasWindowManager()) {
      top->setGeometry(*impl_->restoredGeometry);
      impl_->restoredGeometry.reset();
    }
  }
  // The toolkit forgets a maximised window's state when its geometry is set:
  // given again.
  switch (impl_->state) {
    case WindowState::Maximized: top->showMaximized(); break;
    case WindowState::Minimized: top->showMinimized(); break;
    default: top->showNormal(); break;
  }
  impl_->FollowState();
  impl_->Layout();
  impl_->ReportResize();  // Resize comes before Activate, on every showing after a load
  if (CanRaise()) top->raise();
  top->activateWindow();
  impl_->MakeActive();
  if (mode == ShowMode::Modal) {
    impl_->modal = true;
    Responder::Current().RunModalForm(*this);
    impl_->modal = false;
    if (impl_->top) impl_->top->setWindowModality(Qt::NonModal);
  }
}

void Form::Hide() {
  if (impl_->top) impl_->top->hide();
  if (activeForm == impl_.get()) activeForm = nullptr;
  if (impl_->modalLoop != nullptr) impl_->modalLoop->quit();
}

bool Form::Unload(UnloadMode mode) {
  if (!impl_->loaded) return true;
  int cancel = 0;
  Raise(OnQueryUnload, cancel, mode);
  if (cancel != 0) return false;
  Raise(OnUnload, cancel);
  if (cancel != 0) return false;
  impl_->loaded = false;
  for (Timer* t : impl_->timers) t->SetEnabled(false);
  Hide();
  return true;
}

bool Form::IsLoaded() const { return impl_->loaded; }
const std::string& Form::Name() const { return impl_->name; }
void Form::SetName(const std::string& name) { impl_->name = name; }
std::vector<Control*> Form::Controls() const { return impl_->controls; }
bool Form::IsModal() const { return impl_->modal; }

const std::string& Form::Caption() const { return impl_->caption; }
void Form::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  impl_->top->setWindowTitle(ToQ(caption));
}
bool Form::Visible() const { return impl_->top && impl_->top->isVisible(); }
void Form::SetVisible(bool visible) {
  if (visible)
    Show();
  else
    Hide();
}
bool Form::Enabled() const { return impl_->top->isEnabled(); }
void Form::SetEnabled(bool enabled) { impl_->top->setEnabled(enabled); }
const std::string& Form::Tag() const { return impl_->tag; }
void Form::SetTag(const std::string& tag) { impl_->tag = tag; }

platform::WindowState Form::WindowState() const { return impl_->state; }
void Form::SetWindowState(platform::WindowState state) {
  impl_->state = state;
  impl_->askMaximisedWhenShown = false;
  // A hidden window takes its state when it is shown. Passed on now, states
  // set back and forth on a window the manager has let go of could leave the
  // window system's idea of the state apart from the window's, the window
  // shown unmaximised or never restored.
  if (!impl_->top->isVisible()) return;
  if (state == WindowState::Normal && HasWindowManager() &&
      (impl_->top->windowState() & Qt::WindowMaximized) != 0) {
    impl_->restoring.emplace();
    impl_->restoring->before.push_back(impl_->top->size());
    if (impl_->restoredGeometry) impl_->restoring->before.push_back(impl_->takenSize);
    const QSize normal =
        impl_->restoredGeometry ? impl_->restoredGeometry->size() : impl_->top->normalGeometry().size();
    if (normal.isValid() && normal != impl_->top->size()) impl_->restoring->normal = normal;
    impl_->WatchRestore();
  }
  impl_->askingState = true;
  impl_->top->setWindowState(QtState(state));
  if (state != WindowState::Minimized && HasWindowManager())
    AskMaximised(*impl_->top->windowHandle(), state == WindowState::Maximized);
  impl_->FollowState();
  impl_->askingState = false;
  impl_->Layout();
  impl_->ReportResize();
}

Color Form::BackColor() const { return impl_->back; }
void Form::SetBackColor(Color color) {
  impl_->back = color;
  QPalette palette = impl_->client.widget->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  impl_->client.widget->setPalette(palette);
}

namespace {
// The frames seen so far, by kind of window: a window manager draws the same
// frame around every window of a kind, so a window about to be shown for the
// first time gets the frame its kind had.
std::map<int, QMargins>& FramesByKind() {
  static std::map<int, QMargins> frames;
  return frames;
}
// The last frame seen of any kind: the guess for a kind not framed yet (a
// window manager draws much the same frame around windows of every kind).
std::optional<QMargins>& LastFrame() {
  static std::optional<QMargins> frame;
  return frame;
}
int FrameKind(const QWidget& top) { return static_cast<int>(top.windowType()); }
// Another window manager (one that came late, or replaced the one before)
// draws other frames: what was seen of the one before is forgotten.
void RememberFrame(int kind, const QMargins& frame) {
  static unsigned long seenUnder = 0;
  const unsigned long manager = WindowManager();
  if (manager != seenUnder) {
    FramesByKind().clear();
    LastFrame().reset();
    seenUnder = manager;
  }
  FramesByKind()[kind] = frame;
  LastFrame() = frame;
}
}  // namespace

bool Form::Impl::FrameIsReal() const {
  const QWindow* handle = top ? top->windowHandle() : nullptr;
  return handle != nullptr && top->isVisible() && handle->isExposed();
}

std::optional<QMargins> Form::Impl::OwnFrame() const {
  if (!top || popup || (top->windowFlags() & Qt::FramelessWindowHint) != 0) return QMargins();
  // A hidden window has left its frame (the window manager takes the frame
  // away with the window): taking that for "no frame" would shrink the window
  // by its frame at every showing.
  if (FrameIsReal() && !frameRead) {
    // Asked again at the next call until the window manager has said.
    if (const std::optional<QMargins> around = FrameAround(*top->windowHandle())) {
      knownFrame = *around;
      frameRead = true;
      // A maximised window loses its borders: not the frame of its kind.
      if ((top->windowState() & kManagedStates) == 0) RememberFrame(FrameKind(*top), *around);
    }
  }
  return knownFrame;
}

QMargins Form::Impl::FrameNow() const {
  const std::optional<QMargins> own = OwnFrame();
  return own && FrameIsReal() && frameRead ? *own : QMargins();
}

QMargins Form::Impl::Frame() const {
  if (const std::optional<QMargins> own = OwnFrame()) return *own;
  const auto kind = FramesByKind().find(FrameKind(*top));
  if (kind != FramesByKind().end()) return kind->second;
  if (LastFrame()) return *LastFrame();
  // Nothing of the manager's frames seen but around windows it maximised:
  // the frame the owner has now comes nearest.
  const Form::Impl* owner = ownerTop ? FormOfWidget(ownerTop) : nullptr;
  if (owner != nullptr && owner != this) return owner->OwnFrame().value_or(QMargins());
  return {};
}

QMargins Form::Impl::DesignedFrame() const {
  if (!top || popup || (top->windowFlags() & Qt::FramelessWindowHint) != 0) return {};
  return kDesignedFrame;
}

QRect Form::Impl::Outer() const {
  const QMargins frame = Frame();
  // A maximised or minimised window on screen stands where its window manager put it.
  const bool managed = top->isVisible() && (top->windowState() & kManagedStates) != 0;
  if (wantedPlace && !managed && !MovedFromWanted()) return QRect(*wantedPlace, top->size().grownBy(frame));
  return top->geometry().marginsAdded(frame);
}

bool Form::Impl::MovedFromWanted() const { return shownAtWanted && top->geometry().topLeft() != wantedInside; }

// A window with a title bar keeps it on a screen, where the user can take it.
QPoint Form::Impl::OnScreen(QPoint place, const QMargins& frame) const {
  if (popup || (top->windowFlags() & Qt::FramelessWindowHint) != 0) return place;
  const QSize size = top->size().grownBy(frame);
  const QScreen* screen = QGuiApplication::screenAt(place + QPoint(size.width() / 2, frame.top() / 2));
  if (screen == nullptr) screen = top->screen();
  if (screen == nullptr) return place;
  const QRect room = screen->availableGeometry();
  const int grip = std::min(size.width(), 100);
  const int title = std::max(frame.top(), 1);
  return {std::clamp(place.x(), room.left() - size.width() + grip, room.right() + 1 - grip),
          std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - title))};
}

void Form::Impl::WatchExposure() {
  QWindow* handle = top ? top->windowHandle() : nullptr;
  if (handle == nullptr || exposeWatch) return;
  exposeWatch = new ExposeWatch(this, top);
  handle->installEventFilter(exposeWatch);
}

void Form::Impl::PlaceAt(QPoint place) {
  WatchExposure();
  OwnGeometryGiven();
  const QMargins frame = Frame();
  const QPoint placed = OnScreen(place, frame);
  const QPoint inside = placed + QPoint(frame.left(), frame.top());
  // Placed with a frame the window manager has not declared for this showing
  // (a guess, or none yet): placed again once it has.
  if (FrameIsReal() && frameRead) {
    wantedPlace.reset();
  } else {
    wantedPlace = placed;
    wantedInside = inside;
    // A window on the screen stands there from now on.
    shownAtWanted = FrameIsReal();
  }
  top->setGeometry(QRect(inside, top->size()));
  Layout();
  ReportResize();
}

void Form::Impl::Resize(QSize inside) {
  inside = inside.expandedTo(QSize(1, 1));
  OwnGeometryGiven();
  // Not through the geometry: a window never placed would be placed at its
  // old corner instead of where the window manager puts new windows.
  if (inside != top->size()) top->resize(inside);
  Layout();
  ReportResize();
}

void Form::Impl::PlaceWanted() {
  if (!wantedPlace || !top) return;
  // A maximised or minimised window is placed by the window manager; one
  // moved since it stood where it was asked stays where it was moved: a
  // manager that never declares its frame leaves the place asked for ever.
  if ((top->windowState() & kManagedStates) != 0 || MovedFromWanted()) {
    wantedPlace.reset();
    return;
  }
  if (!FrameIsReal()) return;
  const QMargins frame = Frame();
  const QPoint inside = OnScreen(*wantedPlace, frame) + QPoint(frame.left(), frame.top());
  if (frameRead) wantedPlace.reset();
  wantedInside = inside;
  shownAtWanted = true;
  // Already there: no second move.
  if (top->geometry().topLeft() != inside) top->setGeometry(QRect(inside, top->size()));
}

void Form::Impl::Exposed() {
  PlaceWanted();
  AskStateShown();
  if (frameOnceShown) FrameArrived();
}

void Form::Impl::AskStateShown() {
  if (!askMaximisedWhenShown || !top || !top->isVisible() || top->windowHandle() == nullptr) return;
  askMaximisedWhenShown = false;
  // Asking twice does no harm: a manager that maximised the window leaves it so.
  AskMaximised(*top->windowHandle(), true);
}

void Form::Impl::FrameArrived() {
  if (!top) return;
  // A manager that declares no frame takes a shown window off the screen to
  // put it in one: its frame is known once it is on the screen again.
  if (top->isVisible() && !FrameIsReal()) {
    frameOnceShown = true;
    return;
  }
  frameOnceShown = false;
  // Read now: the frames of the kind follow the manager that declared them,
  // for the next window placed before it is framed.
  const bool read = OwnFrame() && frameRead;
  // Maximised where no manager maximises: its room follows the frame it was
  // put in, or taken out of.
  if (top->isVisible() && (top->windowState() & Qt::WindowMaximized) != 0) {
    wantedPlace.reset();
    FollowState();
    return;
  }
  if (!read) return;
  if (wantedPlace)
    PlaceWanted();
  else
    KeepFrameOnScreen();
}

void Form::Impl::KeepFrameOnScreen() {
  if (!top->isVisible() || (top->windowState() & kManagedStates) != 0) return;
  const QScreen* screen = top->screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const QMargins frame = Frame();
  const QRect outer = top->geometry().marginsAdded(frame);
  // A window the user put partly beyond the screen is left there.
  if (!room.contains(top->geometry()) || room.contains(outer)) return;
  const int x = std::max(room.left(), std::min(outer.left(), room.right() + 1 - outer.width()));
  const int y = std::max(room.top(), std::min(outer.top(), room.bottom() + 1 - outer.height()));
  top->setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), top->size()));
}

// A window maximised here, where no manager maximises, took the screen's
// room itself; under one that frames windows but maximises none (twm) the
// frame, title bar included, takes the room: its inside would leave the
// title bar beyond the screen. A manager that comes later takes that for the
// window's own geometry: it gives it back when the window is restored (or
// hidden), the frame beyond the screen. The window goes back to where it
// stood before, with a manager or without.
void Form::Impl::FollowState() {
  if (!top || !top->isVisible() || top->windowHandle() == nullptr) return;
  QWindow& window = *top->windowHandle();
  if ((top->windowState() & Qt::WindowMaximized) != 0) {
    restorePending = false;
    restoring.reset();
    if (HasWindowManager()) return;
    const QScreen* screen = top->screen() != nullptr ? top->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry().marginsRemoved(FrameNow());
    if (top->geometry() == room) return;
    if (!restoredGeometry) restoredGeometry = top->geometry();
    takenSize = room.size();
    // Through the native window: the widget's own geometry call would take
    // the window out of its maximised state.
    window.setGeometry(room);
  } else if (restoredGeometry && (top->windowState() & Qt::WindowMinimized) == 0) {
    if (askingState && HasWindowManager()) {
      restorePending = true;
      return;
    }
    window.setGeometry(*restoredGeometry);
    if (restoring) {
      restoring->given = restoredGeometry->size();
      WatchRestore();
    }
    restorePending = false;
    restoredGeometry.reset();
  }
}

void Form::Impl::RestoreAnswered() {
  if (!top || !top->isVisible() || (top->windowState() & kManagedStates) != 0) return;
  if (restorePending) FollowState();
  if (!restoring) return;
  const QSize now = top->size();
  const auto& before = restoring->before;
  // The manager's first answer that is no size from before is the window's own.
  if (!restoring->given && std::find(before.begin(), before.end(), now) == before.end()) restoring->given = now;
  WatchRestore();
}

void Form::Impl::WatchRestore() {
  if (!top) return;
  if (!restoreQuiet) {
    restoreQuiet = new QTimer(top);
    restoreQuiet->setSingleShot(true);
    restoreQuiet->setInterval(250);
    QObject::connect(restoreQuiet, &QTimer::timeout, top, [this] { CheckRestore(); });
  }
  restoreQuiet->start();
}

void Form::Impl::CheckRestore() {
  if (!restoring || !top || !top->isVisible() || top->windowHandle() == nullptr ||
      (top->windowState() & kManagedStates) != 0) {
    restoring.reset();
    return;
  }
  // The manager restored the window without giving it another size: it gets
  // where it stood before now.
  if (restorePending) {
    FollowState();
    return;
  }
  const QSize now = top->size();
  const auto& before = restoring->before;
  const bool fromBefore = std::find(before.begin(), before.end(), now) != before.end();
  const std::optional<QSize> own = restoring->given ? restoring->given : restoring->normal;
  if (!own || now == *own || !fromBefore || restoring->asksLeft <= 0) {
    restoring.reset();
    return;
  }
  --restoring->asksLeft;
  AskSize(*top->windowHandle(), *own);
  WatchRestore();
}

double Form::Left() const { return impl_->ToTwipsX(impl_->Outer().x()); }
double Form::Top() const { return impl_->ToTwipsY(impl_->Outer().y()); }
double Form::Width() const {
  const QMargins frame = impl_->DesignedFrame();
  return impl_->ToTwipsX(impl_->top->width() + frame.left() + frame.right());
}
double Form::Height() const {
  const QMargins frame = impl_->DesignedFrame();
  return impl_->ToTwipsY(impl_->top->height() + frame.top() + frame.bottom());
}
double Form::OnScreenWidth() const { return impl_->ToTwipsX(impl_->Outer().width()); }
double Form::OnScreenHeight() const { return impl_->ToTwipsY(impl_->Outer().height()); }

void Form::SetLeft(double twips) {
  QPoint place = impl_->Outer().topLeft();
  place.setX(RoundPixels(twips / TwipsPerPixel(true)));
  impl_->PlaceAt(place);
}
void Form::SetTop(double twips) {
  QPoint place = impl_->Outer().topLeft();
  place.setY(RoundPixels(twips / TwipsPerPixel(false)));
  impl_->PlaceAt(place);
}
void Form::SetWidth(double twips) {
  const QMargins frame = impl_->DesignedFrame();
  impl_->Resize({RoundPixels(twips / TwipsPerPixel(true)) - frame.left() - frame.right(), impl_->top->height()});
}
void Form::SetHeight(double twips) {
  const QMargins frame = impl_->DesignedFrame();
  impl_->Resize({impl_->top->width(), RoundPixels(twips / TwipsPerPixel(false)) - frame.top() - frame.bottom()});
}
void Form::Move(double left, double top, double width, double height) {
  // The size first: where a window may stand on the screen depends on it.
  if (width >= 0) SetWidth(width);
  if (height >= 0) SetHeight(height);
  impl_->PlaceAt({RoundPixels(left / TwipsPerPixel(true)), RoundPixels(top / TwipsPerPixel(false))});
}
void Form::SetClientSize(double width, double height) {
  const int border = impl_->popup ? 2 * kPopupBorder : 0;
  impl_->Resize({RoundPixels(width / TwipsPerPixel(true)) + border,
                 RoundPixels(height / TwipsPerPixel(false)) + impl_->MenuHeight() + border});
}
double Form::ScaleWidth() const { return impl_->ToTwipsX(impl_->client.widget->width()); }
double Form::ScaleHeight() const { return impl_->ToTwipsY(impl_->client.widget->height()); }

bool Form::KeyPreview() const { return impl_->keyPreview; }
void Form::SetKeyPreview(bool preview) { impl_->keyPreview = preview; }

MousePointer Form::Pointer() const { return impl_->pointer; }
void Form::SetMousePointer(MousePointer pointer) {
  impl_->pointer = pointer;
  if (pointer == MousePointer::Default)
    impl_->top->unsetCursor();
  else
    impl_->top->setCursor(ToCursor(pointer, impl_->iconPath));
}
void Form::SetMouseIcon(const std::string& path) {
  impl_->iconPath = ToQ(path);
  if (impl_->pointer == MousePointer::Custom) SetMousePointer(MousePointer::Custom);
}

void Form::ZOrder(int position) {
  if (!CanRaise()) return;
  if (position == 0)
    impl_->top->raise();
  else
    impl_->top->lower();
}
void Form::SetFocus() {
  impl_->top->activateWindow();
  impl_->top->setFocus(Qt::OtherFocusReason);
  impl_->MakeActive();
}
void Form::Refresh() { impl_->top->repaint(); }

void Form::PopupMenu(Menu& menu, double x, double y, Menu* defaultItem) {
  PopupMenuRequest request;
  request.Root = &menu;
  request.DefaultItem = defaultItem;
  QPoint at = QCursor::pos();
  if (x >= 0 && y >= 0)
    at = impl_->client.widget->mapToGlobal(
        QPoint(RoundPixels(x / TwipsPerPixel(true)), RoundPixels(y / TwipsPerPixel(false))));
  request.X = at.x();
  request.Y = at.y();
  SetMenuDefault(menu, defaultItem);
  Menu* chosen = Responder::Current().AnswerPopupMenu(request);
  SetMenuDefault(menu, nullptr);
  if (chosen != nullptr) chosen->PerformClick();
}

double Form::ScaleToPixelsX(double value) const { return value / TwipsPerPixel(true); }
double Form::ScaleToPixelsY(double value) const { return value / TwipsPerPixel(false); }
double Form::PixelsToScaleX(double pixels) const { return pixels * TwipsPerPixel(true); }
double Form::PixelsToScaleY(double pixels) const { return pixels * TwipsPerPixel(false); }
Container::ClientArea& Form::Client() { return impl_->client; }

}  // namespace platform
