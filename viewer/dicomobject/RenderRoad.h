#pragma once

// What the stages of the render road share: the display table's range, the
// size limits and the rounding the pixel routines expect. Internal to this
// library.
#include <platform/RuntimeFailure.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace viewer::road {

// DisplayLUT covers the values -32767..65536; entry 32767 is value 0.
inline constexpr int32_t kLutZero = 32767;
inline constexpr int32_t kLutFirst = -32767;
inline constexpr int32_t kLutLast = 65536;
inline constexpr int16_t kEmptySide = 64;
// Larger tables than this are taken for lying headers, not pictures.
inline constexpr int64_t kMaxPixels = int64_t{1} << 28;

[[noreturn]] inline void RenderFault(const std::string& what) {
  throw platform::RuntimeFailure(platform::failure::kBadCallOrArgument, what);
}

inline int32_t Round4(int64_t n) {
  if (n % 4 != 0) n = n - (n % 4) + 4;
  return static_cast<int32_t>(n);
}

inline int32_t R(double x) {
  if (!(std::fabs(x) < 2.0e9)) RenderFault("number out of range");
  return static_cast<int32_t>(std::nearbyint(x));
}

inline int16_t R16(double x) {
  int32_t v = R(x);
  if (v < -32768 || v > 32767) RenderFault("16-bit value out of range");
  return static_cast<int16_t>(v);
}

inline size_t Pixels(int64_t cols, int64_t rows) {
  if (cols <= 0 || rows <= 0 || cols * rows > kMaxPixels) RenderFault("picture size out of range");
  return static_cast<size_t>(cols * rows);
}

inline void Check(int32_t code, const char* routine) {
  if (code < 0) RenderFault(std::string(routine) + " refused its arguments");
}

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline uint32_t LittleWord(const std::vector<uint8_t>& v, size_t i) {
  return i + 1 < v.size() ? static_cast<uint32_t>(v[i] | (v[i + 1] << 8)) : 0;
}

}  // namespace viewer::road
