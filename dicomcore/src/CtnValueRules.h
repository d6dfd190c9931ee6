#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dicomcore {

// A tag as one number, group first, and the tags whose values CTN reads for
// itself: the walker and the value rules name them alike.
constexpr std::uint32_t CtnTag(std::uint16_t group, std::uint16_t element) {
  return static_cast<std::uint32_t>(group) << 16 | element;
}
inline constexpr std::uint32_t kCtnTransferSyntax = CtnTag(0x0002, 0x0010);
inline constexpr std::uint32_t kCtnBitsAllocated = CtnTag(0x0028, 0x0100);
inline constexpr std::uint32_t kCtnPixelRepresentation = CtnTag(0x0028, 0x0103);
inline constexpr std::uint32_t kCtnDataValueRepresentation = CtnTag(0x003A, 0x0103);

// What CTN 3.2 does with some values as it reads them, from a received
// stream or from a file, at any depth: it swaps a big-endian value in place
// unit by unit and stops only where a unit ends exactly at the value's end;
// it overwrites a group's length with four bytes once the object is read; it
// reads Bits Allocated and Pixel Representation as two bytes and the meta
// group's length as four without looking at their lengths; it compares the
// transfer syntax with strcmp; it copies the waveform's Data Value
// Representation into a field of 17 bytes. A value that breaks these makes it
// read or write outside its buffers.
class CtnValueRules {
 public:
  // The unit a value of this VR (its two-letter code) must be a whole
  // number of: CTN swaps US, SS, OW in twos and UL, SL in fours, turns AT's
  // group and element pairs in fours, and writes FL and OF in fours.
  static std::size_t LengthUnit(std::string_view vr);

  // Whether CTN reads the value of this tag for itself.
  static bool IsSpecial(std::uint16_t group, std::uint16_t element);

  // True when CTN reads and writes the value of this tag, read as `vr`,
  // inside it. `value` holds the value's `length` bytes.
  static bool ValueFits(std::uint16_t group, std::uint16_t element, std::string_view vr, const std::uint8_t* value,
                        std::uint32_t length);
};

}  // namespace dicomcore
