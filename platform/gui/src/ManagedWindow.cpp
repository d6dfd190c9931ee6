#include "ManagedWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>

#include "WindowFrame.h"

namespace platform {

namespace {
const char* kManagedProperty = "kavrinManagedWindow";

// States in which the window manager, not the program, decides the geometry.
constexpr Qt::WindowStates kManagedStates = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

Qt::WindowStates QtState(WindowState state) {
  switch (state) {
    case WindowState::Maximized: return Qt::WindowMaximized;
    case WindowState::Minimized: return Qt::WindowMinimized;
    default: return Qt::WindowNoState;
  }
}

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
void ForgetFrames() {
  FramesByKind().clear();
  LastFrame().reset();
}
}  // namespace

// Places a window asked for a place before its frame was known once it is
// exposed, when its frame may be.
class ExposeWatch : public QObject {
 public:
  ExposeWatch(ManagedWindow* window, QObject* parent) : QObject(parent), window_(window) {}

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    // Not inside the window system's own event; the call goes with this watch.
    if (e->type() == QEvent::Move)
      QMetaObject::invokeMethod(this, [this] { window_->Moved(); }, Qt::QueuedConnection);
    if (e->type() == QEvent::Expose) {
      // Off the screen: what the window system says from now on is of the
      // next showing.
      auto* handle = static_cast<QWindow*>(target);
      if (!handle->isExposed() && window_->lastShowing_ == handle) {
        window_->lastShowing_.clear();
        // Shown again meanwhile: the manager, still holding the last showing,
        // may have dropped the request to show this one (openbox), and the
        // window never came. Asked again now, after the manager let go.
        if (window_->top_ && window_->top_->isVisible()) AskMapped(*handle);
      }
      window_->frameRead_ = false;
      QMetaObject::invokeMethod(this, [this] { window_->Exposed(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(target, e);
  }

 private:
  ManagedWindow* window_;
};

void ManagedWindow::Attach(QWidget& top) {
  top_ = &top;
  top.setProperty(kManagedProperty, QVariant::fromValue(static_cast<void*>(this)));
  WatchWindows(&ManagedWindow::WindowNewsCame);
  // The work area follows the panels a manager puts on the screen, which it
  // may put there only after it has maximised the windows; a window
  // maximised without a manager takes the new room itself.
  for (QScreen* screen : QGuiApplication::screens())
    QObject::connect(screen, &QScreen::availableGeometryChanged, &top, [this] {
      if (top_ && (top_->windowState() & Qt::WindowMaximized) != 0) FollowState();
      FitWorkAreaSoon();
    });
}

ManagedWindow* ManagedWindow::Of(const QWidget* top) {
  if (top == nullptr) return nullptr;
  const QVariant v = top->property(kManagedProperty);
  return v.isValid() ? static_cast<ManagedWindow*>(v.value<void*>()) : nullptr;
}

// A window manager may declare a window's frame only after mapping it, frame
// a window shown before it came, or change the frame (a new theme): a place
// asked before is taken again with it.
void ManagedWindow::WindowNewsCame(unsigned long window, WindowNews news) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() != window) continue;
    ManagedWindow* managed = Of(widget);
    if (managed == nullptr) return;
    if (news == WindowNews::Mapped) {
      QMetaObject::invokeMethod(widget, [managed] { managed->MappedAgain(); }, Qt::QueuedConnection);
      return;
    }
    managed->frameRead_ = false;
    if (news == WindowNews::Released) {
      QMetaObject::invokeMethod(widget, [managed] { managed->Released(); }, Qt::QueuedConnection);
      return;
    }
    QMetaObject::invokeMethod(widget, [managed] { managed->FrameArrived(); }, Qt::QueuedConnection);
    return;
  }
}

// A shown window put back on the root while no manager runs: the manager that
// framed it ended (or crashed), and the display server or the manager put it
// where it liked. The toolkit still holds where the manager last said the
// window stood: the menus opened off their titles, and the window was never
// placed again. It hears where the window stands; a maximised window takes
// the screen's room itself, a normal one stays where it is, on the screen.
void ManagedWindow::Released() {
  if (!top_) return;
  QWindow* handle = top_->windowHandle();
  if (top_->isVisible() && handle != nullptr && !HasWindowManager()) {
    const std::optional<NativeWindow> native = NativeStateOf(*handle);
    if (native && native->onRoot && native->viewable) {
      // The frames of the manager that ended are drawn no more.
      knownFrame_ = QMargins();
      frameRead_ = true;
      ForgetFrames();
      wantedPlace_.reset();
      AskGeometry(*handle, QRect(native->inside, handle->geometry().size()));
    }
  }
  FrameArrived();
}

void ManagedWindow::MappedAgain() {
  if (!top_ || top_->isVisible() || top_->windowHandle() == nullptr || withdrawalsLeft_ <= 0) return;
  const std::optional<NativeWindow> native = NativeStateOf(*top_->windowHandle());
  if (!native || !native->mapped) return;
  --withdrawalsLeft_;
  Withdraw(*top_->windowHandle());
}

// New flags make Qt move a hidden window that was placed to where it then
// takes its frame to be, and place it by its frame at the next showing: the
// window came up lower by its title bar. Unplaced for the change, it keeps
// the place it was given.
void ManagedWindow::SetFlags(Qt::WindowFlags flags) {
  const bool placed = top_->testAttribute(Qt::WA_Moved);
  if (!top_->isVisible()) top_->setAttribute(Qt::WA_Moved, false);
  top_->setWindowFlags(flags);
  top_->setAttribute(Qt::WA_Moved, placed);
}

void ManagedWindow::Show() {
  WatchExposure();
  if (!top_->isVisible()) {
    // Still in the frame of its last showing: the manager has not let go of it.
    if (HasWindowManager() && top_->windowHandle() != nullptr) {
      const std::optional<NativeWindow> native = NativeStateOf(*top_->windowHandle());
      mapWhenReleased_ = native && !native->onRoot;
    }
    // The state given while the window was hidden.
    top_->setWindowState(QtState(state_));
    askMaximisedWhenShown_ = state_ == WindowState::Maximized && HasWindowManager();
    // Maximised here before a manager came, and hidden since: the manager
    // takes the geometry a window is shown with for the window's own.
    if (restoredGeometry_ && HasWindowManager()) {
      top_->setGeometry(RestoredGeometry());
      restoredGeometry_.reset();
    }
  }
  // The toolkit forgets a maximised window's state when its geometry is set:
  // given again.
  switch (state_) {
    case WindowState::Maximized: top_->showMaximized(); break;
    case WindowState::Minimized: top_->showMinimized(); break;
    default: top_->showNormal(); break;
  }
  FollowState();
}

void ManagedWindow::Hide() {
  if (!top_) return;
  QWindow* handle = top_->windowHandle();
  if (handle != nullptr && handle->isExposed() && exposeWatch_) lastShowing_ = handle;
  frameRead_ = false;
  withdrawalsLeft_ = 3;
  top_->hide();
}

void ManagedWindow::SetState(WindowState state) {
  state_ = state;
  askMaximisedWhenShown_ = false;
  // A hidden window takes its state when it is shown. Passed on now, states
  // set back and forth on a window the manager has let go of could leave the
  // window system's idea of the state apart from the window's, the window
  // shown unmaximised or never restored.
  if (!top_->isVisible()) return;
  if (state == WindowState::Normal && HasWindowManager() && (top_->windowState() & Qt::WindowMaximized) != 0) {
    restoring_.emplace();
    restoring_->before.push_back(top_->size());
    if (restoredGeometry_) restoring_->before.push_back(takenSize_);
    const QRect normal = restoredGeometry_ ? RestoredGeometry() : ownNormal_.value_or(top_->normalGeometry());
    if (normal.isValid() && normal.size() != top_->size()) {
      restoring_->normal = normal.size();
      const QMargins frame = NormalFrame();
      restoring_->corner = normal.topLeft() - QPoint(frame.left(), frame.top());
    }
    WatchRestore();
  }
  askingState_ = true;
  top_->setWindowState(QtState(state));
  if (state != WindowState::Minimized && HasWindowManager())
    AskMaximised(*top_->windowHandle(), state == WindowState::Maximized);
  FollowState();
  askingState_ = false;
}

void ManagedWindow::Resized() {
  frameRead_ = false;
  GeometryHeard();
  RestoreAnswered();
}

void ManagedWindow::PlaceChanged() { GeometryHeard(); }

void ManagedWindow::GeometryHeard() {
  if (!top_ || !top_->isVisible() || top_->windowHandle() == nullptr || !HasWindowManager()) return;
  const Qt::WindowStates s = top_->windowState();
  if ((s & (Qt::WindowMinimized | Qt::WindowFullScreen)) != 0) return;
  const std::optional<NativeWindow> native = NativeStateOf(*top_->windowHandle());
  if (!native || !native->viewable) return;
  const bool maximised = (s & Qt::WindowMaximized) != 0;
  if (!native->maximised && !maximised) {
    lastNormal_ = top_->geometry();
    normalAhead_.reset();
  } else if (native->maximised && !maximised && !normalAhead_) {
    // The maximised geometry came before the state (icewm): where the window
    // stood before it is its own.
    normalAhead_ = lastNormal_;
  }
}

void ManagedWindow::StateChanged() {
  frameRead_ = false;
  const Qt::WindowStates s = top_->windowState();
  // The toolkit keeps the normal geometry only while the window is maximised.
  if ((s & Qt::WindowMaximized) != 0) {
    if (normalAhead_)
      ownNormal_ = normalAhead_;
    else if (top_->normalGeometry().isValid())
      ownNormal_ = top_->normalGeometry();
  } else {
    normalAhead_.reset();
  }
  // A hidden window keeps the state the program gave it for its next
  // showing: a manager that lets go of it says it is in none.
  if (top_->isVisible()) {
    const WindowState before = state_;
    state_ = (s & Qt::WindowMinimized)   ? WindowState::Minimized
             : (s & Qt::WindowMaximized) ? WindowState::Maximized
                                         : WindowState::Normal;
    // Restored by the manager (the user's title bar or another program): a
    // manager that had no normal geometry of its own for the window, as
    // icewm for a window shown maximised, left it the screen's size.
    if (before == WindowState::Maximized && state_ == WindowState::Normal && !askingState_ && HasWindowManager() &&
        !restoring_ && !restoredGeometry_ && ownNormal_ && ownNormal_->size() != top_->size()) {
      restoring_.emplace();
      restoring_->before.push_back(top_->size());
      restoring_->normal = ownNormal_->size();
      const QMargins frame = NormalFrame();
      restoring_->corner = ownNormal_->topLeft() - QPoint(frame.left(), frame.top());
      WatchRestore();
    }
    if (state_ == WindowState::Maximized) FitWorkAreaSoon();
  }
  FollowState();
}

bool ManagedWindow::Frameless() const { return (top_->windowFlags() & Qt::FramelessWindowHint) != 0; }

bool ManagedWindow::FrameIsReal() const {
  const QWindow* handle = top_ ? top_->windowHandle() : nullptr;
  return handle != nullptr && top_->isVisible() && handle->isExposed() && handle != lastShowing_;
}

std::optional<QMargins> ManagedWindow::OwnFrame() const {
  if (!top_ || Frameless()) return QMargins();
  // A hidden window has left its frame (the window manager takes the frame
  // away with the window): taking that for "no frame" would shrink the window
  // by its frame at every showing.
  if (FrameIsReal() && !frameRead_) {
    // Asked again at the next call until the window manager has said.
    if (const std::optional<QMargins> around = FrameAround(*top_->windowHandle())) {
      knownFrame_ = *around;
      frameRead_ = true;
      // A maximised window loses its borders: not the frame of its kind.
      if ((top_->windowState() & kManagedStates) == 0) RememberFrame(FrameKind(*top_), *around);
    }
  }
  return knownFrame_;
}

QMargins ManagedWindow::FrameNow() const {
  const std::optional<QMargins> own = OwnFrame();
  return own && FrameIsReal() && frameRead_ ? *own : QMargins();
}

QMargins ManagedWindow::Frame() const {
  if (const std::optional<QMargins> own = OwnFrame()) return *own;
  const auto kind = FramesByKind().find(FrameKind(*top_));
  if (kind != FramesByKind().end()) return kind->second;
  if (LastFrame()) return *LastFrame();
  // Nothing of the manager's frames seen but around windows it maximised:
  // the frame the owner has now comes nearest.
  const ManagedWindow* owner = Of(owner_);
  if (owner != nullptr && owner != this) return owner->OwnFrame().value_or(QMargins());
  return {};
}

QRect ManagedWindow::Outer() const {
  const QMargins frame = Frame();
  // A maximised or minimised window on screen stands where its window manager put it.
  const bool managed = top_->isVisible() && (top_->windowState() & kManagedStates) != 0;
  if (wantedPlace_ && !managed && !MovedFromWanted()) return QRect(*wantedPlace_, top_->size().grownBy(frame));
  return top_->geometry().marginsAdded(frame);
}

bool ManagedWindow::MovedFromWanted() const { return shownAtWanted_ && top_->geometry().topLeft() != wantedInside_; }

// A window with a title bar keeps it on a screen, where the user can take it.
QPoint ManagedWindow::OnScreen(QPoint place, const QMargins& frame, QSize inside) const {
  if (Frameless()) return place;
  const QSize size = inside.grownBy(frame);
  const QScreen* screen = QGuiApplication::screenAt(place + QPoint(size.width() / 2, frame.top() / 2));
  if (screen == nullptr) screen = top_->screen();
  if (screen == nullptr) return place;
  const QRect room = screen->availableGeometry();
  const int grip = std::min(size.width(), 100);
  const int title = std::max(frame.top(), 1);
  return {std::clamp(place.x(), room.left() - size.width() + grip, room.right() + 1 - grip),
          std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - title))};
}

