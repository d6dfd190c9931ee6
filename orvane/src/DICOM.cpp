/*
 * Reads, analyses and writes DICOM data. A text dictionary maps (group, element) pairs to a VR
 * index and a description. DCMLoadData parses a byte buffer recursively into a linked list of heap
 * records: sequences, items and their elements are tied together by parent pointers, and the
 * sorted index TagsIdx serves lookups; any malformed length or structure throws BadData, which
 * unloads everything. AnalyzeDCMFile then reads the image attributes and decodes uncompressed
 * pixel data into bottom-up frames whose rows are padded to a multiple of four. Save writes the
 * records back with implicit VRs, in little-endian order, behind a freshly built meta header.
 */
#include <orvane/DICOM.h>

#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>
#include <orvane/FlatOptions.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <tuple>

namespace orvane {

namespace {

// A VR's position in this list is the type Parse stores, so "OW" becomes 13; reordering the names
// would change every stored type.
const char* const kVrNames[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FL", "FD", "IS", "LO", "LT", "OB",
                                "OW", "PN", "SH", "SL", "SQ", "SS", "ST", "TM", "UI", "UL", "UN", "US", "UT"};
// Read as VRs too, though the dictionary cannot name them.
const char* const kNewerVrNames[] = {"OD", "OF", "OL", "OV", "SV", "UC", "UR", "UV"};
// VRs whose explicit form has two reserved bytes and a 4-byte length.
const char* const kLongVrs[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};

// A length with this value marks an element or item that ends at a delimiter rather than after a
// byte count.
constexpr std::uint32_t kUndefined = 0xFFFFFFFFu;
// Kinds kept in reserved[2]. Records from calloc start at 0, which marks a plain element.
constexpr unsigned char kKindSequence = 1;
constexpr unsigned char kKindItem = 2;
constexpr unsigned char kKindEncapsulated = 3;
// Passed as the level argument of FindTag, it means "at any nesting level".
constexpr std::uint32_t kAnyLevel = 0xFFFFFFFFu;

// Reads only p[0] and p[1]; callers have already checked that the bytes exist.
bool IsVr(const unsigned char* p, bool withNewer) {
  for (const char* name : kVrNames) {
    if (p[0] == name[0] && p[1] == name[1]) return true;
  }
  if (withNewer) {
    for (const char* name : kNewerVrNames) {
      if (p[0] == name[0] && p[1] == name[1]) return true;
    }
  }
  return false;
}

// These VRs take a 12-byte header (VR, two reserved bytes, 4-byte length) instead of 8.
bool IsLongVr(const unsigned char* p) {
  for (const char* name : kLongVrs) {
    if (p[0] == name[0] && p[1] == name[1]) return true;
  }
  return false;
}

// Little-endian reads; the caller guarantees the 2 or 4 bytes are in range.
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Little-endian appends, the byte order Get16 and Get32 read back.
void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Thrown for any length past the buffer or any broken structure; only DCMLoadData catches it.
struct BadData {};

}  // namespace

// ---------------------------------------------------------------- dictionary

DICOMTAGS::DICOMTAGS() : DICOMTAGS(std::string()) {
  // The delegated constructor has already filled the byte maps and parsed nothing. The folder is
  // used as a plain prefix, and on any failure the dictionary stays empty.
  char folder[4096] = {};
  if (!GetOrvaneMainPath(folder)) {
    OUTPUTERRORDEBUGSTRING(kConfigMissing, "[DICOMTAGS::DICOMTAGS] Config <%s> error", "DicomTags.txt");
    return;
  }
  std::string path = std::string(folder) + "DicomTags.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    OUTPUTSYSTEMDEBUGSTRING("[DICOMTAGS::DICOMTAGS] Error openning file <%s>", path.c_str());
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parse(text);
}

DICOMTAGS::DICOMTAGS(const std::string& text) {
  // Two byte maps: one maps each value to itself, the other to its complement, so 10 maps to 245.
  for (int i = 0; i < 256; ++i) {
    m_Identity[i] = static_cast<unsigned char>(i);
    m_Inverse[i] = static_cast<unsigned char>(255 - i);
  }
  Parse(text);
}

void DICOMTAGS::Parse(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // start moves past the newline, and a last line without one ends the loop at text.size().
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() > 254) break;  // a longer line ends the file, as it always has
    // The description stops at a carriage return or a backslash.
    std::size_t cut = line.find_first_of("\r\\");
    if (cut != std::string::npos) line.resize(cut);
    // Three spaces are needed: group, element and VR each end at one and the description is the
    // rest. For example "7fe0 0010 OW Some Name" gives group 0x7FE0, element 0x0010, type 13 and
    // "Some Name".
    std::size_t b1 = line.find(' ');
    if (b1 == std::string::npos) continue;
    std::size_t b2 = line.find(' ', b1 + 1);
    if (b2 == std::string::npos) continue;
    std::size_t b3 = line.find(' ', b2 + 1);
    if (b3 == std::string::npos) continue;
    char* stop = nullptr;
    std::string groupText = line.substr(0, b1), elementText = line.substr(b1 + 1, b2 - b1 - 1);
    unsigned long group = std::strtoul(groupText.c_str(), &stop, 16);
    // Group 0 and any trailing non-hex text make the line be skipped; element 0 is accepted.
    if (groupText.empty() || *stop != 0 || group == 0 || group > 0xFFFF) continue;
    unsigned long element = std::strtoul(elementText.c_str(), &stop, 16);
    if (elementText.empty() || *stop != 0 || element > 0xFFFF) continue;
    std::string vr = line.substr(b2 + 1, b3 - b2 - 1);
    // 255 stays for a VR outside the 26 names, the newer ones included.
    unsigned char type = 255;
    for (int i = 0; i < 26; ++i) {
      if (vr == kVrNames[i]) type = static_cast<unsigned char>(i);
    }
    entries_.push_back(Entry{static_cast<std::uint16_t>(group), static_cast<std::uint16_t>(element), type,
                             line.substr(b3 + 1)});
  }
  // Stable, so duplicate pairs keep file order and FindTag's lower_bound returns the first of
  // them.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.group != b.group ? a.group < b.group : a.element < b.element;
  });
}

