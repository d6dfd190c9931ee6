#include "CtnInputWalker.h"

#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/lst.h>
#include <ctn/condition.h>
#include <ctn/dicom_objects.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "CtnRuntime.h"
#include "CtnValueRules.h"

namespace dicomcore {
namespace {

using Encoding = CtnInputWalker::Encoding;
using Verdict = CtnInputWalker::Verdict;
using Vr = DCM_VALUEREPRESENTATION;

constexpr std::uint32_t kUndefined = 0xFFFFFFFFu;
constexpr std::uint16_t kDelimiterGroup = 0xFFFE;
constexpr std::uint16_t kItem = 0xE000;
constexpr std::uint16_t kItemEnd = 0xE00D;
constexpr std::uint16_t kSequenceEnd = 0xE0DD;
constexpr std::size_t kPreamble = 128;

constexpr std::uint32_t kPixelData = CtnTag(0x7FE0, 0x0010);
constexpr std::uint32_t kTransferSyntax = kCtnTransferSyntax;
constexpr std::uint32_t kPixelRepresentation = kCtnPixelRepresentation;
constexpr std::uint32_t kDataValueRepresentation = kCtnDataValueRepresentation;
constexpr std::uint32_t kWaveformData = CtnTag(0x003A, 0x1000);

// The option bits a file is walked for: those the library and CTN's own
// services open files with. Any other (a changed file name, a length to the
// end) has CTN read something else than was walked.
constexpr unsigned long kFileOptionsWalked = DCM_ORDERMASK | DCM_FILEFORMATMASK | DCM_FORMATCONVERSION |
                                             DCM_DELETEONCLOSE | DCM_NOGROUPLENGTH | DCM_ACCEPTVRMISMATCH | DCM_EFILM;

// The representation CTN's dictionary gives a tag (UN when it has none).
Vr DictionaryVr(std::uint16_t group, std::uint16_t element) {
  auto lock = CtnRuntime::Lock();
  DCM_ELEMENT entry{};
  entry.tag = DCM_MAKETAG(group, element);
  if (DCM_LookupElement(&entry) != DCM_NORMAL) {
    (void)COND_PopCondition(FALSE);  // the lookup left its complaint on the stack
  }
  return entry.representation;
}

// The codes of a well-formed data set that CTN's explicit reader knows. CTN
// also takes "OT", "DD", "RT", two spaces (a context-dependent VR) and any
// code that begins with a NUL (a delimiter's), none of which a writer means
// and some of which it reads otherwise than a walker would: refused.
struct VrCode {
  char code[3];
  Vr vr;
};
constexpr VrCode kVrCodes[] = {
    {"AE", DCM_AE}, {"AS", DCM_AS}, {"AT", DCM_AT}, {"CS", DCM_CS}, {"DA", DCM_DA}, {"DS", DCM_DS}, {"DT", DCM_DT},
    {"FD", DCM_FD}, {"FL", DCM_FL}, {"IS", DCM_IS}, {"LO", DCM_LO}, {"LT", DCM_LT}, {"OB", DCM_OB}, {"OF", DCM_OF},
    {"OW", DCM_OW}, {"PN", DCM_PN}, {"SH", DCM_SH}, {"SL", DCM_SL}, {"SQ", DCM_SQ}, {"SS", DCM_SS}, {"ST", DCM_ST},
    {"TM", DCM_TM}, {"UI", DCM_UI}, {"UL", DCM_UL}, {"UN", DCM_UN}, {"US", DCM_US}, {"UT", DCM_UT},
};

// The codes CTN predates; a file with one is reported as such.
constexpr std::string_view kModernCodes[] = {"UC", "UR", "OD", "OL", "OV", "SV", "UV"};

std::string_view CodeOf(Vr vr) {
  for (const VrCode& known : kVrCodes) {
    if (known.vr == vr) return {known.code, 2};
  }
  return {};
}

// The written codes whose length takes four bytes after two reserved ones.
bool HasLongLength(Vr written) {
  return written == DCM_OB || written == DCM_OW || written == DCM_OF || written == DCM_SQ || written == DCM_UN ||
         written == DCM_UT;
}

// Tags whose VR CTN's dictionary leaves to the data set: US or SS by the
// object's Pixel Representation.
bool SettledByPixelRepresentation(std::uint32_t tag) {
  switch (tag) {
    case CtnTag(0x0028, 0x0106): case CtnTag(0x0028, 0x0107): case CtnTag(0x0028, 0x0108): case CtnTag(0x0028, 0x0109):
    case CtnTag(0x0028, 0x0110): case CtnTag(0x0028, 0x0111): case CtnTag(0x0028, 0x1201): case CtnTag(0x0028, 0x1202):
    case CtnTag(0x0028, 0x1203): case CtnTag(0x0028, 0x3002): case CtnTag(0x0028, 0x3006):
      return true;
    default:
      return false;
  }
}

// What CTN keeps of an object while reading it, which decides how it reads
// what follows. An item starts with its parent's Pixel Representation.
struct ObjectState {
  std::int64_t lastTag = -1;
  std::uint16_t pixelRepresentation = 0xFFFF;
  bool waveformSs = false;
};

class Walker {
 public:
  struct Rules {
    Encoding encoding = Encoding::ImplicitLittle;
    bool acceptVrMismatch = false;
    bool fragments = false;  // pixel data of undefined length: a file in an encapsulated syntax
    bool flat = false;       // the meta group, or items CTN would misread: no sequences
    bool afterMeta = false;  // a Part 10 file's data set: no group 0002 or below
    bool metaGroup = false;  // a Part 10 file's meta group: ends before the first element of another group
    // Where CTN changes to the data set's syntax, as an offset in the file
    // (see WalkPart10); never where no file gets.
    std::uint64_t syntaxChangeAt = std::numeric_limits<std::uint64_t>::max();
  };

