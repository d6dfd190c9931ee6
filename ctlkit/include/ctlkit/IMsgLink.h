#pragma once

#include <cstdint>

#include <platform/WindowMessages.h>

namespace ctlkit {

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// One window message as a subclassed window procedure sees it.
struct MSG {
  platform::WindowHandle hwnd = nullptr;
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;
  POINT pt;
};

// The receiver of a subclassed window's messages.
class IMsgLink {
 public:
  virtual ~IMsgLink() = default;
  // nonzero when the message was consumed and must not reach the window.
  virtual int OnWinMsg(const MSG* message) = 0;
};

}  // namespace ctlkit
