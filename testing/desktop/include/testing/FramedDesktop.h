#pragma once

#include <gtest/gtest.h>

namespace testing_fixtures {

// A test program whose windows must be framed as on a user's desktop registers
// this environment once, in one of its files:
//
//   const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(testing_fixtures::FramedDesktop());
//
// Before the first test it starts a private Xvfb display (1280x800) with the
// openbox window manager and points the window layer at it (DISPLAY, the xcb
// platform); both end after the last test. Where Xvfb or openbox is not
// installed the program's tests are skipped, saying so (scripts/setup installs
// them). Windows must be made only after the environment is set up.
::testing::Environment* FramedDesktop();

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// Where the window manager has put the X window `window` (a native window
// id), frame included: the geometry of its outermost ancestor below the root,
// as the display server has it. Empty when the window is not on the display.
ScreenRect FrameOnScreen(unsigned long window);

// Whether the window manager has let go of a hidden window (taken it out of
// its frame); until then the display still shows the frame of its last showing.
bool Released(unsigned long window);

}  // namespace testing_fixtures
