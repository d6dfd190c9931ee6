#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dicomcore {

class CtnFileCopy;

// CTN's 32-bit condition value: value x 65536 + facility x 16 + severity.
using Condition = std::uint32_t;
inline constexpr Condition kCtnNormal = 0x00010091;

// Value representations as dicomcore numbers them for its callers. CTN 3.2
// knows one more (OF) between OT and SH; it has no number of ours.
namespace Vr {
inline constexpr std::int32_t AE = 0, AS = 1, AT = 2, CS = 3, DA = 4, DD = 5, DS = 6, FD = 7, FL = 8, IS = 9,
                              LO = 10, LT = 11, OT = 12, SH = 13, SL = 14, SQ = 15, SS = 16, ST = 17, TM = 18,
                              UI = 19, UL = 20, UN = 21, US = 22, RET = 23, CTX = 24, PN = 25, OB = 26, OW = 27,
                              DT = 28, DLM = 29, UT = 30, Unnumbered = 31;
}

constexpr std::uint32_t MakeTag(std::uint32_t group, std::uint32_t element) {
  return ((group & 0xFFFFu) << 16) | (element & 0xFFFFu);
}

struct ElementDescriptor {
  std::uint32_t tag = 0;
  std::int32_t vr = Vr::UN;
  std::uint32_t length = 0;
};

// One element as the listing sees it: value is null when CTN left the value
// in the file's copy (pixel data is read only when asked for).
struct ListedElement {
  std::uint32_t tag = 0;
  std::int32_t vr = Vr::UN;
  std::uint32_t length = 0;
  const std::uint8_t* value = nullptr;
  std::string description;
  // Encapsulated (compressed) pixel data, whose length is undefined: the
  // fragments CTN holds and the bytes they take in the file, item headers
  // and the closing delimiter included. Not set for other elements.
  std::optional<std::uint32_t> fragments;
  std::uint64_t fragmentBytes = 0;
};

struct DictionaryEntry {
  std::int32_t vr = Vr::UN;
  std::string description;
};

// One CTN data set. An owning object closes its data set when it goes; the
// items of a sequence are handed out as views that close nothing. Every call
// holds the CTN lock.
class CtnDataSet {
 public:
  CtnDataSet() = default;
  ~CtnDataSet();
  CtnDataSet(CtnDataSet&& other) noexcept;
  CtnDataSet& operator=(CtnDataSet&& other) noexcept;
  CtnDataSet(const CtnDataSet&) = delete;
  CtnDataSet& operator=(const CtnDataSet&) = delete;

  // Opens a file's copy with one CTN option word; on failure `out` stays
  // empty. CTN reads the copy, never the file.
  static Condition Open(const CtnFileCopy& file, std::uint32_t options, CtnDataSet& out);
  static Condition Create(std::uint32_t options, CtnDataSet& out);

  bool Valid() const { return handle_ != nullptr; }
  // A view of a data set that CTN owns (the identifier of a response).
  static CtnDataSet Borrow(void* handle) { return CtnDataSet(handle, false); }
  // CTN's DCM_OBJECT, for the network calls that send it.
  void* Object() const { return handle_; }
  // Removes a whole group (0002: the file meta information).
  Condition RemoveGroup(std::uint16_t group);
  void Close();

  Condition Write(const std::string& path, std::uint32_t options) const;
  std::optional<ElementDescriptor> Find(std::uint32_t tag) const;
  // The whole value, read from memory or from the file.
  Condition Read(std::uint32_t tag, std::vector<std::uint8_t>& value) const;
  // Replaces (or adds) the element; CTN copies the value.
  Condition Modify(std::uint32_t tag, std::int32_t vr, const void* data, std::uint32_t length);
  Condition Add(std::uint32_t tag, std::int32_t vr, const void* data, std::uint32_t length);
  Condition Remove(std::uint32_t tag);
  // Adds a sequence whose items are the given data sets (taken over).
  Condition AddSequence(std::uint32_t tag, std::vector<CtnDataSet> items);
  // Views of the items of a sequence element, in order; empty when absent.
  std::vector<CtnDataSet> Items(std::uint32_t sequenceTag) const;
  Condition Size(std::uint32_t& size) const;
  // Every element in the data set's order.
  void ForEach(const std::function<void(const ListedElement&)>& visit) const;
  // Reverses the byte order of every FL, FD and OF value held in memory, in
  // items too. CTN leaves these as they stood in a big-endian file, and
  // writes them unchanged in whatever byte order it encodes.
  void SwapFloatValues();
  // True when an OF element stands anywhere in the data set. CTN writes OF
  // with the short explicit-VR header, which misplaces everything after it;
  // only implicit VR carries it whole.
  bool HasOtherFloat() const;

 private:
  CtnDataSet(void* handle, bool owned) : handle_(handle), owned_(owned) {}
  void* handle_ = nullptr;
  bool owned_ = true;
};

// The dictionary's VR and description of a tag.
Condition LookupDictionary(std::uint32_t tag, DictionaryEntry& entry);
// Empties CTN's condition stack.
void ClearCtnConditions();

}  // namespace dicomcore