// Binary search: valid because Parse leaves entries_ sorted by group, then element.
const DICOMTAGS::Entry* DICOMTAGS::FindTag(std::uint16_t group, std::uint16_t element) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(group, element),
                             [](const Entry& e, const std::pair<std::uint16_t, std::uint16_t>& key) {
                               return e.group != key.first ? e.group < key.first : e.element < key.second;
                             });
  if (it == entries_.end() || it->group != group || it->element != element) return nullptr;
  return &*it;
}

const char* DICOMTAGS::GetTagDescription(std::uint16_t group, std::uint16_t element) const {
  const Entry* entry = FindTag(group, element);
  return entry ? entry->description.c_str() : nullptr;
}

int DICOMTAGS::GetTagType(std::uint16_t group, std::uint16_t element) const {
  const Entry* entry = FindTag(group, element);
  // kUnknownType for a pair the dictionary lacks.
  return entry ? static_cast<int>(entry->type) : static_cast<int>(kUnknownType);
}

// Built on first use from DicomTags.txt and shared by every DICOM with no dictionary of its own;
// C++ makes this static's initialisation happen once even when threads race.
const DICOMTAGS& LibraryDictionary() {
  static const DICOMTAGS dictionary;
  return dictionary;
}

// ---------------------------------------------------------------- DICOM

DICOM::DICOM() = default;

DICOM::~DICOM() {
  // Records first, then the palette buffer.
  DCMUnloadData();
  std::free(m_pPalette);
}

void DICOM::SetDictionary(const DICOMTAGS* dictionary) { dictionary_ = dictionary; }

// Formatted once into 1024 bytes, with longer text cut off, then passed through "%s" so percent
// signs in the result are not read as format again. Nothing is formatted when no log is set.
void DICOM::Trace(int level, const char* format, ...) const {
  if (m_pLog == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_pLog->AddLog(level, "%s", text);
}

// TagsIdx holds the same pointers as the list, so it is cleared right after they are freed;
// decoded frames and planes go too, since they derive from the records.
void DICOM::DCMUnloadData() {
  for (tagTAG* tag = m_pFirstTag; tag != nullptr;) {
    tagTAG* next = tag->next;
    std::free(tag->value);
    std::free(tag);
    tag = next;
  }
  m_pFirstTag = m_pLastTag = nullptr;
  nTags = 0;
  TagsIdx.clear();
  m_pFrames.clear();
  m_pRed.clear();
  m_pGreen.clear();
  m_pBlue.clear();
  m_bLoaded = false;
}

tagTAG* DICOM::AddRecord(std::uint16_t group, std::uint16_t element, const unsigned char* value,
                         std::uint32_t length, int sequence, std::uint16_t form, tagTAG* parent) {
  // calloc zeroes next, the kind byte, vrLength and the value pointer and length for an empty
  // record.
  auto* tag = static_cast<tagTAG*>(std::calloc(1, sizeof(tagTAG)));
  if (tag == nullptr) {
    Trace(1, "AllocNewTag - NOT ALLOCATED - insufficient memory");
    OUTPUTERRORDEBUGSTRING(kOutOfMemory, "[DICOM::AddNewTag] Couldn't allocate new tag");
    // Thrown as an int code; DCMLoadData returns it after unloading, and other callers receive the
    // throw.
    throw static_cast<int>(kOutOfMemory);
  }
  tag->group = group;
  tag->element = element;
  tag->sequence = sequence;
  tag->form = form;
  tag->parent = parent;
  if (length != 0) {
    // One spare byte, always zero, lets text values be read as C strings, as Trace does with
    // "%.64s".
    tag->value = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length) + 1));
    if (tag->value == nullptr) {
      std::free(tag);
      OUTPUTERRORDEBUGSTRING(kOutOfMemory, "[DICOM::AddNewTag] Couldn't allocate new tag's body");
      throw static_cast<int>(kOutOfMemory);
    }
    // A null value gives a zero-filled body of the requested length.
    if (value != nullptr) std::memcpy(tag->value, value, length);
    else std::memset(tag->value, 0, length);
    tag->value[length] = 0;
    tag->length = length;
  }
  // List order is arrival order; WriteLevel keeps the first of duplicate pairs in this order.
  if (m_pLastTag != nullptr) m_pLastTag->next = tag;
  else m_pFirstTag = tag;
  m_pLastTag = tag;
  ++nTags;
  // IndexSort right after the push restores TagsIdx's order, on which FindTag's binary search
  // depends.
  TagsIdx.push_back(tag);
  IndexSort();
  Trace(9, "AllocNewTag - allocated new tag %p", static_cast<void*>(tag));
  return tag;
}

int DICOM::AddNewTag(std::uint16_t group, std::uint16_t element, int length, const char* value, bool, int sequence,
                     std::int16_t vrLength, std::uint16_t form) {
  // A negative length is read as an empty value.
  if (length < 0) length = 0;
  tagTAG* tag = AddRecord(group, element, reinterpret_cast<const unsigned char*>(value),
                          static_cast<std::uint32_t>(length), sequence, form, nullptr);
  // Odd lengths are rounded away from zero to even (5 becomes 6, -3 becomes -4), then clamped into
  // 16 bits.
  int even = vrLength;
  if (even % 2 != 0) even += even > 0 ? 1 : -1;
  tag->vrLength = static_cast<std::int16_t>(std::clamp(even, -32768, 32767));
  IndexSort();
  const DICOMTAGS& dictionary = dictionary_ ? *dictionary_ : LibraryDictionary();
  const char* description = dictionary.GetTagDescription(group, element);
  Trace(6, "AddNewTag: (%s) Group[%x], element[%x], sequence[%x], length[%x], value  \"%.64s\"",
        description ? description : "", group, element, sequence, length,
        tag->value ? reinterpret_cast<const char*>(tag->value) : "");
  return 0;
}

