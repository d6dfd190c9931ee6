#pragma once

#include <cstdint>

namespace viewer {

// Results of the image object's file parser; callers compare against these.
struct ParseCode {
  static constexpr int16_t Ok = 0;
  static constexpr int16_t FileMissing = -1;   // also: a value runs past the end while stopping on failure
  static constexpr int16_t ValuePastEnd = -1;
  static constexpr int16_t ReadFailure = -2;   // read error, allocation, nonsense length, nesting too deep
  static constexpr int16_t GroupZero = -5;     // the first element read has group 0
};

}  // namespace viewer