void ManagedWindow::WatchExposure() {
  QWindow* handle = top_ ? top_->windowHandle() : nullptr;
  if (handle == nullptr || exposeWatch_) return;
  exposeWatch_ = new ExposeWatch(this, top_);
  handle->installEventFilter(exposeWatch_);
}

void ManagedWindow::OwnGeometryGiven() {
  if (state_ != WindowState::Normal) return;
  restoredGeometry_.reset();
  restorePending_ = false;
  restoring_.reset();
}

void ManagedWindow::PlaceAt(QPoint place) {
  WatchExposure();
  OwnGeometryGiven();
  const QMargins frame = Frame();
  const QPoint placed = OnScreen(place, frame);
  const QPoint inside = placed + QPoint(frame.left(), frame.top());
  // Placed with a frame the window manager has not declared for this showing
  // (a guess, or none yet): placed again once it has.
  if (FrameIsReal() && frameRead_) {
    wantedPlace_.reset();
  } else {
    wantedPlace_ = placed;
    wantedInside_ = inside;
    // A window on the screen stands there from now on.
    shownAtWanted_ = FrameIsReal();
  }
  top_->setGeometry(QRect(inside, top_->size()));
}

void ManagedWindow::Resize(QSize inside) {
  inside = inside.expandedTo(QSize(1, 1));
  OwnGeometryGiven();
  // Not through the geometry: a window never placed would be placed at its
  // old corner instead of where the window manager puts new windows.
  if (inside != top_->size()) top_->resize(inside);
}

