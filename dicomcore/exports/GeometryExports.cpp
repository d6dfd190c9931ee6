/*
 * Exports frame geometry on 16-bit and byte images: rotation and flips, blanking a rectangle,
 * panning, taking a centred part, copying a rectangle between strided buffers, and putting tiles
 * into or out of a mosaic. Arguments pass straight through to FrameGeometry under Guard. The
 * in-place operations use NoMemory as their code and the copying ones use InvalidArgument.
 */
#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "ExportGuard.h"
#include "FrameGeometry.h"

using dicomcore::FrameGeometry;
using dicomcore::Guard;
namespace Result = dicomcore::Result;

DICOMCORE_EXPORT std::int32_t ImageRotate(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                          std::int32_t type) {
  // The frame is changed in place; type is handed to Rotate unchanged.
  return Guard(Result::NoMemory, [&] { return FrameGeometry::Rotate(frame, cols, rows, type); });
}

DICOMCORE_EXPORT std::int32_t ImageRotate1(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                           std::int32_t type, std::int32_t verticalFlip,
                                           std::int32_t horizontalFlip) {
  return Guard(Result::NoMemory, [&] {
    // Both flips are passed on as given integers, after the rotation type.
    return FrameGeometry::RotateAndFlip(frame, cols, rows, type, verticalFlip, horizontalFlip);
  });
}

DICOMCORE_EXPORT std::int32_t ImageBlind(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                         std::int32_t top, std::int32_t left, std::int32_t width,
                                         std::int32_t height) {
  // top and left come before width and height, the same order Blind receives.
  return Guard(Result::NoMemory,
               [&] { return FrameGeometry::Blind(frame, cols, rows, top, left, width, height); });
}

DICOMCORE_EXPORT std::int32_t DCM_Pan(const std::uint16_t* src, std::uint16_t* dst, std::int32_t cols,
                                      std::int32_t rows, std::int32_t shiftRight, std::int32_t shiftDown,
                                      std::int32_t fill) {
  // src is read and dst written; shiftRight, shiftDown and fill go to Pan unchanged.
  return Guard(Result::InvalidArgument,
               [&] { return FrameGeometry::Pan(src, dst, cols, rows, shiftRight, shiftDown, fill); });
}

DICOMCORE_EXPORT std::int32_t DCM_TakeTab(const std::uint16_t* src, std::uint16_t* dst, std::int32_t srcCols,
                                          std::int32_t srcRows, std::int32_t width, std::int32_t height) {
  // width and height give the size of the part TakeCentre copies out of the srcCols by srcRows
  // source.
  return Guard(Result::InvalidArgument,
               [&] { return FrameGeometry::TakeCentre(src, dst, srcCols, srcRows, width, height); });
}

DICOMCORE_EXPORT std::int32_t GetPartDLL(const std::uint8_t* src, std::uint8_t* dst, std::int32_t top,
                                         std::int32_t left, std::int32_t width, std::int32_t height,
                                         std::int32_t dstStride, std::int32_t srcStride,
                                         std::int32_t bytesPerPixel) {
  return Guard(Result::InvalidArgument, [&] {
    // dstStride comes before srcStride in both the export and the call, and both are plain
    // integers, so swapping them by mistake still compiles.
    return FrameGeometry::CopyPart(src, dst, top, left, width, height, dstStride, srcStride, bytesPerPixel);
  });
}

DICOMCORE_EXPORT std::int32_t insertIntoTable(std::uint16_t* mosaic, const std::uint16_t* tile,
                                              std::int32_t number, std::int32_t stride, std::int32_t /*ignored*/,
                                              std::int32_t width, std::int32_t height) {
  return Guard(Result::InvalidArgument,
               [&] { return FrameGeometry::InsertTile(mosaic, tile, number, stride, width, height); });
}

DICOMCORE_EXPORT std::int32_t dcmGetPart(std::int32_t /*ignored*/, const std::uint16_t* mosaic,
                                         std::uint16_t* dst, std::int32_t number, std::int32_t stride,
                                         std::int32_t /*ignored2*/, std::int32_t width, std::int32_t height) {
  return Guard(Result::InvalidArgument,
               [&] { return FrameGeometry::ExtractTile(mosaic, dst, number, stride, width, height); });
}
