/*
 * Keeps a table of window handles, each holding a procedure and a user-data value, and routes
 * messages to those procedures. RegisterWindow hands out handles, and the other calls look entries
 * up by handle, answering null or zero for unknown ones. SendWindowMessage runs the procedure at
 * once through Deliver, while PostWindowMessage queues that same call on the application's event
 * loop. During a delivery, GetMessageTime and GetMessagePos report that delivery's time and cursor
 * position.
 */
#include <platform/WindowMessages.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QThread>
#include <QVariant>

#include <map>

#include <platform/Application.h>

namespace platform {
namespace {

struct WindowEntry {
  WindowProcedure procedure = nullptr;
  std::intptr_t userData = 0;
};

// Kept with the application object rather than in a static of this file: a
// program may carry this layer twice (in the program and in a library it
// loads), and both copies must see one set of windows.
struct WindowTable {
  std::map<std::uintptr_t, WindowEntry> windows;
  std::uintptr_t nextHandle = 0x1000;
  // These hold the values of the delivery in progress and are 0 before any.
  std::uint32_t messageTime = 0;
  std::uint32_t messagePos = 0;
};

constexpr char kTableProperty[] = "platform.windowTable";

// User-interface thread only.
WindowTable& Table() {
  Application::Ensure();
  QObject* app = QCoreApplication::instance();
  const QVariant held = app->property(kTableProperty);
  // The table's address is stored as an integer property, so it is cast back here.
  if (held.isValid()) return *reinterpret_cast<WindowTable*>(held.value<quintptr>());
  auto* table = new WindowTable;  // lives as long as the application
  app->setProperty(kTableProperty, QVariant::fromValue(reinterpret_cast<quintptr>(table)));
  return *table;
}

WindowEntry* Find(WindowHandle window) {
  auto& windows = Table().windows;
  const auto it = windows.find(reinterpret_cast<std::uintptr_t>(window));
  return it == windows.end() ? nullptr : &it->second;
}

std::uint32_t CursorPos() {
  const QPoint p = QCursor::pos();
  // Packs x into the low 16 bits and y into the high 16, so (10, 20) gives 0x0014000A. A negative
  // coordinate wraps, so x = -1 gives 0xFFFF.
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x())) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y())) << 16);
}

std::intptr_t Deliver(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  WindowEntry* entry = Find(window);
  // For an unknown handle or a null procedure, nothing is called.
  if (entry == nullptr || entry->procedure == nullptr) return 0;
  WindowTable& table = Table();
  // These are saved so that, after a procedure sends another message, it sees its own time and
  // position again.
  const std::uint32_t savedTime = table.messageTime;
  const std::uint32_t savedPos = table.messagePos;
  // Milliseconds since the epoch, cut to 32 bits, so the value wraps.
  table.messageTime = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
  table.messagePos = CursorPos();
  // Nothing of entry is read after this call, so the procedure may unregister its own window.
  const std::intptr_t result = entry->procedure(window, message, wParam, lParam);
  table.messageTime = savedTime;
  table.messagePos = savedPos;
  return result;
}

}  // namespace

WindowHandle RegisterWindow(WindowProcedure procedure) {
  WindowTable& table = Table();
  const std::uintptr_t handle = table.nextHandle;
  // The counter only grows (0x1000, 0x1010, 0x1020, …), so an unregistered handle stays unknown.
  table.nextHandle += 0x10;
  // The user data starts at 0.
  table.windows[handle] = WindowEntry{procedure, 0};
  return reinterpret_cast<WindowHandle>(handle);
}

void UnregisterWindow(WindowHandle window) { Table().windows.erase(reinterpret_cast<std::uintptr_t>(window)); }

bool IsWindow(WindowHandle window) { return Find(window) != nullptr; }

WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) {
  WindowEntry* entry = Find(window);
  if (entry == nullptr) return nullptr;
  WindowProcedure previous = entry->procedure;
  entry->procedure = procedure;
  return previous;
}

WindowProcedure GetWindowProcedure(WindowHandle window) {
  WindowEntry* entry = Find(window);
  return entry == nullptr ? nullptr : entry->procedure;
}

std::intptr_t GetWindowUserData(WindowHandle window) {
  WindowEntry* entry = Find(window);
  return entry == nullptr ? 0 : entry->userData;
}

std::intptr_t SetWindowUserData(WindowHandle window, std::intptr_t value) {
  WindowEntry* entry = Find(window);
  if (entry == nullptr) return 0;
  const std::intptr_t previous = entry->userData;
  entry->userData = value;
  return previous;
}

std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  return Deliver(window, message, wParam, lParam);
}

bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application nothing is queued.
  if (app == nullptr) return false;
  // Queued on the application object, so the table is only touched on its thread.
  QMetaObject::invokeMethod(
      app, [window, message, wParam, lParam] { Deliver(window, message, wParam, lParam); }, Qt::QueuedConnection);
  return true;
}

std::intptr_t DefWindowProcedure(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) { return 0; }

// Outside a delivery both read 0, because each delivery restores the values it found.
std::uint32_t GetMessageTime() { return Table().messageTime; }
std::uint32_t GetMessagePos() { return Table().messagePos; }

}  // namespace platform
