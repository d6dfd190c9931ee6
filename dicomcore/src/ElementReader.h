#pragma once

#include <cstdint>
#include <vector>

#include "CtnDataSet.h"

namespace dicomcore {

// Reads of single elements of a data set, with the codes of the image
// operations (-999999 missing, -999998 no memory, -999997 unreadable).
class ElementReader {
 public:
  static constexpr std::uint32_t kRows = MakeTag(0x0028, 0x0010);
  static constexpr std::uint32_t kColumns = MakeTag(0x0028, 0x0011);
  static constexpr std::uint32_t kPixelData = MakeTag(0x7FE0, 0x0010);

  // The first two value bytes as an unsigned number, or a negative code.
  static std::int32_t FirstUs(const CtnDataSet& dataSet, std::uint32_t tag);
  // The whole value; 0, or a negative code.
  static std::int32_t ReadValue(const CtnDataSet& dataSet, std::uint32_t tag, std::vector<std::uint8_t>& value);
  static std::int32_t ReadPixels(const CtnDataSet& dataSet, std::vector<std::uint8_t>& value) {
    return ReadValue(dataSet, kPixelData, value);
  }
  // The value length in bytes, or -1.
  static std::int32_t Length(const CtnDataSet& dataSet, std::uint32_t tag);
};

}  // namespace dicomcore
