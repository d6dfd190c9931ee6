/*
 * Implements the top-level form on Qt. A FormTopWidget window holds an optional non-native menu
 * bar at its top and a FormClientWidget below it, and Form::Impl keeps the state both widgets
 * share. Window events flow from the top widget into Impl: a resize relays out and reports
 * OnResize, a close goes through Unload, and activation updates the one program-wide activeForm.
 * Mouse and wheel events on the client become the form's handlers, with positions in twips. Keys
 * reach the form directly when no control has the focus, or through FormPreviewKey ahead of a
 * focused control, which also drives the default and cancel buttons.
 */
#include <platform/Form.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <qdrawutil.h>

#include <algorithm>
#include <vector>

#include <platform/CommandButton.h>
#include <platform/Menu.h>
#include <platform/Responder.h>
#include <platform/Timer.h>
#include <platform/WheelHook.h>
#include <platform/WindowOrder.h>

#include "GuiInternals.h"
#include "KeyPreview.h"
#include "ManagedWindow.h"

namespace platform {

QMenu* MenuOf(Menu& menu);
// Marks a popup menu's default item; PopupMenu sets it before asking for a choice and clears it
// again with nullptr.
void SetMenuDefault(Menu& root, Menu* item);

namespace {
// The name of the dynamic property under which each FormTopWidget carries its Impl pointer;
// FormOfWidget reads it back through any widget's window.
const char* kFormProperty = "kavrinForm";
// The one form in the program whose Activate fired last with no Deactivate, Hide or destruction
// since; nullptr when there is none.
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
}  // namespace

class FormTopWidget;
class FormClientWidget;

// The state behind a Form, which its top and client widgets reach through raw pointers; the Form's
// destructor deletes the top widget, with its children, before this goes.
struct Form::Impl {
  Form* owner = nullptr;
  void ApplyOwner();
  QPointer<FormTopWidget> top;
  // Its dealings with the window manager: frame, place, size and state.
  ManagedWindow window;
  ClientArea client;
  QPointer<QMenuBar> menuBar;
  std::string caption;
  std::string tag;
  // Set by Load and cleared by Unload; OnResize is reported only while it is set.
  bool loaded = false;
  // True only while Show runs the modal wait for this form.
  bool modal = false;
  bool keyPreview = false;
  // A frameless tool window with a raised kPopupBorder frame drawn around the client and a
  // PopupWatch installed.
  bool popup = false;
  QPointer<QObject> popupWatch;
  // The innermost loop RunModalLoop runs for this form; Hide and the destructor quit it.
  QEventLoop* modalLoop = nullptr;
  Color back = colors::ButtonFace;
  MousePointer pointer = MousePointer::Default;
  QString iconPath;
  // Disabled, but kept listed, when the form unloads.
  std::vector<Timer*> timers;
  // Each listed control points back through Core().form, which UnregisterControl and the
  // destructor clear.
  std::vector<Control*> controls;
  std::string name;
  // The top size last reported; -1 by -1 matches no real size, so the first ReportResize after
  // Load always fires.
  QSize reportedSize{-1, -1};
  // Clicked by Return/Enter and by Escape in FormPreviewKey, and kept through SetFormButton.
  CommandButton* defaultButton = nullptr;
  CommandButton* cancelButton = nullptr;
  // When set, it takes every wheel event of the form in place of OnMouseWheel.
  WheelMessageHandler wheelHook;
  // The frame a window's outer size is counted with, whatever the desktop
  // draws (see Form::Width).
  QMargins DesignedFrame() const;
  int MenuHeight() const;
  // Places and sizes the window, the form laid out for it.
  void PlaceAt(QPoint place);
  // Sizes the window for an inside of that size, then lays out and reports the resize.
  void Resize(QSize inside);