int DICOM::AppendToTag(std::uint16_t group, std::uint16_t element, int length, const char* value, bool flag,
                       int sequence, std::int16_t vrLength, std::uint16_t form) {
  // Only a record at exactly this level is extended; otherwise a new one is made.
  tagTAG* tag = FindTag(group, element, static_cast<std::uint32_t>(sequence));
  if (tag == nullptr) return AddNewTag(group, element, length, value, flag, sequence, vrLength, form);
  if (length <= 0) return 0;
  // One byte beyond the new length holds the terminator: 4 bytes plus 3 allocate 8, and grown[7]
  // is set to 0.
  auto* grown = static_cast<unsigned char*>(std::realloc(tag->value, std::size_t(tag->length) + length + 1));
  if (grown == nullptr) {
    OUTPUTERRORDEBUGSTRING(kOutOfMemory, "[DICOM::AppendToTag] Couldn't rellocate tag's body");
    throw static_cast<int>(kOutOfMemory);
  }
  if (value != nullptr) std::memcpy(grown + tag->length, value, length);
  else std::memset(grown + tag->length, 0, length);
  tag->length += static_cast<std::uint32_t>(length);
  grown[tag->length] = 0;
  tag->value = grown;
  return 0;
}

void DICOM::IndexSort() {
  // Records arrive mostly in order; a stable insertion keeps equal keys in list order.
  auto less = [](const tagTAG* a, const tagTAG* b) {
    if (a->group != b->group) return a->group < b->group;
    if (a->element != b->element) return a->element < b->element;
    return a->sequence < b->sequence;
  };
  // Each call sorts, so only the newest entry can be out of place; upper_bound puts it after its
  // equal keys, keeping them in arrival order.
  if (TagsIdx.size() >= 2 && less(TagsIdx.back(), TagsIdx[TagsIdx.size() - 2])) {
    tagTAG* last = TagsIdx.back();
    TagsIdx.pop_back();
    TagsIdx.insert(std::upper_bound(TagsIdx.begin(), TagsIdx.end(), last, less), last);
  }
}

// sequence is a nesting level here. With kAnyLevel every level compares as 0, so lower_bound lands
// on the first record of the pair, which is the lowest level present: records at levels 2 and 0
// yield the level 0 one.
tagTAG* DICOM::FindTag(std::uint16_t group, std::uint16_t element, std::uint32_t sequence) const {
  auto key = [&](const tagTAG* t, bool withSequence) {
    return std::make_tuple(t->group, t->element, withSequence ? t->sequence : 0);
  };
  bool any = sequence == kAnyLevel;
  auto it = std::lower_bound(TagsIdx.begin(), TagsIdx.end(), 0, [&](const tagTAG* t, int) {
    return key(t, !any) < std::make_tuple(group, element, any ? 0 : static_cast<std::int32_t>(sequence));
  });
  if (it != TagsIdx.end() && (*it)->group == group && (*it)->element == element &&
      (any || (*it)->sequence == static_cast<std::int32_t>(sequence))) {
    return *it;
  }
  Trace(9, "FindTag - Cannot find tag: group %d, element %d, sequence %d", group, element,
        static_cast<int>(sequence));
  return nullptr;
}

// Returns the object's own buffer, overwritten by the next call; a missing tag gives an empty
// string.
char* DICOM::GetTagValueText(std::uint16_t group, std::uint16_t element, std::uint32_t sequence) {
  std::memset(m_pText, 0, sizeof m_pText);
  const tagTAG* tag = FindTag(group, element, sequence);
  if (tag == nullptr) return m_pText;
  const DICOMTAGS& dictionary = dictionary_ ? *dictionary_ : LibraryDictionary();
  switch (dictionary.GetTagType(group, element)) {
    case kCS: case kDA: case kDS: case kIS: case kLO: case kLT: case kPN: case kSH: case kTM: case kUI:
      // Text values are copied raw, at most 128 bytes, ending at the zero left by the memset.
      if (tag->value) std::memcpy(m_pText, tag->value, std::min<std::uint32_t>(tag->length, 128));
      break;
    case kOB: case kOW:
      std::strcpy(m_pText, "Binary buffer");
      break;
    case kUL:
      // Numeric types are shown in hex, and only when the value is long enough.
      if (tag->length >= 4) std::snprintf(m_pText, sizeof m_pText, "0x%x", Get32(tag->value));
      break;
    case kUS:
      if (tag->length >= 2) std::snprintf(m_pText, sizeof m_pText, "0x%x", Get16(tag->value));
      break;
    default:
      std::strcpy(m_pText, "Unsupported type type");
  }
  return m_pText;
}

// Missing tags, other types and short values all give 0, so a result of 0 does not tell them apart
// from a stored zero.
int DICOM::GetTagValueInt(std::uint16_t group, std::uint16_t element, std::uint32_t sequence) const {
  const tagTAG* tag = FindTag(group, element, sequence);
  if (tag == nullptr) return 0;
  const DICOMTAGS& dictionary = dictionary_ ? *dictionary_ : LibraryDictionary();
  int type = dictionary.GetTagType(group, element);
  if (type == kUL && tag->length >= 4) return static_cast<int>(Get32(tag->value));
  if (type == kUS && tag->length >= 2) return Get16(tag->value);
  return 0;
}

// ---------------------------------------------------------------- parsing

namespace {

// Explicit or implicit, for the data set after the meta group: the
// transfer syntax says so when the file has one, else each element's bytes.
bool ImplicitSyntax(const unsigned char* data, std::size_t size, std::size_t pos) {
  // Scan the meta group (always explicit) for (0002,0010).
  while (pos + 8 <= size && Get16(data + pos) == 0x0002) {
    std::uint16_t element = Get16(data + pos + 2);
    std::uint32_t length;
    std::size_t header;
    if (IsLongVr(data + pos + 4)) {
      // The long form reads 4 more bytes.
      if (pos + 12 > size) return false;
      length = Get32(data + pos + 8);
      header = 12;
    } else {
      length = Get16(data + pos + 6);
      header = 8;
    }
    // Compared by subtraction so that a length near 2^32 cannot wrap past the check.
    if (length > size - pos - header) return false;
    if (element == 0x0010) {
      std::string uid(reinterpret_cast<const char*>(data + pos + header), length);
      while (!uid.empty() && (uid.back() == 0 || uid.back() == ' ')) uid.pop_back();
      // Only this UID selects implicit reading. Any other value, a damaged meta group or no
      // (0002,0010) before the first non-0002 group selects explicit reading, and ParseElements
      // then checks each element's bytes.
      return uid == "1.2.840.10008.1.2";
    }
    pos += header + length;
  }
  return false;
}

}  // namespace

