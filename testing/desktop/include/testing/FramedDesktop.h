#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testing_fixtures {

// A test program whose windows must be framed as on a user's desktop registers
// this environment once, in one of its files:
//
//   const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());
//
// Before the first test it starts a private Xvfb display (1280x800) with a
// window manager and points the window layer at it (DISPLAY, the xcb
// platform); both end after the last test. KAVRIN_TEST_WM chooses the
// manager: openbox (the default; a thin frame, 1/1/20/5 pixels left, right,
// top, bottom), metacity (GNOME's frame, 0/0/37/0) or none (the display
// server alone); CTest runs each framed program under openbox and metacity. Where Xvfb or the manager is not installed the
// program's tests are skipped, saying so (scripts/setup installs them), but
// fail when CI is set. Windows must be made only after the environment is
// set up.
::testing::Environment* FramedDesktop();

// The manager chosen for this run ("openbox" or "metacity"), so that a
// test can say under which frame it failed.
std::string WindowManagerName();

// A base of a framed test's fixture: every failure of its tests says under
// which manager's frame it happened.
// A manager that ended by itself during a test (metacity exits on an X error
// of its own) is named as the cause, not left to look like the window
// layer's fault, and started again for the tests after; one that ended
// between two tests is started again, saying so.
class FramedByManager {
 public:
  FramedByManager();
  FramedByManager(const FramedByManager&) = delete;
  FramedByManager& operator=(const FramedByManager&) = delete;
  ~FramedByManager();

 private:
  ::testing::ScopedTrace trace_{__FILE__, __LINE__, "framed by " + WindowManagerName()};
};

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};
// "x,y widthxheight"
std::ostream& operator<<(std::ostream& os, const ScreenRect& r);

// Where the window manager has put the X window `window` (a native window
// id), frame included, as the display server has it: the window and the
// frame the manager states it draws around it (_NET_FRAME_EXTENTS). The
// window alone when it is not framed; empty when it is not on the display
// or its frame is not stated yet.
ScreenRect FrameOnScreen(unsigned long window);

// The window alone, where the display server has it: its inside, wherever it
// lies (framed or not); empty while it is not shown.
ScreenRect InsideOnScreen(unsigned long window);

// States a frame for the X window `window` (_NET_FRAME_EXTENTS, in pixels),
// as a window manager does when it frames the window or changes its frame:
// on a display without a manager, a test plays one that frames late.
void DeclareFrame(unsigned long window, int left, int right, int top, int bottom);

// Whether the window manager has let go of a hidden window (taken it out of
// its frame); until then the display still shows the frame of its last showing.
bool Released(unsigned long window);

// The window the manager put the X window `window` in (a native window id),
// its frame, or 0 while it lies on the root: a window shown again gets a new
// one once the manager has let go of its last showing and framed it anew.
unsigned long FrameWindowOf(unsigned long window);

// A window manager that comes after the programs, as in a session whose
// manager starts late or restarts. While one lives the display has no window
// manager (the environment's own is stopped) until Arrive() starts the one
// named ("openbox" or "metacity"; the run's own by default); when it goes,
// that manager ends and the environment's own starts again. Windows it
// framed are left unframed where they stood.
class LateWindowManager {
 public:
  explicit LateWindowManager(std::string name = WindowManagerName());
  ~LateWindowManager();
  LateWindowManager(const LateWindowManager&) = delete;
  LateWindowManager& operator=(const LateWindowManager&) = delete;
  // Starts the manager and waits until it frames new windows; false when it
  // is not installed or did not start.
  bool Arrive();

 private:
  std::string name_;
};

// The order a window manager tells a window of a maximise or a restore in:
// the new geometry, then the state (icewm), or the other way round.
enum class Told { SizeFirst, StateFirst };

// A window manager played by a test, step by step, on a display without
// one: while it lives it announces itself, so that the window layer leaves
// maximising and restoring to it, but it takes no requests (the program's
// places and sizes reach the display as asked) and frames nothing. A real
// manager answers in an order of its own; the test plays its answers in the
// order it means to show, from a connection of its own.
class PlayedWindowManager {
 public:
  PlayedWindowManager();
  ~PlayedWindowManager();
  PlayedWindowManager(const PlayedWindowManager&) = delete;
  PlayedWindowManager& operator=(const PlayedWindowManager&) = delete;
  bool Running() const;
  // Maximises the X window `window` (a native window id): the inside it has
  // now is what the manager takes for the window's own; it gets the screen
  // below a title bar of `title` pixels, that frame is declared and the
  // window's state says it is maximised, in the order `told`.
  void Maximise(unsigned long window, int title, Told told = Told::SizeFirst);
  // Gives a window it maximised its own inside back; its state says it is
  // maximised no more, in the order `told`.
  void Restore(unsigned long window, Told told = Told::SizeFirst);
  // Says the window is maximised no more, leaving it the geometry it has: a
  // manager that keeps no normal geometry of its own for a window shown
  // maximised (icewm) restores it so.
  void Unmaximise(unsigned long window);
  // Gives the window's inside another size, as a manager's own later step.
  void Resize(unsigned long window, int width, int height);
  // Whether the window's program has asked it (by the _NET_WM_STATE request)
  // to maximise the window while the window was shown, at this showing.
  bool MaximiseAsked(unsigned long window);
  // Takes the window's state off it, as a manager does when it lets go of
  // a window that was hidden, maybe after the program showed it again.
  void TakeStateOff(unsigned long window);
  // Says that windows have `area` of the screen (_NET_WORKAREA), as a
  // manager does once its taskbar or panel has taken the rest; when it goes,
  // it gives them the whole screen.
  void SetWorkArea(const ScreenRect& area);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Moves the X window `window` (a native window id) so that its corner stands
// at x, y (pixels of the screen), from a connection of its own: what a window
// manager that declares no frame does when the user drags the window.
void MoveWindow(unsigned long window, int x, int y);

// What the display shows in the rectangle `r` (pixels of the screen), row by
// row as 0xRRGGBB: under a compositing manager, what the manager painted on
// the screen, which may differ from what the windows hold. Empty when the
// rectangle does not lie on the screen.
std::vector<uint32_t> ScreenPixels(const ScreenRect& r);

// Puts the pointer at x, y (pixels of the screen), where a user's hand
// leaves it.
void MovePointer(int x, int y);

}  // namespace testing_fixtures