  void Layout();
  void ReportResize();
  void MakeActive();
  // Handlers get form coordinates in twips: pixels times TwipsPerPixel for the axis.
  double ToTwipsX(double px) const { return px * TwipsPerPixel(true); }
  double ToTwipsY(double py) const { return py * TwipsPerPixel(false); }
  // Raises a mouse handler with the button mask, the shift state and the position in twips;
  // Guarded hands a failure to ReportUnhandled.
  void Mouse(const MouseHandler& handler, int button, QMouseEvent* e) {
    const QPointF p = e->position();
    Guarded([&] {
      Raise(handler, button, ShiftState(e->modifiers()), static_cast<float>(ToTwipsX(p.x())),
            static_cast<float>(ToTwipsY(p.y())));
    });
  }
  bool Key(QKeyEvent* e, bool press);
};

// The form's wheel handling for a wheel event at p (form client pixels).
void RaiseWheel(Form::Impl& form, QWheelEvent* e, QPointF p);

// The form's top-level window: the property lets any widget inside it find its form.
class FormTopWidget : public QWidget {
 public:
  explicit FormTopWidget(Form::Impl* form) : form_(form) {
    setProperty(kFormProperty, QVariant::fromValue(static_cast<void*>(form)));
    // StrongFocus lets the window itself hold the focus, so keys reach Key when no control has it.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  // The managed window updates first, then the menu and client are laid out again, then OnResize
  // fires if the size changed.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    form_->window.Resized();
    form_->Layout();
    form_->ReportResize();
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    form_->window.PlaceChanged();
  }
  // The close is always refused here; Unload hides the window unless a handler cancels, so a
  // cancelled close leaves it shown.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Guarded([&] { form_->owner->Unload(UnloadMode::ControlMenu); });
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    // Only gaining activation is handled; losing it shows when another form becomes active, or
    // through PopupWatch.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) form_->MakeActive();
    if (e->type() == QEvent::WindowStateChange) form_->window.StateChanged();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!form_->Key(e, true)) QWidget::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!form_->Key(e, false)) QWidget::keyReleaseEvent(e);
  }
  void paintEvent(QPaintEvent* e) override {
    QWidget::paintEvent(e);
    // A popup paints a raised panel over the whole window; Layout leaves a kPopupBorder strip of
    // it uncovered around the client.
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
    // Only mouse presses on widgets count; other events and non-widget targets pass unseen.
    if (e->type() != QEvent::MouseButtonPress || !target->isWidgetType()) return false;
    // It acts only while its own form is the active one and shown.
    if (activeForm != form_ || !form_->top || !form_->top->isVisible()) return false;
    auto* widget = static_cast<QWidget*>(target);
    // A press inside the popup's own window changes nothing.
    if (widget->window() == form_->top) return false;
    // A press in another form's window makes that form active, which raises Deactivate here; a
    // press in any other window leaves no form active.
    if (Form::Impl* other = FormOfWidget(widget)) {
      other->MakeActive();
    } else {
      activeForm = nullptr;
      Guarded([&] { Raise(form_->owner->OnDeactivate); });
    }
    // It never consumes an event, so the press still reaches its target.
    return false;
  }

 private:
  Form::Impl* form_;
};