// State for one parse: the whole buffer, the syntax chosen for the data set, and a count of
// defined-length sequences copied to m_nSequences.
struct DicomParseState {
  const unsigned char* data;
  std::size_t size;
  bool implicitDataSet;
  std::uint32_t sequences = 0;
};

namespace {

// pos is checked first so that size - pos cannot wrap, and the count is compared by subtraction so
// that pos + count cannot overflow.
void Need(const DicomParseState& s, std::size_t pos, std::uint64_t count) {
  if (pos > s.size || count > s.size - pos) throw BadData{};
}

// Nesting deeper than this is taken for damaged data, not recursed into.
constexpr int kDepthLimit = 64;

}  // namespace

class DicomParser {
 public:
  // Reads elements from pos up to end, or up to the delimiter (FFFE,stop)
  // when stop is not 0; returns the position after it.
  static std::size_t ParseElements(DICOM& object, DicomParseState& s, std::size_t pos, std::size_t end, int level,
                                   tagTAG* parent, std::uint16_t stop);
  // Reads the items of the sequence record from pos, stopping at end or, for an undefined length,
  // at the sequence delimiter; returns the position after what it read.
  static std::size_t ParseSequence(DICOM& object, DicomParseState& s, std::size_t pos, std::size_t end,
                                   std::uint32_t length, int level, tagTAG* sequence);
};

// Items of a sequence, each a record one level below the sequence with its
// elements under it.
std::size_t DicomParser::ParseSequence(DICOM& object, DicomParseState& s, std::size_t pos, std::size_t end,
                                       std::uint32_t length, int level, tagTAG* sequence) {
  // Each nested sequence adds a level, so depth is bounded here rather than left to the stack.
  if (level > kDepthLimit) throw BadData{};
  std::size_t stopAt = end;
  while (pos < stopAt) {
    Need(s, pos, 8);
    std::uint16_t group = Get16(s.data + pos), element = Get16(s.data + pos + 2);
    std::uint32_t itemLength = Get32(s.data + pos + 4);
    pos += 8;
    if (group == 0xFFFE && element == 0xE0DD) {
      // Inside a defined-length sequence a sequence delimiter is passed over, and the loop goes on
      // until the byte bound.
      if (length == kUndefined) return pos;
      continue;
    }
    // Anything other than an item or a delimiter breaks the structure.
    if (group != 0xFFFE || element != 0xE000) throw BadData{};
    // The item is a valueless record one level down, with form 3 and the sequence as parent;
    // WriteElement finds a sequence's items through this link.
    tagTAG* item = object.AddRecord(group, element, nullptr, 0, level + 1, 3, sequence);
    item->reserved[2] = kKindItem;
    if (itemLength == kUndefined) {
      // An undefined-length item ends at its item delimiter E00D, which ParseElements insists on.
      pos = ParseElements(object, s, pos, stopAt, level + 1, item, 0xE00D);
    } else {
      Need(s, pos, itemLength);
      // A defined-length item must fit inside its sequence as well as inside the buffer.
      if (itemLength > stopAt - pos) throw BadData{};
      ParseElements(object, s, pos, pos + itemLength, level + 1, item, 0);
      pos += itemLength;
    }
  }
  // Reaching end means no sequence delimiter came.
  if (length == kUndefined) throw BadData{};  // no sequence delimiter
  return pos;
}

std::size_t DicomParser::ParseElements(DICOM& object, DicomParseState& s, std::size_t pos, std::size_t end,
                                       int level, tagTAG* parent, std::uint16_t stop) {
  while (pos < end) {
    Need(s, pos, 8);
    const unsigned char* p = s.data + pos;
    std::uint16_t group = Get16(p), element = Get16(p + 2);
    if (group == 0xFFFE) {
      pos += 8;
      // The delimiter the caller waits for ends this level; other stray delimiters are skipped.
      if (stop != 0 && element == stop) return pos;
      if (element == 0xE00D || element == 0xE0DD) continue;  // stray delimiter
      throw BadData{};
    }
    // Group 2 is always explicit. Otherwise an element is read as explicit only when the data set
    // is not implicit and its bytes 4 and 5 name a VR, so a file of mixed elements still parses.
    bool explicitVr = group == 0x0002 || (!s.implicitDataSet && IsVr(p + 4, true));
    std::uint32_t length;
    std::uint16_t form;
    char vr[3] = {0, 0, 0};
    // form records the header shape: 1 for the 12-byte explicit header, 2 for the 8-byte explicit
    // one with a 16-bit length, and 3 for the implicit one with a 32-bit length.
    if (explicitVr) {
      vr[0] = static_cast<char>(p[4]);
      vr[1] = static_cast<char>(p[5]);
      if (IsLongVr(p + 4)) {
        Need(s, pos, 12);
        length = Get32(p + 8);
        form = 1;
        pos += 12;
      } else {
        length = Get16(p + 6);
        form = 2;
        pos += 8;
      }
    } else {
      length = Get32(p + 4);
      form = 3;
      pos += 8;
    }
    // A sequence is an explicit SQ, an undefined length with no or UN VR except pixel data
    // (7FE0,0010), or, for implicit elements, (0004,1220), a dictionary type of kSQ, or a value
    // whose first bytes are an item tag.
    bool isSequence = std::strcmp(vr, "SQ") == 0 ||
                      (length == kUndefined && (vr[0] == 0 || std::strcmp(vr, "UN") == 0) &&
                       !(group == 0x7FE0 && element == 0x0010)) ||
                      (vr[0] == 0 && group == 0x0004 && element == 0x1220) ||
                      (vr[0] == 0 && object.Dictionary().GetTagType(group, element) == kSQ) ||
                      // An implicit value that starts with an item tag is a sequence.
                      (vr[0] == 0 && length >= 8 && length != kUndefined && pos + 4 <= s.size &&
                       Get16(s.data + pos) == 0xFFFE && Get16(s.data + pos + 2) == 0xE000);
    if (isSequence) {
      tagTAG* sequence = object.AddRecord(group, element, nullptr, 0, level, form, parent);
      std::memcpy(sequence->reserved, vr, 2);
      sequence->reserved[2] = kKindSequence;
      // Only defined-length sequences are counted, and their length must fit in the buffer.
      if (length != kUndefined) {
        Need(s, pos, length);
        ++s.sequences;
      }
      // An undefined-length sequence is bounded only by the enclosing end, and its delimiter ends
      // it.
      pos = ParseSequence(object, s, pos, length == kUndefined ? end : pos + length, length, level, sequence);
      continue;
    }
    // A non-sequence with undefined length: the fragments are walked to their delimiter, and each
    // must have a defined length.
    if (length == kUndefined) {
      // Encapsulated pixel data: kept as its raw item stream.
      std::size_t start = pos;
      for (;;) {
        Need(s, pos, 8);
        std::uint16_t g = Get16(s.data + pos), e = Get16(s.data + pos + 2);
        std::uint32_t l = Get32(s.data + pos + 4);
        pos += 8;
        if (g != 0xFFFE) throw BadData{};
        if (e == 0xE0DD) break;
        if (e != 0xE000 || l == kUndefined) throw BadData{};
        Need(s, pos, l);
        pos += l;
      }
      // The stored value covers the item headers and the final delimiter: one 100-byte fragment
      // gives 8 + 100 + 8 = 116 bytes.
      tagTAG* tag = object.AddRecord(group, element, s.data + start, static_cast<std::uint32_t>(pos - start), level,
                                     form, parent);
      tag->reserved[2] = kKindEncapsulated;
      continue;
    }
    // The value must end inside the enclosing item as well as inside the buffer.
    if (length > end - std::min(pos, end)) throw BadData{};
    Need(s, pos, length);
    tagTAG* tag = object.AddRecord(group, element, s.data + pos, length, level, form, parent);
    std::memcpy(tag->reserved, vr, 2);
    pos += length;
  }
  // A level that waited for a delimiter and reached end instead is damaged.
  if (stop != 0) throw BadData{};  // the item's delimiter is missing
  return pos;
}