void ManagedWindow::PlaceWanted() {
  if (!wantedPlace_ || !top_) return;
  // A maximised or minimised window is placed by the window manager; one
  // moved since it stood where it was asked stays where it was moved: a
  // manager that never declares its frame leaves the place asked for ever.
  if ((top_->windowState() & kManagedStates) != 0 || MovedFromWanted()) {
    wantedPlace_.reset();
    return;
  }
  if (!FrameIsReal()) return;
  const QMargins frame = Frame();
  const QPoint inside = OnScreen(*wantedPlace_, frame) + QPoint(frame.left(), frame.top());
  // The widget has not heard yet where the window stands (a manager letting
  // go of the last showing put it where that showing's frame stood): it would
  // take the move for none. Placed once it has; but where the window system
  // has the window where the toolkit's window says, the widget may never hear
  // (the move came while the widget was being shown again): placed now,
  // through the window.
  QWindow& window = *top_->windowHandle();
  const bool widgetBehind = window.geometry().topLeft() != top_->geometry().topLeft();
  if (widgetBehind) {
    const std::optional<NativeWindow> native = NativeStateOf(window);
    if (!native || !native->viewable || native->inside != window.geometry().topLeft()) {
      placeWhenMoved_ = true;
      return;
    }
  }
  if (frameRead_) wantedPlace_.reset();
  wantedInside_ = inside;
  shownAtWanted_ = true;
  // Already there: no second move.
  if (widgetBehind) {
    if (window.geometry().topLeft() != inside) window.setGeometry(QRect(inside, window.geometry().size()));
  } else if (top_->geometry().topLeft() != inside) {
    top_->setGeometry(QRect(inside, top_->size()));
  }
}