// The client area below the menu bar: parent of the form's controls, filled with the back colour,
// and source of the form's mouse events.
class FormClientWidget : public QWidget {
 public:
  FormClientWidget(Form::Impl* form, QWidget* parent) : QWidget(parent), form_(form) {
    // Mouse tracking makes moves with no button held raise OnMouseMove too.
    setMouseTracking(true);
    // Fills with the palette's Window colour, which SetBackColor sets.
    setAutoFillBackground(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // A new press clears any double-click mark left by an earlier pair.
    afterDouble_ = false;
    form_->Mouse(form_->owner->OnMouseDown, ButtonMask(e->button()), e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    form_->Mouse(form_->owner->OnMouseUp, ButtonMask(e->button()), e);
    // Qt delivers a double click as press, release, double click, release. The first release
    // raises Click; the one after the double click raises none, and a release outside the client
    // raises none either.
    if (!afterDouble_ && rect().contains(e->position().toPoint()))
      Guarded([&] { Raise(form_->owner->OnClick); });
    afterDouble_ = false;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Moves report the buttons held, not one that changed.
    form_->Mouse(form_->owner->OnMouseMove, ButtonMask(e->buttons()), e);
  }
  // The second press of a double click comes here instead of mousePressEvent, so it raises
  // DblClick and no MouseDown.
  void mouseDoubleClickEvent(QMouseEvent*) override {
    afterDouble_ = true;
    Guarded([&] { Raise(form_->owner->OnDblClick); });
  }
  void wheelEvent(QWheelEvent* e) override {
    RaiseWheel(*form_, e, e->position());
    // Accepted even with no handler, so the event stops here.
    e->accept();
  }

 private:
  Form::Impl* form_;
  bool afterDouble_ = false;
};

// The bar takes room only when at least one of its actions is visible; no bar, or one with nothing
// visible, gives 0.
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
    // An empty bar is hidden so it draws nothing over the client.
    menuBar->setVisible(menuHeight > 0);
    if (menuHeight > 0) menuBar->setGeometry(0, 0, top->width(), menuHeight);
  }
  // The client fills what is left, below the menu and inset by the popup border. Example: a popup
  // 300 by 200 with a 20-pixel menu puts the client at (2, 22), 296 by 176. max(0) keeps a window
  // smaller than that from giving negative sizes.
  const int border = popup ? kPopupBorder : 0;
  client.widget->setGeometry(border, menuHeight + border, std::max(0, top->width() - 2 * border),
                             std::max(0, top->height() - menuHeight - 2 * border));
}

void Form::Impl::ReportResize() {
  // Nothing is reported before Load, so OnResize never comes before OnLoad.
  if (!loaded || !top || !client.widget) return;
  // The window's outer size follows its inside alone: a frame arriving or
  // changing around the same inside changes no layout.
  const QSize size = top->size();
  // Only a change of the top widget's size raises OnResize.
  if (size == reportedSize) return;
  reportedSize = size;
  Guarded([&] { Raise(owner->OnResize); });
}

void Form::Impl::MakeActive() {
  // Activating the active form again raises nothing.
  if (activeForm == this) return;
  Form::Impl* previous = activeForm;
  // activeForm changes before any handler runs, so the handlers already see the new form; the old
  // form's Deactivate comes before the new one's Activate.
  activeForm = this;
  if (previous != nullptr) Guarded([&] { Raise(previous->owner->OnDeactivate); });
  Guarded([&] { Raise(owner->OnActivate); });
}

// Hands a key to the form's handlers. A press goes to OnKeyDown with the virtual key; unless that
// consumed it and the event carries text, it then goes to OnKeyPress with the first character's
// code. A release goes to OnKeyUp. The key counts as consumed only when it or the character reads
// 0 once its handler returns, and a consumed key skips QWidget's own handling.
bool Form::Impl::Key(QKeyEvent* e, bool press) {
  // Keys reach the form's own handlers here only when no control has the focus.
  QWidget* focus = QApplication::focusWidget();
  // A key aimed at any other focused widget is not handled here.
  if (focus != nullptr && focus != top && focus != client.widget) return false;
  // A key with no virtual code (0) skips KeyDown and KeyUp but can still raise KeyPress from its
  // text.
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
  // Keys aimed at the form itself belong to Key, so false leaves them to that path.
  if (target == form.top || target == form.client.widget) return false;
  bool consumed = false;
  // With KeyPreview on, the form's handlers see the key first, by the same rules as Key; a key
  // they consume reaches neither the control nor the buttons.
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
  // A release never clicks the default or cancel button.
  if (consumed || !press) return consumed;
  const int key = e->key();
  // In a QPlainTextEdit, Return stays with the editor and does not click the default button.
  const bool multiLineTarget = target != nullptr && target->inherits("QPlainTextEdit");
  // The default button is clicked only while enabled and visible; the key counts as consumed even
  // if the click's handler fails.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && form.defaultButton != nullptr && !multiLineTarget &&
      form.defaultButton->Enabled() && form.defaultButton->Visible()) {
    Guarded([&] { form.defaultButton->PerformClick(); });
    return true;
  }
  // Escape does the same for the cancel button, whatever control has the focus.
  if (key == Qt::Key_Escape && form.cancelButton != nullptr && form.cancelButton->Enabled() &&
      form.cancelButton->Visible()) {
    Guarded([&] { form.cancelButton->PerformClick(); });
    return true;
  }
  return false;
}