int DICOM::DCMLoadData(const unsigned char* data, std::size_t size) {
  DCMUnloadData();
  // At least 132 bytes are needed even when the file has no preamble.
  if (data == nullptr || size < 132) {
    Trace(3, "DCMLoadData: Incorrect data, input buffer is too short");
    OUTPUTERRORDEBUGSTRING(kDicomBadFormat, "[DICOM::DCMLoadData] Incorrect data, input buffer is too short");
    return kDicomBadFormat;
  }
  std::size_t pos = 0;
  // "DICM" at byte 128 means a preamble: parsing starts at 132. Otherwise it starts at 0.
  m_bPreamble = std::memcmp(data + 128, "DICM", 4) == 0;
  if (m_bPreamble) {
    Trace(6, "DCMLoadData: 128 bytes at start");
    std::memcpy(m_Preamble, data, 128);
    pos = 132;
  }
  // The meta group is always explicit; this choice applies to the rest.
  DicomParseState state{data, size, ImplicitSyntax(data, size, pos)};
  try {
    // Top level: level 0, no parent, no delimiter awaited.
    DicomParser::ParseElements(*this, state, pos, size, 0, nullptr, 0);
  } catch (const BadData&) {
    Trace(3, "DCMLoadData: Size of tag %u is larger then buffer size", nTags);
    OUTPUTERRORDEBUGSTRING(kDicomBadFormat, "[DICOM::DCMLoadData] Size of tag is larger then buffer size");
    DCMUnloadData();
    return kDicomBadFormat;
  } catch (int code) {
    DCMUnloadData();
    return code;
  }
  m_nSequences = state.sequences;
  m_bLoaded = true;
  // The image analysis decides the final result; its error codes come back with the records still
  // loaded.
  return AnalyzeDCMFile();
}

