#pragma once

// Shared by the layer's sources only: a top-level window's dealings with the
// window manager, or with its absence.

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <vector>

#include <platform/Form.h>

#include "WindowFrame.h"

class QTimer;

namespace platform {

// Kept outside ManagedWindow: clang will not default-construct a nested
// struct with member initialisers inside std::optional before its enclosing
// class is complete.
// A restore the program asked of a manager, while it lasts. A manager
// answers in steps of its own, and one still at it when the window was
// given its geometry, or its size hints, may end the restore at a size
// from before it (openbox: the size the window had maximised, or the one it
// took for the window's own): the window stays that big, unmaximised. Once
// the manager is quiet, such a size is asked off again; a few times, so
// that no manager that insists is fought for ever.
struct WindowRestore {
  std::vector<QSize> before;
  // The window's own size, given by the program or by the manager's answer.
  std::optional<QSize> given;
  // The size the window had before it was maximised, where the manager's
  // answer never showed another.
  std::optional<QSize> normal;
  // Where the window's frame stood then (its top left corner): asked with
  // the size, so that a manager that has no normal geometry of its own for
  // the window (icewm, for a window shown maximised) puts it back there,
  // not where the maximised frame stood.
  std::optional<QPoint> corner;
  int asksLeft = 2;
};

// A top-level window as a window manager sees it. A manager may declare the
// window's frame late, change it, declare none while drawing one, or be
// missing; it answers a maximise or a restore in steps of its own, and may
// let go of a hidden window after the program showed it again. The place,
// size and state the program asks go through here, and what the window
// stands in on the screen is read here.
class ManagedWindow {
 public:
  ManagedWindow() = default;
  ManagedWindow(const ManagedWindow&) = delete;
  ManagedWindow& operator=(const ManagedWindow&) = delete;

  // The window dealt for; set once, before anything else.
  void Attach(QWidget& top);
  // The manager of the window shown with `top`, or nullptr.
  static ManagedWindow* Of(const QWidget* top);

  // Shows the window in its state.
  void Show();
  void Hide();
  // Puts the window's real frame's top left corner at `place` (pixels).
  void PlaceAt(QPoint place);
  // Gives the window a new inside (menu bar included), keeping its place.
  void Resize(QSize inside);
  // The state the program gives the window; a hidden window takes it when it
  // is shown.
  WindowState State() const { return state_; }
  void SetState(WindowState state);
  // The window it is owned by: windows of a kind not framed yet get the frame
  // it has.
  QWidget* Owner() const { return owner_; }
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // New window flags, the window kept where it was placed.
  void SetFlags(Qt::WindowFlags flags);

  // The frame the window system puts around the inside: the real one while
  // the window is on screen, else the one it had, else the one windows of
  // its kind get, else the last one seen, else the one its owner has (none
  // before any was framed).
  QMargins Frame() const;
  // Where the window stands on the screen, its real frame included.
  QRect Outer() const;

  // What the window tells of itself: a new size, a new place, a new state.
  void Resized();
  void PlaceChanged();
  void StateChanged();

 private:
  friend class ExposeWatch;
  static void WindowNewsCame(unsigned long window, WindowNews news);
  // The window was mapped: taken off the screen again if the program hid it.
  void MappedAgain();
  // The window was put back on the root out of a frame.
  void Released();

  bool Frameless() const;
  // The frame the window manager declared for this window, now or at its
  // last showing.
  std::optional<QMargins> OwnFrame() const;
  bool FrameIsReal() const;
  // The frame the window stands in on the screen now: none while it is
  // hidden or lies on the root.
  QMargins FrameNow() const;
  // Notes a geometry the window has been given by the state the window
  // system has it in, which the toolkit may not have heard of yet.
  void GeometryHeard();
  // A place or size the program gives a window in its normal state is the
  // window's own: where it stood before a maximise is no longer.
  void OwnGeometryGiven();
  // The window got a new size while a restore may last.
  void RestoreAnswered();
  // Runs `then` once the manager has been quiet a while, the wait restarted
  // by every call.
  void AfterQuiet(QPointer<QTimer>& timer, void (ManagedWindow::*then)());
  // Looks at the restore again once the manager has been quiet a while.
  void WatchRestore();
  void CheckRestore();
  void PlaceWanted();
  // The widget has heard where the window was moved.
  void Moved();
  void AskStateShown();
  // The window came on the screen (again).
  void Exposed();
  // Whether the window was moved away from where it was put for its wanted place.
  bool MovedFromWanted() const;
  // A window manager has declared the window's frame, or changed it.
  void FrameArrived();
  // Puts a window on the screen whose frame, not its inside, lies beyond it.
  void KeepFrameOnScreen();
  // A maximised window whose inside lies beyond the work area (a manager
  // that came late maximised it before its taskbar took its room) is asked
  // into it once the manager has been quiet a while.
  void FitWorkAreaSoon();
  void FitWorkArea();
  // The frame the window has in its normal state: a maximised window's
  // frame has lost its borders.
  QMargins NormalFrame() const;
  // Where a window's inside of `size` stands for its frame's corner to stand
  // at `corner`, its title bar on a screen.
  QPoint InsideFor(QPoint corner, const QMargins& frame, QSize size) const;
  // The window's own geometry from before it was maximised here, placed so
  // that its frame stands where its frame stood.
  QRect RestoredGeometry() const;
  void WatchExposure();
  // Maximised where no window manager does it: the screen's available room.
  void FollowState();
  QPoint OnScreen(QPoint place, const QMargins& frame) const { return OnScreen(place, frame, top_->size()); }
  QPoint OnScreen(QPoint place, const QMargins& frame, QSize inside) const;

