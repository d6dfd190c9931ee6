#pragma once

#include <memory>

#include <testing/FramedDesktop.h>

namespace testing_fixtures {

// A window manager that frames windows but declares no frame and announces
// itself nowhere (twm and other small ones), played from a connection of its
// own on a display without a manager. Take() puts a shown window into a
// frame window, its inside staying where it stands: what twm does with the
// windows it finds when it starts, the title bar above a window at the
// screen's top beyond the screen, and with a window it frames when it is
// shown (the window layer asks for its places with static gravity). While
// it lives it does for the windows it framed what such a manager does: a
// place or size the program asks moves and sizes the frame so that the
// inside stands where asked, a window hidden is put back on the root where
// it stands and its frame goes. When it goes, the windows it framed are left
// on the root where they stand.
class UndeclaredFrames {
 public:
  UndeclaredFrames();
  ~UndeclaredFrames();
  UndeclaredFrames(const UndeclaredFrames&) = delete;
  UndeclaredFrames& operator=(const UndeclaredFrames&) = delete;

  // Frames the shown X window `window` (a native window id): `border`
  // pixels on every side, a title bar of `title` pixels more above. False
  // when the window is not there.
  bool Take(unsigned long window, int border, int title);
  // Moves the frame of a window it framed so that the frame's corner stands
  // at x, y, and tells the window where it now stands: the user drags the
  // title bar.
  void Drag(unsigned long window, int x, int y);
  // The frame it put the window in, as the display server has it; empty when
  // the window lies in none of its frames.
  ScreenRect FrameOf(unsigned long window) const;
  // The window's inside as the display server has it, wherever it lies.
  ScreenRect InsideOf(unsigned long window) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace testing_fixtures
