#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace dicomcore {

// The value representations the network families write.
enum class TextVr { AE, CS, DA, IS, LO, PN, SH, TM, UI };

// One CTN data set (a DCM_OBJECT), owned or borrowed. The network families
// build identifiers with it, read responses and open the files they send.
// Every method holds the CTN lock.
class CtnDataSet {
 public:
  // An empty data set; throws DicomCoreError(failureCode) when CTN refuses.
  static CtnDataSet Create(int failureCode);
  // Opens a file with the first of the library's option sets that reads it.
  static std::optional<CtnDataSet> OpenWithOptionSets(const std::string& path);
  // A view of a data set that CTN owns (a response identifier).
  static CtnDataSet Borrow(void* object) { return CtnDataSet(object, false); }

  CtnDataSet(CtnDataSet&& other) noexcept;
  CtnDataSet& operator=(CtnDataSet&& other) noexcept;
  CtnDataSet(const CtnDataSet&) = delete;
  CtnDataSet& operator=(const CtnDataSet&) = delete;
  ~CtnDataSet();

  // Sets (adds or replaces) a text element; an empty text gives a
  // zero-length element. Returns CTN's condition.
  std::uint32_t SetText(std::uint16_t group, std::uint16_t element, TextVr vr, const std::string& text);
  // The element's text when present and at most `width` bytes long; CTN's
  // parse fails otherwise.
  std::optional<std::string> LookupText(std::uint16_t group, std::uint16_t element, std::size_t width) const;
  // Removes a whole group (0002: the file meta information). CTN's condition.
  std::uint32_t RemoveGroup(std::uint16_t group);
  // Reads a text element and sets it again, so that an odd length gets its
  // padding. Missing elements are left alone.
  void RewriteText(std::uint16_t group, std::uint16_t element);

  void* Handle() const { return object_; }

 private:
  CtnDataSet(void* object, bool owned) : object_(object), owned_(owned) {}
  void* object_ = nullptr;
  bool owned_ = false;
};

}  // namespace dicomcore
