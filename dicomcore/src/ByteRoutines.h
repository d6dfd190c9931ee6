#pragma once

#include <array>
#include <cstdint>

#include "LibraryState.h"

namespace dicomcore {

// Block copies, inversion, widening and the Polish letter conversion.
class ByteRoutines {
 public:
  static std::int32_t Invert(std::uint8_t* bytes, std::int32_t count);
  static std::int32_t Widen(std::uint16_t* dst, const std::uint8_t* src, std::int32_t count);
  static std::int32_t Move(void* dst, const void* src, std::int32_t count);
  static std::int32_t MoveValues(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                 const std::uint16_t* src);
  static std::int32_t Latin2ToWindows1250(std::uint8_t* text, std::int32_t count);
};

// The two AE title texts the library keeps for its callers; nothing in the
// library reads them.
class AeTitleTexts {
 public:
  static constexpr int UnloadRank = UnloadRank::TextBuffers;
  static std::int32_t Store(std::array<char, 1024>& buffer, const char* text);
  std::array<char, 1024> latin{};
  std::array<char, 1024> latin2{};
};

}  // namespace dicomcore
