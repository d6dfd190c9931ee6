/*
 * Sends message text to one process-wide handler kept in a function-local static, and writes to
 * standard error while none is installed.
 */
#include "SystemMessage.h"

#include <cstdio>
#include <utility>

namespace viewer {

namespace {
SystemMessageHandler& Handler() {
  static SystemMessageHandler handler;
  return handler;
}
}  // namespace

void ShowSystemMessage(const std::string& text) {
  // An empty std::function tests false.
  if (Handler()) {
    Handler()(text);
  } else {
    std::fprintf(stderr, "KavrinLite: %s\n", text.c_str());
  }
}

SystemMessageHandler SetSystemMessageHandler(SystemMessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace viewer
