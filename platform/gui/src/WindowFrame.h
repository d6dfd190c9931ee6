#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWindow;

namespace platform {

// The frame around a shown window, or nothing while it is not known. The
// one a window manager says it draws (on X11 the _NET_FRAME_EXTENTS it sets
// when it takes the window) always counts. Where no manager announces itself
// (see WindowManager), one that frames windows declares no frame (twm): the
// frame is then what the window was put in, from its inside to the outer
// edges of its top-level ancestor, borders included; a window lying on the
// root has none known yet (a manager may still declare one). What Qt works
// out from the window's parents while a declaring manager is still framing
// it can be off (twice the frame, or none), so on X11 it is never taken;
// other platforms give their own frame.
std::optional<QMargins> FrameAround(const QWindow& window);

// What the window system tells of a window.
enum class WindowNews {
  // A window manager declared or changed its frame, or put the window into a
  // frame (or took it out of one): one may frame a window only after mapping
  // it, one that starts late frames the windows already shown, and a theme
  // change gives every window a new frame.
  Frame,
  // The window was mapped, by the program or by another.
  Mapped,
  // The window was put back on the root out of a frame: the manager let go
  // of it, or ended (the display server then puts every window it framed
  // back on the root). The frame it declared went with its frame window,
  // though the declaration may stay on the window: it counts no more until
  // a manager declares one again.
  Released,
};
// Calls `news` with the native id of a window and what happened to it. Set
// once.
void WatchWindows(std::function<void(unsigned long window, WindowNews news)> news);

// Takes a window off the screen as the toolkit hides one (on X11 an unmap
// and the withdrawal the window manager is told of): for a window a manager
// mapped again after the program hid it.
void Withdraw(const QWindow& window);

// Asks the window manager to maximise a shown window, or to restore it (on
// X11 the _NET_WM_STATE request). The toolkit asks only when its own record
// of the state says the state changes, and that record can part from the
// window's once the window was sized while hidden and maximised: the request
// went nowhere and the window stayed maximised. Asking twice does no harm.
void AskMaximised(const QWindow& window, bool maximised);

// A window as the window system has it now, which the toolkit's widget can
// lag behind: a manager letting go of a window puts it back on the root
// where it likes, and a widget shown again meanwhile may never hear of that
// move.
struct NativeWindow {
  // Where its inside stands on the screen.
  QPoint inside;
  // Mapped, with all its ancestors.
  bool viewable = false;
  // Mapped itself, shown or not.
  bool mapped = false;
  // A child of the root: no manager holds it in a frame.
  bool onRoot = false;
  // Maximised both ways, as the window manager says (on X11 its
  // _NET_WM_STATE). The toolkit hears of the state after what came with it
  // or before it.
  bool maximised = false;
};
// Nothing on other platforms (they keep their own record), or when the
// window system cannot tell.
std::optional<NativeWindow> NativeStateOf(const QWindow& window);

// Asks for a shown window to be mapped once more (on X11 a MapWindow
// request, which a manager that already shows the window takes as a request
// to show it).
void AskMapped(const QWindow& window);

// Asks the window manager for a new inside size of a shown window, leaving
// its place to the manager (the toolkit's own call asks a place too, the one
// it last heard of, which may be a step of the manager's it has left since).
void AskSize(const QWindow& window, QSize size);

// Asks for a shown window's inside to stand at `inside` (pixels of the
// screen), past the toolkit, whose record of where the window stands may be
// wrong, and which asks nothing where its record already says so. Without a
// manager it is done; a manager answers it as it likes (one that keeps a
// maximised window in the work area fits it there again). The display
// server tells the toolkit where the window then stands, also where
// nothing moved.
void AskGeometry(const QWindow& window, const QRect& inside);

// The window a window manager running on the display announces itself by
// (on X11 the _NET_SUPPORTING_WM_CHECK window), or 0 when none runs: without
// one nobody frames, places or maximises a window but the program itself. A
// manager that replaces another announces another window; one that declares
// no frames (twm) announces none. Other platforms frame and maximise
// windows themselves: 1.
unsigned long WindowManager();
inline bool HasWindowManager() { return WindowManager() != 0; }

}  // namespace platform
