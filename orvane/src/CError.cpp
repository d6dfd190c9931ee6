/*
 * Records an error code with a printf-style message and passes it to a process-wide handler, which
 * by default prints caption and text to stderr; a null handler restores that default, and code 0
 * records nothing.
 */
#include <orvane/CError.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace orvane {

namespace {

void DefaultBox(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

std::atomic<CError::BoxHandler> g_box{&DefaultBox};

}  // namespace

CError::BoxHandler CError::SetBoxHandler(BoxHandler handler) {
  // exchange returns the previous handler, so a caller can put it back later.
  return g_box.exchange(handler ? handler : &DefaultBox);
}

int CError::SetError(int code, const char* format, ...) {
  if (code == 0) return 0;
  platform::CString text;
  if (format) {
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
  }
  code_ = code;
  text_ = std::move(text);
  g_box.load()("ERROR", text_.GetString());
  return code_;
}

}  // namespace orvane
