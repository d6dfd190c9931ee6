#pragma once

#include <cstdint>
#include <string>

#include "CtnDataSet.h"

namespace dicomcore {

// The VOI LUT Sequence (0028,3010) of a held data set: read its first table,
// replace it by one item.
class HeldLookupTable {
 public:
  static std::int32_t Set(CtnDataSet& dataSet, const char* explanation, const std::uint16_t* descriptor,
                          const std::uint16_t* table, std::int32_t count);
  static std::int32_t Get(const CtnDataSet& dataSet, std::int16_t* count, std::int16_t* firstMapped,
                          std::int16_t* bits, std::uint16_t* table);
  static std::int32_t Modify(std::int16_t* count, std::int16_t* firstMapped, std::int32_t centreShift,
                             std::int32_t widthCut);
};

}  // namespace dicomcore
