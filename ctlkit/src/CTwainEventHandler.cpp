/*
 * Subclasses a window so that each of its messages is offered to an IMsgLink before the window's
 * previous procedure sees it. Hook stores this handler in the window's user data and swaps in
 * WindowProc. WindowProc finds the handler through that user data, packs the arguments into a MSG
 * and passes it to the link. Unhook puts the previous procedure back. Nonzero user data also marks
 * the window as already hooked.
 */
#include <ctlkit/CTwainEventHandler.h>

namespace ctlkit {

CTwainEventHandler::~CTwainEventHandler() {
  // A window left subclassed would call into a handler that is gone.
  Unhook();
}

int CTwainEventHandler::Hook(IMsgLink* link) {
  // A window whose user data is already set is refused, so a second Hook cannot replace the first.
  if (m_hWnd == nullptr || platform::GetWindowUserData(m_hWnd) != 0) return 0;
  m_pLink = link;
  platform::SetWindowUserData(m_hWnd, reinterpret_cast<std::intptr_t>(this));
  m_pPrevProc = platform::SetWindowProcedure(m_hWnd, &CTwainEventHandler::WindowProc);
  // If the swap fails, the user data is cleared so that WindowProc and a later Hook see the window
  // as free.
  if (m_pPrevProc == nullptr) {
    platform::SetWindowUserData(m_hWnd, 0);
    return 0;
  }
  return 1;
}

int CTwainEventHandler::Unhook() {
  if (m_pPrevProc == nullptr) return 0;
  // The procedure is restored only while the window still exists; either way m_pPrevProc is
  // cleared so a second Unhook returns 0.
  const bool restored = platform::IsWindow(m_hWnd) && platform::SetWindowProcedure(m_hWnd, m_pPrevProc) != nullptr;
  if (restored) platform::SetWindowUserData(m_hWnd, 0);
  m_pPrevProc = nullptr;
  return restored ? 1 : 0;
}

std::intptr_t CTwainEventHandler::WindowProc(platform::WindowHandle window, unsigned message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
  auto* handler = reinterpret_cast<CTwainEventHandler*>(platform::GetWindowUserData(window));
  if (handler == nullptr) return platform::DefWindowProcedure(window, message, wParam, lParam);
  // Copied before the link runs, because the link may unhook inside OnWinMsg (CTwainPP does so
  // after a transfer), which nulls m_pPrevProc.
  const platform::WindowProcedure previous = handler->m_pPrevProc;
  if (handler->m_pLink != nullptr) {
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = platform::GetMessageTime();
    const std::uint32_t pos = platform::GetMessagePos();
    // Each half is sign-extended, so pos 0xFFFF0010 gives x 16 and y -1.
    msg.pt.x = static_cast<std::int16_t>(pos & 0xFFFF);
    msg.pt.y = static_cast<std::int16_t>(pos >> 16);
    // A nonzero result means the link consumed the message, and the previous procedure is then
    // skipped.
    if (handler->m_pLink->OnWinMsg(&msg) != 0) return 0;
  }
  return platform::CallWindowProcedure(previous, window, message, wParam, lParam);
}

}  // namespace ctlkit
