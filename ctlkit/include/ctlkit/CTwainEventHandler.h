#pragma once

#include <platform/WindowMessages.h>

#include <ctlkit/IMsgLink.h>

namespace ctlkit {

// Subclasses one window so that a link sees its messages before the window
// does. The window's user-data slot holds the handler while it is hooked.
class CTwainEventHandler {
 public:
  CTwainEventHandler() = default;
  CTwainEventHandler(const CTwainEventHandler&) = delete;
  CTwainEventHandler& operator=(const CTwainEventHandler&) = delete;
  virtual ~CTwainEventHandler();

  void SetWindow(platform::WindowHandle window) { m_hWnd = window; }
  platform::WindowHandle GetWindow() const { return m_hWnd; }
  // 0 when the window's user-data slot is taken already or no procedure was replaced.
  int Hook(IMsgLink* link);
  // 0 when there was nothing to undo.
  int Unhook();
  bool IsHooked() const { return m_pPrevProc != nullptr; }

 private:
  static std::intptr_t WindowProc(platform::WindowHandle window, unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam);

  IMsgLink* m_pLink = nullptr;
  platform::WindowProcedure m_pPrevProc = nullptr;
  platform::WindowHandle m_hWnd = nullptr;
};

}  // namespace ctlkit
