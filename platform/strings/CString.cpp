/*
 * Formats printf-style text into the string, sizing it with a first pass that writes nothing, so
 * no text is cut short.
 */
#include <platform/CString.h>

#include <cstdio>

namespace platform {

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    text_.clear();
    return;
  }
  va_list probe;
  // The measuring call consumes its va_list, so it gets a copy and the original is kept for the
  // real write.
  va_copy(probe, args);
  const int length = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  if (length < 0) {
    text_.clear();
    return;
  }
  std::string out(static_cast<size_t>(length), '\0');
  // size + 1 lets vsnprintf put its terminating null in the slot std::string keeps past the last
  // character.
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  text_ = std::move(out);
}

}  // namespace platform
