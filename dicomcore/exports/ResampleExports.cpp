/*
 * Exported C entry points for image resizing. Each one passes its arguments unchanged to a
 * Resampler call made inside Guard, and gives Guard a result code alongside that call.
 */
#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "ExportGuard.h"
#include "Resampler.h"

using dicomcore::Guard;
using dicomcore::Resampler;
namespace Result = dicomcore::Result;

DICOMCORE_EXPORT std::int32_t DCMResizeFilterMono(const void* src, void* dst, std::int32_t dstCols,
                                                  std::int32_t dstRows, std::int32_t srcCols, std::int32_t srcRows,
                                                  std::int32_t method, std::int32_t bits, std::int16_t isSigned) {
  return Guard(Result::InvalidArgument, [&] {
    return Resampler::ResizeMono(src, dst, dstCols, dstRows, srcCols, srcRows, method, bits, isSigned);
  });
}

DICOMCORE_EXPORT std::int32_t dcmZoomRGB(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcRows,
                                         std::int32_t srcCols, std::int32_t dstCols, std::int32_t /*ignored*/) {
  // The source size arrives as rows then columns here, the reverse of DCMResizeFilterMono. The
  // last argument never reaches ZoomRgb.
  return Guard(Result::InvalidArgument, [&] { return Resampler::ZoomRgb(src, dst, srcRows, srcCols, dstCols); });
}

// Kept for callers that bind it; it has never had an effect.
DICOMCORE_EXPORT std::int32_t ImageZoom(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        std::int32_t, std::int32_t) {
  // No argument is read; Guard gets Result::Ok both as its code and as the call's result.
  return Guard(Result::Ok, [] { return Result::Ok; });
}