  Walker(const std::uint8_t* data, Rules rules)
      : data_(data),
        rules_(rules),
        explicit_(rules.encoding != Encoding::ImplicitLittle),
        big_(rules.encoding == Encoding::ExplicitBig) {}

  // Elements from `at` up to `end`, in ascending order, of an object inside
  // `nesting` sequences; with `untilItemEnd` an item delimiter ends them and
  // `at` is left past it.
  bool Elements(std::size_t& at, std::size_t end, int nesting, ObjectState& object, bool untilItemEnd) {
    while (at < end) {
      if (end - at < 8) return false;
      const std::uint16_t group = U16(at), element = U16(at + 2);
      const std::uint32_t tag = CtnTag(group, element);
      if (rules_.metaGroup && group != 0x0002) return true;
      if (group == kDelimiterGroup) {
        if (!untilItemEnd || element != kItemEnd || U32(at + 4) != 0) return false;
        at += 8;
        return true;
      }
      // CTN refuses an element out of order, and a repeated one.
      if (static_cast<std::int64_t>(tag) <= object.lastTag) return false;
      if (rules_.afterMeta && group <= 0x0002) return false;
      object.lastTag = tag;

      const Vr dictionary = Settle(DictionaryVr(group, element), tag, object);
      Vr vr = dictionary;
      std::uint32_t length = 0;
      std::size_t header = 8;
      if (explicit_) {
        const std::optional<Vr> written = WrittenVr(at + 4);
        if (!written) return false;
        if (HasLongLength(*written)) {
          if (end - at < 12 || U16(at + 6) != 0) return false;
          length = U32(at + 8);
          header = 12;
        } else {
          length = U16(at + 6);
        }
        const std::optional<Vr> read = AsCtnReads(*written, dictionary, tag);
        if (!read) return false;
        vr = *read;
      } else {
        length = U32(at + 4);
      }
      at += header;
      if (vr == DCM_DLM) return false;
      // CTN reads an unknown value of undefined length as a sequence, in the
      // data set's own syntax.
      if (vr == DCM_UN && length == kUndefined) vr = DCM_SQ;

      if (vr == DCM_SQ) {
        if (rules_.flat || tag == kPixelData || CtnValueRules::IsSpecial(group, element)) return false;
        if (nesting >= CtnInputWalker::kMaxNesting) return false;
        if (length == kUndefined) {
          if (!Items(at, end, nesting + 1, object, true)) return false;
        } else {
          if (length > end - at || length % 2 != 0) return false;
          if (!Items(at, at + length, nesting + 1, object, false)) return false;
        }
      } else if (length == kUndefined) {
        // Fragments: CTN reads them only from a file, where it seeks past
        // them; anywhere else it would copy the rest of memory.
        if (tag != kPixelData || !rules_.fragments) return false;
        if (!Fragments(at, end)) return false;
      } else {
        const std::string_view code = CodeOf(vr);
        if (length > end - at || length % 2 != 0) return false;
        if (length % CtnValueRules::LengthUnit(code) != 0) return false;
        if (CtnValueRules::IsSpecial(group, element)) {
          if (!CtnValueRules::ValueFits(group, element, code, data_ + at, length)) return false;
          Remember(tag, at, length, nesting, object);
        }
        at += length;
      }
      // CTN changes syntax after the element that ends there; before it has
      // read the transfer syntax it changes to none, which it reads as
      // explicit VR little endian with items in implicit VR.
      if (nesting == 0 && at == rules_.syntaxChangeAt && !syntax_) return false;
    }
    return !untilItemEnd;
  }

