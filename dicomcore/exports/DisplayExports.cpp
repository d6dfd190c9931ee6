/*
 * Exports the display lookup routines: window steps, table-driven conversion to a bitmap, minimum
 * and maximum search, table subtraction and narrowing of 16-bit values to bytes. Each one passes
 * its arguments to DisplayLookup through Guard with a code of its own.
 */
#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "DisplayLookup.h"
#include "ExportGuard.h"

using dicomcore::DisplayLookup;
using dicomcore::Guard;
namespace Result = dicomcore::Result;

DICOMCORE_EXPORT std::int32_t CalcSteps(std::int32_t centre, std::int32_t width, std::uint8_t* table,
                                        std::int32_t first, std::int32_t last, std::int16_t preset, double gamma,
                                        std::int32_t offset) {
  // CalcSteps uses CalcStepsDone as its Guard code, not InvalidArgument; preset arrives as 16 bits
  // and gamma as a double.
  return Guard(Result::CalcStepsDone, [&] {
    return DisplayLookup::CalcSteps(centre, width, table, first, last, preset, gamma, offset);
  });
}

DICOMCORE_EXPORT std::int32_t CalcStepsLut(std::int32_t count, const std::int16_t* lut, std::uint8_t* table,
                                           std::int32_t firstMapped, std::int32_t centreShift,
                                           std::int32_t widthCut, std::int32_t last, std::int32_t first) {
  // Parameters are forwarded in signature order, where last comes before first.
  return Guard(Result::InvalidArgument, [&] {
    return DisplayLookup::CalcStepsLut(count, lut, table, firstMapped, centreShift, widthCut, last, first);
  });
}

DICOMCORE_EXPORT std::int32_t reConv2BMP(const std::uint16_t* pixels, std::int32_t cols, std::int32_t rows,
                                         std::uint8_t* dst, const std::uint8_t* table, std::int32_t offset,
                                         std::int32_t stride, std::int32_t order, std::int16_t isSigned) {
  return Guard(Result::InvalidArgument, [&] {
    // isSigned reaches Convert as a 16-bit value; offset, stride and order are passed on
    // unchanged.
    return DisplayLookup::Convert(pixels, cols, rows, dst, table, offset, stride, order, isSigned);
  });
}

DICOMCORE_EXPORT std::int32_t FindMaxDCM(const std::uint16_t* pixels, std::int32_t count) {
  // Each search has its own empty code, FindMaxEmpty here and FindMinEmpty below.
  return Guard(Result::FindMaxEmpty, [&] { return DisplayLookup::FindMax(pixels, count); });
}

DICOMCORE_EXPORT std::int32_t FindMinDCM(const std::uint16_t* pixels, std::int32_t count) {
  return Guard(Result::FindMinEmpty, [&] { return DisplayLookup::FindMin(pixels, count); });
}

DICOMCORE_EXPORT std::int32_t SubstractTables(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b,
                                              std::int32_t count, std::int32_t offset) {
  // offset is forwarded with both source tables and the count; dst is written by Subtract.
  return Guard(Result::InvalidArgument, [&] { return DisplayLookup::Subtract(dst, a, b, count, offset); });
}

DICOMCORE_EXPORT std::int32_t DCM_Short2Byte(const std::uint16_t* src, std::uint8_t* dst, std::int32_t count) {
  return Guard(Result::InvalidArgument, [&] { return DisplayLookup::ShortToByte(src, dst, count); });
}
