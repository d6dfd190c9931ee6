#pragma once

// Structure-aware mutations for the fuzz targets whose input CTN reads: the
// input is walked as DICOM elements (implicit or explicit VR, little or big
// endian, the meta group of a file, the PDUs of an association) and changed
// where CTN's reader decides things: lengths, VRs, tags, nesting, item and
// sequence delimiters, group lengths, the meta group's length and the
// transfer syntax. Byte-level mutation alone rarely keeps enough of the
// structure to get past the checks in front of CTN, and coverage stops at
// CTN's archive, so the fuzzer cannot find those roads by itself.
//
// A target hooks it in with
//   extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
//     return testing_fixtures::MutateDicom(testing_fixtures::DicomFraming::File, data, size, maxSize, seed);
//   }
// The result depends on the input and the seed only (and, for the byte-level
// share, on libFuzzer's own mutator, itself seeded by libFuzzer's -seed).
// Header only, so that it builds with whatever flags the fuzz build uses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// libFuzzer's own byte-level mutator; absent outside libFuzzer (the replay
// build, the mutator's tests), where a small one of ours stands in.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace testing_fixtures {

// How a target's input is laid out.
enum class DicomFraming {
  // A file: 128 bytes, "DICM", the meta group, then the data set in the
  // transfer syntax the meta group names; or a bare data set.
  File,
  // One byte choosing the syntax (0 implicit little, 1 explicit little,
  // 2 explicit big endian), then a data set.
  SyntaxByte,
  // One byte choosing the exchange, then PDUs: the association answer and
  // P-DATA-TF PDUs whose fragments are commands and data sets in implicit
  // little endian.
  SelectorThenPdus,
  // Records of (attribute index, length, that many value bytes).
  QueryRecords,
};

namespace dicom_mutator {

using Bytes = std::vector<std::uint8_t>;

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  // 0 .. n-1; 0 when n is 0.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(engine_() % n); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  std::uint32_t Word() { return static_cast<std::uint32_t>(engine_()); }
  template <typename T, std::size_t N>
  const T& Of(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::mt19937 engine_;
};

struct Syntax {
  bool explicitVr = false;
  bool big = false;
};

constexpr std::uint32_t kUndefined = 0xFFFFFFFFu;

inline std::uint16_t Get16(const Bytes& b, std::size_t at, bool big) {
  if (at + 2 > b.size()) return 0;
  return big ? static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]) : static_cast<std::uint16_t>(b[at + 1] << 8 | b[at]);
}
inline std::uint32_t Get32(const Bytes& b, std::size_t at, bool big) {
  if (at + 4 > b.size()) return 0;
  const std::uint32_t hi = Get16(b, big ? at : at + 2, big), lo = Get16(b, big ? at + 2 : at, big);
  return hi << 16 | lo;
}
inline void Put16(Bytes& b, std::size_t at, std::uint16_t v, bool big) {
  if (at + 2 > b.size()) return;
  b[at + (big ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
  b[at + (big ? 1 : 0)] = static_cast<std::uint8_t>(v);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
  if (at + 4 > b.size()) return;
  Put16(b, big ? at : at + 2, static_cast<std::uint16_t>(v >> 16), big);
  Put16(b, big ? at + 2 : at, static_cast<std::uint16_t>(v), big);
}
inline void Append16(Bytes& b, std::uint16_t v, bool big) {
  b.resize(b.size() + 2);
  Put16(b, b.size() - 2, v, big);
}
inline void Append32(Bytes& b, std::uint32_t v, bool big) {
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, v, big);
}

// VRs whose explicit header has two reserved bytes and a 4-byte length.
inline bool LongVr(std::uint8_t a, std::uint8_t b) {
  static const char* const kLong[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};
  for (const char* vr : kLong) {
    if (a == static_cast<std::uint8_t>(vr[0]) && b == static_cast<std::uint8_t>(vr[1])) return true;
  }
  return false;
}

struct Element {
  std::size_t start = 0;  // the tag
  std::size_t header = 8;
  std::uint16_t group = 0, element = 0;
  bool hasVr = false;
  std::size_t lengthAt = 0;
  int lengthSize = 4;
  std::uint32_t length = 0;
  std::size_t valueAt = 0;
  int depth = 0;
  bool container = false;  // its value was walked as elements or items

  bool Delimiter() const { return group == 0xFFFE && (element == 0xE00D || element == 0xE0DD); }
  bool Item() const { return group == 0xFFFE && element == 0xE000; }
  bool Sequence() const { return container && group != 0xFFFE; }
  // Where the element ends when its length is defined (clamped to `end`).
  std::size_t End(std::size_t end) const {
    if (length == kUndefined || container) return std::min(end, valueAt);
    return std::min<std::size_t>(end, valueAt + length);
  }
};

// Walks the elements of [begin, end): items and delimiters are elements
// too; the value of a sequence, an item and an element of undefined length
// is walked into, other values are stepped over. Stops at the first header
// that does not fit.
inline std::vector<Element> Walk(const Bytes& b, std::size_t begin, std::size_t end, Syntax syntax) {
  struct Open {
    std::size_t end;  // SIZE_MAX: until its delimiter
    bool fragments;
  };
  std::vector<Element> out;
  std::vector<Open> open;
  std::size_t at = begin;
  end = std::min(end, b.size());
  while (at + 8 <= end && out.size() < 20000) {
    while (!open.empty() && at >= open.back().end) open.pop_back();
    const bool fragments = !open.empty() && open.back().fragments;
    Element e;
    e.start = at;
    e.group = Get16(b, at, syntax.big);
    e.element = Get16(b, at + 2, syntax.big);
    e.depth = static_cast<int>(open.size());
    if (e.group == 0xFFFE) {
      e.lengthAt = at + 4;
    } else if (syntax.explicitVr) {
      e.hasVr = true;
      if (LongVr(b[at + 4], b[at + 5])) {
        if (at + 12 > end) break;
        e.header = 12;
        e.lengthAt = at + 8;
      } else {
        e.lengthSize = 2;
        e.lengthAt = at + 6;
      }
    } else {
      e.lengthAt = at + 4;
    }
    e.length = e.lengthSize == 4 ? Get32(b, e.lengthAt, syntax.big) : Get16(b, e.lengthAt, syntax.big);
    e.valueAt = at + e.header;
    const bool sq = e.hasVr ? (b[at + 4] == 'S' && b[at + 5] == 'Q') : false;
    if (e.Delimiter()) {
      if (!open.empty()) open.pop_back();
      out.push_back(e);
      at = e.valueAt;
      continue;
    }
    if (e.Item() && !fragments) {
      e.container = true;
    } else if (e.group != 0xFFFE && (sq || e.length == kUndefined)) {
      e.container = true;
    }
    out.push_back(e);
    if (e.container) {
      const bool pixelFragments = e.group == 0x7FE0 && e.element == 0x0010;
      if (e.length == kUndefined) {
        open.push_back({SIZE_MAX, pixelFragments});
      } else {
        if (e.valueAt + e.length > end) break;
        open.push_back({e.valueAt + e.length, false});
      }
      at = e.valueAt;
    } else {
      if (e.length == kUndefined || e.valueAt + e.length > end) break;
      at = e.valueAt + e.length;
    }
  }
  return out;
}

// A data set inside the input: [begin, end) in `syntax`.
struct Region {
  std::size_t begin = 0, end = 0;
  Syntax syntax;
  bool meta = false;
};

// Replaces `count` bytes at `at` with `insert`, keeping the defined lengths of
// the sequences and items around `at` true to their new content (when
// `fixParents`), and the region's end in step. Returns the change in size.
inline long Splice(Bytes& b, Region& r, const std::vector<Element>& elements, std::size_t at, std::size_t count,
                   const Bytes& insert, bool fixParents) {
  at = std::min(at, b.size());
  count = std::min(count, b.size() - at);
  const long delta = static_cast<long>(insert.size()) - static_cast<long>(count);
  if (fixParents) {
    for (const Element& e : elements) {
      if (!e.container || e.length == kUndefined || e.lengthSize != 4) continue;
      if (e.valueAt <= at && at < e.valueAt + e.length && e.start < at) {
        Put32(b, e.lengthAt, static_cast<std::uint32_t>(static_cast<long>(e.length) + delta), r.syntax.big);
      }
    }
  }
  b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + count));
  b.insert(b.begin() + static_cast<long>(at), insert.begin(), insert.end());
  r.end = static_cast<std::size_t>(std::max<long>(static_cast<long>(r.begin), static_cast<long>(r.end) + delta));
  return delta;
}

