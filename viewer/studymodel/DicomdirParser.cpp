/*
 * Walks the bytes of a DICOMDIR-like file header by header and appends each element to a flat
 * list, keeping values as views into the shared buffer. Parse keeps a stack of open sequences and
 * items. Defined-length ones close when the position reaches their end, undefined-length ones when
 * a delimiter closes them, and the innermost one is each new element's parent. The meta group is
 * read little-endian: its (0002,0000) length marks where it ends, and its (0002,0010) syntax
 * decides how the data set is read. ValueUL later reads UL values in the byte order Parse
 * recorded.
 */
#include "DicomdirParser.h"

#include <cstring>
#include <limits>
#include <vector>

#include "DicomdirCodes.h"
#include "modDICOMDIR_READ.h"

namespace viewer {

namespace {

constexpr uint16_t kItemGroup = 0xFFFE;
constexpr uint16_t kItem = 0xE000;
constexpr uint16_t kItemDelimiter = 0xE00D;
constexpr uint16_t kSequenceDelimiter = 0xE0DD;
// The end of an undefined-length container; only a delimiter closes it.
constexpr uint64_t kOpenEnd = std::numeric_limits<uint64_t>::max();

// A length of 2^31 or more counts as undefined: no value can be that long here.
bool IsUndefined(uint32_t length) { return length >= 0x80000000u; }

// Guess decides VR or no VR for each element from its two VR bytes.
enum class Syntax { Guess, Implicit, BigEndian };

// One entry on Parse's stack of open sequences and items; index is its position in the element
// list, given as Parent to the elements inside it.
struct Container {
  uint64_t end;  // first byte after it, kOpenEnd until its delimiter
  int32_t index;
  bool item;
  bool pixels;  // encapsulated data: its items are fragments, read whole
};

// Reads numbers without bounds checks; Parse checks the remaining size before each header read.
class Reader {
 public:
  explicit Reader(const std::string& bytes)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