void ManagedWindow::Moved() {
  if (!placeWhenMoved_ || !top_) return;
  placeWhenMoved_ = false;
  PlaceWanted();
}

void ManagedWindow::Exposed() {
  GeometryHeard();
  PlaceWanted();
  AskStateShown();
  if (frameOnceShown_) FrameArrived();
}

void ManagedWindow::AskStateShown() {
  if (!askMaximisedWhenShown_ || !FrameIsReal()) return;
  askMaximisedWhenShown_ = false;
  // Asking twice does no harm: a manager that maximised the window leaves it so.
  AskMaximised(*top_->windowHandle(), true);
}

void ManagedWindow::FrameArrived() {
  if (!top_) return;
  // Shown again while the manager still held the last showing: once it has
  // let go, the window lies unmapped on the root, and a manager that took
  // the request to show it for one about the last showing dropped it
  // (openbox): asked again.
  if (mapWhenReleased_ && top_->isVisible() && top_->windowHandle() != nullptr) {
    const std::optional<NativeWindow> native = NativeStateOf(*top_->windowHandle());
    if (native && native->onRoot) {
      mapWhenReleased_ = false;
      if (!native->viewable) AskMapped(*top_->windowHandle());
    }
  }
  // A manager that declares no frame takes a shown window off the screen to
  // put it in one: its frame is known once it is on the screen again.
  if (top_->isVisible() && !FrameIsReal()) {
    frameOnceShown_ = true;
    return;
  }
  frameOnceShown_ = false;
  // Read now: the frames of the kind follow the manager that declared them,
  // for the next window placed before it is framed.
  const bool read = OwnFrame() && frameRead_;
  // Maximised where no manager maximises: its room follows the frame it was
  // put in, or taken out of.
  if (top_->isVisible() && (top_->windowState() & Qt::WindowMaximized) != 0) {
    wantedPlace_.reset();
    FollowState();
    FitWorkAreaSoon();
    return;
  }
  if (!read) return;
  if (wantedPlace_)
    PlaceWanted();
  else
    KeepFrameOnScreen();
}