namespace {

// The handler given to SetKeyPreviewHandler: it previews the key on the form of the focused
// widget's window, and gives false for a widget on no form.
bool PreviewKeyOfForm(QWidget* focus, QKeyEvent* e, bool press) {
  Form::Impl* form = FormOfWidget(focus);
  return form != nullptr && FormPreviewKey(*form, e, press);
}

}  // namespace

// Any widget inside a form finds its Impl through its top-level window; other widgets give
// nullptr.
Form::Impl* FormOfWidget(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  const QWidget* window = widget->window();
  const QVariant v = window->property(kFormProperty);
  return v.isValid() ? static_cast<Form::Impl*>(v.value<void*>()) : nullptr;
}

// Runs a nested event loop until Hide or the form's destruction quits it; a form not shown returns
// at once. modalLoop names the innermost loop and is restored afterwards, so in a nested call the
// inner loop quits first and the outer one waits for a later Hide.
void RunModalLoop(Form& form) {
  Form::Impl& impl = form.Core();
  if (!impl.top || !impl.top->isVisible()) return;
  QEventLoop loop;
  QEventLoop* outer = impl.modalLoop;
  impl.modalLoop = &loop;
  loop.exec();
  impl.modalLoop = outer;
}

// For a control that does not use the wheel: the event is accepted so it stops there, and its
// position is mapped into the form's client before RaiseWheel turns it into twips.
void ForwardWheelToForm(QWidget* from, QWheelEvent* e) {
  e->accept();
  Form::Impl* form = FormOfWidget(from);
  if (form == nullptr || !form->client.widget) return;
  RaiseWheel(*form, e, from->mapTo(form->client.widget, e->position()));
}

// A wheel hook, when set, gets the vertical delta, the buttons and the shift state, with no
// position. Otherwise OnMouseWheel gets the vertical angle delta, which Qt counts as 120 per notch
// on a common wheel, and the position in twips. Horizontal movement is dropped.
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

// Registering a control twice lists it twice; UnregisterControl removes every copy.
void RegisterControl(Form& form, Control* control) {
  form.Core().controls.push_back(control);
  control->Core().form = &form;
}

// A control on no form is left as it is.
void UnregisterControl(Control* control) {
  Form* form = control->Core().form;
  if (form == nullptr) return;
  auto& controls = form->Core().controls;
  controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
  control->Core().form = nullptr;
}

void RegisterTimer(Form& form, Timer* timer) { form.Core().timers.push_back(timer); }
// Removes every entry of the timer; a timer that is not listed changes nothing.
void UnregisterTimer(Form& form, Timer* timer) {
  auto& timers = form.Core().timers;
  timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
}
QWidget* FormWidget(Form& form) { return form.Core().top; }

// Created on first use as a child of the top widget. It is not native, so it stays inside the
// window, where Layout places it.
QMenuBar* FormMenuBar(Form& form) {
  Form::Impl& impl = form.Core();
  if (!impl.menuBar) {
    impl.menuBar = new QMenuBar(impl.top);
    impl.menuBar->setNativeMenuBar(false);
  }
  return impl.menuBar;
}

void RelayoutForm(Form& form) { form.Core().Layout(); }

// Setting replaces the button that held the role. Clearing empties the role only while this button
// still holds it, so a button that lost the role cannot clear its successor.
void SetFormButton(Form& form, CommandButton* button, bool isDefault, bool set) {
  CommandButton*& slot = isDefault ? form.Core().defaultButton : form.Core().cancelButton;
  if (set)
    slot = button;
  else if (slot == button)
    slot = nullptr;
}

