#include "StartTrace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace viewer {

namespace {

bool Enabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("KAVRIN_DEBUG_OUTPUT");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return enabled;
}

// Milliseconds from the start of the process to now; the kernel counts the
// start in clock ticks since boot, as the boot-time clock does.
double SinceStartMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // Fields after the command name, which ends with the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // Field 22 of the line is the start time; the name was field 2.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double ticks = std::strtod(field.c_str(), nullptr);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
  return nowMs - ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string ExecutableName() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

void StartTrace::PanePainted(bool holdsPicture) {
  static std::atomic<bool> done{false};
  if (!holdsPicture || done.load(std::memory_order_relaxed) || !Enabled()) return;
  if (done.exchange(true)) return;
  const double epoch =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "%s first image painted at %.6f (%.0f ms after start)\n", ExecutableName().c_str(), epoch,
               SinceStartMs());
  std::fflush(stderr);
}

}  // namespace viewer