QMargins ManagedWindow::NormalFrame() const {
  if (!top_ || Frameless()) return {};
  const auto kind = FramesByKind().find(FrameKind(*top_));
  if (kind != FramesByKind().end()) return kind->second;
  if (LastFrame()) return *LastFrame();
  return Frame();
}

QPoint ManagedWindow::InsideFor(QPoint corner, const QMargins& frame, QSize size) const {
  return OnScreen(corner, frame, size) + QPoint(frame.left(), frame.top());
}

QRect ManagedWindow::RestoredGeometry() const {
  const QPoint corner = restoredGeometry_->topLeft() - QPoint(restoredFrame_.left(), restoredFrame_.top());
  const QMargins frame = HasWindowManager() ? NormalFrame() : FrameNow();
  return {InsideFor(corner, frame, restoredGeometry_->size()), restoredGeometry_->size()};
}

void ManagedWindow::AfterQuiet(QPointer<QTimer>& timer, void (ManagedWindow::*then)()) {
  if (!top_) return;
  if (!timer) {
    timer = new QTimer(top_);
    timer->setSingleShot(true);
    // A manager answers a change in several steps; each restarts the wait.
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, top_, [this, then] { (this->*then)(); });
  }
  timer->start();
}

void ManagedWindow::FitWorkAreaSoon() { AfterQuiet(fitQuiet_, &ManagedWindow::FitWorkArea); }

void ManagedWindow::FitWorkArea() {
  if (!top_ || !top_->isVisible() || !HasWindowManager() || (top_->windowState() & Qt::WindowMaximized) == 0 ||
      !FrameIsReal())
    return;
  const QScreen* screen = top_->screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  if (room.contains(top_->geometry())) return;
  // A manager keeps a maximised window's geometry its own: asked any other,
  // it fits the window to the work area it has now.
  AskGeometry(*top_->windowHandle(), room.marginsRemoved(FrameNow()));
}

