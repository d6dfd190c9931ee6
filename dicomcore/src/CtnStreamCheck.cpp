#include "CtnStreamCheck.h"

#include "CtnValueRules.h"

#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/lst.h>
#include <ctn/condition.h>
#include <ctn/dicom_objects.h>

#include <optional>

namespace dicomcore {
namespace {

constexpr std::uint32_t kUndefined = 0xFFFFFFFFu;
constexpr std::uint16_t kDelimiterGroup = 0xFFFE;
constexpr std::uint16_t kItem = 0xE000;
constexpr std::uint16_t kItemEnd = 0xE00D;
constexpr std::uint16_t kSequenceEnd = 0xE0DD;

using Vr = DCM_VALUEREPRESENTATION;

// The representation CTN's dictionary gives a tag (UN when it has none).
Vr DictionaryVr(std::uint16_t group, std::uint16_t element) {
  DCM_ELEMENT entry{};
  entry.tag = DCM_MAKETAG(group, element);
  if (DCM_LookupElement(&entry) != DCM_NORMAL) {
    (void)COND_PopCondition(FALSE);  // the lookup left its complaint on the stack
  }
  return entry.representation;
}

// The codes CTN's explicit-VR reader knows; any other ends its reading. It
// knows none of the newer ones (OD, OL, OV, SV, UV, UC, UR).
struct VrCode {
  char code[3];
  Vr vr;
};
constexpr VrCode kVrCodes[] = {
    {"AE", DCM_AE}, {"AS", DCM_AS}, {"AT", DCM_AT}, {"CS", DCM_CS}, {"DA", DCM_DA},  {"DD", DCM_DD},
    {"DS", DCM_DS}, {"FD", DCM_FD}, {"FL", DCM_FL}, {"IS", DCM_IS}, {"LO", DCM_LO},  {"LT", DCM_LT},
    {"OF", DCM_OF}, {"OT", DCM_OT}, {"SH", DCM_SH}, {"SL", DCM_SL}, {"SQ", DCM_SQ},  {"SS", DCM_SS},
    {"ST", DCM_ST}, {"TM", DCM_TM}, {"UI", DCM_UI}, {"UL", DCM_UL}, {"UN", DCM_UN},  {"US", DCM_US},
    {"UT", DCM_UT}, {"RT", DCM_RET}, {"PN", DCM_PN}, {"OB", DCM_OB}, {"OW", DCM_OW}, {"DT", DCM_DT},
};

// The written codes whose length takes four bytes after two reserved ones.
bool HasLongLength(Vr written) {
  return written == DCM_OF || written == DCM_SQ || written == DCM_UN || written == DCM_OB || written == DCM_OW ||
         written == DCM_UT;
}

// The representation CTN reads a value of an explicit stream as: its
// dictionary's, unless the stream's is OB or OW or the dictionary has no
// fixed one (unknown, retired, context-dependent). Pixel data keeps the
// dictionary's; any other disagreement makes CTN refuse the stream.
std::optional<Vr> AsCtnReads(Vr written, Vr dictionary, std::uint16_t group, std::uint16_t element) {
  if (written == dictionary || written == DCM_OB) return written;
  if (dictionary == DCM_UN || dictionary == DCM_RET || dictionary == DCM_CTX || written == DCM_OW) return written;
  if (group == 0x7FE0 && element == 0x0010) return dictionary;
  return std::nullopt;
}

class Walker {
 public:
  Walker(const std::uint8_t* data, CtnStreamCheck::Encoding encoding)
      : data_(data),
        explicit_(encoding != CtnStreamCheck::Encoding::ImplicitLittle),
        big_(encoding == CtnStreamCheck::Encoding::ExplicitBig) {}