// The header of one element in `syntax`; `vr` is used when explicit.
inline Bytes Header(std::uint16_t group, std::uint16_t element, const char* vr, std::uint32_t length, Syntax syntax) {
  Bytes h;
  Append16(h, group, syntax.big);
  Append16(h, element, syntax.big);
  if (group == 0xFFFE || !syntax.explicitVr) {
    Append32(h, length, syntax.big);
  } else if (LongVr(static_cast<std::uint8_t>(vr[0]), static_cast<std::uint8_t>(vr[1]))) {
    h.push_back(static_cast<std::uint8_t>(vr[0]));
    h.push_back(static_cast<std::uint8_t>(vr[1]));
    h.push_back(0);
    h.push_back(0);
    Append32(h, length, syntax.big);
  } else {
    h.push_back(static_cast<std::uint8_t>(vr[0]));
    h.push_back(static_cast<std::uint8_t>(vr[1]));
    Append16(h, static_cast<std::uint16_t>(length), syntax.big);
  }
  return h;
}

struct Special {
  std::uint16_t group, element;
  const char* vr;
};

// Elements CTN reads for itself or decides its reading by, and the group
// lengths and delimiters it checks.
inline const Special kSpecials[] = {
    {0x0002, 0x0000, "UL"}, {0x0002, 0x0001, "OB"}, {0x0002, 0x0010, "UI"}, {0x0008, 0x0000, "UL"},
    {0x0008, 0x0005, "CS"}, {0x0008, 0x0016, "UI"}, {0x0010, 0x0000, "UL"}, {0x0010, 0x0010, "PN"},
    {0x0028, 0x0000, "UL"}, {0x0028, 0x0002, "US"}, {0x0028, 0x0008, "IS"}, {0x0028, 0x0010, "US"},
    {0x0028, 0x0011, "US"}, {0x0028, 0x0100, "US"}, {0x0028, 0x0101, "US"}, {0x0028, 0x0102, "US"},
    {0x0028, 0x0103, "US"}, {0x0028, 0x3002, "US"}, {0x0028, 0x3006, "US"}, {0x003A, 0x0005, "US"},
    {0x003A, 0x0010, "UL"}, {0x003A, 0x0103, "CS"}, {0x5400, 0x1004, "US"}, {0x7FE0, 0x0000, "UL"},
    {0x7FE0, 0x0010, "OW"}, {0x0000, 0x0000, "UL"}, {0x0000, 0x0800, "US"}, {0x0000, 0x0900, "US"},
    {0x0009, 0x0010, "LO"}, {0x0009, 0x1010, "UN"}, {0x0008, 0x1115, "SQ"}, {0x0040, 0xA730, "SQ"},
};

