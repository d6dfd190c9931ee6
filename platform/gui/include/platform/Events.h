#pragma once

#include <functional>

namespace platform {

// Button masks of mouse events: the button that changed in MouseDown and
// MouseUp, the buttons held in MouseMove.
enum MouseButton : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// Modifier mask of mouse and key events.
enum ShiftMask : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

using ClickHandler = std::function<void()>;
// button, shift, x and y in the scale of the control's container (of the
// control itself for a picture box and a form).
using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
// Setting keyCode to 0 consumes the key: the focused control never sees it.
using KeyHandler = std::function<void(int& keyCode, int shift)>;
using KeyPressHandler = std::function<void(int& keyAscii)>;
// delta is 120 per notch, positive away from the user.
using WheelHandler = std::function<void(int delta, int shift, float x, float y)>;

template <class Handler, class... Args>
void Raise(const Handler& handler, Args&&... args) {
  if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace platform
