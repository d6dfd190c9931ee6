#pragma once

namespace platform {

// Chooses the window system before the application is made: X11 where an X
// display is there (DISPLAY) and nobody chose a platform (QT_QPA_PLATFORM
// unset or empty). On a Wayland session Qt's own Wayland platform ignores a
// program's placements over an owner and hears of no frames; XWayland
// places windows as asked. A platform chosen by the user or a test is kept.
void ChooseWindowSystem();

}  // namespace platform
