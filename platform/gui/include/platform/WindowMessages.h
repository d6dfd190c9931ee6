#pragma once

#include <cstdint>

namespace platform {

// Window handles, procedures and posted messages for code written against
// the Windows message model (a library that subclasses a dialog's window to
// see its messages, a scanner driver that posts to its client's window).
// The table of windows lives with the application object, so every library
// that carries a copy of this layer sees the same windows.
using WindowHandle = void*;
using WindowProcedure = std::intptr_t (*)(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam);

namespace messages {
inline constexpr unsigned kCommand = 0x0111;  // wParam: id in the low half, notification in the high half
inline constexpr unsigned kClose = 0x0010;
inline constexpr unsigned kSysCommand = 0x0112;
inline constexpr unsigned kApp = 0x8000;
inline constexpr unsigned kButtonClicked = 0;  // notifications of kCommand
inline constexpr unsigned kSelectionChange = 1;
inline constexpr unsigned kEditChange = 0x0300;  // the text of an edit item changed
}  // namespace messages

// A message as a TWAIN client hands it to its source (laid out as the
// Windows MSG record).
struct WindowMessage {
  WindowHandle Window = nullptr;
  unsigned Message = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::uint32_t Time = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// A new window whose procedure is given; the handle is never reused.
WindowHandle RegisterWindow(WindowProcedure procedure);
void UnregisterWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// Replaces the window's procedure; the previous one, or nullptr when the
// handle names no window.
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure);
WindowProcedure GetWindowProcedure(WindowHandle window);
// The slot a subclassing library keeps its state in; Set returns the
// previous value (0 for no window).
std::intptr_t GetWindowUserData(WindowHandle window);
std::intptr_t SetWindowUserData(WindowHandle window, std::intptr_t value);

// Runs the window's present procedure now (user-interface thread only).
std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam = 0,
                                std::intptr_t lParam = 0);
// Queues the message for the window's procedure on the user-interface
// thread; safe from any thread. A window gone by then drops it. false when
// no application is running.
bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam = 0,
                       std::intptr_t lParam = 0);
inline std::intptr_t CallWindowProcedure(WindowProcedure procedure, WindowHandle window, unsigned message,
                                         std::uintptr_t wParam, std::intptr_t lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}
std::intptr_t DefWindowProcedure(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                 std::intptr_t lParam);

// Time (milliseconds) and mouse position of the message being handled.
std::uint32_t GetMessageTime();
std::uint32_t GetMessagePos();

}  // namespace platform
