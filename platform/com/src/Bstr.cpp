/*
 * Length-prefixed strings: each block holds a 32-bit byte count, then the bytes, then a
 * terminating zero. Callers get a pointer to the bytes, so the string reads as a C string, while
 * SysStringLen and ToStdString still see embedded zeros through the count.
 */
#include <platform/com/Com.h>

#include <cstdlib>
#include <cstring>

namespace platform::com {

// The byte count sits in the four bytes before the text, as callers of
// Automation strings expect.
BSTR SysAllocStringLen(const char* text, std::uint32_t length) {
  // Four bytes for the count plus one for the terminator, so length 5 takes 10 bytes with the text
  // at offset 4.
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + length + 1));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &length, sizeof length);
  char* s = block + sizeof length;
  if (text != nullptr) std::memcpy(s, text, length);
  else std::memset(s, 0, length);
  s[length] = '\0';
  return s;
}

BSTR SysAllocString(const char* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, static_cast<std::uint32_t>(std::strlen(text)));
}

BSTR SysAllocString(std::string_view text) {
  return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

void SysFreeString(BSTR text) {
  // Steps back over the count to the pointer that malloc returned.
  if (text != nullptr) std::free(text - sizeof(std::uint32_t));
}

std::uint32_t SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t length;
  std::memcpy(&length, text - sizeof length, sizeof length);
  return length;
}

std::string ToStdString(BSTR text) { return text == nullptr ? std::string() : std::string(text, SysStringLen(text)); }

}  // namespace platform::com
