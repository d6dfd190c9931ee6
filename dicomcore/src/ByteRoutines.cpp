/*
 * Implements byte-level helpers: inverting bytes, widening bytes to 16-bit values,
 * overlapping-safe copies, fixing Latin-2 text for code page 1250, and filling a fixed AE title
 * buffer. Each routine returns early on a zero or negative count before it checks its pointers, so
 * a null buffer with nothing to do is accepted. Invert and Move return the count they were given,
 * while the others return Result::Ok.
 */
#include "ByteRoutines.h"

#include <cstring>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

std::int32_t ByteRoutines::Invert(std::uint8_t* bytes, std::int32_t count) {
  // A negative count is returned unchanged, so a count of -1 is indistinguishable from
  // Result::InvalidArgument.
  if (count <= 0) return count;
  if (bytes == nullptr) return Result::InvalidArgument;
  for (std::int32_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(255 - bytes[i]);
  return count;
}

std::int32_t ByteRoutines::Widen(std::uint16_t* dst, const std::uint8_t* src, std::int32_t count) {
  if (count <= 0) return Result::Ok;
  if (dst == nullptr || src == nullptr) return Result::InvalidArgument;
  // Each byte is zero-extended, e.g. 0xFF becomes 0x00FF.
  for (std::int32_t i = 0; i < count; ++i) dst[i] = src[i];
  return Result::Ok;
}

std::int32_t ByteRoutines::Move(void* dst, const void* src, std::int32_t count) {
  if (count <= 0) return count;
  if (dst == nullptr || src == nullptr) return Result::InvalidArgument;
  // memmove keeps overlapping source and destination ranges correct, which memcpy would not.
  std::memmove(dst, src, static_cast<std::size_t>(count));
  return count;
}

std::int32_t ByteRoutines::MoveValues(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                      const std::uint16_t* src) {
  if (cols <= 0 || rows <= 0) return Result::Ok;
  if (dst == nullptr || src == nullptr) return Result::InvalidArgument;
  // The byte count is cols × rows × 2 computed in size_t, e.g. 512 × 512 gives 524288 bytes, so
  // large frames do not overflow the 32-bit arguments.
  std::memmove(dst, src, static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) * sizeof(std::uint16_t));
  return Result::Ok;
}

std::int32_t ByteRoutines::Latin2ToWindows1250(std::uint8_t* text, std::int32_t count) {
  if (count <= 0) return Result::Ok;
  if (text == nullptr) return Result::InvalidArgument;
  // Only these six Polish letters differ between ISO 8859-2 and code page 1250.
  for (std::int32_t i = 0; i < count; ++i) {
    switch (text[i]) {
      case 0xA1: text[i] = 0xA5; break;  // Ą
      case 0xB1: text[i] = 0xB9; break;  // ą
      case 0xA6: text[i] = 0x8C; break;  // Ś
      case 0xB6: text[i] = 0x9C; break;  // ś
      case 0xAC: text[i] = 0x8F; break;  // Ź
      case 0xBC: text[i] = 0x9F; break;  // ź
      default: break;
    }
  }
  return Result::Ok;
}

std::int32_t AeTitleTexts::Store(std::array<char, 1024>& buffer, const char* text) {
  // Clearing the whole buffer and copying at most 1023 characters leaves it NUL-terminated even
  // for longer text. A null text leaves it empty.
  buffer.fill('\0');
  if (text != nullptr) std::strncpy(buffer.data(), text, buffer.size() - 1);
  return Result::Ok;
}

}  // namespace dicomcore
