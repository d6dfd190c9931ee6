#pragma once

// Big- and little-endian numbers appended to a byte string, as PDUs and the
// data sets inside them are written by the tests, the seeds and the failing peer.
#include <cstdint>
#include <vector>

namespace testing_fixtures {

inline void Be16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Be16(out, v >> 16);
  Be16(out, v & 0xFFFF);
}
inline void Le16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Le16(out, static_cast<std::uint16_t>(v));
  Le16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace testing_fixtures
