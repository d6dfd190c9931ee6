#include "CtnValueRules.h"

#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/lst.h>
#include <ctn/condition.h>
#include <ctn/dicom_objects.h>

#include <cstring>
#include <string_view>

#include "CtnRuntime.h"

namespace dicomcore {

namespace {

constexpr std::uint32_t Tag(std::uint16_t group, std::uint16_t element) {
  return static_cast<std::uint32_t>(group) << 16 | element;
}

constexpr std::uint32_t kMetaGroupLength = Tag(0x0002, 0x0000);
constexpr std::uint32_t kTransferSyntax = Tag(0x0002, 0x0010);
constexpr std::uint32_t kBitsAllocated = Tag(0x0028, 0x0100);
constexpr std::uint32_t kPixelRepresentation = Tag(0x0028, 0x0103);
constexpr std::uint32_t kDataValueRepresentation = Tag(0x003A, 0x0103);

// CTN compares the transfer syntax with these, byte by byte and NUL
// included, until a byte differs, whatever the value's length.
constexpr std::string_view kComparedSyntaxes[] = {
    {"1.2.840.10008.1.2\0", 18}, {"1.2.840.10008.1.2.1\0", 20}, {"1.2.840.10008.1.2.2\0", 20}};

}  // namespace

bool CtnValueRules::IsSequenceInDictionary(std::uint16_t group, std::uint16_t element) {
  auto lock = CtnRuntime::Lock();
  DCM_ELEMENT entry{};
  entry.tag = DCM_MAKETAG(group, element);
  if (DCM_LookupElement(&entry) != DCM_NORMAL) {
    (void)COND_PopCondition(FALSE);  // the lookup left its complaint on the stack
  }
  return entry.representation == DCM_SQ;
}

bool CtnValueRules::MayHoldItems(std::uint16_t, std::uint16_t element) { return element != 0x0000; }

std::size_t CtnValueRules::SwapUnit(char first, char second) {
  const char code[2] = {first, second};
  const std::string_view written(code, 2);
  if (written == "UL" || written == "SL") return 4;
  if (written == "US" || written == "SS" || written == "OW" || written == "AT") return 2;
  return 1;
}

bool CtnValueRules::IsSpecial(std::uint16_t group, std::uint16_t element) {
  const std::uint32_t tag = Tag(group, element);
  return tag == kMetaGroupLength || tag == kTransferSyntax || tag == kBitsAllocated || tag == kPixelRepresentation ||
         tag == kDataValueRepresentation;
}

bool CtnValueRules::SpecialValueFits(std::uint16_t group, std::uint16_t element, const std::uint8_t* value,
                                     std::uint32_t length) {
  switch (Tag(group, element)) {
    case kMetaGroupLength:  // read as 4 bytes
      return length >= 4;
    case kBitsAllocated:  // read as 2 bytes
    case kPixelRepresentation:
      return length >= 2;
    case kDataValueRepresentation:  // copied with a NUL after it into 20 bytes
      return length < 20;
    case kTransferSyntax:  // a comparison reads past a value that is all of a syntax's beginning
      for (std::string_view syntax : kComparedSyntaxes) {
        if (length < syntax.size() && std::memcmp(value, syntax.data(), length) == 0) return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace dicomcore
