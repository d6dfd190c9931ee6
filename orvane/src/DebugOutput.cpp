/*
 * Formats debug trace lines as "<executable> <text>[suffix]" and passes each one to a replaceable
 * sink. The default sink writes to stderr only when the debug output environment variable is set
 * to something other than empty or "0". A global switch, on at start, silences all three OUTPUT
 * functions. The system variant appends the errno text, and the error variant appends an error
 * code's description. The sink is an atomic function pointer, so it can be swapped while other
 * threads trace.
 */
#include <orvane/DebugOutput.h>

#include <orvane/ErrorTexts.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace orvane {

namespace {

// Read and written without a lock; every OUTPUT function checks it before formatting anything.
std::atomic<bool> g_debugSwitch{true};

void DefaultSink(const char* line) {
  // Evaluated once, on the first line traced, so later changes to the variable have no effect.
  static const bool enabled = [] {
    const char* value = std::getenv("KAVRIN_DEBUG_OUTPUT");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  if (enabled) std::fputs(line, stderr);
}

std::atomic<DebugOutputSink> g_sink{&DefaultSink};

// Builds "<executable> <text><suffix>\n" within a buffer of the given size;
// a longer text is cut so that the suffix and the line end always fit.
void Emit(size_t bufferSize, const char* format, va_list args, const std::string& suffix) {
  std::string line = ExecutableFileName();
  line += ' ';
  if (format) {
    char text[4096];
    // The formatted text stops at 4095 characters, whatever buffer size was asked for.
    std::vsnprintf(text, sizeof text, format, args);
    line += text;
  }
  // Example: OUTPUTDEBUGSTRING passes 2048 with no suffix, so room is 2046 and the finished line
  // holds at most 2047 characters before its terminator.
  const size_t room = bufferSize - 1 - suffix.size() - 1;  // terminating zero, line end
  if (line.size() > room) line.resize(room);
  line += suffix;
  line += '\n';
  g_sink.load()(line.c_str());
}

}  // namespace

const char* ExecutableFileName() {
  // Never destroyed: traces may still come while the process ends.
  static const std::string* name = [] {
    char path[4096];
    // readlink adds no terminator, hence the byte kept free and the zero set by hand; on failure
    // the name stays empty.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return new std::string();
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    return new std::string(slash ? slash + 1 : path);
  }();
  return name->c_str();
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
  // Returns the previous sink; a null sink restores the default one.
  return g_sink.exchange(sink ? sink : &DefaultSink);
}

extern "C" void SwitchDebugString(bool on) { g_debugSwitch = on; }

extern "C" int getSwitchDebugString() { return g_debugSwitch ? 1 : 0; }

extern "C" void OUTPUTDEBUGSTRING(const char* format, ...) {
  if (!g_debugSwitch) return;
  va_list args;
  va_start(args, format);
  Emit(2048, format, args, std::string());
  va_end(args);
}

void OUTPUTSYSTEMDEBUGSTRING(const char* format, ...) {
  // errno is taken first, before anything here can change it.
  const int error = errno;
  if (!g_debugSwitch) return;
  char text[512];
  // This char* form of strerror_r may return its own string rather than fill text, so message is
  // used, not text.
  const char* message = strerror_r(error, text, sizeof text);
  std::string suffix = " - SystemError " + std::to_string(error) + ", (" + message + ")";
  va_list args;
  va_start(args, format);
  Emit(4096, format, args, suffix);
  va_end(args);
}

void OUTPUTERRORDEBUGSTRING(int code, const char* format, ...) {
  if (!g_debugSwitch) return;
  std::string suffix =
      " - OrvaneError " + std::to_string(code) + ", (" + GetErrorDesc(code) + ")";
  va_list args;
  va_start(args, format);
  Emit(4096, format, args, suffix);
  va_end(args);
}

}  // namespace orvane
