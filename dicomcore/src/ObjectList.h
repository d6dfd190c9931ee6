#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CtnDataSet.h"
#include "LibraryState.h"

namespace dicomcore {

// One data set held for a caller, with the CTN option word that opened or
// created it and the file it came from.
struct HeldObject {
  CtnDataSet dataSet;
  std::uint32_t options = 0;
  std::string fileName;
};

// The data sets of the list family, addressed by their 1-based position:
// removing one renumbers the later ones.
class HeldObjects {
 public:
  static constexpr int UnloadRank = UnloadRank::HeldObjects;

  std::int32_t Append(HeldObject object);  // the new count
  HeldObject* Lookup(std::int32_t index);
  bool Remove(std::int32_t index);
  std::int32_t Count() const { return static_cast<std::int32_t>(objects_.size()); }

 private:
  std::vector<std::unique_ptr<HeldObject>> objects_;
};

// The one data set of the current-object family.
class CurrentObject {
 public:
  static constexpr int UnloadRank = UnloadRank::CurrentObject;
  std::optional<HeldObject> object;
};

HeldObjects& Objects();
CurrentObject& Current();
// The data set at a list index, or null for a bad index.
CtnDataSet* ListedDataSet(std::int32_t index);

// Opens a file trying the library's option sets in turn; gives the number
// of the set that opened it (0 to 16) and its word, -15 when none did, or
// kUnsupportedVr for a file that uses a VR CTN does not know.
inline constexpr std::int32_t kUnsupportedVr = -16;
std::int32_t OpenWithOptionSets(const std::string& path, HeldObject& out);
// The export's code for a failed open.
std::int32_t OpenFailure(std::int32_t opened, std::int32_t noSetOpened);

// Writes a held data set as explicit VR little endian with the Part 10
// header (completing its file meta information). Gives 0, CTN's condition,
// or CompressedNotSaved.
std::int32_t SaveDataSet(HeldObject& object, const std::string& path);

// False for the uncompressed transfer syntaxes (and for none at all).
bool IsNotNativeSyntax(const std::string& uid);

// The text of an element's value up to its first NUL; nullopt when absent.
std::optional<std::string> LookupText(const CtnDataSet& dataSet, std::uint32_t tag);

}  // namespace dicomcore
