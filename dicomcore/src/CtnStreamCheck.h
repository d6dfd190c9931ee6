#pragma once

#include <cstddef>
#include <cstdint>

namespace dicomcore {

// CTN 3.2 reads past the end of a received data set when an element that is
// not a sequence has an undefined length, when a sequence or item runs past
// its container or never ends, and on encapsulated pixel data. A hostile or
// broken peer could crash the program that way, so every stream CTN is asked
// to import is walked here first and refused unless its structure is sound.
class CtnStreamCheck {
 public:
  enum class Encoding { ImplicitLittle, ExplicitLittle, ExplicitBig };

  static constexpr int kMaxDepth = 16;

  // True when every element, sequence and item of `data` fits where it
  // stands: defined lengths within their container, undefined lengths only
  // on sequences whose items and delimiters are all there.
  static bool IsSound(const std::uint8_t* data, std::size_t length, Encoding encoding);
};

}  // namespace dicomcore
