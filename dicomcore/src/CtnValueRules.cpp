#include "CtnValueRules.h"

#include <cstring>

namespace dicomcore {

namespace {

constexpr std::uint32_t kTransferSyntax = kCtnTransferSyntax;
constexpr std::uint32_t kBitsAllocated = kCtnBitsAllocated;
constexpr std::uint32_t kPixelRepresentation = kCtnPixelRepresentation;
constexpr std::uint32_t kDataValueRepresentation = kCtnDataValueRepresentation;

// CTN's field for the waveform's data VR holds 16 characters and a NUL.
constexpr std::uint32_t kDataValueRepresentationField = 16;

// CTN compares the transfer syntax with these by strcmp: a value without a
// NUL that is all of one's beginning has it read on past the value.
constexpr std::string_view kComparedSyntaxes[] = {
    {"1.2.840.10008.1.2\0", 18}, {"1.2.840.10008.1.2.1\0", 20}, {"1.2.840.10008.1.2.2\0", 20}};

}  // namespace

std::size_t CtnValueRules::LengthUnit(std::string_view vr) {
  // CTN writes FL and OF values four bytes at a time until none is left: one
  // of no whole units never ends the writing (a save or a send hangs).
  if (vr == "UL" || vr == "SL" || vr == "AT" || vr == "FL" || vr == "OF") return 4;
  if (vr == "US" || vr == "SS" || vr == "OW") return 2;
  return 1;
}

bool CtnValueRules::IsSpecial(std::uint16_t group, std::uint16_t element) {
  const std::uint32_t tag = CtnTag(group, element);
  return element == 0x0000 || tag == kTransferSyntax || tag == kBitsAllocated || tag == kPixelRepresentation ||
         tag == kDataValueRepresentation;
}

bool CtnValueRules::ValueFits(std::uint16_t group, std::uint16_t element, std::string_view vr,
                              const std::uint8_t* value, std::uint32_t length) {
  // Any group's length, the meta group's too, is overwritten as four bytes.
  if (element == 0x0000) return vr == "UL" && length == 4;
  switch (CtnTag(group, element)) {
    case kBitsAllocated:  // read as two bytes
    case kPixelRepresentation:
      return vr == "US" && length == 2;
    case kDataValueRepresentation:
      return vr == "CS" && length <= kDataValueRepresentationField;
    case kTransferSyntax:
      if (vr != "UI") return false;
      for (std::string_view syntax : kComparedSyntaxes) {
        if (length < syntax.size() && std::memcmp(value, syntax.data(), length) == 0) return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace dicomcore
