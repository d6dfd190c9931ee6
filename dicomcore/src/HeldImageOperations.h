#pragma once

#include <cstdint>
#include <string>

#include "CtnDataSet.h"
#include "ObjectList.h"

namespace dicomcore {

// Image operations on a held data set: each reads the attributes it needs,
// works on a copy of the pixel data with the frame routines and writes the
// result back with the attributes that change. Results are the codes of the
// matching exports; the image must lie inside the stored pixel data.
class HeldImageOperations {
 public:
  static std::int32_t CopyFrame(const CtnDataSet& dataSet, void* destination, std::int32_t offset,
                                std::int32_t bits);
  static std::int32_t Rotate(CtnDataSet& dataSet, std::int32_t type);
  static std::int32_t Filter(CtnDataSet& dataSet, std::int32_t type, float factor);
  static std::int32_t Square(CtnDataSet& dataSet, std::int32_t cols, std::int32_t rows);
  static std::int32_t Zoom(CtnDataSet& dataSet, std::int32_t left, std::int32_t top, std::int32_t width,
                           std::int32_t height, std::int32_t newCols, std::int32_t newRows, std::int32_t bits,
                           std::int32_t fill, std::int32_t placeColumn, std::int32_t placeRow);
  struct Expansion {
    std::int32_t newCols, newRows;
    std::string path;
    std::int32_t centre, width, frame, maskFrame, bits, isSigned;
  };
  static std::int32_t Expand(HeldObject& object, const Expansion& e);
  static std::int32_t RgbToGrey(CtnDataSet& dataSet);
};

}  // namespace dicomcore
