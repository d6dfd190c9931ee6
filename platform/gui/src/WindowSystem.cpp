/*
 * Picks X11 through QT_QPA_PLATFORM, overwriting nothing a user set.
 */
#include "WindowSystem.h"

#include <cstdlib>

namespace platform {

namespace {
bool Set(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset.
  return value != nullptr && *value != '\0';
}
}  // namespace

void ChooseWindowSystem() {
  if (Set("QT_QPA_PLATFORM") || !Set("DISPLAY")) return;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace platform
