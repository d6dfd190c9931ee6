/*
 * Exports the convolution filters. The functions report how many there are, give a filter's name,
 * run one by number on signed 16-bit data, and filter unsigned, signed and bitmap frames in place
 * through ConvolutionFilters.
 */
#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "ConvolutionFilters.h"
#include "ExportGuard.h"

using dicomcore::ConvolutionFilters;
using dicomcore::Guard;
namespace Result = dicomcore::Result;

DICOMCORE_EXPORT std::int32_t DCM_FilterCount() {
  // The count is the constant Result::FilterCount itself, returned by the lambda and also given to
  // Guard.
  return Guard(Result::FilterCount, [] { return Result::FilterCount; });
}

DICOMCORE_EXPORT std::int32_t DCM_FilterName(char* dst, std::int32_t number) {
  // FilterNameUnknown is the Guard code here; dst receives the name.
  return Guard(Result::FilterNameUnknown, [&] { return ConvolutionFilters::Name(dst, number); });
}

DICOMCORE_EXPORT std::int32_t DCM_FilterRun(const std::int16_t* src, std::int16_t* dst, std::int32_t rows,
                                            std::int32_t cols, std::int32_t number) {
  return Guard(Result::InvalidArgument, [&] { return ConvolutionFilters::Run(src, dst, rows, cols, number); });
}

DICOMCORE_EXPORT std::int32_t MakeFiltrationUN(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                               std::int32_t type, float factor) {
  // The three in-place filters share FilterNotRun as their Guard code.
  return Guard(Result::FilterNotRun,
               [&] { return ConvolutionFilters::FilterUnsigned(frame, cols, rows, type, factor); });
}

DICOMCORE_EXPORT std::int32_t MakeFiltration(std::int16_t* frame, std::int32_t cols, std::int32_t rows,
                                             std::int32_t type, float factor) {
  return Guard(Result::FilterNotRun,
               [&] { return ConvolutionFilters::FilterSigned(frame, cols, rows, type, factor); });
}

DICOMCORE_EXPORT std::int32_t MakeFiltrationBMP(std::uint8_t* bitmap, std::int32_t stride, std::int32_t rows,
                                                std::int32_t /*ignored*/, std::int32_t type) {
  // The fourth argument is dropped; stride, rows and type reach FilterBitmap.
  return Guard(Result::FilterNotRun, [&] { return ConvolutionFilters::FilterBitmap(bitmap, stride, rows, type); });
}