int DICOM::DCMLoadFile(const char* path) {
  // While data is loaded the call is refused with 8; DCMUnloadData must come first.
  if (m_bLoaded) return 8;
  m_bFromFile = true;
  Trace(3, "Openning file %s", path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    OUTPUTSYSTEMDEBUGSTRING("[DICOM::DCMLoadFile] Error creating file <%s>", path);
    return kDicomNotFound;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream reads to end of file, so only bad(), not eof, means a failed read.
  if (in.bad()) {
    Trace(3, "Error reading file %s", path);
    OUTPUTERRORDEBUGSTRING(kFileRead, "[DICOM::DCMLoadFile] Error reading file %s.", path);
    return kFileRead;
  }
  int result = DCMLoadData(bytes.data(), bytes.size());
  // The path is kept even when parsing failed.
  m_FileName = path;
  return result;
}

// ---------------------------------------------------------------- writing

void DICOM::WriteElement(std::vector<unsigned char>& out, const tagTAG* tag) const {
  // Implicit form: group, element, then a 4-byte length with no VR.
  Put16(out, tag->group);
  Put16(out, tag->element);
  // Sequences are always written with undefined lengths: each item, found by its parent link in
  // list order, is wrapped in an item tag and an item delimiter, and a sequence delimiter follows.
  if (tag->reserved[2] == kKindSequence) {
    Put32(out, kUndefined);
    for (const tagTAG* item = m_pFirstTag; item != nullptr; item = item->next) {
      if (item->parent != tag) continue;
      Put16(out, 0xFFFE);
      Put16(out, 0xE000);
      Put32(out, kUndefined);
      WriteLevel(out, item, false);
      Put16(out, 0xFFFE);
      Put16(out, 0xE00D);
      Put32(out, 0);
    }
    Put16(out, 0xFFFE);
    Put16(out, 0xE0DD);
    Put32(out, 0);
    return;
  }
  // Odd lengths are padded to even with one zero byte: a 5-byte value is written as 6.
  std::uint32_t even = (tag->length + 1) & ~1u;
  Put32(out, even);
  if (tag->length) out.insert(out.end(), tag->value, tag->value + tag->length);
  if (even != tag->length) out.push_back(0);
}

void DICOM::WriteLevel(std::vector<unsigned char>& out, const tagTAG* parent, bool skipMeta) const {
  std::vector<const tagTAG*> level;
  for (const tagTAG* tag = m_pFirstTag; tag != nullptr; tag = tag->next) {
    // Item records are skipped because WriteElement writes them under their sequence. skipMeta
    // drops group 2, which Save rebuilds.
    if (tag->parent != parent || tag->reserved[2] == kKindItem) continue;
    if (skipMeta && tag->group == 0x0002) continue;
    level.push_back(tag);
  }
  std::stable_sort(level.begin(), level.end(), [](const tagTAG* a, const tagTAG* b) {
    return a->group != b->group ? a->group < b->group : a->element < b->element;
  });
  for (std::size_t i = 0; i < level.size(); ++i) {
    const tagTAG* tag = level[i];
    // Of duplicate pairs, only the first in list order is written; the stable sort keeps that
    // order.
    if (i > 0 && level[i - 1]->group == tag->group && level[i - 1]->element == tag->element) continue;
    // Group lengths are recomputed at top level from what will actually be written, and dropped
    // inside items.
    if (tag->element == 0x0000) {
      if (parent != nullptr) continue;  // group lengths inside items are not kept
      Put16(out, tag->group);
      Put16(out, 0);
      Put32(out, 4);
      Put32(out, FindGroupSize(tag->group));
      continue;
    }
    WriteElement(out, tag);
  }
}

// Measures a top-level group by writing it to a scratch buffer with the same filtering and
// duplicate rule as WriteLevel, group length itself excluded.
std::uint32_t DICOM::FindGroupSize(std::uint16_t group) const {
  std::vector<unsigned char> bytes;
  const tagTAG* previous = nullptr;
  std::vector<const tagTAG*> level;
  for (const tagTAG* tag = m_pFirstTag; tag != nullptr; tag = tag->next) {
    if (tag->parent == nullptr && tag->group == group && tag->element != 0 && tag->reserved[2] != kKindItem) {
      level.push_back(tag);
    }
  }
  std::stable_sort(level.begin(), level.end(), [](const tagTAG* a, const tagTAG* b) { return a->element < b->element; });
  for (const tagTAG* tag : level) {
    if (previous != nullptr && previous->element == tag->element) continue;
    WriteElement(bytes, tag);
    previous = tag;
  }
  return static_cast<std::uint32_t>(bytes.size());
}

int DICOM::Save(const char* path) {
  for (const tagTAG* tag = m_pFirstTag; tag != nullptr; tag = tag->next) {
    // Our data set is written implicit; compressed fragments cannot be.
    if (tag->reserved[2] == kKindEncapsulated) return 9;
  }
  // Top-level value (level 0) with trailing zeros and spaces removed.
  auto text = [&](std::uint16_t group, std::uint16_t element) {
    const tagTAG* tag = FindTag(group, element, 0);
    std::string value = tag && tag->value ? std::string(reinterpret_cast<const char*>(tag->value), tag->length) : "";
    while (!value.empty() && (value.back() == 0 || value.back() == ' ')) value.pop_back();
    return value;
  };
  std::vector<unsigned char> meta;
  auto metaElement = [&](std::uint16_t element, const char* vr, std::string value) {
    // Odd values are padded to even: UIs with a zero byte, other VRs with a space.
    if (value.size() % 2) value.push_back(vr[0] == 'U' && vr[1] == 'I' ? '\0' : ' ');
    Put16(meta, 0x0002);
    Put16(meta, element);
    meta.push_back(static_cast<unsigned char>(vr[0]));
    meta.push_back(static_cast<unsigned char>(vr[1]));
    if (IsLongVr(reinterpret_cast<const unsigned char*>(vr))) {
      Put16(meta, 0);
      Put32(meta, static_cast<std::uint32_t>(value.size()));
    } else {
      Put16(meta, static_cast<std::uint16_t>(value.size()));
    }
    meta.insert(meta.end(), value.begin(), value.end());
  };
  // Two bytes, 0x00 then 0x01.
  metaElement(0x0001, "OB", std::string("\0\1", 2));
  std::string sopClass = text(0x0008, 0x0016);
  std::string sopInstance = text(0x0008, 0x0018);
  // The data set's own UIDs come first; the loaded meta values are the fallback.
  metaElement(0x0002, "UI", sopClass.empty() ? text(0x0002, 0x0002) : sopClass);
  metaElement(0x0003, "UI", sopInstance.empty() ? text(0x0002, 0x0003) : sopInstance);
  // The transfer syntax matches the implicit form that WriteElement writes.
  metaElement(0x0010, "UI", "1.2.840.10008.1.2");
  // A UUID-derived UID (root 2.25) of our own: no registered root is needed.
  metaElement(0x0012, "UI", "2.25.302550405908743091297849018732740312879");
  metaElement(0x0013, "SH", "ORVANE");

  // Layout: 128 zero bytes, "DICM", an explicit (0002,0000) UL whose value counts the meta
  // elements after it, those elements, then the data set.
  std::vector<unsigned char> out(128, 0);
  out.insert(out.end(), {'D', 'I', 'C', 'M'});
  Put16(out, 0x0002);
  Put16(out, 0x0000);
  out.insert(out.end(), {'U', 'L'});
  Put16(out, 4);
  Put32(out, static_cast<std::uint32_t>(meta.size()));
  out.insert(out.end(), meta.begin(), meta.end());
  WriteLevel(out, nullptr, true);

  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    OUTPUTSYSTEMDEBUGSTRING("[DICOM::Save] Error creating file <%s>", path);
    return kFileCreate;
  }
  bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose is checked too, because buffered bytes may fail only when flushed.
  written = std::fclose(file) == 0 && written;
  if (!written) {
    OUTPUTSYSTEMDEBUGSTRING("[DICOM::Save] Error writing file <%s>", path);
    return kFileWrite;
  }
  return 0;
}

// ---------------------------------------------------------------- analysis

const DICOMTAGS& DICOM::Dictionary() const { return dictionary_ ? *dictionary_ : LibraryDictionary(); }