void ManagedWindow::KeepFrameOnScreen() {
  if (!top_->isVisible() || (top_->windowState() & kManagedStates) != 0) return;
  const QScreen* screen = top_->screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  const QMargins frame = Frame();
  const QRect outer = top_->geometry().marginsAdded(frame);
  // A window the user put partly beyond the screen is left there.
  if (!room.contains(top_->geometry()) || room.contains(outer)) return;
  const int x = std::max(room.left(), std::min(outer.left(), room.right() + 1 - outer.width()));
  const int y = std::max(room.top(), std::min(outer.top(), room.bottom() + 1 - outer.height()));
  top_->setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), top_->size()));
}

// A window maximised here, where no manager maximises, took the screen's
// room itself; under one that frames windows but maximises none (twm) the
// frame, title bar included, takes the room: its inside would leave the
// title bar beyond the screen. A manager that comes later takes that for the
// window's own geometry: it gives it back when the window is restored (or
// hidden), the frame beyond the screen. The window goes back to where it
// stood before, with a manager or without.
void ManagedWindow::FollowState() {
  if (!top_ || !top_->isVisible() || top_->windowHandle() == nullptr) return;
  QWindow& window = *top_->windowHandle();
  if ((top_->windowState() & Qt::WindowMaximized) != 0) {
    restorePending_ = false;
    restoring_.reset();
    if (HasWindowManager()) return;
    const QScreen* screen = top_->screen() != nullptr ? top_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry().marginsRemoved(FrameNow());
    // The toolkit's record of the place can be one a manager that ended said last.
    const std::optional<NativeWindow> native = NativeStateOf(window);
    const bool nativeThere = !native || native->inside == room.topLeft();
    if (top_->geometry() == room && nativeThere) return;
    if (!restoredGeometry_) {
      const QRect normal = top_->normalGeometry();
      restoredGeometry_ = normal.isValid() ? normal : top_->geometry();
      restoredFrame_ = FrameNow();
    }
    takenSize_ = room.size();
    // Through the native window: the widget's own geometry call would take
    // the window out of its maximised state. The toolkit asks nothing where
    // its record says the window stands already.
    if (top_->geometry() == room)
      AskGeometry(window, room);
    else
      window.setGeometry(room);
  } else if (restoredGeometry_ && (top_->windowState() & Qt::WindowMinimized) == 0) {
    if (askingState_ && HasWindowManager()) {
      restorePending_ = true;
      return;
    }
    // The frame where its frame stood: placed by its inside, the window
    // maximised here before a manager came stood with its title bar above
    // the screen.
    window.setGeometry(RestoredGeometry());
    if (restoring_) {
      restoring_->given = restoredGeometry_->size();
      WatchRestore();
    }
    restorePending_ = false;
    restoredGeometry_.reset();
  }
}

void ManagedWindow::RestoreAnswered() {
  if (!top_ || !top_->isVisible() || (top_->windowState() & kManagedStates) != 0) return;
  if (restorePending_) FollowState();
  if (!restoring_) return;
  const QSize now = top_->size();
  const auto& before = restoring_->before;
  // The manager's first answer that is no size from before is the window's own.
  if (!restoring_->given && std::find(before.begin(), before.end(), now) == before.end()) restoring_->given = now;
  WatchRestore();
}

void ManagedWindow::WatchRestore() { AfterQuiet(restoreQuiet_, &ManagedWindow::CheckRestore); }

void ManagedWindow::CheckRestore() {
  if (!restoring_ || !top_ || !top_->isVisible() || top_->windowHandle() == nullptr ||
      (top_->windowState() & kManagedStates) != 0) {
    restoring_.reset();
    return;
  }
  // The manager restored the window without giving it another size: it gets
  // where it stood before now.
  if (restorePending_) {
    FollowState();
    return;
  }
  const QSize now = top_->size();
  const auto& before = restoring_->before;
  const bool fromBefore = std::find(before.begin(), before.end(), now) != before.end();
  const std::optional<QSize> own = restoring_->given ? restoring_->given : restoring_->normal;
  if (!own || now == *own || !fromBefore || restoring_->asksLeft <= 0) {
    restoring_.reset();
    return;
  }
  --restoring_->asksLeft;
  if (restoring_->corner && !restoring_->given)
    AskGeometry(*top_->windowHandle(), QRect(InsideFor(*restoring_->corner, NormalFrame(), *own), *own));
  else
    AskSize(*top_->windowHandle(), *own);
  WatchRestore();
}

}  // namespace platform