  QPointer<QWidget> top_;
  QPointer<QWidget> owner_;  // gone with the owner's window
  WindowState state_ = WindowState::Normal;
  // Where the window's frame is to stand (its top left corner, in pixels),
  // asked before the window manager had declared the frame: placed again once
  // it has, so that the frame, not the inside, stands where it was asked.
  std::optional<QPoint> wantedPlace_;
  // Where the inside was put for it, and whether the window has stood there
  // on the screen: one found elsewhere since was moved by the user (or by a
  // manager that never declares its frame), and the asked place is let go.
  QPoint wantedInside_;
  bool shownAtWanted_ = false;
  // Placing waits until the widget has heard where the window stands.
  bool placeWhenMoved_ = false;
  QPointer<QObject> exposeWatch_;
  // The native window as it was hidden while on the screen, until the window
  // system says it is off the screen: the toolkit still takes it for exposed,
  // and a window shown again at once would take the frame and the exposure of
  // that showing for this one's. The place asked was let go as reached, the
  // manager then let go of the last showing and framed this one where that
  // showing's frame stood, by its inside, a title bar higher; the state
  // asked again once shown went to the last showing.
  QPointer<QWindow> lastShowing_;
  // The frame this window had when it was last on screen.
  mutable std::optional<QMargins> knownFrame_;
  // Whether knownFrame_ is what the window manager said of this showing; its
  // frame changes with the window's state (a maximised window has less).
  mutable bool frameRead_ = false;
  // Where a window maximised without a window manager stood before, and the
  // frame it stood in then.
  std::optional<QRect> restoredGeometry_;
  QMargins restoredFrame_;
  // The window's inside in its normal state, read while it is maximised:
  // once the manager has restored it, the toolkit's record is the geometry
  // the window has.
  std::optional<QRect> ownNormal_;
  // The window's inside where it stood last in the normal state, as the
  // window system had it too.
  std::optional<QRect> lastNormal_;
  // Where it stood in the normal state before a manager gave it its
  // maximised geometry ahead of saying it is maximised (icewm): the toolkit
  // hears of the state after the geometry and takes the maximised geometry
  // for the normal one. A restore then went back to the maximised size.
  std::optional<QRect> normalAhead_;
  QPointer<QTimer> fitQuiet_;
  // The program is changing the window's state: a window manager answers later.
  bool askingState_ = false;
  // Restored at the program's asking: back where it stood before once the
  // window manager has restored it, which would undo a place given sooner.
  bool restorePending_ = false;
  // The size the window took itself, maximised without a manager.
  QSize takenSize_;
  std::optional<WindowRestore> restoring_;
  QPointer<QTimer> restoreQuiet_;
  // Shown maximised under a manager: the state is asked again once the
  // window is on the screen. The state the toolkit writes on a window before
  // mapping it can be taken off by a manager still letting go of the
  // window's last showing, and the window is mapped unmaximised.
  bool askMaximisedWhenShown_ = false;
  // A frame came while the window was off the screen.
  bool frameOnceShown_ = false;
  // Withdrawals left for this hiding, against a manager that maps the
  // window again: a manager still taking a window that came before it
  // (metacity, started late) maps it once it has framed it, though the
  // program hid it meanwhile, and shows it for good.
  int withdrawalsLeft_ = 0;
  // Shown again while the manager still held the last showing: asked on the
  // screen again once the manager has let go, if it is not there.
  bool mapWhenReleased_ = false;
};

}  // namespace platform
