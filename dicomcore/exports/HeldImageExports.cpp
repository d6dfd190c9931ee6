/*
 * Exports operations on images held by index in the object list: copying a frame out, rotating,
 * filtering, squaring, zooming, expanding, converting RGB to grey, and setting or reading a lookup
 * table. Each resolves the index first and calls HeldImageOperations or HeldLookupTable only when
 * something is listed under it. When nothing is listed, the result differs by export: 0, BadIndex
 * or NotRgb. The Guard codes are NoMemory, ExpandFrameNoMemory and RgbNoMemory.
 */
#include <dicomcore/ObjectExports.h>
#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/ResultCodes.h>

#include "ExportGuard.h"
#include "HeldImageOperations.h"
#include "HeldLookupTable.h"
#include "ObjectList.h"

using namespace dicomcore;

DICOMCORE_EXPORT std::int32_t dcmGetDCMArray(std::int32_t idx, void* destination, std::int32_t offset,
                                             std::int32_t bits) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    // When no data set is listed this returns 0 instead of BadIndex, as dcmZoomXY and
    // dcmExpandImage also do.
    return dataSet == nullptr ? 0 : HeldImageOperations::CopyFrame(*dataSet, destination, offset, bits);
  });
}

DICOMCORE_EXPORT std::int32_t dcmRotateImage(std::int32_t idx, std::int32_t type) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    return dataSet == nullptr ? Result::BadIndex : HeldImageOperations::Rotate(*dataSet, type);
  });
}

DICOMCORE_EXPORT std::int32_t dcmFilter(std::int32_t idx, std::int32_t type, float factor) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    return dataSet == nullptr ? Result::BadIndex : HeldImageOperations::Filter(*dataSet, type, factor);
  });
}

DICOMCORE_EXPORT std::int32_t dcmSquareIt(std::int32_t idx, std::int32_t cols, std::int32_t rows) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    return dataSet == nullptr ? Result::BadIndex : HeldImageOperations::Square(*dataSet, cols, rows);
  });
}

DICOMCORE_EXPORT std::int32_t dcmZoomXY(std::int32_t idx, std::int32_t left, std::int32_t top, std::int32_t width,
                                        std::int32_t height, std::int32_t newCols, std::int32_t newRows,
                                        std::int32_t bits, std::int32_t fill, std::int32_t placeColumn,
                                        std::int32_t placeRow) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    // All ten values after the index pass straight through, in order: source rectangle, new size,
    // bits, fill and placement.
    return dataSet == nullptr ? 0
                              : HeldImageOperations::Zoom(*dataSet, left, top, width, height, newCols, newRows,
                                                          bits, fill, placeColumn, placeRow);
  });
}

DICOMCORE_EXPORT std::int32_t dcmExpandImage(std::int32_t idx, std::int32_t newCols, std::int32_t newRows,
                                             const char* path, std::int32_t centre, std::int32_t width,
                                             std::int32_t frame, std::int32_t maskFrame, std::int32_t bits,
                                             std::int32_t isSigned) {
  return Guard(Result::ExpandFrameNoMemory, [&] {
    // Expand works on the held object as a whole, so it is looked up in Objects() rather than
    // through ListedDataSet.
    HeldObject* object = Objects().Lookup(idx);
    if (object == nullptr) return 0;
    return HeldImageOperations::Expand(
        *object, {newCols, newRows, path != nullptr ? path : "", centre, width, frame, maskFrame, bits, isSigned});
  });
}

DICOMCORE_EXPORT std::int32_t dcmConvertRGB2MONOCHROME(std::int32_t idx) {
  return Guard(Result::RgbNoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    // When no data set is listed this reports NotRgb rather than BadIndex.
    return dataSet == nullptr ? Result::NotRgb : HeldImageOperations::RgbToGrey(*dataSet);
  });
}

DICOMCORE_EXPORT std::int32_t dcmSetLUT(std::int32_t idx, const char* explanation, const std::uint16_t* descriptor,
                                        const std::uint16_t* table, std::int32_t count) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    return dataSet == nullptr ? Result::BadIndex
                              : HeldLookupTable::Set(*dataSet, explanation, descriptor, table, count);
  });
}

DICOMCORE_EXPORT std::int32_t dcmGetLUTdata(std::int32_t idx, std::int16_t* count, std::int16_t* firstMapped,
                                            std::int16_t* bits, std::uint16_t* table) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    // count, firstMapped and bits are output slots passed as pointers, together with the table.
    return dataSet == nullptr ? Result::BadIndex : HeldLookupTable::Get(*dataSet, count, firstMapped, bits, table);
  });
}

DICOMCORE_EXPORT std::int32_t dcmModifyLUT(std::int16_t* count, std::int16_t* firstMapped, std::int32_t centreShift,
                                           std::int32_t widthCut) {
  // No index is taken; only the two counts passed by pointer, with centreShift and widthCut, reach
  // Modify.
  return Guard(Result::InvalidArgument,
               [&] { return HeldLookupTable::Modify(count, firstMapped, centreShift, widthCut); });
}
