/*
 * Exposes pixel, colour, byte, text and raw file routines as exported C functions that take plain
 * pointers, counts and sizes. Each function passes its arguments unchanged to one routine of
 * ColourDecoding, ByteRoutines, AeTitleTexts or RawFile and runs it through Guard with a result
 * code of its own. The memory routines use InvalidArgument and the file routines use FileFailure.
 * Several exports are second names for the same routine, so a change in a routine reaches every
 * name that calls it.
 */
#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "ByteRoutines.h"
#include "ColourDecoding.h"
#include "ExportGuard.h"
#include "LibraryState.h"
#include "RawFile.h"

using dicomcore::AeTitleTexts;
using dicomcore::ByteRoutines;
using dicomcore::ColourDecoding;
using dicomcore::Guard;
using dicomcore::LibraryState;
using dicomcore::RawFile;
namespace Result = dicomcore::Result;

DICOMCORE_EXPORT std::int32_t DCMdecodeRGB(std::uint8_t* bitmap, const std::uint8_t* data, std::int32_t rows,
                                           std::int32_t cols, std::int32_t pitch, std::int32_t planar) {
  // The planar flag is passed on as given, without being reduced to 0 or 1.
  return Guard(Result::InvalidArgument,
               [&] { return ColourDecoding::DecodeRgb(bitmap, data, rows, cols, pitch, planar); });
}

DICOMCORE_EXPORT std::int32_t DCMdecodePalette(std::uint8_t* bitmap, const std::int32_t* first,
                                               const std::int32_t* second, const std::int32_t* third,
                                               const std::uint8_t* indices, std::int32_t rows, std::int32_t cols,
                                               std::int32_t pitch) {
  return Guard(Result::InvalidArgument, [&] {
    return ColourDecoding::DecodePalette(bitmap, first, second, third, indices, rows, cols, pitch);
  });
}

DICOMCORE_EXPORT std::int32_t put2RGB(std::uint8_t* dst, const std::uint8_t* first, const std::uint8_t* second,
                                      const std::uint8_t* third, std::int32_t rows, std::int32_t cols,
                                      std::int32_t pitch) {
  return Guard(Result::InvalidArgument,
               [&] { return ColourDecoding::JoinPlanes(dst, first, second, third, rows, cols, pitch); });
}

DICOMCORE_EXPORT std::int32_t GetFromRGB(std::uint8_t* dst, const std::uint8_t* src, std::int32_t count,
                                         std::int32_t /*ignored*/) {
  // Only count reaches FirstOfThree; the fourth argument is dropped.
  return Guard(Result::InvalidArgument, [&] { return ColourDecoding::FirstOfThree(dst, src, count); });
}

DICOMCORE_EXPORT std::int32_t RGBInverse(std::uint8_t* bytes, std::int32_t count) {
  // RGBInverse and dcmInvert both call Invert with the same arguments, so they behave alike.
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::Invert(bytes, count); });
}

DICOMCORE_EXPORT std::int32_t dcmInvert(std::uint8_t* bytes, std::int32_t count) {
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::Invert(bytes, count); });
}

DICOMCORE_EXPORT std::int32_t CopyB2Short(std::uint16_t* dst, const std::uint8_t* src, std::int32_t count) {
  // Widen receives the 16-bit destination first and the byte source second, in the export's own
  // order.
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::Widen(dst, src, count); });
}

DICOMCORE_EXPORT std::int32_t DCMloadTab12(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                           const std::uint8_t* packed, std::int32_t byteOffset) {
  // cols comes before rows here, the reverse of DCMdecodeRGB and put2RGB; byteOffset is passed on
  // as given.
  return Guard(Result::InvalidArgument,
               [&] { return ColourDecoding::Unpack12(dst, cols, rows, packed, byteOffset); });
}

DICOMCORE_EXPORT std::int32_t DCM_ConvertOverlay(const std::uint8_t* bits, std::uint16_t* dst, std::int32_t cols,
                                                 std::int32_t rows, std::int32_t mode) {
  // The overlay bits come first and the 16-bit destination second, then columns, rows and mode.
  return Guard(Result::InvalidArgument,
               [&] { return ColourDecoding::ExpandOverlay(bits, dst, cols, rows, mode); });
}

// Kept for callers that bind it; it has never had an effect.
DICOMCORE_EXPORT std::int32_t DecodeOverlay(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return Guard(Result::Ok, [] { return Result::Ok; });
}

DICOMCORE_EXPORT std::int32_t MemCPY(void* dst, const void* src, std::int32_t count) {
  // MemCPY takes the destination first and dcmMemcpy takes the source first; both end in the same
  // Move(dst, src, count).
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::Move(dst, src, count); });
}

DICOMCORE_EXPORT std::int32_t dcmMemcpy(const void* src, void* dst, std::int32_t count) {
  // The arguments are swapped back here, so Move still receives the destination first.
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::Move(dst, src, count); });
}

DICOMCORE_EXPORT std::int32_t readDCMArray(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                           const std::uint16_t* src) {
  // readDCMArray and readDCMArrayBack run the same MoveValues call with the same arguments.
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::MoveValues(dst, cols, rows, src); });
}

DICOMCORE_EXPORT std::int32_t readDCMArrayBack(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                               const std::uint16_t* src) {
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::MoveValues(dst, cols, rows, src); });
}

DICOMCORE_EXPORT std::int32_t EncodeLatin2Win1250(std::uint8_t* text, std::int32_t count) {
  return Guard(Result::InvalidArgument, [&] { return ByteRoutines::Latin2ToWindows1250(text, count); });
}

DICOMCORE_EXPORT std::int32_t GetLatinAET(const char* text) {
  return Guard(Result::InvalidArgument, [&] {
    // The text is kept in the latin slot of the AeTitleTexts family held by LibraryState, so it
    // outlives this call; GetLatin2AET fills the latin2 slot instead.
    return AeTitleTexts::Store(LibraryState::Instance().Family<AeTitleTexts>().latin, text);
  });
}

DICOMCORE_EXPORT std::int32_t GetLatin2AET(const char* text) {
  return Guard(Result::InvalidArgument, [&] {
    return AeTitleTexts::Store(LibraryState::Instance().Family<AeTitleTexts>().latin2, text);
  });
}

DICOMCORE_EXPORT std::int32_t RawOpenFile(const char* path) {
  // The file routines share FileFailure as their Guard code rather than InvalidArgument.
  return Guard(Result::FileFailure, [&] { return RawFile::Open(path); });
}

DICOMCORE_EXPORT std::int32_t RawWriteFile(std::int32_t handle, const void* data, std::int32_t count) {
  return Guard(Result::FileFailure, [&] { return RawFile::Write(handle, data, count); });
}

DICOMCORE_EXPORT std::int32_t RawCloseFile(std::int32_t handle) {
  return Guard(Result::FileFailure, [&] { return RawFile::Close(handle); });
}

DICOMCORE_EXPORT std::int32_t FileTime(const char* path, std::int32_t* creationTime) {
  // creationTime is the caller's output slot and is handed to Times as a pointer.
  return Guard(Result::FileFailure, [&] { return RawFile::Times(path, creationTime); });
}

DICOMCORE_EXPORT std::int32_t GetUnixTime() {
  // The lambda captures nothing; the result is whatever Now returns.
  return Guard(Result::FileFailure, [] { return RawFile::Now(); });
}