namespace {

// The first 16-bit value of a top-level-or-nested element, or -1.
int Us(const DICOM& object, std::uint16_t group, std::uint16_t element) {
  // The first record of the pair at any level; -1 when it is missing or shorter than 2 bytes.
  const tagTAG* tag = object.FindTag(group, element, kAnyLevel);
  return tag && tag->length >= 2 ? Get16(tag->value) : -1;
}

std::string Text(const DICOM& object, std::uint16_t group, std::uint16_t element, bool* found = nullptr) {
  const tagTAG* tag = object.FindTag(group, element, kAnyLevel);
  // found reports that the tag exists even when its value is empty.
  if (found) *found = tag != nullptr;
  if (tag == nullptr || tag->value == nullptr) return {};
  // Trailing spaces and zeros go, then leading spaces.
  std::string value(reinterpret_cast<const char*>(tag->value), tag->length);
  while (!value.empty() && (value.back() == ' ' || value.back() == 0)) value.pop_back();
  std::size_t first = value.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : value.substr(first);
}

// First and last number of a multi-valued decimal text.
bool FirstAndLast(const std::string& text, int& first, int& last) {
  // "40\400" gives 40 and 400, "40" gives 40 twice, and "39.6" rounds to 40; empty text gives
  // false and leaves both untouched.
  if (text.empty()) return false;
  std::size_t cut = text.find('\\');
  first = static_cast<int>(std::lround(std::atof(text.substr(0, cut).c_str())));
  std::size_t back = text.rfind('\\');
  last = static_cast<int>(std::lround(std::atof(back == std::string::npos ? text.c_str() : text.c_str() + back + 1)));
  return true;
}

}  // namespace