inline const char* const kVrs[] = {"UL", "US", "SS", "SL", "OB", "OW", "OF", "UN", "SQ", "UT", "CS", "UI", "LO",
                                    "FD", "FL", "AT", "DS", "IS", "PN", "SH", "ST", "LT", "OD", "OL", "UC", "UR",
                                    "  ", "\0\0", "\0A", "ob", "XX", "U\0"};

inline const char* const kSyntaxes[] = {
    "1.2.840.10008.1.2",      "1.2.840.10008.1.2.1",    "1.2.840.10008.1.2.2",    "1.2.840.10008.1.2.1.99",
    "1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.70", "1.2.840.10008.1.2.4.90", "1.2.840.10008.1.2.5",
    "1.2.840.10008.1.2.3",    "1.2.840.10008.1.2.2.1",  "1.2.840.10008.1.2.",     "",
};
// Padding after a transfer syntax: as written, and as CTN and the checks
// might read it differently.
inline const char* const kPaddings[] = {"", "\0", " ", "\0XY", "\0\0", "  ", "XY", "\0 ", " \0", "\0\0\0"};
inline const std::size_t kPaddingSizes[] = {0, 1, 1, 3, 2, 2, 2, 2, 2, 3};

inline std::uint32_t NewLength(Random& rng, std::uint32_t length, std::size_t left, int size) {
  const std::uint32_t small = static_cast<std::uint32_t>(1 + rng.Below(4));
  switch (rng.Below(9)) {
    case 0: return length + small;
    case 1: return length - small;
    case 2: return 0;
    case 3: return size == 4 ? kUndefined : 0xFFFF;
    case 4: return length | 1;
    case 5: return static_cast<std::uint32_t>(left);
    case 6: return static_cast<std::uint32_t>(left) + small;
    case 7: return size == 4 ? 0xFFFFFFF0u + small : 0xFFFF - small;
    default: return rng.Word() % 64;
  }
}

