#include "modImageNewScroll.h"

#include <platform/Events.h>
#include <platform/Form.h>
#include <platform/WheelHook.h>

#include "Config.h"

namespace viewer::modImageNewScroll {

IScrollTarget* TargetForm = nullptr;

int16_t HiWord(int32_t value) { return static_cast<int16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF); }
int16_t LoWord(int32_t value) { return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFF); }

int32_t WindowProc(uint32_t message, int32_t wParam, int32_t lParam, MessageProc previous) {
  try {
    if (message != WM_MOUSEWHEEL) return previous != nullptr ? previous(message, wParam, lParam) : 0;
    const int16_t keys = LoWord(wParam);
    // Only Shift alone or Ctrl alone change the step; any other mix (a mouse
    // button held included) keeps the plain one.
    const int32_t step = keys == MK_SHIFT ? kShiftStep : keys == MK_CONTROL ? kToEnd : kStep;
    // One call per message, whatever the delta.
    if (TargetForm != nullptr) {
      if (HiWord(wParam) >= 0) TargetForm->ScrollUp(step);
      else TargetForm->ScrollDown(step);
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

bool Install(platform::Form& window, IScrollTarget& target) {
  if (!Config::ScrollMouse()) return false;
  TargetForm = &target;
  // In front of the window's own wheel handling, which no longer sees it.
  platform::SetWheelMessageHandler(window, [&target](int delta, int buttons, int shift) {
    int16_t keys = 0;
    if (buttons & platform::LeftButton) keys |= MK_LBUTTON;
    if (buttons & platform::RightButton) keys |= MK_RBUTTON;
    if (buttons & platform::MiddleButton) keys |= MK_MBUTTON;
    if (shift & platform::ShiftKey) keys |= MK_SHIFT;
    if (shift & platform::CtrlKey) keys |= MK_CONTROL;
    // Only the sign counts; a huge delta must not wrap round to the other one.
    const int16_t wheel = static_cast<int16_t>(delta > 32767 ? 32767 : delta < -32768 ? -32768 : delta);
    const int32_t wParam = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(wheel)) << 16) |
                                                static_cast<uint16_t>(keys));
    // Each window scrolls itself, whichever was loaded last.
    TargetForm = &target;
    WindowProc(WM_MOUSEWHEEL, wParam, 0);
  });
  return true;
}

}  // namespace viewer::modImageNewScroll
