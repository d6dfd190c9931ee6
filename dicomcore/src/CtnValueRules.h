#pragma once

#include <cstddef>
#include <cstdint>

namespace dicomcore {

// What CTN 3.2 does with some values as it reads them, whether from a
// received stream or from a file: it swaps a big-endian value in place unit
// by unit and stops only where a unit ends exactly at the value's end, it
// reads Bits Allocated, Pixel Representation, the meta group's length and its
// transfer syntax without looking at their lengths, it copies the waveform's
// Data Value Representation into a 20-byte field, and it keeps a group's
// length apart from the group's other elements, as a number. A value that
// breaks these makes it read or write outside its buffers.
class CtnValueRules {
 public:
  // Whether CTN's dictionary names the tag a sequence: in an implicit-VR
  // data set that is what makes CTN read the value as items.
  static bool IsSequenceInDictionary(std::uint16_t group, std::uint16_t element);

  // Whether CTN may read the element as a sequence of items: never a
  // group's length, whose items it would take for a number when it frees
  // the object.
  static bool MayHoldItems(std::uint16_t group, std::uint16_t element);

  // The unit CTN swaps a big-endian value of this written VR in (1: none).
  static std::size_t SwapUnit(char first, char second);

  // Whether CTN reads the value of this tag for itself.
  static bool IsSpecial(std::uint16_t group, std::uint16_t element);

  // True unless CTN would read or write outside the value of a special tag.
  // `value` holds the value's `length` bytes; it is read only when the
  // length is below 20 (a longer value is judged by its length alone).
  static bool SpecialValueFits(std::uint16_t group, std::uint16_t element, const std::uint8_t* value,
                               std::uint32_t length);
};

}  // namespace dicomcore