  // The transfer syntax's value when the walk met it at the top.
  std::optional<std::pair<std::size_t, std::uint32_t>> SyntaxValue() const { return syntax_; }
  bool MetModernVr() const { return modern_; }

 private:
  // Items of a sequence, each inside `nesting` sequences: up to `end`, or up
  // to its delimiter when `open`.
  bool Items(std::size_t& at, std::size_t end, int nesting, const ObjectState& parent, bool open) {
    while (true) {
      if (!open && at == end) return true;
      if (end - at < 8 || U16(at) != kDelimiterGroup) return false;
      const std::uint16_t element = U16(at + 2);
      const std::uint32_t length = U32(at + 4);
      at += 8;
      if (element == kSequenceEnd) return open && length == 0;
      if (element != kItem) return false;
      ObjectState item;
      item.pixelRepresentation = parent.pixelRepresentation;
      if (length == kUndefined) {
        if (!Elements(at, end, nesting, item, true)) return false;
      } else {
        if (length > end - at || length % 2 != 0) return false;
        if (!Elements(at, at + length, nesting, item, false)) return false;
      }
    }
  }

  // Compressed fragments up to their delimiter.
  bool Fragments(std::size_t& at, std::size_t end) {
    while (true) {
      if (end - at < 8 || U16(at) != kDelimiterGroup) return false;
      const std::uint16_t element = U16(at + 2);
      const std::uint32_t length = U32(at + 4);
      at += 8;
      if (element == kSequenceEnd) return length == 0;
      if (element != kItem || length == kUndefined || length > end - at || length % 2 != 0) return false;
      at += length;
    }
  }

  // The VR CTN's dictionary gives the tag in this object.
  static Vr Settle(Vr dictionary, std::uint32_t tag, const ObjectState& object) {
    if (dictionary != DCM_CTX) return dictionary;
    if (SettledByPixelRepresentation(tag)) return object.pixelRepresentation == 1 ? DCM_SS : DCM_US;
    if (tag == kWaveformData && object.waveformSs) return DCM_SS;
    return dictionary;
  }

  // The VR CTN reads a value of an explicit data set as: the written one,
  // unless the two disagree where CTN keeps its dictionary's (pixel data) or
  // refuses the data set.
  std::optional<Vr> AsCtnReads(Vr written, Vr dictionary, std::uint32_t tag) const {
    if (written == dictionary || written == DCM_OB) return written;
    if (dictionary == DCM_UN || dictionary == DCM_CTX || dictionary == DCM_RET || written == DCM_OW ||
        rules_.acceptVrMismatch) {
      return written;
    }
    if (tag == kPixelData && !CodeOf(dictionary).empty()) return dictionary;
    return std::nullopt;
  }