int DICOM::AnalyzeDCMFile() {
  // 10 when nothing is loaded.
  if (!m_bLoaded) {
    OUTPUTERRORDEBUGSTRING(10, "[DICOM::AnalyzeDCMFile]");
    return 10;
  }
  m_pFrames.clear();
  m_pRed.clear();
  m_pGreen.clear();
  m_pBlue.clear();
  std::string frames = Text(*this, 0x0028, 0x0008);
  // With no frame count a single frame is assumed.
  m_nFrames = frames.empty() ? 1 : std::atoi(frames.c_str());
  m_nRows = Us(*this, 0x0028, 0x0010);
  m_nColumns = Us(*this, 0x0028, 0x0011);
  m_nBitsAllocated = Us(*this, 0x0028, 0x0100);
  m_nHighBit = Us(*this, 0x0028, 0x0102);
  m_nBitsStored = Us(*this, 0x0028, 0x0101);
  m_nSamplesPerPixel = Us(*this, 0x0028, 0x0002);
  m_nPixelRepresentation = Us(*this, 0x0028, 0x0103);
  Trace(6, "Frames %d, Rows %d, Columns %d, Bits Allocated %d", m_nFrames, m_nRows, m_nColumns, m_nBitsAllocated);
  m_nCenter = m_nCenter2 = m_nWidth = m_nWidth2 = 0;
  if (!FirstAndLast(Text(*this, 0x0028, 0x1050), m_nCenter, m_nCenter2)) Trace(3, "Center not defined");
  FirstAndLast(Text(*this, 0x0028, 0x1051), m_nWidth, m_nWidth2);
  std::string photometric = Text(*this, 0x0028, 0x0004);
  static const std::pair<const char*, int> kPhotometric[] = {{"MONOCHROME1", 1}, {"MONOCHROME2", 0},
      {"PALETTE COLOR", 2}, {"RGBA", 5}, {"RGB", 3}, {"HSV", 4}, {"CMYK", 6}};
  m_nPhotoInterp = 0;
  for (const auto& [name, code] : kPhotometric) {
    // Prefix test, so "RGBA" must come before "RGB", which would also match it; an unknown value
    // leaves 0.
    if (photometric.rfind(name, 0) == 0) {
      m_nPhotoInterp = code;
      break;
    }
  }
  bool found = false;
  std::string intercept = Text(*this, 0x0028, 0x1052, &found);
  m_dIntercept = found ? std::atof(intercept.c_str()) : 0.0;
  std::string slope = Text(*this, 0x0028, 0x1053, &found);
  // Defaults when absent: intercept 0, slope 1. A zero slope is also read as 1 so that rescaling
  // cannot flatten the image.
  m_dSlope = found ? std::atof(slope.c_str()) : 1.0;
  if (m_dSlope == 0.0) m_dSlope = 1.0;
  // Compared on its first two characters; no match leaves -1.
  std::string modality = Text(*this, 0x0008, 0x0060).substr(0, 2);
  static const std::pair<const char*, int> kModalities[] = {{"NM", 3}, {"MR", 2}, {"CR", 0}, {"CT", 1}, {"DX", 4},
                                                            {"US", 5}};
  m_nModality = -1;
  for (const auto& [name, code] : kModalities) {
    if (modality == name) m_nModality = code;
  }

  m_and_flag = m_mask_data = m_shift_num = 0;
  if (m_nSamplesPerPixel == 1) {
    if (m_nBitsAllocated == 16 && m_nHighBit > 0) {
      if (m_nPixelRepresentation == 1) m_mask_data = static_cast<int>(~0u << m_nHighBit);
      else if (m_nPixelRepresentation == 0) {
        m_and_flag = 1;
        m_mask_data = 0xFFFF >> std::clamp(15 - m_nHighBit, 0, 15);
      }
    }
    // For example High Bit 11 and Bits Stored 12 give a shift of 0.
    m_shift_num = m_nHighBit - m_nBitsStored + 1;
    Trace(6, "Data format - m_and_flag %d, m_mask_data %d, m_shift_num %d", m_and_flag, m_mask_data, m_shift_num);
    m_bColourMode = false;
  } else if (m_nSamplesPerPixel == 3) {
    m_bColourMode = true;
  } else {
    Trace(0, "Samps Per Pixel > 1, NOT SUPPORTED");
    // Only 1 or 3 samples per pixel go further.
    return 12;
  }
  const tagTAG* pixels = FindTag(0x7FE0, 0x0010, 0);
  // Pixel data must be a top-level, uncompressed element; otherwise 9.
  if (pixels == nullptr || pixels->reserved[2] == kKindEncapsulated) return 9;
  bool colour = m_nPhotoInterp == 3;
  // Decoded: MONOCHROME1 or MONOCHROME2 with one sample at 8 or 16 bits, and RGB with three
  // samples at 8 bits.
  if ((m_nPhotoInterp == 0 || m_nPhotoInterp == 1) && m_nSamplesPerPixel != 1) return 9;
  if (colour && m_nSamplesPerPixel != 3) return 9;
  if (!colour && m_nPhotoInterp != 0 && m_nPhotoInterp != 1) {
    Trace(3, "Photo interpretation %d not supported", m_nPhotoInterp);
    return 9;
  }
  if ((colour && m_nBitsAllocated != 8) || (m_nBitsAllocated != 8 && m_nBitsAllocated != 16)) {
    Trace(3, "Format not supported, %d bits per pixel", m_nBitsAllocated);
    return 9;
  }
  // Absent rows or columns arrive as -1 from Us and end here.
  if (m_nRows <= 0 || m_nColumns <= 0 || m_nFrames <= 0) return 9;
  const std::size_t bytesPerSample = m_nBitsAllocated / 8;
  const std::size_t frameSamples = std::size_t(m_nRows) * m_nColumns * m_nSamplesPerPixel;
  // Divided, not multiplied: frames x rows x columns can overflow.
  if (frameSamples * bytesPerSample > pixels->length / std::size_t(m_nFrames)) {
    Trace(3, "Pixel data shorter than %d frames of %d x %d", m_nFrames, m_nRows, m_nColumns);
    return kDicomBadFormat;
  }
  // Stored values sit in Bits Stored bits ending at High Bit; the rest may hold overlays.
  int bitsStored = m_nBitsStored > 0 && m_nBitsStored <= m_nBitsAllocated ? m_nBitsStored : m_nBitsAllocated;
  int highBit = m_nHighBit >= bitsStored - 1 && m_nHighBit < m_nBitsAllocated ? m_nHighBit : bitsStored - 1;
  int shift = highBit - bitsStored + 1;
  std::uint32_t mask = bitsStored >= 32 ? 0xFFFFFFFFu : (1u << bitsStored) - 1;
  bool isSigned = m_nPixelRepresentation == 1;
  auto sample = [&](std::size_t index) -> int {
    std::uint32_t raw = bytesPerSample == 1 ? pixels->value[index] : Get16(pixels->value + 2 * index);
    raw = (raw >> shift) & mask;
    // Sign extension: with 12 stored bits the raw value 0xFFF becomes 4095 - 4096 = -1.
    if (isSigned && (raw & (1u << (bitsStored - 1)))) return static_cast<int>(raw) - (1 << bitsStored);
    return static_cast<int>(raw);
  };
  // Rows are padded to a multiple of four columns (510 becomes 512); the padding stays zero from
  // the vector's construction.
  m_nBmpColumns = (m_nColumns + 3) / 4 * 4;
  m_nBmpRows = m_nRows;
  const std::size_t planeSize = std::size_t(m_nBmpColumns) * m_nBmpRows;
  // Rounded to nearest: adding a half and cutting toward zero would move
  // every negative value one step up.
  auto rescale = [&](int v) {
    // For example -1.7 gives floor(-1.2) = -2, and 2.5 gives 3.
    double x = std::floor(m_dSlope * v + m_dIntercept + 0.5);
    return static_cast<long long>(std::clamp(x, -1e9, 1e9));
  };
  if (colour) {
    m_bColourMode = true;
    // Planar configuration 0 interleaves the samples as RGBRGB; any other value stores three whole
    // planes one after another.
    m_nPlanarConfiguration = std::max(0, Us(*this, 0x0028, 0x0006));
    for (int f = 0; f < m_nFrames; ++f) {
      std::vector<unsigned char>* planes[3] = {&m_pRed.emplace_back(planeSize), &m_pGreen.emplace_back(planeSize),
                                               &m_pBlue.emplace_back(planeSize)};
      std::size_t base = frameSamples * f;
      for (int r = 0; r < m_nRows; ++r) {
        // Image row 0 goes to the last output row, so frames are stored bottom-up.
        std::size_t out = std::size_t(m_nRows - 1 - r) * m_nBmpColumns;
        for (int c = 0; c < m_nColumns; ++c) {
          for (int k = 0; k < 3; ++k) {
            std::size_t pixel = std::size_t(r) * m_nColumns + c;
            std::size_t index = m_nPlanarConfiguration == 0 ? base + pixel * 3 + k
                                                            : base + std::size_t(k) * m_nRows * m_nColumns + pixel;
            (*planes[k])[out + c] = static_cast<unsigned char>(rescale(sample(index)) & 0xFF);
          }
        }
      }
    }
    // Colour planes keep only the low 8 bits; the range is fixed, not measured.
    m_nMinValue = -32768;
    m_nMaxValue = 32767;
  } else {
    m_bColourMode = false;
    bool first = true;
    for (int f = 0; f < m_nFrames; ++f) {
      std::vector<std::int16_t>& frame = m_pFrames.emplace_back(planeSize);
      std::size_t base = frameSamples * f;
      for (int r = 0; r < m_nRows; ++r) {
        std::size_t out = std::size_t(m_nRows - 1 - r) * m_nBmpColumns;
        for (int c = 0; c < m_nColumns; ++c) {
          // Rescaled values are clamped to 16 bits; the minimum and maximum span all frames.
          auto v = static_cast<std::int16_t>(
              std::clamp<long long>(rescale(sample(base + std::size_t(r) * m_nColumns + c)), -32768, 32767));
          frame[out + c] = v;
          if (first || v < m_nMinValue) m_nMinValue = v;
          if (first || v > m_nMaxValue) m_nMaxValue = v;
          first = false;
        }
      }
    }
  }
  m_nPaletteSize = 256;
  // With no window given, one is derived: minimum -1000 and maximum 3000 give width 4000 and
  // centre 1000. A minimum of 0 with a maximum of 1000 gives centre 220 and width 630.
  if (m_nCenter == 0 && m_nWidth == 0) {
    int range = m_nMaxValue - m_nMinValue;
    if (m_nMinValue != 0) {
      m_nWidth = range;
      m_nCenter = range / 2 + m_nMinValue;
    } else {
      m_nCenter = static_cast<int>(m_nMaxValue * 0.22);
      m_nWidth = static_cast<int>(m_nMaxValue * 0.63);
    }
    // A constant image still needs a window that maps it somewhere.
    if (m_nWidth < 1) m_nWidth = 1;
    m_nCenter2 = m_nCenter;
    m_nWidth2 = m_nWidth;
  }
  Trace(3, "Min value %d, max value %d, redefined row to %d, redefined column to %d", m_nMinValue, m_nMaxValue,
        m_nBmpRows, m_nBmpColumns);
  Trace(3, "Finish");
  return 0;
}

}  // namespace orvane
