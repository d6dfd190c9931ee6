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

}  // namespace testing_fixtures