// One mutation of the data set in `r`; false when none applied.
inline bool MutateRegion(Bytes& b, Region& r, Random& rng) {
  const std::vector<Element> all = Walk(b, r.begin, r.end, r.syntax);
  if (all.empty()) {
    // Nothing to walk: give it an element to grow from.
    if (b.size() > r.end) return false;
    const Special& s = rng.Of(kSpecials);
    Bytes e = Header(s.group, s.element, s.vr, 2, r.syntax);
    e.push_back(static_cast<std::uint8_t>(rng.Word()));
    e.push_back(0);
    Splice(b, r, all, r.begin, 0, e, false);
    return true;
  }
  const Element& e = all[rng.Below(all.size())];
  const bool big = r.syntax.big;
  const std::size_t left = r.end > e.valueAt ? r.end - e.valueAt : 0;
  switch (rng.Below(13)) {
    case 0:
    case 1: {  // a length
      const std::uint32_t length = NewLength(rng, e.length, left, e.lengthSize);
      if (e.lengthSize == 4) {
        Put32(b, e.lengthAt, length, big);
      } else {
        Put16(b, e.lengthAt, static_cast<std::uint16_t>(length), big);
      }
      return true;
    }
    case 2: {  // a VR
      if (!e.hasVr) return false;
      const char* vr = rng.Of(kVrs);
      if (rng.OneIn(2) || e.container) {
        b[e.start + 4] = static_cast<std::uint8_t>(vr[0]);
        b[e.start + 5] = static_cast<std::uint8_t>(vr[1]);
        return true;
      }
      // Rewritten in the new VR's own header shape, value kept.
      const Bytes header = Header(e.group, e.element, vr, e.length, r.syntax);
      Splice(b, r, all, e.start, e.header, header, true);
      return true;
    }
    case 3: {  // a tag
      if (e.Delimiter() || e.Item()) return false;
      std::uint16_t group = e.group, element = e.element;
      switch (rng.Below(4)) {
        case 0: element = 0x0000; break;
        case 1: element = static_cast<std::uint16_t>(element + 1); break;
        default: {
          const Special& s = rng.Of(kSpecials);
          group = s.group;
          element = s.element;
          if (e.hasVr && !e.container && rng.OneIn(2)) {
            const Bytes header = Header(group, element, s.vr, e.length, r.syntax);
            Splice(b, r, all, e.start, e.header, header, true);
            return true;
          }
        }
      }
      Put16(b, e.start, group, big);
      Put16(b, e.start + 2, element, big);
      return true;
    }
    case 4: {  // a value CTN reads for itself
      if (e.container || e.length == 0 || e.length == kUndefined || e.valueAt + e.length > b.size()) return false;
      static const std::uint32_t kNumbers[] = {0, 1, 7, 8, 12, 15, 16, 17, 24, 32, 64, 0x7FFF, 0x8000, 0xFFFF,
                                               0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
      static const char* const kTexts[] = {"0", "-1", "99999999", "1\\2", "ISO_IR 100", "ISO 2022 IR 87",
                                           "MONOCHROME2", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "\\\\\\", " "};
      if (e.length == 2) {
        Put16(b, e.valueAt, static_cast<std::uint16_t>(rng.Of(kNumbers)), big);
      } else if (e.length == 4) {
        Put32(b, e.valueAt, rng.Of(kNumbers), big);
      } else {
        const std::string text = rng.Of(kTexts);
        Bytes value(text.begin(), text.end());
        const bool keepLength = rng.OneIn(2);
        if (keepLength) value.resize(e.length, ' ');
        Splice(b, r, all, e.valueAt, e.length, value, true);
        if (!keepLength && e.lengthSize == 4) Put32(b, e.lengthAt, static_cast<std::uint32_t>(value.size()), big);
        if (!keepLength && e.lengthSize == 2) Put16(b, e.lengthAt, static_cast<std::uint16_t>(value.size()), big);
      }
      return true;
    }
    case 5: {  // wrap a run of elements of one depth in a sequence, an item or an undefined UN
      const std::size_t i = static_cast<std::size_t>(&e - all.data());
      std::size_t j = i + 1;
      const std::size_t stop = std::min(all.size(), i + 1 + rng.Below(4));
      while (j < stop && all[j].depth >= e.depth) ++j;
      const std::size_t from = e.start;
      const std::size_t to = j < all.size() ? all[j].start : r.end;
      if (to < from || to > b.size()) return false;
      Bytes content(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
      const bool undefined = rng.OneIn(2);
      const int shape = static_cast<int>(rng.Below(3));  // SQ, UN, a bare item
      Bytes item = Header(0xFFFE, 0xE000, "", undefined ? kUndefined : static_cast<std::uint32_t>(content.size()),
                          r.syntax);
      item.insert(item.end(), content.begin(), content.end());
      if (undefined) {
        const Bytes end = Header(0xFFFE, 0xE00D, "", 0, r.syntax);
        item.insert(item.end(), end.begin(), end.end());
      }
      Bytes wrapped;
      if (shape == 2) {
        wrapped = item;
      } else {
        static const Special kSequences[] = {{0x0008, 0x1115, "SQ"}, {0x0040, 0xA730, "SQ"}, {0x0009, 0x1010, "SQ"}};
        static const Special kItemsRead[] = {{0x0009, 0x1010, "UN"}, {0x7FE0, 0x0010, "OB"}};
        const Special& s = shape == 0 ? rng.Of(kSequences) : rng.Of(kItemsRead);
        wrapped = Header(s.group, s.element, s.vr, undefined ? kUndefined : static_cast<std::uint32_t>(item.size()),
                         r.syntax);
        wrapped.insert(wrapped.end(), item.begin(), item.end());
        if (undefined) {
          const Bytes end = Header(0xFFFE, 0xE0DD, "", 0, r.syntax);
          wrapped.insert(wrapped.end(), end.begin(), end.end());
        }
      }
      if (rng.OneIn(4) && wrapped.size() >= 8) {  // one of the new lengths off
        const std::size_t at = rng.OneIn(2) ? 4 : wrapped.size() - 4;
        Put32(wrapped, at, static_cast<std::uint32_t>(Get32(wrapped, at, big) + 1 + rng.Below(3)), big);
      }
      Splice(b, r, all, from, to - from, wrapped, true);
      return true;
    }
    case 6: {  // unwrap: the header of a sequence or an item goes, its content stays
      if (!e.container) return false;
      Splice(b, r, all, e.start, e.header, {}, true);
      return true;
    }
    case 7: {  // delimiters: drop, duplicate, give a length, or a stray one
      std::vector<const Element*> delimiters;
      for (const Element& d : all) {
        if (d.Delimiter()) delimiters.push_back(&d);
      }
      if (delimiters.empty() || rng.OneIn(4)) {
        static const std::uint16_t kKinds[] = {0xE000, 0xE00D, 0xE0DD};
        const Bytes stray = Header(0xFFFE, rng.Of(kKinds), "", rng.OneIn(3) ? 4 : 0, r.syntax);
        Splice(b, r, all, e.start, 0, stray, true);
        return true;
      }
      const Element& d = *delimiters[rng.Below(delimiters.size())];
      switch (rng.Below(3)) {
        case 0: Splice(b, r, all, d.start, 8, {}, true); break;
        case 1: {
          const Bytes copy(b.begin() + static_cast<long>(d.start), b.begin() + static_cast<long>(d.start + 8));
          Splice(b, r, all, d.start, 0, copy, true);
          break;
        }
        default: Put32(b, d.lengthAt, rng.OneIn(2) ? 4 : rng.Word(), big);
      }
      return true;
    }
    case 8: {  // a group length before the element's group, true or off, in a UL of 4 bytes or not
      if (e.group == 0xFFFE) return false;
      std::size_t groupEnd = e.End(r.end);
      for (std::size_t k = static_cast<std::size_t>(&e - all.data()) + 1; k < all.size(); ++k) {
        if (all[k].depth < e.depth) break;
        if (all[k].depth == e.depth && all[k].group != e.group) break;
        groupEnd = all[k].End(r.end);
      }
      std::uint32_t value = static_cast<std::uint32_t>(groupEnd > e.start ? groupEnd - e.start : 0);
      switch (rng.Below(4)) {
        case 0: value += static_cast<std::uint32_t>(1 + rng.Below(8)); break;
        case 1: value -= static_cast<std::uint32_t>(1 + rng.Below(8)); break;
        case 2: value = rng.OneIn(2) ? 0 : kUndefined; break;
        default: break;
      }
      static const std::uint32_t kSizes[] = {4, 4, 4, 0, 2, 8, 3};
      const std::uint32_t size = rng.Of(kSizes);
      Bytes groupLength = Header(e.group, 0x0000, "UL", size, r.syntax);
      Bytes word;
      Append32(word, value, big);
      word.resize(size, 0);
      groupLength.insert(groupLength.end(), word.begin(), word.end());
      Splice(b, r, all, e.start, 0, groupLength, true);
      return true;
    }
    case 9: {  // cut: at an element, inside a header or inside a value
      std::size_t at = e.start;
      if (rng.OneIn(2)) at += 1 + rng.Below(e.header + 2);
      at = std::min(at, r.end);
      Splice(b, r, all, at, r.end - at, {}, false);
      return true;
    }
    case 10: {  // drop or duplicate an element with its value
      if (e.container || e.Delimiter()) return false;
      const std::size_t to = e.End(r.end);
      if (to < e.start) return false;
      if (rng.OneIn(2)) {
        Splice(b, r, all, e.start, to - e.start, {}, true);
      } else {
        const Bytes copy(b.begin() + static_cast<long>(e.start), b.begin() + static_cast<long>(to));
        Splice(b, r, all, to, 0, copy, true);
      }
      return true;
    }
    case 11: {  // an undefined length where CTN does not read items, followed by an item
      if (e.container || e.lengthSize != 4 || e.group == 0xFFFE) return false;
      Put32(b, e.lengthAt, kUndefined, big);
      Bytes fragment = Header(0xFFFE, 0xE000, "", static_cast<std::uint32_t>(rng.Below(12)), r.syntax);
      if (rng.OneIn(2)) {
        const Bytes end = Header(0xFFFE, 0xE0DD, "", 0, r.syntax);
        fragment.insert(fragment.end(), end.begin(), end.end());
      }
      Splice(b, r, all, e.valueAt, 0, fragment, true);
      return true;
    }
    default: {  // a new special element of a size that may not suit its VR
      const Special& s = rng.Of(kSpecials);
      static const std::uint32_t kLengths[] = {0, 1, 2, 3, 4, 10, 20, 24, 64};
      const std::uint32_t length = rng.Of(kLengths);
      Bytes added = Header(s.group, s.element, s.vr, length, r.syntax);
      for (std::uint32_t k = 0; k < length; ++k) {
        added.push_back(static_cast<std::uint8_t>(rng.OneIn(2) ? 'A' : rng.Word()));
      }
      Splice(b, r, all, e.start, 0, added, true);
      return true;
    }
  }
}

// The transfer syntax CTN will read the data set after the meta group in.
inline Syntax SyntaxOfUid(const std::string& uid) {
  std::string trimmed = uid.substr(0, uid.find_first_of(std::string(" \0", 2)));
  if (trimmed == "1.2.840.10008.1.2") return {false, false};
  if (trimmed == "1.2.840.10008.1.2.2") return {true, true};
  return {true, false};
}

// Finds the meta group (after the preamble) and the data set of a file, or
// guesses the syntax of a bare data set.
inline void FileRegions(const Bytes& b, Region& meta, Region& data, bool& hasMeta) {
  hasMeta = b.size() >= 132 && std::memcmp(b.data() + 128, "DICM", 4) == 0;
  std::size_t at = 0;
  if (hasMeta) {
    meta.begin = 132;
    meta.syntax = {true, false};
    meta.meta = true;
    const std::vector<Element> elements = Walk(b, 132, b.size(), meta.syntax);
    std::size_t end = 132;
    Syntax syntax{true, false};
    for (const Element& e : elements) {
      if (e.group != 0x0002 || e.depth != 0) break;
      end = e.End(b.size());
      if (e.element == 0x0010 && e.valueAt + e.length <= b.size()) {
        syntax = SyntaxOfUid(std::string(b.begin() + static_cast<long>(e.valueAt),
                                         b.begin() + static_cast<long>(e.valueAt + e.length)));
      }
    }
    meta.end = end;
    at = end;
    data.syntax = syntax;
  } else {
    const bool letters = b.size() >= 6 && b[4] >= 'A' && b[4] <= 'Z' && b[5] >= 'A' && b[5] <= 'Z';
    const bool big = b.size() >= 2 && b[0] == 0 && b[1] != 0;
    data.syntax = {letters, big};
  }
  data.begin = at;
  data.end = b.size();
}

// The meta group's own length, (0002,0000), set to its true value or off it.
inline bool MutateMetaLength(Bytes& b, Region& meta, Random& rng) {
  const std::vector<Element> elements = Walk(b, meta.begin, meta.end, meta.syntax);
  for (const Element& e : elements) {
    if (e.group != 0x0002 || e.element != 0x0000 || e.depth != 0) continue;
    const std::uint32_t rest = static_cast<std::uint32_t>(meta.end - e.End(meta.end));
    static const long kOffsets[] = {0, 1, -1, 2, -2, 4, -4, -8, 12};
    std::uint32_t value = static_cast<std::uint32_t>(static_cast<long>(rest) + rng.Of(kOffsets));
    if (rng.OneIn(5)) value = rng.OneIn(2) ? 0 : 0xFFFFFFF0u;
    if (e.length == 4) {
      Put32(b, e.valueAt, value, false);
    } else {
      Put32(b, e.lengthAt, rng.OneIn(2) ? 2 : 8, false);
    }
    return true;
  }
  // None: one where the group starts.
  Bytes added = Header(0x0002, 0x0000, "UL", 4, meta.syntax);
  Append32(added, static_cast<std::uint32_t>(meta.end - meta.begin), false);
  Splice(b, meta, elements, meta.begin, 0, added, false);
  return true;
}

// Keeps (0002,0000) true after the meta group changed size by `delta`.
inline void FollowMetaLength(Bytes& b, const Region& meta, long delta) {
  const std::vector<Element> elements = Walk(b, meta.begin, meta.end, meta.syntax);
  for (const Element& e : elements) {
    if (e.group == 0x0002 && e.element == 0x0000 && e.length == 4) {
      Put32(b, e.valueAt, static_cast<std::uint32_t>(static_cast<long>(Get32(b, e.valueAt, false)) + delta), false);
      return;
    }
  }
}

// The transfer syntax in the meta group: another one CTN knows or nearly,
// padded with NUL, space or junk.
inline bool MutateTransferSyntax(Bytes& b, Region& meta, Random& rng) {
  const std::vector<Element> elements = Walk(b, meta.begin, meta.end, meta.syntax);
  const std::size_t pick = rng.Below(std::size(kPaddings));
  std::string value = rng.Of(kSyntaxes);
  value.append(kPaddings[pick], kPaddingSizes[pick]);
  const Bytes bytes(value.begin(), value.end());
  for (const Element& e : elements) {
    if (e.group != 0x0002 || e.element != 0x0010 || e.depth != 0 || !e.hasVr || e.lengthSize != 2) continue;
    const std::size_t before = b.size();
    const std::size_t old = std::min<std::size_t>(e.length, b.size() - std::min(b.size(), e.valueAt));
    Splice(b, meta, elements, e.valueAt, old, bytes, false);
    if (!rng.OneIn(8)) Put16(b, e.lengthAt, static_cast<std::uint16_t>(bytes.size()), false);
    if (!rng.OneIn(4)) {
      FollowMetaLength(b, meta, static_cast<long>(b.size()) - static_cast<long>(before));
    }
    return true;
  }
  Bytes added = Header(0x0002, 0x0010, "UI", static_cast<std::uint32_t>(bytes.size()), meta.syntax);
  added.insert(added.end(), bytes.begin(), bytes.end());
  Splice(b, meta, elements, meta.end, 0, added, false);
  return true;
}

// libFuzzer's byte-level mutation where it runs; ours elsewhere.
inline void MutateBytes(Bytes& b, std::size_t maxSize, Random& rng) {
  if (LLVMFuzzerMutate != nullptr && maxSize > 0) {
    const std::size_t size = std::min(b.size(), maxSize);
    b.resize(maxSize);
    b.resize(LLVMFuzzerMutate(b.data(), size, maxSize));
    return;
  }
  const std::size_t at = rng.Below(b.size() + 1);
  switch (rng.Below(4)) {
    case 0:
      if (at < b.size()) b[at] ^= static_cast<std::uint8_t>(1u << rng.Below(8));
      break;
    case 1:
      if (at < b.size()) b[at] = static_cast<std::uint8_t>(rng.Word());
      break;
    case 2: b.insert(b.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng.Word())); break;
    default:
      if (at < b.size()) b.erase(b.begin() + static_cast<long>(at));
  }
}

inline void MutateFile(Bytes& b, Random& rng) {
  Region meta, data;
  bool hasMeta = false;
  FileRegions(b, meta, data, hasMeta);
  const std::size_t choice = rng.Below(hasMeta ? 10 : 6);
  if (!hasMeta && choice == 5) {
    // A preamble and a meta group in front of a bare data set.
    Bytes front(128, 0);
    for (char c : std::string("DICM")) front.push_back(static_cast<std::uint8_t>(c));
    Bytes group;
    const std::string uid = data.syntax.explicitVr ? (data.syntax.big ? kSyntaxes[2] : kSyntaxes[1]) : kSyntaxes[0];
    Bytes tsValue(uid.begin(), uid.end());
    if (tsValue.size() % 2) tsValue.push_back(0);
    Bytes ts = Header(0x0002, 0x0010, "UI", static_cast<std::uint32_t>(tsValue.size()), {true, false});
    ts.insert(ts.end(), tsValue.begin(), tsValue.end());
    group = Header(0x0002, 0x0000, "UL", 4, {true, false});
    Append32(group, static_cast<std::uint32_t>(ts.size()), false);
    group.insert(group.end(), ts.begin(), ts.end());
    front.insert(front.end(), group.begin(), group.end());
    b.insert(b.begin(), front.begin(), front.end());
    return;
  }
  if (hasMeta && choice >= 6) {
    if (choice == 6) {
      MutateMetaLength(b, meta, rng);
    } else if (choice == 7 || choice == 8) {
      MutateTransferSyntax(b, meta, rng);
    } else {
      const std::size_t before = b.size();
      if (!MutateRegion(b, meta, rng)) MutateRegion(b, data, rng);
      // Mostly keep the group's length true, so the change reaches CTN.
      if (b.size() != before && !rng.OneIn(4)) {
        FollowMetaLength(b, meta, static_cast<long>(b.size()) - static_cast<long>(before));
      }
    }
    return;
  }
  if (!MutateRegion(b, data, rng)) MutateRegion(b, data, rng);
}

inline void MutateSyntaxByte(Bytes& b, Random& rng) {
  if (b.empty()) b.push_back(0);
  if (rng.OneIn(8)) {
    b[0] = static_cast<std::uint8_t>(rng.OneIn(4) ? rng.Word() : rng.Below(3));
    return;
  }
  Region data;
  data.begin = 1;
  data.end = b.size();
  const std::uint8_t kind = b[0] % 3;
  data.syntax = {kind != 0, kind == 2};
  if (!MutateRegion(b, data, rng)) MutateRegion(b, data, rng);
}

// The PDUs after the selector byte, with P-DATA-TF split into their PDVs.
struct Pdv {
  std::uint8_t context = 1, control = 3;
  Bytes fragment;
};
struct Pdu {
  std::uint8_t type = 4, reserved = 0;
  Bytes body;  // all but P-DATA-TF
  std::vector<Pdv> pdvs;
  long lengthSkew = 0;
  std::vector<long> pdvSkews;
};

inline std::vector<Pdu> ReadPdus(const Bytes& b, std::size_t at, Bytes& trailing) {
  std::vector<Pdu> pdus;
  while (at + 6 <= b.size() && pdus.size() < 256) {
    Pdu pdu;
    pdu.type = b[at];
    pdu.reserved = b[at + 1];
    const std::uint32_t length = Get32(b, at + 2, true);
    const std::size_t end = std::min<std::size_t>(b.size(), at + 6 + std::size_t{length});
    if (pdu.type == 0x04) {
      std::size_t p = at + 6;
      while (p + 6 <= end) {
        const std::uint32_t itemLength = Get32(b, p, true);
        const std::size_t itemEnd = std::min<std::size_t>(end, p + 4 + std::size_t{itemLength});
        Pdv pdv;
        pdv.context = b[p + 4];
        pdv.control = b[p + 5];
        const std::size_t fragmentEnd = std::max(itemEnd, p + 6);
        pdv.fragment.assign(b.begin() + static_cast<long>(p + 6), b.begin() + static_cast<long>(fragmentEnd));
        pdu.pdvs.push_back(std::move(pdv));
        p = std::max(itemEnd, p + 6);
      }
      if (p < end) pdu.body.assign(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(end));
    } else {
      pdu.body.assign(b.begin() + static_cast<long>(at + 6), b.begin() + static_cast<long>(end));
    }
    pdus.push_back(std::move(pdu));
    at = end;
  }
  trailing.assign(b.begin() + static_cast<long>(std::min(at, b.size())), b.end());
  return pdus;
}

inline Bytes WritePdus(std::uint8_t selector, const std::vector<Pdu>& pdus, const Bytes& trailing) {
  Bytes out{selector};
  for (const Pdu& pdu : pdus) {
    Bytes body;
    for (std::size_t k = 0; k < pdu.pdvs.size(); ++k) {
      const Pdv& pdv = pdu.pdvs[k];
      const long skew = k < pdu.pdvSkews.size() ? pdu.pdvSkews[k] : 0;
      Append32(body, static_cast<std::uint32_t>(static_cast<long>(pdv.fragment.size() + 2) + skew), true);
      body.push_back(pdv.context);
      body.push_back(pdv.control);
      body.insert(body.end(), pdv.fragment.begin(), pdv.fragment.end());
    }
    body.insert(body.end(), pdu.body.begin(), pdu.body.end());
    out.push_back(pdu.type);
    out.push_back(pdu.reserved);
    Append32(out, static_cast<std::uint32_t>(static_cast<long>(body.size()) + pdu.lengthSkew), true);
    out.insert(out.end(), body.begin(), body.end());
  }
  out.insert(out.end(), trailing.begin(), trailing.end());
  return out;
}

// The transfer syntax of a presentation context of the association answer
// (sub-item 0x40 inside item 0x21), replaced with lengths kept true.
inline bool MutateAcceptedSyntax(Pdu& pdu, Random& rng) {
  if (pdu.type != 0x02 || pdu.body.size() < 68) return false;
  Bytes& body = pdu.body;
  std::vector<std::size_t> contexts;
  for (std::size_t at = 68; at + 4 <= body.size();) {
    if (body[at] == 0x21) contexts.push_back(at);
    at += 4 + Get16(body, at + 2, true);
  }
  if (contexts.empty()) return false;
  const std::size_t item = contexts[rng.Below(contexts.size())];
  const std::size_t sub = item + 8;
  if (sub + 4 > body.size() || body[sub] != 0x40) return false;
  const std::size_t old = std::min<std::size_t>(Get16(body, sub + 2, true), body.size() - (sub + 4));
  const std::size_t pick = rng.Below(std::size(kPaddings));
  std::string value = rng.Of(kSyntaxes);
  value.append(kPaddings[pick], kPaddingSizes[pick]);
  body.erase(body.begin() + static_cast<long>(sub + 4), body.begin() + static_cast<long>(sub + 4 + old));
  body.insert(body.begin() + static_cast<long>(sub + 4), value.begin(), value.end());
  Put16(body, sub + 2, static_cast<std::uint16_t>(value.size()), true);
  const long delta = static_cast<long>(value.size()) - static_cast<long>(old);
  Put16(body, item + 2, static_cast<std::uint16_t>(Get16(body, item + 2, true) + delta), true);
  return true;
}

inline void MutatePdus(Bytes& b, Random& rng) {
  if (b.empty()) b.push_back(0);
  Bytes trailing;
  std::vector<Pdu> pdus = ReadPdus(b, 1, trailing);
  const std::uint8_t selector = rng.OneIn(16) ? static_cast<std::uint8_t>(rng.Word()) : b[0];
  std::vector<std::pair<std::size_t, std::size_t>> fragments;
  for (std::size_t p = 0; p < pdus.size(); ++p) {
    for (std::size_t k = 0; k < pdus[p].pdvs.size(); ++k) fragments.push_back({p, k});
  }
  const std::size_t choice = rng.Below(10);
  if (!fragments.empty() && choice < 6) {
    // A command or data set inside a PDV, with the framing kept true.
    const auto [p, k] = fragments[rng.Below(fragments.size())];
    Bytes& fragment = pdus[p].pdvs[k].fragment;
    Region r;
    r.end = fragment.size();
    if (!MutateRegion(fragment, r, rng)) MutateRegion(fragment, r, rng);
    // A command keeps its group length true most of the time.
    if ((pdus[p].pdvs[k].control & 1) && !rng.OneIn(4)) {
      const std::vector<Element> elements = Walk(fragment, 0, fragment.size(), {});
      if (!elements.empty() && elements[0].group == 0 && elements[0].element == 0 && elements[0].length == 4) {
        Put32(fragment, 8, static_cast<std::uint32_t>(fragment.size() >= 12 ? fragment.size() - 12 : 0), false);
      }
    }
  } else if (!pdus.empty()) {
    Pdu& pdu = pdus[rng.Below(pdus.size())];
    const long small = static_cast<long>(1 + rng.Below(4));
    switch (choice) {
      case 6:
        pdu.lengthSkew = rng.OneIn(2) ? small : -small;
        if (rng.OneIn(4)) pdu.lengthSkew = 0x7FFFFFF0;
        break;
      case 7:
        if (!pdu.pdvs.empty()) {
          pdu.pdvSkews.assign(pdu.pdvs.size(), 0);
          pdu.pdvSkews[rng.Below(pdu.pdvs.size())] = rng.OneIn(2) ? small : -small - 2;
        } else if (!MutateAcceptedSyntax(pdu, rng)) {
          pdu.type = static_cast<std::uint8_t>(1 + rng.Below(7));
        }
        break;
      case 8:
        if (!pdu.pdvs.empty()) {
          Pdv& pdv = pdu.pdvs[rng.Below(pdu.pdvs.size())];
          if (rng.OneIn(2) && pdv.fragment.size() > 1) {
            // Split into two fragments, the first not the last.
            Pdv second = pdv;
            const std::size_t cut = 1 + rng.Below(pdv.fragment.size() - 1);
            pdv.fragment.resize(cut);
            second.fragment.erase(second.fragment.begin(), second.fragment.begin() + static_cast<long>(cut));
            pdv.control = static_cast<std::uint8_t>(pdv.control & 1);
            pdu.pdvs.insert(pdu.pdvs.begin() + (&pdv - pdu.pdvs.data()) + 1, second);
          } else {
            static const std::uint8_t kControls[] = {0, 1, 2, 3, 4, 0xFF};
            pdv.control = rng.Of(kControls);
            if (rng.OneIn(3)) pdv.context = static_cast<std::uint8_t>(rng.Below(6));
          }
        } else if (!MutateAcceptedSyntax(pdu, rng)) {
          pdu.reserved = static_cast<std::uint8_t>(rng.Word());
        }
        break;
      default: {
        const std::size_t at = static_cast<std::size_t>(&pdu - pdus.data());
        if (rng.OneIn(2) || pdus.size() == 1) {
          const Pdu copy = pdu;
          pdus.insert(pdus.begin() + static_cast<long>(at), copy);
        } else {
          pdus.erase(pdus.begin() + static_cast<long>(at));
        }
      }
    }
  }
  b = WritePdus(selector, pdus, trailing);
}

inline void MutateQueryRecords(Bytes& b, Random& rng) {
  struct Record {
    std::uint8_t index;
    Bytes value;
  };
  std::vector<Record> records;
  std::size_t at = 0;
  while (at + 2 <= b.size()) {
    const std::size_t length = std::min<std::size_t>(b[at + 1], b.size() - at - 2);
    const auto value = b.begin() + static_cast<long>(at + 2);
    records.push_back({b[at], Bytes(value, value + static_cast<long>(length))});
    at += 2 + length;
  }
  if (records.empty() || rng.OneIn(6)) {
    records.push_back({static_cast<std::uint8_t>(rng.Word()), {}});
  }
  Record& r = records[rng.Below(records.size())];
  static const char* const kValues[] = {"", " ", "\\", "A\\B\\C", "1.2.840.10008.5.1.4.1.2.2.1", "20260101",
                                        "Kowalski^Jan", "\0\0\0\0", "ISO_IR 192", "  padded  "};
  switch (rng.Below(6)) {
    case 0: r.index = static_cast<std::uint8_t>(rng.Word()); break;
    case 1: {  // as long as a record takes, in text, spaces or NULs
      static const std::uint8_t kFills[] = {'A', ' ', 0, '9', 0xC5, '\\'};
      r.value.assign(rng.OneIn(2) ? 255 : 64 + rng.Below(192), rng.Of(kFills));
      break;
    }
    case 2: {
      const std::string text = rng.Of(kValues);
      r.value.assign(text.begin(), text.end());
      if (rng.OneIn(2)) r.value.resize(r.value.size() + rng.Below(4), 0);
      break;
    }
    case 3: records.push_back(r); break;
    case 4:
      if (records.size() > 1) records.erase(records.begin() + (&r - records.data()));
      break;
    default:
      if (!r.value.empty()) r.value.resize(rng.Below(r.value.size()));
  }
  Bytes out;
  for (const Record& record : records) {
    out.push_back(record.index);
    out.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(record.value.size(), 255)));
    const std::size_t length = std::min<std::size_t>(record.value.size(), 255);
    out.insert(out.end(), record.value.begin(), record.value.begin() + static_cast<long>(length));
  }
  // A last record whose length runs past the end, now and then.
  if (rng.OneIn(8) && !out.empty()) out.back() = 0xFF;
  b = out;
}

}  // namespace dicom_mutator

// Mutates `data` (`size` bytes, room for `maxSize`) in place; returns the new
// size, never above `maxSize`.
inline size_t MutateDicom(DicomFraming framing, uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  using namespace dicom_mutator;
  Random rng(seed);
  Bytes b(data, data + std::min(size, maxSize));
  // A share of byte-level changes: what the structure does not model.
  if (rng.OneIn(5)) {
    MutateBytes(b, maxSize, rng);
  } else {
    const std::size_t rounds = rng.OneIn(4) ? 2 + rng.Below(2) : 1;
    for (std::size_t round = 0; round < rounds; ++round) {
      switch (framing) {
        case DicomFraming::File: MutateFile(b, rng); break;
        case DicomFraming::SyntaxByte: MutateSyntaxByte(b, rng); break;
        case DicomFraming::SelectorThenPdus: MutatePdus(b, rng); break;
        case DicomFraming::QueryRecords: MutateQueryRecords(b, rng); break;
      }
    }
  }
  const std::size_t out = std::min(b.size(), maxSize);
  if (out > 0) std::memcpy(data, b.data(), out);
  return out;
}

}  // namespace testing_fixtures
