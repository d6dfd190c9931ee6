#include "ModernVrScan.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "CtnValueRules.h"

namespace dicomcore {

namespace {

constexpr std::uint32_t kUndefinedLength = 0xFFFFFFFFu;

class Walker {
 public:
  explicit Walker(const std::string& path) : in_(path, std::ios::binary) {
    in_.seekg(0, std::ios::end);
    size_ = static_cast<std::int64_t>(in_.tellg());
    in_.seekg(0);
  }

  bool Ok() const { return static_cast<bool>(in_); }

  // Explicit VR elements from the current position to the end of the file
  // (or, for the meta group, while the group is 0002).
  // BadFragments: compressed fragments that run past the file or never end.
  // BadValue: a value CTN would read, swap or copy past its end.
  enum class Stop { Found, End, Garbage, BadFragments, BadValue };
  Stop Walk(bool bigEndian, bool metaOnly, std::string* transferSyntax) {
    while (true) {
      const std::streampos start = in_.tellg();
      std::uint8_t header[8];
      if (!Read(header, 8)) return Stop::End;
      const std::uint16_t group = Word(header, bigEndian);
      const std::uint16_t element = Word(header + 2, bigEndian);
      if (metaOnly && group != 0x0002) {
        in_.seekg(start);
        return Stop::End;
      }
      // Item and delimiters: an item's content is elements again.
      if (group == 0xFFFE) continue;
      const char vr[3] = {static_cast<char>(header[4]), static_cast<char>(header[5]), 0};
      if (vr[0] < 'A' || vr[0] > 'Z' || vr[1] < 'A' || vr[1] > 'Z') return Stop::Garbage;
      if (IsModern(vr)) return Stop::Found;
      std::uint32_t length = 0;
      if (HasLongLength(vr)) {
        std::uint8_t bytes[4];
        if (!Read(bytes, 4)) return Stop::End;
        length = Long(bytes, bigEndian);
      } else {
        length = Word(header + 6, bigEndian);
      }
      const bool sequence = std::strcmp(vr, "SQ") == 0;
      if ((sequence || length == kUndefinedLength) && !CtnValueRules::MayHoldItems(group, element)) {
        return Stop::BadValue;
      }
      if (sequence) continue;  // its items follow
      if (length == kUndefinedLength) {
        // CTN does not survive fragments that run past the file or never end.
        if (!SkipFragments(bigEndian)) return Stop::BadFragments;
        continue;
      }
      // A big-endian value is swapped in the units of its VR: the written
      // one, as every option set has CTN believe it.
      if (bigEndian && length % CtnValueRules::SwapUnit(vr[0], vr[1]) != 0) return Stop::BadValue;
      const bool syntaxWanted = transferSyntax != nullptr && group == 0x0002 && element == 0x0010;
      if (!SkipValue(group, element, length, syntaxWanted ? transferSyntax : nullptr)) return Stop::BadValue;
      if (!in_) return Stop::End;
    }
  }

  // Implicit VR little-endian elements from the current position to the end
  // of the file, items and sequences walked into as CTN reads them: the
  // values CTN reads for themselves must hold what it reads.
  Stop WalkImplicit() {
    while (true) {
      std::uint8_t header[8];
      if (!Read(header, 8)) return Stop::End;
      const std::uint16_t group = Word(header, false);
      const std::uint16_t element = Word(header + 2, false);
      const std::uint32_t length = Long(header + 4, false);
      if (group == 0xFFFE) continue;  // an item's content is elements again
      const bool sequence = length == kUndefinedLength || CtnValueRules::IsSequenceInDictionary(group, element);
      if (sequence && !CtnValueRules::MayHoldItems(group, element)) return Stop::BadValue;
      if (length == kUndefinedLength) {
        // A sequence's items follow; fragments are skipped, and where they
        // do not end CTN decides.
        if (group == 0x7FE0 && element == 0x0010 && !SkipFragments(false)) return Stop::End;
        continue;
      }
      if (sequence) continue;  // its items follow
      if (!SkipValue(group, element, length, nullptr)) return Stop::BadValue;
      if (!in_) return Stop::End;
    }
  }

  bool Read(std::uint8_t* out, std::size_t n) {
    in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in_.gcount()) == n;
  }

  std::ifstream& Stream() { return in_; }

