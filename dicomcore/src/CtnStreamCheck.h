#pragma once

#include <cstddef>
#include <cstdint>

namespace dicomcore {

// CTN 3.2 reads past the end of a received data set when an element that is
// not a sequence has an undefined length, when a sequence or item runs past
// its container or never ends, and on encapsulated pixel data. It also trusts
// a few values it reads for itself: it swaps the bytes of a big-endian value
// in units of its representation until it meets the value's end exactly, it
// reads Bits Allocated, Pixel Representation, the meta group's length and its
// transfer syntax without looking at their lengths, and it copies the
// waveform's Data Value Representation into a 20-byte field. A hostile or
// broken peer could crash the program any of these ways, so every stream CTN
// is asked to import is walked here first, reading each element as CTN will,
// and refused unless CTN stays inside it.
class CtnStreamCheck {
 public:
  enum class Encoding { ImplicitLittle, ExplicitLittle, ExplicitBig };

  static constexpr int kMaxDepth = 16;

  // True when every element, sequence and item of `data` fits where it
  // stands: defined lengths within their container, undefined lengths only
  // on what CTN reads as a sequence, whose items and delimiters are all
  // there, and every value one that CTN reads and swaps within its length.
  static bool IsSound(const std::uint8_t* data, std::size_t length, Encoding encoding);
};

}  // namespace dicomcore
