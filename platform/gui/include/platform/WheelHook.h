#pragma once

#include <functional>

namespace platform {

class Form;

// The wheel as a procedure put in front of a window's own handling sees it:
// with the mouse buttons held (MouseButton mask) as well as the modifiers.
using WheelMessageHandler = std::function<void(int delta, int buttons, int shift)>;

// Puts `handler` in front of the form's wheel handling: it takes every wheel
// message of the form, and OnMouseWheel no longer sees any. An empty handler
// gives the wheel back to OnMouseWheel.
void SetWheelMessageHandler(Form& form, WheelMessageHandler handler);

}  // namespace platform