  // Keeps what CTN keeps of a value it reads for itself.
  void Remember(std::uint32_t tag, std::size_t at, std::uint32_t length, int nesting, ObjectState& object) {
    if (tag == kPixelRepresentation) object.pixelRepresentation = U16(at);
    if (tag == kDataValueRepresentation) {
      // CTN copies with strncpy (NULs after the first), then drops the
      // spaces that end the value.
      std::string value(reinterpret_cast<const char*>(data_ + at), length);
      const std::size_t nul = value.find('\0');
      if (nul != std::string::npos) value.replace(nul, std::string::npos, length - nul, '\0');
      while (!value.empty() && value.back() == ' ') value.pop_back();
      object.waveformSs = value.substr(0, value.find('\0')) == "SS";
    }
    if (tag == kTransferSyntax && nesting == 0) syntax_ = std::make_pair(at, length);
  }

  std::optional<Vr> WrittenVr(std::size_t at) {
    const std::string_view code(reinterpret_cast<const char*>(data_ + at), 2);
    for (const VrCode& known : kVrCodes) {
      if (code == std::string_view(known.code, 2)) return known.vr;
    }
    for (std::string_view modern : kModernCodes) {
      if (code == modern) modern_ = true;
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
  Rules rules_;
  bool explicit_;
  bool big_;
  bool modern_ = false;
  std::optional<std::pair<std::size_t, std::uint32_t>> syntax_;
};

Verdict Judge(bool sound, const Walker& walker) {
  if (sound) return Verdict::Sound;
  return walker.MetModernVr() ? Verdict::ModernVr : Verdict::Refused;
}

// The byte order and VR form CTN reads with these option bits, when it is
// one the walker knows.
std::optional<Encoding> EncodingOf(unsigned long options) {
  switch (options & DCM_ORDERMASK) {
    case DCM_ORDERNATIVE:  // this machine's: little endian
    case DCM_ORDERLITTLEENDIAN: return Encoding::ImplicitLittle;
    case DCM_EXPLICITLITTLEENDIAN: return Encoding::ExplicitLittle;
    case DCM_EXPLICITBIGENDIAN: return Encoding::ExplicitBig;
    default: return std::nullopt;  // implicit big endian; encapsulated, which CTN reads as native implicit
  }
}

// How CTN reads a file's data set, as its meta group names the syntax.
struct DataSetSyntax {
  Encoding encoding;
  bool encapsulated;
};

// The transfer syntax: a UID, then at most one NUL or space. CTN compares it
// with strcmp to the three syntaxes it knows and reads any other as explicit
// little endian; the walker reads it by the UID and must agree.
std::optional<DataSetSyntax> SyntaxOf(const std::uint8_t* value, std::uint32_t length, bool& deflated) {
  std::string_view text(reinterpret_cast<const char*>(value), length);
  if (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.remove_suffix(1);
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  const bool nulPadded = length > text.size() && value[length - 1] == '\0';
  constexpr std::string_view kImplicit = "1.2.840.10008.1.2", kExplicit = "1.2.840.10008.1.2.1",
                             kBig = "1.2.840.10008.1.2.2", kDeflated = "1.2.840.10008.1.2.1.99",
                             kJpegFamily = "1.2.840.10008.1.2.4.", kRle = "1.2.840.10008.1.2.5";
  // What CTN's strcmp makes of it: only a NUL ends the string inside the
  // value (ValueFits has made sure a value without one differs in time).
  Encoding ctn = Encoding::ExplicitLittle;
  if (nulPadded && text == kImplicit) ctn = Encoding::ImplicitLittle;
  if (nulPadded && text == kBig) ctn = Encoding::ExplicitBig;
  DataSetSyntax syntax{Encoding::ExplicitLittle, false};
  if (text == kImplicit) {
    syntax.encoding = Encoding::ImplicitLittle;
  } else if (text == kBig) {
    syntax.encoding = Encoding::ExplicitBig;
  } else if (text == kDeflated) {
    deflated = true;
    return std::nullopt;
  } else if (text.substr(0, kJpegFamily.size()) == kJpegFamily || text == kRle) {
    syntax.encapsulated = true;
  } else if (text != kExplicit) {
    return std::nullopt;  // a syntax CTN does not know: it would read it as explicit little endian
  }
  if (syntax.encoding != ctn) return std::nullopt;
  return syntax;
}

// CTN reads a Part 10 file in the meta group's syntax until the bytes it has
// read of the file (its objectSize) come to the preamble, "DICM", the group
// length element and the length that element gives (its metaHeaderLength).
// It compares the two after every element, both unsigned longs, and changes
// there to the syntax the meta group named. Without the element, or opened
// with DCM_NOGROUPLENGTH (which drops the element unread), the length keeps
// the 0xFFFFFFFF CTN starts with: in 64 bits the sum is past every file it
// reads, and it reads the whole file in the meta group's syntax.
constexpr std::uint64_t kNoMetaLength = 0xFFFFFFFFu;

Verdict WalkPart10(const std::uint8_t* data, std::size_t length, Encoding metaEncoding, bool acceptVrMismatch,
                   bool groupLengthRead) {
  if (length < kPreamble + 4 || std::memcmp(data + kPreamble, "DICM", 4) != 0) return Verdict::Refused;
  std::size_t at = kPreamble + 4;
  const bool explicitMeta = metaEncoding == Encoding::ExplicitLittle;
  std::uint64_t metaLength = kNoMetaLength;
  const std::uint8_t* first = data + at;
  if (length - at >= 4 && first[0] == 0x02 && first[1] == 0 && first[2] == 0 && first[3] == 0) {
    // CTN takes four bytes of it, whatever they are written as.
    if (length - at < 12 || std::memcmp(first + 4, explicitMeta ? "UL\x04\x00" : "\x04\x00\x00\x00", 4) != 0) {
      return Verdict::Refused;
    }
    if (groupLengthRead) {
      metaLength = static_cast<std::uint32_t>(first[8] | first[9] << 8 | first[10] << 16 |
                                              static_cast<std::uint32_t>(first[11]) << 24);
    }
  }

  ObjectState top;
  Walker::Rules metaRules;
  metaRules.encoding = metaEncoding;
  metaRules.acceptVrMismatch = acceptVrMismatch;
  metaRules.flat = true;
  metaRules.metaGroup = true;
  metaRules.syntaxChangeAt = kPreamble + 4 + 12 + metaLength;
  Walker meta(data, metaRules);
  if (!meta.Elements(at, length, 0, top, false)) return Judge(false, meta);
  const auto syntaxValue = meta.SyntaxValue();
  if (!syntaxValue) return Verdict::Refused;
  bool deflated = false;
  const auto syntax = SyntaxOf(data + syntaxValue->first, syntaxValue->second, deflated);
  if (deflated) return Verdict::Deflated;
  if (!syntax) return Verdict::Refused;
  // Where the change falls anywhere but at the group's end, or nowhere, CTN
  // reads the data set in the meta group's syntax: right only where the data
  // set is written in it (a later change to the same syntax changes nothing).
  if (metaRules.syntaxChangeAt != at && syntax->encoding != metaEncoding) return Verdict::Refused;

  Walker::Rules rules;
  rules.encoding = syntax->encoding;
  rules.acceptVrMismatch = acceptVrMismatch;
  rules.fragments = syntax->encapsulated;
  rules.afterMeta = true;
  // The eFilm way leaves its mark on the options CTN reads items with: they
  // are read in implicit VR little endian whatever the data set's syntax.
  // CTN also reads each item as though it were a file, comparing what it has
  // read of the item with the sum above: no item holds the meta group's
  // length (afterMeta), so the sum stays 2^32 + 143, past any item of a file
  // under 4 GiB (these items hold no fragments, whose headers CTN counts twice).
  if (!explicitMeta) rules.flat = syntax->encoding != Encoding::ImplicitLittle;
  Walker dataSet(data, rules);
  return Judge(dataSet.Elements(at, length, 0, top, false), dataSet);
}

}  // namespace

CtnInputWalker::Verdict CtnInputWalker::WalkDataSet(const std::uint8_t* data, std::size_t length,
                                                    unsigned long ctnOptions) {
  if ((ctnOptions & DCM_FILEFORMATMASK) != 0) return Verdict::Refused;  // a Part 10 file never arrives as a stream
  const std::optional<Encoding> encoding = EncodingOf(ctnOptions);
  if (!encoding) return Verdict::Refused;
  if (data == nullptr) return length == 0 ? Verdict::Sound : Verdict::Refused;
  if (length >= kUndefined) return Verdict::Refused;  // CTN counts in 32 bits, and this would read as open
  Walker::Rules rules;
  rules.encoding = *encoding;
  rules.acceptVrMismatch = (ctnOptions & DCM_VRMASK) == DCM_ACCEPTVRMISMATCH;
  Walker walker(data, rules);
  std::size_t at = 0;
  ObjectState top;
  return Judge(walker.Elements(at, length, 0, top, false), walker);
}

bool CtnInputWalker::IsSound(const std::uint8_t* data, std::size_t length, Encoding encoding) {
  unsigned long options = DCM_ORDERLITTLEENDIAN;
  if (encoding == Encoding::ExplicitLittle) options = DCM_EXPLICITLITTLEENDIAN;
  if (encoding == Encoding::ExplicitBig) options = DCM_EXPLICITBIGENDIAN;
  return WalkDataSet(data, length, options) == Verdict::Sound;
}

CtnInputWalker::Verdict CtnInputWalker::WalkFile(const std::uint8_t* data, std::size_t length,
                                                 unsigned long ctnOptions) {
  if (data == nullptr || length == 0 || (ctnOptions & ~kFileOptionsWalked) != 0) return Verdict::Refused;
  if (length >= kUndefined) return Verdict::Refused;  // CTN takes the file's size in 32 bits
  const bool acceptVrMismatch = (ctnOptions & DCM_VRMASK) == DCM_ACCEPTVRMISMATCH;
  const bool groupLengthRead = (ctnOptions & DCM_GROUPLENGTHMASK) != DCM_NOGROUPLENGTH;
  // CTN reads the meta group of a file opened the eFilm way in implicit VR.
  if ((ctnOptions & DCM_SPECIALFORMATMASK) == DCM_EFILM) {
    return WalkPart10(data, length, Encoding::ImplicitLittle, acceptVrMismatch, groupLengthRead);
  }
  if ((ctnOptions & DCM_FILEFORMATMASK) == DCM_PART10FILE) {
    return WalkPart10(data, length, Encoding::ExplicitLittle, acceptVrMismatch, groupLengthRead);
  }
  return WalkDataSet(data, length, ctnOptions);
}

CtnInputWalker::Verdict CtnInputWalker::Classify(const std::uint8_t* data, std::size_t length) {
  const bool part10 = length >= kPreamble + 4 && std::memcmp(data + kPreamble, "DICM", 4) == 0;
  return WalkFile(data, length, (part10 ? DCM_PART10FILE : DCM_EXPLICITLITTLEENDIAN) | DCM_ACCEPTVRMISMATCH);
}

}  // namespace dicomcore

extern "C" {

CONDITION __real_DCM_ImportStream(unsigned char* buf, unsigned long length, unsigned long opt, DCM_OBJECT** object);

// The linker routes every import of received data, CTN's own included, through here.
__attribute__((visibility("hidden"))) CONDITION __wrap_DCM_ImportStream(unsigned char* buf, unsigned long length,
                                                                         unsigned long opt, DCM_OBJECT** object) {
  using dicomcore::CtnInputWalker;
  if (CtnInputWalker::WalkDataSet(buf, length, opt) != CtnInputWalker::Verdict::Sound) return DCM_ILLEGALSTREAMLENGTH;
  return __real_DCM_ImportStream(buf, length, opt, object);
}

}  // extern "C"
