#pragma once

#include <cstdint>

namespace dicomcore {

// Display tables (pixel value -> grey level) and the 16-to-8-bit conversion
// through them. A table is addressed by the entry of value 0; entries from
// `first` to `last` exist.
class DisplayLookup {
 public:
  static std::int32_t CalcSteps(std::int32_t centre, std::int32_t width, std::uint8_t* table,
                                std::int32_t first, std::int32_t last, std::int16_t preset,
                                double gamma, std::int32_t offset);
  static std::int32_t CalcStepsLut(std::int32_t count, const std::int16_t* lut, std::uint8_t* table,
                                   std::int32_t firstMapped, std::int32_t centreShift,
                                   std::int32_t widthCut, std::int32_t last, std::int32_t first);
  static std::int32_t Convert(const std::uint16_t* pixels, std::int32_t cols, std::int32_t rows,
                              std::uint8_t* dst, const std::uint8_t* table, std::int32_t offset,
                              std::int32_t stride, std::int32_t order, std::int16_t isSigned);
  static std::int32_t FindMax(const std::uint16_t* pixels, std::int32_t count);
  static std::int32_t FindMin(const std::uint16_t* pixels, std::int32_t count);
  static std::int32_t Subtract(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b,
                               std::int32_t count, std::int32_t offset);
  static std::int32_t ShortToByte(const std::uint16_t* src, std::uint8_t* dst, std::int32_t count);

  // The lowest and highest index the conversion reads.
  static constexpr std::int32_t kLowestIndex = -32767;
  static constexpr std::int32_t kHighestIndex = 65535;
};

}  // namespace dicomcore