// The preview handler is installed and the application ensured before any widget is made.
Form::Form() : impl_(std::make_unique<Impl>()) {
  SetKeyPreviewHandler(&PreviewKeyOfForm);
  Application::Ensure();
  impl_->owner = this;
  // The top widget comes first, then its managed window, then the client inside it, which Layout
  // needs.
  impl_->top = new FormTopWidget(impl_.get());
  impl_->window.Attach(*impl_->top);
  impl_->client.widget = new FormClientWidget(impl_.get(), impl_->top);
  // The default inside is 4800 by 3600 twips; at 15 twips per pixel that is 320 by 240 pixels.
  const double tx = TwipsPerPixel(true), ty = TwipsPerPixel(false);
  impl_->top->resize(RoundPixels(4800 / tx), RoundPixels(3600 / ty));
  impl_->Layout();
  SetBackColor(colors::ButtonFace);
}

// Controls that outlive the form lose their pointer to it, and a running modal loop is told to
// quit. Deleting the top widget also deletes the client, the menu bar and any PopupWatch parented
// to it.
Form::~Form() {
  for (Control* c : impl_->controls) c->Core().form = nullptr;
  if (activeForm == impl_.get()) activeForm = nullptr;
  if (impl_->modalLoop != nullptr) impl_->modalLoop->quit();
  delete impl_->top.data();
}

// Loading twice raises OnLoad once. OnLoad runs unguarded, so whatever it throws reaches the
// caller.
void Form::Load() {
  if (impl_->loaded) return;
  impl_->loaded = true;
  // The last reported size is forgotten, so the first showing after this load raises OnResize
  // whatever the size.
  impl_->reportedSize = QSize(-1, -1);
  Raise(OnLoad);
}

void Form::Impl::ApplyOwner() {
  if (!top) return;
  // X11 window managers keep a window above its owner only when it is
  // marked transient for it, which Qt does for dialog and tool windows
  // alone: an owned form is a dialog window, an unowned one a plain window.
  if (!popup) {
    const Qt::WindowType type = window.Owner() != nullptr ? Qt::Dialog : Qt::Window;
    if (top->windowType() != type) {
      const bool shown = top->isVisible();
      window.SetFlags((top->windowFlags() & ~Qt::WindowType_Mask) | type);
      if (shown) top->show();  // changing the flags hides a shown window
    }
  }
  top->winId();  // the native window the owner is set on
  QWindow* parent = nullptr;
  if (QWidget* ownerTop = window.Owner()) {
    ownerTop->winId();
    parent = ownerTop->windowHandle();
  }
  // With no owner the transient parent is cleared, so any owner set earlier is dropped.
  if (top->windowHandle() != nullptr) top->windowHandle()->setTransientParent(parent);
}

// A form cannot own itself: passing itself or nullptr clears the owner.
void SetOwner(Form& form, Form* owner) {
  Form::Impl& impl = form.Core();
  impl.window.SetOwner(owner == nullptr || owner == &form ? nullptr : static_cast<QWidget*>(owner->Core().top));
  impl.ApplyOwner();
}

// The owner is found again from the native transient parent: the top-level widget with that window
// handle, if it is a form.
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

// Centres the outer window over the owner's outer rectangle, or over its frame geometry when the
// owner has no managed window. Without an owner it centres over the screen's available area.
void CentreOnOwner(Form& form) {
  Form::Impl& impl = form.Core();
  FormTopWidget* top = impl.top;
  if (!top) return;
  const QWidget* ownerTop = impl.window.Owner();
  // The area is taken from the owner's screen, else from the form's own, else from the primary
  // screen; an empty area skips the clamping.
  QScreen* screen = ownerTop != nullptr ? ownerTop->screen() : top->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  // Through the windows' own geometry: a window not yet framed has only the one it was asked for.
  const ManagedWindow* owner = ManagedWindow::Of(ownerTop);
  const QRect over = owner != nullptr ? owner->Outer() : ownerTop != nullptr ? ownerTop->frameGeometry() : area;
  const QSize size = impl.window.Outer().size();
  int x = over.x() + (over.width() - size.width()) / 2;
  int y = over.y() + (over.height() - size.height()) / 2;
  if (!area.isEmpty()) {
    // Clamped into the area: with an area 1920 wide from 0 and a window 400 wide, x -50 becomes 0
    // and x 1700 becomes 1520. right() is the last pixel, hence the +1.
    x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
  }
  impl.PlaceAt({x, y});
}

