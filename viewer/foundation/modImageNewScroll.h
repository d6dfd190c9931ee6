#pragma once

#include <cstdint>

namespace platform {
class Form;
}

// The image window's mouse wheel: each wheel message becomes one call of
// ScrollUp or ScrollDown on the window, with step 1, 10 with Shift, or
// -99999 with Ctrl (to the first or last position).
namespace viewer::modImageNewScroll {

// What the hook scrolls: the image window's scrolling members.
class IScrollTarget {
 public:
  virtual ~IScrollTarget() = default;
  virtual void ScrollUp(int32_t step) = 0;
  virtual void ScrollDown(int32_t step) = 0;
};

constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
// Key-state flags in the low word of a wheel message's first parameter.
constexpr int16_t MK_LBUTTON = 0x0001;
constexpr int16_t MK_RBUTTON = 0x0002;
constexpr int16_t MK_SHIFT = 0x0004;
constexpr int16_t MK_CONTROL = 0x0008;
constexpr int16_t MK_MBUTTON = 0x0010;

constexpr int32_t kStep = 1;
constexpr int32_t kShiftStep = 10;
constexpr int32_t kToEnd = -99999;

// The window the hook calls; a plain pointer set when the hook is installed.
extern IScrollTarget* TargetForm;

int16_t HiWord(int32_t value);
int16_t LoWord(int32_t value);

// Turns a wheel message into a call on TargetForm and returns 0; hands any
// other message to `previous` (when given) and returns its result. A failure
// inside is swallowed and gives 0.
using MessageProc = int32_t (*)(uint32_t message, int32_t wParam, int32_t lParam);
int32_t WindowProc(uint32_t message, int32_t wParam, int32_t lParam, MessageProc previous = nullptr);

// Puts the hook in front of `window`'s own wheel handling when the wheel
// option is on (`Config.ScrollMouse`), with `target` as TargetForm. With the
// option off nothing is installed. Returns whether it was.
bool Install(platform::Form& window, IScrollTarget& target);

}  // namespace viewer::modImageNewScroll
