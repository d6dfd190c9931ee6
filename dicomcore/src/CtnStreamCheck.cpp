#include "CtnStreamCheck.h"

#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/lst.h>
#include <ctn/condition.h>
#include <ctn/dicom_objects.h>

#include <cstring>

namespace dicomcore {
namespace {

constexpr std::uint32_t kUndefined = 0xFFFFFFFFu;
constexpr std::uint16_t kDelimiterGroup = 0xFFFE;
constexpr std::uint16_t kItem = 0xE000;
constexpr std::uint16_t kItemEnd = 0xE00D;
constexpr std::uint16_t kSequenceEnd = 0xE0DD;

enum class Kind { Sequence, Unknown, Other };

// What CTN's dictionary makes of a tag.
Kind DictionaryKind(std::uint16_t group, std::uint16_t element) {
  DCM_ELEMENT entry{};
  entry.tag = DCM_MAKETAG(group, element);
  if (DCM_LookupElement(&entry) != DCM_NORMAL) {
    (void)COND_PopCondition(FALSE);  // the lookup left its complaint on the stack
    return Kind::Unknown;
  }
  if (entry.representation == DCM_SQ) return Kind::Sequence;
  return entry.representation == DCM_UN ? Kind::Unknown : Kind::Other;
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
      std::uint32_t length = 0;
      bool sequence = false;
      std::size_t header = 8;
      if (explicit_) {
        const char vr[2] = {static_cast<char>(data_[at + 4]), static_cast<char>(data_[at + 5])};
        if (vr[0] < 'A' || vr[0] > 'Z' || vr[1] < 'A' || vr[1] > 'Z') return false;
        if (IsLongForm(vr)) {
          if (end - at < 12) return false;
          length = U32(at + 8);
          header = 12;
        } else {
          length = U16(at + 6);
        }
        sequence = vr[0] == 'S' && vr[1] == 'Q';
        // CTN knows none of the newer long-form VRs; its reading of them
        // would not follow ours.
        if (IsModern(vr)) return false;
      } else {
        length = U32(at + 4);
      }
      at += header;
      // CTN reads a value the way its dictionary names it, whatever VR the
      // stream gives: only what it takes for a sequence may leave its length
      // open (an open text, or encapsulated pixel data, runs it off the end).
      const Kind kind = DictionaryKind(group, element);
      if (explicit_ && kind == Kind::Sequence && !sequence) return false;
      if (length == kUndefined) {
        if (kind == Kind::Other) return false;
        if (explicit_ && !sequence && !(data_[at - 8] == 'U' && data_[at - 7] == 'N')) return false;
        if (!Items(at, end, depth + 1, true)) return false;
        continue;
      }
      if (length > end - at) return false;
      const std::size_t valueEnd = at + length;
      // A defined-length value that begins with an item is read as a sequence.
      const bool startsWithItem = length >= 8 && U16(at) == kDelimiterGroup && U16(at + 2) == kItem;
      if (sequence || kind == Kind::Sequence || (kind == Kind::Unknown && startsWithItem)) {
        if (!Items(at, valueEnd, depth + 1, false)) return false;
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

  static bool IsLongForm(const char* vr) {
    static const char* const kLong[] = {"OB", "OW", "OF", "SQ", "UT", "UN", "OD", "OL", "OV", "SV", "UV", "UC", "UR"};
    for (const char* v : kLong)
      if (vr[0] == v[0] && vr[1] == v[1]) return true;
    return false;
  }
  static bool IsModern(const char* vr) {
    static const char* const kNew[] = {"OD", "OL", "OV", "SV", "UV", "UC", "UR"};
    for (const char* v : kNew)
      if (vr[0] == v[0] && vr[1] == v[1]) return true;
    return false;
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
