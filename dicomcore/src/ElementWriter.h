#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "CtnDataSet.h"

namespace dicomcore {

// Sets elements of a data set from text or bytes, taking each tag's VR from
// CTN's dictionary.
class ElementWriter {
 public:
  // CTN's condition of the change; nullopt when the VR takes no such value
  // (or the number could not be read) and nothing was set.
  static std::optional<Condition> SetFromText(CtnDataSet& dataSet, std::uint32_t tag, const char* text,
                                              std::uint32_t length);
  // An integer: its 4 bytes for OB/OT/OW, its decimal text for the others.
  static std::optional<Condition> SetFromInteger(CtnDataSet& dataSet, std::uint32_t tag, std::int32_t value);
  // Reads the element and sets it again, so an odd-length text gets its pad.
  static Condition RewriteText(CtnDataSet& dataSet, std::uint32_t tag);
  // Removes the element (absent is fine) and adds it with a new value.
  static Condition Replace(CtnDataSet& dataSet, std::uint32_t tag, std::int32_t vr, const void* data,
                           std::uint32_t length);
  static Condition ReplaceUs(CtnDataSet& dataSet, std::uint32_t tag, std::uint16_t value);
  // A text value padded to even length with a blank.
  static Condition ReplaceText(CtnDataSet& dataSet, std::uint32_t tag, std::int32_t vr, std::string_view text);
  // Cuts the image down to a rectangle; 1, or the codes of dcmBlind.
  static std::int32_t Blind(CtnDataSet& dataSet, std::int32_t top, std::int32_t left, std::int32_t width,
                            std::int32_t height, std::int32_t bits, std::int32_t fill);
};

}  // namespace dicomcore