// Nothing changes when the flag already matches; the owner is applied again over the new flags
// before a shown window is shown again.
void SetTopMost(Form& form, bool topMost) {
  Form::Impl& impl = form.Core();
  FormTopWidget* top = impl.top;
  if (!top || IsTopMost(form) == topMost) return;
  const bool shown = top->isVisible();
  impl.window.SetFlags(topMost ? top->windowFlags() | Qt::WindowStaysOnTopHint
                               : top->windowFlags() & ~Qt::WindowStaysOnTopHint);
  impl.ApplyOwner();
  if (shown) top->show();  // changing the flags hides a shown window
}

bool IsTopMost(const Form& form) {
  const Form::Impl& impl = form.Core();
  return impl.top && (impl.top->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
}

bool Form::IsPopup() const { return impl_->popup; }

// A popup becomes a frameless tool window, and a plain form a plain window, either way keeping
// stay-on-top; ApplyOwner then makes an owned plain form a dialog. Turning popup on installs a
// PopupWatch on the whole application, and turning it off deletes it. Layout and a repaint then
// add or remove the drawn border.
void Form::SetPopup(bool popup) {
  FormTopWidget* top = impl_->top;
  // Setting the same mode again does nothing, so each form has at most one PopupWatch.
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

// Showing modally a form that is already shown is refused with error 400.
void Form::Show(ShowMode mode) {
  if (mode == ShowMode::Modal && Visible())
    throw GuiError(400, "Form already displayed; can't show modally");
  Load();
  // An OnLoad handler can unload the form again, and then it is not shown.
  if (!impl_->loaded) return;
  FormTopWidget* top = impl_->top;
  impl_->ApplyOwner();
  if (mode == ShowMode::Modal) top->setWindowModality(Qt::ApplicationModal);
  impl_->window.Show();
  impl_->Layout();
  impl_->ReportResize();  // Resize comes before Activate, on every showing after a load
  if (CanRaise()) top->raise();
  top->activateWindow();
  // Activate fires here at once; the window's later activation change finds the form already
  // active and raises nothing more.
  impl_->MakeActive();
  if (mode == ShowMode::Modal) {
    impl_->modal = true;
    // Modality is cleared afterwards only if the window still exists.
    Responder::Current().RunModalForm(*this);
    impl_->modal = false;
    if (impl_->top) impl_->top->setWindowModality(Qt::NonModal);
  }
}

// Leaving the active state here raises no Deactivate; quitting the modal loop ends the modal wait.
void Form::Hide() {
  impl_->window.Hide();
  if (activeForm == impl_.get()) activeForm = nullptr;
  if (impl_->modalLoop != nullptr) impl_->modalLoop->quit();
}

// A form that is not loaded unloads at once. OnQueryUnload and then OnUnload can set cancel to
// nonzero to keep the form, and both run unguarded. On success the timers are disabled, though
// they stay listed, and the window is hidden, not destroyed.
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
// A copy, so controls can register or unregister while the caller walks it.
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

platform::WindowState Form::WindowState() const { return impl_->window.State(); }
// The state is stored even while hidden; layout and OnResize follow only for a shown window.
void Form::SetWindowState(platform::WindowState state) {
  impl_->window.SetState(state);
  if (!impl_->top->isVisible()) return;
  impl_->Layout();
  impl_->ReportResize();
}

Color Form::BackColor() const { return impl_->back; }
// The colour goes only to the client's palette; the menu bar and the popup border keep theirs.
void Form::SetBackColor(Color color) {
  impl_->back = color;
  QPalette palette = impl_->client.widget->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  impl_->client.widget->setPalette(palette);
}

// No frame is counted for a popup or any frameless window, so their outer size equals their
// inside.
QMargins Form::Impl::DesignedFrame() const {
  if (!top || popup || (top->windowFlags() & Qt::FramelessWindowHint) != 0) return {};
  return kDesignedFrame;
}

void Form::Impl::PlaceAt(QPoint place) {
  window.PlaceAt(place);
  Layout();
  ReportResize();
}

void Form::Impl::Resize(QSize inside) {
  window.Resize(inside);
  Layout();
  ReportResize();
}

double Form::Left() const { return impl_->ToTwipsX(impl_->window.Outer().x()); }
double Form::Top() const { return impl_->ToTwipsY(impl_->window.Outer().y()); }
// Counts the designed frame, not the desktop's: an inside 312 pixels wide gives 320 pixels, in
// twips.
double Form::Width() const {
  const QMargins frame = impl_->DesignedFrame();
  return impl_->ToTwipsX(impl_->top->width() + frame.left() + frame.right());
}
// The caption and the bottom border add 27 pixels to the inside height.
double Form::Height() const {
  const QMargins frame = impl_->DesignedFrame();
  return impl_->ToTwipsY(impl_->top->height() + frame.top() + frame.bottom());
}
// The outer width the window manager actually gives, frame included, which can differ from Width.
double Form::OnScreenWidth() const { return impl_->ToTwipsX(impl_->window.Outer().width()); }
double Form::OnScreenHeight() const { return impl_->ToTwipsY(impl_->window.Outer().height()); }

// Only x changes; the outer top stays.
void Form::SetLeft(double twips) {
  QPoint place = impl_->window.Outer().topLeft();
  place.setX(RoundPixels(twips / TwipsPerPixel(true)));
  impl_->PlaceAt(place);
}
void Form::SetTop(double twips) {
  QPoint place = impl_->window.Outer().topLeft();
  place.setY(RoundPixels(twips / TwipsPerPixel(false)));
  impl_->PlaceAt(place);
}
// The designed frame is subtracted to get the inside: asking for 320 pixels gives an inside 312
// wide. The height stays.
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
  // A negative width or height above leaves that side as it is; left and top are always set.
  impl_->PlaceAt({RoundPixels(left / TwipsPerPixel(true)), RoundPixels(top / TwipsPerPixel(false))});
}
// The client size leaves out the menu and a popup's border: a popup asked for 200 by 100 pixels
// with no menu gets a window of 204 by 104.
void Form::SetClientSize(double width, double height) {
  const int border = impl_->popup ? 2 * kPopupBorder : 0;
  impl_->Resize({RoundPixels(width / TwipsPerPixel(true)) + border,
                 RoundPixels(height / TwipsPerPixel(false)) + impl_->MenuHeight() + border});
}
// Scale sizes are the client's, below the menu and inside any popup border.
double Form::ScaleWidth() const { return impl_->ToTwipsX(impl_->client.widget->width()); }
double Form::ScaleHeight() const { return impl_->ToTwipsY(impl_->client.widget->height()); }

bool Form::KeyPreview() const { return impl_->keyPreview; }
void Form::SetKeyPreview(bool preview) { impl_->keyPreview = preview; }

MousePointer Form::Pointer() const { return impl_->pointer; }
void Form::SetMousePointer(MousePointer pointer) {
  impl_->pointer = pointer;
  // Default gives the window back its inherited cursor; any other pointer goes through ToCursor
  // with the stored icon path.
  if (pointer == MousePointer::Default)
    impl_->top->unsetCursor();
  else
    impl_->top->setCursor(ToCursor(pointer, impl_->iconPath));
}
void Form::SetMouseIcon(const std::string& path) {
  impl_->iconPath = ToQ(path);
  // A new icon takes effect at once only while the pointer is Custom.
  if (impl_->pointer == MousePointer::Custom) SetMousePointer(MousePointer::Custom);
}

// 0 raises and any other position lowers; on the offscreen platform nothing changes.
void Form::ZOrder(int position) {
  if (!CanRaise()) return;
  if (position == 0)
    impl_->top->raise();
  else
    impl_->top->lower();
}
// Activate fires at once, without waiting for the window manager.
void Form::SetFocus() {
  impl_->top->activateWindow();
  impl_->top->setFocus(Qt::OtherFocusReason);
  impl_->MakeActive();
}
void Form::Refresh() { impl_->top->repaint(); }

// With x and y both 0 or more, the menu opens at that client point in twips; otherwise it opens at
// the cursor. The default item is marked only while the menu is up, and the chosen item, if any,
// is clicked once the menu has closed.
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