 private:
  // Past the value, reading it where CTN reads it for itself (and where the
  // transfer syntax is wanted); false when CTN would read past it.
  bool SkipValue(std::uint16_t group, std::uint16_t element, std::uint32_t length, std::string* transferSyntax) {
    const bool special = CtnValueRules::IsSpecial(group, element);
    if ((special || transferSyntax != nullptr) && length < 128) {
      std::vector<std::uint8_t> value(length);
      if (!Read(value.data(), length)) return true;  // the file ends: CTN refuses it
      if (transferSyntax != nullptr) {
        const std::string uid(value.begin(), value.end());
        *transferSyntax = uid.substr(0, uid.find_last_not_of(std::string("\0 ", 2)) + 1);
      }
      return !special || CtnValueRules::SpecialValueFits(group, element, value.data(), length);
    }
    if (special && !CtnValueRules::SpecialValueFits(group, element, nullptr, length)) return false;
    in_.seekg(length, std::ios::cur);
    return true;
  }

  static std::uint16_t Word(const std::uint8_t* p, bool bigEndian) {
    return bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
  }
  static std::uint32_t Long(const std::uint8_t* p, bool bigEndian) {
    return bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                     : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
  }
  static bool IsModern(const char* vr) {
    static constexpr std::array<const char*, 7> kModern = {"UC", "UR", "OD", "OL", "OV", "SV", "UV"};
    for (const char* m : kModern)
      if (std::strcmp(vr, m) == 0) return true;
    return false;
  }
  static bool HasLongLength(const char* vr) {
    static constexpr std::array<const char*, 13> kLong = {"OB", "OW", "OF", "SQ", "UT", "UN", "UC",
                                                          "UR", "OD", "OL", "OV", "SV", "UV"};
    for (const char* l : kLong)
      if (std::strcmp(vr, l) == 0) return true;
    return false;
  }
  // Encapsulated pixel data: items of raw bytes up to the sequence delimiter.
  bool SkipFragments(bool bigEndian) {
    while (true) {
      std::uint8_t item[8];
      if (!Read(item, 8)) return false;
      if (Word(item, bigEndian) != 0xFFFE) return false;
      const std::uint16_t element = Word(item + 2, bigEndian);
      const std::uint32_t length = Long(item + 4, bigEndian);
      if (element == 0xE0DD) return length == 0;  // CTN crashes on any other
      if (element != 0xE000 || length == kUndefinedLength) return false;
      if (static_cast<std::int64_t>(in_.tellg()) + length > size_) return false;
      in_.seekg(length, std::ios::cur);
      if (!in_) return false;
    }
  }

  std::ifstream in_;
  std::int64_t size_ = 0;
};

}  // namespace

ModernVrScan::Verdict ModernVrScan::Scan(const std::string& path) {
  Walker walker(path);
  if (!walker.Ok()) return Verdict::Readable;
  std::uint8_t preamble[132];
  std::string syntax;
  if (walker.Read(preamble, sizeof preamble) && std::memcmp(preamble + 128, "DICM", 4) == 0) {
    const auto meta = walker.Walk(false, true, &syntax);
    if (meta == Walker::Stop::Found) return Verdict::ModernVr;
    if (meta == Walker::Stop::Garbage || meta == Walker::Stop::BadFragments) return Verdict::BrokenVr;
    if (meta == Walker::Stop::BadValue) return Verdict::UnreadableValue;
    walker.Stream().clear();
    if (syntax == "1.2.840.10008.1.2.1.99") return Verdict::Deflated;
    const auto dataSet = syntax == "1.2.840.10008.1.2" ? walker.WalkImplicit()
                                                       : walker.Walk(syntax == "1.2.840.10008.1.2.2", false, nullptr);
    switch (dataSet) {
      case Walker::Stop::Found: return Verdict::ModernVr;
      case Walker::Stop::Garbage:
      case Walker::Stop::BadFragments: return Verdict::BrokenVr;
      case Walker::Stop::BadValue: return Verdict::UnreadableValue;
      case Walker::Stop::End: return Verdict::Readable;
    }
  }
  // A bare data set: explicit little endian when a VR follows the first tag.
  // CTN reads such a set as explicit VR too, so it must not meet fragments
  // it cannot survive either. Otherwise CTN reads it as implicit VR.
  walker.Stream().clear();
  walker.Stream().seekg(0);
  switch (walker.Walk(false, false, nullptr)) {
    case Walker::Stop::Found: return Verdict::ModernVr;
    case Walker::Stop::BadFragments: return Verdict::BrokenVr;
    case Walker::Stop::BadValue: return Verdict::UnreadableValue;
    case Walker::Stop::Garbage: break;
    case Walker::Stop::End: return Verdict::Readable;
  }
  walker.Stream().clear();
  walker.Stream().seekg(0);
  return walker.WalkImplicit() == Walker::Stop::BadValue ? Verdict::UnreadableValue : Verdict::Readable;
}

}  // namespace dicomcore