  // Elements from `at` up to `end`; with `stopAtItemEnd` an item delimiter
  // ends the walk and `at` is left past it.
  bool Elements(std::size_t& at, std::size_t end, int depth, bool stopAtItemEnd) {
    if (depth > CtnStreamCheck::kMaxDepth) return false;
    while (at < end) {
      if (end - at < 8) return false;
      const std::uint16_t group = U16(at), element = U16(at + 2);
      if (group == kDelimiterGroup) {
        if (!stopAtItemEnd || element != kItemEnd || U32(at + 4) != 0) return false;
        at += 8;
        return true;
      }
      // CTN reads a value as its dictionary names it, or as the stream does
      // where the two may differ.
      const Vr dictionary = DictionaryVr(group, element);
      Vr vr = dictionary;
      std::uint32_t length = 0;
      std::size_t header = 8;
      std::size_t swapUnit = 1;
      if (explicit_) {
        const std::optional<Vr> written = WrittenVr(at + 4);
        if (!written) return false;
        if (HasLongLength(*written)) {
          if (end - at < 12) return false;
          length = U32(at + 8);
          header = 12;
        } else {
          length = U16(at + 6);
        }
        const std::optional<Vr> read = AsCtnReads(*written, dictionary, group, element);
        if (!read) return false;
        vr = *read;
        // In big endian CTN swaps the value in the units of the VR it reads
        // it as: the written one, but for pixel data, which it swaps less.
        if (big_) {
          swapUnit = CtnValueRules::SwapUnit(static_cast<char>(data_[at + 4]), static_cast<char>(data_[at + 5]));
        }
      } else {
        length = U32(at + 4);
      }
      // What the dictionary names a sequence is read as one by everything
      // above CTN too.
      if (dictionary == DCM_SQ && vr != DCM_SQ) return false;
      const bool items = vr == DCM_SQ || (vr == DCM_UN && length == kUndefined);
      if (items && !CtnValueRules::MayHoldItems(group, element)) return false;
      at += header;
      if (length == kUndefined) {
        // Only a sequence may leave its length open (CTN reads an unknown
        // element so as one); any other value would be copied from the rest
        // of memory.
        if (vr != DCM_SQ && vr != DCM_UN) return false;
        if (!Items(at, end, depth + 1, true)) return false;
        continue;
      }
      if (length > end - at) return false;
      const std::size_t valueEnd = at + length;
      if (vr == DCM_SQ) {
        if (!Items(at, valueEnd, depth + 1, false)) return false;
      } else {
        if (length % swapUnit != 0) return false;
        if (!CtnValueRules::SpecialValueFits(group, element, data_ + at, length)) return false;
        // A defined-length unknown value that begins with an item is walked
        // as the sequence it may be.
        const bool startsWithItem = length >= 8 && U16(at) == kDelimiterGroup && U16(at + 2) == kItem;
        if (dictionary == DCM_UN && startsWithItem && !Items(at, valueEnd, depth + 1, false)) return false;
      }
      at = valueEnd;
    }
    return !stopAtItemEnd;
  }

 private:
  // Items of a sequence: up to `end`, or up to its delimiter when `open`.
  bool Items(std::size_t& at, std::size_t end, int depth, bool open) {
    if (depth > CtnStreamCheck::kMaxDepth) return false;
    while (at < end) {
      if (end - at < 8) return false;
      if (U16(at) != kDelimiterGroup) return false;
      const std::uint16_t element = U16(at + 2);
      const std::uint32_t length = U32(at + 4);
      at += 8;
      if (element == kSequenceEnd) return open && length == 0;
      if (element != kItem) return false;
      if (length == kUndefined) {
        if (!Elements(at, end, depth + 1, true)) return false;
        continue;
      }
      if (length > end - at) return false;
      std::size_t inner = at;
      if (!Elements(inner, at + length, depth + 1, false)) return false;
      at += length;
    }
    return !open;
  }

  // The written VR, when it is one CTN knows.
  std::optional<Vr> WrittenVr(std::size_t at) const {
    for (const VrCode& known : kVrCodes) {
      if (data_[at] == known.code[0] && data_[at + 1] == known.code[1]) return known.vr;
    }
    return std::nullopt;
  }

  std::uint16_t U16(std::size_t at) const {
    return big_ ? static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1])
                : static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[at + (big_ ? 3 - i : i)]) << (8 * i);
    return v;
  }

  const std::uint8_t* data_;
  bool explicit_;
  bool big_;
};

}  // namespace

bool CtnStreamCheck::IsSound(const std::uint8_t* data, std::size_t length, Encoding encoding) {
  if (data == nullptr) return length == 0;
  std::size_t at = 0;
  return Walker(data, encoding).Elements(at, length, 0, false);
}

}  // namespace dicomcore

extern "C" {

CONDITION __real_DCM_ImportStream(unsigned char* buf, unsigned long length, unsigned long opt, DCM_OBJECT** object);

// The linker routes CTN's own imports of received data sets through here.
__attribute__((visibility("hidden"))) CONDITION __wrap_DCM_ImportStream(unsigned char* buf, unsigned long length,
                                                                         unsigned long opt, DCM_OBJECT** object) {
  using dicomcore::CtnStreamCheck;
  if ((opt & DCM_FILEFORMATMASK) == 0) {
    CtnStreamCheck::Encoding encoding;
    bool known = true;
    switch (opt & DCM_ORDERMASK) {
      case DCM_ORDERNATIVE:
      case DCM_ORDERLITTLEENDIAN: encoding = CtnStreamCheck::Encoding::ImplicitLittle; break;
      case DCM_EXPLICITLITTLEENDIAN: encoding = CtnStreamCheck::Encoding::ExplicitLittle; break;
      case DCM_EXPLICITBIGENDIAN: encoding = CtnStreamCheck::Encoding::ExplicitBig; break;
      default: known = false; break;  // implicit big endian and encapsulated: refused
    }
    if (!known || !CtnStreamCheck::IsSound(buf, length, encoding)) return DCM_ILLEGALSTREAMLENGTH;
  } else {
    return DCM_ILLEGALSTREAMLENGTH;  // a Part 10 file never arrives as a stream here
  }
  return __real_DCM_ImportStream(buf, length, opt, object);
}

}  // extern "C"