  uint16_t U16(uint64_t at, bool big) const {
    return big ? static_cast<uint16_t>(data_[at] << 8 | data_[at + 1])
               : static_cast<uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  uint32_t U32(uint64_t at, bool big) const {
    if (big) {
      return static_cast<uint32_t>(data_[at]) << 24 | static_cast<uint32_t>(data_[at + 1]) << 16 |
             static_cast<uint32_t>(data_[at + 2]) << 8 | data_[at + 3];
    }
    return static_cast<uint32_t>(data_[at]) | static_cast<uint32_t>(data_[at + 1]) << 8 |
           static_cast<uint32_t>(data_[at + 2]) << 16 | static_cast<uint32_t>(data_[at + 3]) << 24;
  }
  uint64_t Size() const { return size_; }

 private:
  const unsigned char* data_;
  uint64_t size_;
};

// Trailing NUL or blank padding is removed first. Only the implicit little-endian and explicit
// big-endian UIDs are named; every other syntax is guessed element by element.
Syntax SyntaxOf(std::string_view uid) {
  while (!uid.empty() && (uid.back() == '\0' || uid.back() == ' ')) uid.remove_suffix(1);
  if (uid == "1.2.840.10008.1.2") return Syntax::Implicit;
  if (uid == "1.2.840.10008.1.2.2") return Syntax::BigEndian;
  return Syntax::Guess;
}

// These four VRs have two reserved bytes and a 4-byte length, so their header is 12 bytes instead
// of 8.
bool IsLongForm(const std::array<char, 2>& vr) {
  return (vr[0] == 'O' && (vr[1] == 'B' || vr[1] == 'W')) || (vr[0] == 'S' && vr[1] == 'Q') ||
         (vr[0] == 'U' && vr[1] == 'N');
}

}  // namespace

// Bytes 01 00 00 00 give 1 when read little-endian and 0x01000000 when big-endian.
uint32_t DicomdirParser::ValueUL(const DirElementList& list, const DirElement& element) {
  if (!element.HasValue || element.Value.size() < 4) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(element.Value.data());
  if (list.BigEndian) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
  }
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

int DicomdirParser::Parse(std::shared_ptr<const std::string> bytes, std::string_view kind, DirElementList& out) {
  out.Bytes = bytes;
  out.Elements.clear();
  out.BigEndian = false;
  const std::string& text = *bytes;
  const Reader in(text);
  const uint64_t size = in.Size();
  const bool dicomdirKind = kind == "DICOMDIR";

  // A 128-byte preamble followed by "DICM" puts the first element at 132; otherwise reading starts
  // at byte 0.
  uint64_t p = (size >= 132 && std::memcmp(text.data() + 128, "DICM", 4) == 0) ? 132 : 0;
  uint64_t metaEnd = 0;  // known once (0002,0000) is read
  bool metaEndKnown = false;
  Syntax syntax = Syntax::Guess;
  std::vector<Container> open;
  out.Elements.reserve(static_cast<std::size_t>(size / 24));

  // A single trailing byte ends the loop quietly; two to seven trailing bytes return kPastEnd
  // below.
  while (p + 1 < size) {
    while (!open.empty() && open.back().end <= p) open.pop_back();
    // Every header is at least 8 bytes; one that runs past the end is a
    // damaged or cut file, never something to read on from.
    if (size - p < 8) return DicomdirCode::kPastEnd;

    // Until (0002,0000) is read, an element counts as meta when its group, read little-endian, is
    // 0002; after that, position alone decides.
    const bool meta = metaEndKnown ? p < metaEnd : in.U16(p, false) == 0x0002;
    const bool big = !meta && syntax == Syntax::BigEndian;
    DirElement element;
    element.Offset = p;
    element.Group = in.U16(p, big);
    element.Element = in.U16(p + 2, big);
    element.Parent = open.empty() ? -1 : open.back().index;
    const std::array<char, 2> vr{text[p + 4], text[p + 5]};
    const bool delimiterTag = element.Group == kItemGroup;
    // Item and delimiter tags are never read with a VR. Under the implicit syntax, data set
    // elements are read without one; otherwise two bytes that form a known VR mark explicit VR.
    const bool explicitVr = !delimiterTag && (meta || syntax != Syntax::Implicit) &&
                            modDICOMDIR_READ::IsKnownVR(std::string_view(vr.data(), 2)) >= 0;
    const auto index = static_cast<int32_t>(out.Elements.size());

    uint64_t valueAt = 0;
    uint64_t next = 0;
    bool readValue = false;
    bool stepInto = false;  // the value's content is parsed as further elements
    bool opensOpen = false;
    if (explicitVr) {
      element.VR = vr;
      if (IsLongForm(vr)) {
        if (size - p < 12) return DicomdirCode::kPastEnd;
        element.Length = in.U32(p + 8, big);
        valueAt = p + 12;
        if (element.Length == 0) {
          next = valueAt;
        } else if (IsUndefined(element.Length)) {
          element.Length = DirElement::kUndefinedLength;
          next = valueAt;
          opensOpen = true;
        } else if (vr[0] == 'S') {
          readValue = true;
          stepInto = true;
          next = valueAt;
        } else {
          // OB, OW and UN values are recorded and skipped over as one.
          readValue = true;
          next = valueAt + element.Length;
        }
      } else {
        element.Length = in.U16(p + 6, big);
        valueAt = p + 8;
        readValue = element.Length != 0;
        next = valueAt + element.Length;
      }
    } else {
      // Without a VR, the tag is followed at once by a 4-byte length, so the header is 8 bytes.
      element.Length = in.U32(p + 4, big);
      valueAt = p + 8;
      const bool insidePixels = !open.empty() && open.back().pixels;
      if (element.Length == 0) {
        next = valueAt;
      } else if (IsUndefined(element.Length)) {
        element.Length = DirElement::kUndefinedLength;
        next = valueAt;
        // An undefined-length item tag opens a container, while the two delimiter tags never do.
        opensOpen = !delimiterTag || element.Element == kItem;
      } else {
        readValue = true;
        next = valueAt + element.Length;
        // Directory records are items; the record sequence of an implicit
        // file is stepped into too, or such a file would give no record.
        const bool item = element.Is(kItemGroup, kItem) && !insidePixels;
        // Items inside encapsulated pixel data are fragments and are not stepped into.
        if (dicomdirKind && (item || element.Is(0x0004, 0x1220))) {
          stepInto = true;
          next = valueAt;
        }
      }
    }

    if (readValue) {
      // Comparing with size - valueAt cannot overflow, because the checks above keep valueAt
      // within size.
      if (element.Length > size - valueAt) return DicomdirCode::kPastEnd;
      element.HasValue = true;
      element.Value = std::string_view(text.data() + valueAt, element.Length);
    }
    out.Elements.push_back(element);

    // For (0002,0000) at 132 with value 200, next is 144 and the meta group ends at 344.
    if (element.Is(0x0002, 0x0000) && meta && readValue && element.Length == 4) {
      metaEnd = next + in.U32(valueAt, false);
      metaEndKnown = true;
    } else if (element.Is(0x0002, 0x0010) && readValue) {
      // The syntax counts only for elements after the meta group, because big and explicitVr
      // ignore it while meta is true.
      syntax = SyntaxOf(element.Value);
      out.BigEndian = syntax == Syntax::BigEndian;
    }

    if (delimiterTag && element.Element != kItem) {
      // A delimiter closes the innermost open item or sequence of its kind.
      const bool itemEnd = element.Element == kItemDelimiter;
      if (itemEnd || element.Element == kSequenceDelimiter) {
        // Containers are popped up to and including the first one of the delimiter's kind. A
        // sequence delimiter met with an item still open pops the item, then the sequence.
        while (!open.empty()) {
          const bool wasItem = open.back().item;
          open.pop_back();
          if (wasItem == itemEnd) break;
        }
      }
    } else if (stepInto || opensOpen) {
      // A group 7FE0 container that is not an item holds pixel fragments, so the items inside it
      // are read whole.
      const bool pixels = !element.Is(kItemGroup, kItem) && element.Group == 0x7FE0;
      // A stepped-into value ends at valueAt + Length, and the top of the loop pops it once p
      // reaches that point.
      open.push_back(Container{opensOpen ? kOpenEnd : valueAt + element.Length, index,
                               element.Is(kItemGroup, kItem), pixels});
    }
    p = next;
  }
  return DicomdirCode::kOk;
}

}  // namespace viewer
