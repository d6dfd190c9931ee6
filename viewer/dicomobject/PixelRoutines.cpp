/*
 * Exposes image routines from two shared libraries as static methods of PixelRoutines. Each method
 * holds a function-local static BoundFunction keyed by library and symbol name, so the binding is
 * built on that method's first call and reused afterwards. Arguments go through in the declared
 * order, and the library's result comes back unchanged. Most int16_t buffers are reinterpreted as
 * uint16_t to match the bound signatures, and a few methods add fixed arguments of their own.
 */
#include "PixelRoutines.h"

#include <platform/BoundFunction.h>

namespace viewer {

namespace {

// The pixel routines bind against the first library, and the JPEG file routines against the
// second.
constexpr const char* kDicomcore = "libdicomcore.so";
constexpr const char* kDcmtk = "libdcmtk.so";

template <typename Signature>
using Bound = platform::BoundFunction<Signature>;

using U16 = uint16_t;

// Reinterprets the pointer without converting any value, so a pixel of -1 reaches the library as
// 65535.
const U16* Unsigned(const int16_t* p) { return reinterpret_cast<const U16*>(p); }
U16* Unsigned(int16_t* p) { return reinterpret_cast<U16*>(p); }

}  // namespace

int32_t PixelRoutines::CalcSteps(int32_t centre, int32_t width, uint8_t* table, int32_t first, int32_t last,
                                 int16_t preset, double gamma, int32_t offset) {
  // The static local is initialised once, thread-safely, on the first call.
  static const Bound<int32_t(int32_t, int32_t, uint8_t*, int32_t, int32_t, int16_t, double, int32_t)> f{
      kDicomcore, "CalcSteps"};
  return f(centre, width, table, first, last, preset, gamma, offset);
}

int32_t PixelRoutines::CalcStepsLut(int32_t count, const int16_t* lut, uint8_t* table, int32_t firstMapped,
                                    int32_t centreShift, int32_t widthCut, int32_t last, int32_t first) {
  // Forwards last before first, the reverse of CalcSteps' first, last order; callers must follow
  // this order.
  static const Bound<int32_t(int32_t, const int16_t*, uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> f{
      kDicomcore, "CalcStepsLut"};
  return f(count, lut, table, firstMapped, centreShift, widthCut, last, first);
}

int32_t PixelRoutines::reConv2BMP(const int16_t* pixels, int32_t cols, int32_t rows, uint8_t* dst,
                                  const uint8_t* table, int32_t offset, int32_t stride, int32_t order,
                                  int16_t isSigned) {
  // The pixels go as uint16_t while isSigned is forwarded as given.
  static const Bound<int32_t(const U16*, int32_t, int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t,
                             int16_t)>
      f{kDicomcore, "reConv2BMP"};
  return f(Unsigned(pixels), cols, rows, dst, table, offset, stride, order, isSigned);
}

int32_t PixelRoutines::SubstractTables(int16_t* dst, const int16_t* a, const int16_t* b, int32_t count,
                                       int32_t offset) {
  // All three buffers are reinterpreted, and count and offset pass through unchanged.
  static const Bound<int32_t(U16*, const U16*, const U16*, int32_t, int32_t)> f{kDicomcore, "SubstractTables"};
  return f(Unsigned(dst), Unsigned(a), Unsigned(b), count, offset);
}

int32_t PixelRoutines::DCM_Short2Byte(const int16_t* src, uint8_t* dst, int32_t count) {
  // count passes through unchanged, and dst must be sized by the caller.
  static const Bound<int32_t(const U16*, uint8_t*, int32_t)> f{kDicomcore, "DCM_Short2Byte"};
  return f(Unsigned(src), dst, count);
}

int32_t PixelRoutines::DCM_FilterCount() {
  // Bound with no arguments; its int32_t result is returned as is.
  static const Bound<int32_t()> f{kDicomcore, "DCM_FilterCount"};
  return f();
}

int32_t PixelRoutines::DCM_FilterName(char* dst, int32_t number) {
  // dst is a caller-owned buffer that the library writes into; its size is not checked here.
  static const Bound<int32_t(char*, int32_t)> f{kDicomcore, "DCM_FilterName"};
  return f(dst, number);
}

int32_t PixelRoutines::DCM_FilterRun(const int16_t* src, int16_t* dst, int32_t rows, int32_t cols, int32_t number) {
  // The only wrapper that passes int16_t pointers without reinterpreting them. It takes rows
  // before cols, unlike most wrappers here.
  static const Bound<int32_t(const int16_t*, int16_t*, int32_t, int32_t, int32_t)> f{kDicomcore, "DCM_FilterRun"};
  return f(src, dst, rows, cols, number);
}

int32_t PixelRoutines::MakeFiltrationUN(int16_t* frame, int32_t cols, int32_t rows, int32_t type, float factor) {
  // The frame is modified in place through the uint16_t view, and factor goes through as a float.
  static const Bound<int32_t(U16*, int32_t, int32_t, int32_t, float)> f{kDicomcore, "MakeFiltrationUN"};
  return f(Unsigned(frame), cols, rows, type, factor);
}

int32_t PixelRoutines::MakeFiltrationBMP(uint8_t* bitmap, int32_t stride, int32_t rows, int32_t type) {
  // The bound signature has five parameters, and the wrapper fixes the fourth at 0, so callers
  // cannot choose it.
  static const Bound<int32_t(uint8_t*, int32_t, int32_t, int32_t, int32_t)> f{kDicomcore, "MakeFiltrationBMP"};
  return f(bitmap, stride, rows, 0, type);
}

int32_t PixelRoutines::DCMResizeFilterMono(const void* src, void* dst, int32_t dstCols, int32_t dstRows,
                                           int32_t srcCols, int32_t srcRows, int32_t method, int32_t bits,
                                           int16_t isSigned) {
  // Untyped buffers: the element width is given only by bits and isSigned. Destination sizes come
  // before source sizes.
  static const Bound<int32_t(const void*, void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int16_t)> f{
      kDicomcore, "DCMResizeFilterMono"};
  return f(src, dst, dstCols, dstRows, srcCols, srcRows, method, bits, isSigned);
}

int32_t PixelRoutines::ImageRotate1(int16_t* frame, int32_t cols, int32_t rows, int32_t type, int32_t verticalFlip,
                                    int32_t horizontalFlip) {
  // Both flips are forwarded as int32_t flags along with type.
  static const Bound<int32_t(U16*, int32_t, int32_t, int32_t, int32_t, int32_t)> f{kDicomcore, "ImageRotate1"};
  return f(Unsigned(frame), cols, rows, type, verticalFlip, horizontalFlip);
}

int32_t PixelRoutines::ImageBlind(int16_t* frame, int32_t cols, int32_t rows, int32_t top, int32_t left,
                                  int32_t width, int32_t height) {
  // The rectangle is given as top, left, width and height, in that order.
  static const Bound<int32_t(U16*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> f{kDicomcore,
                                                                                          "ImageBlind"};
  return f(Unsigned(frame), cols, rows, top, left, width, height);
}

int32_t PixelRoutines::DCM_Pan(const int16_t* src, int16_t* dst, int32_t cols, int32_t rows, int32_t shiftRight,
                               int32_t shiftDown, int32_t fill) {
  // Uses separate source and destination buffers, and fill is forwarded as an int32_t.
  static const Bound<int32_t(const U16*, U16*, int32_t, int32_t, int32_t, int32_t, int32_t)> f{kDicomcore,
                                                                                             "DCM_Pan"};
  return f(Unsigned(src), Unsigned(dst), cols, rows, shiftRight, shiftDown, fill);
}

int32_t PixelRoutines::DCM_TakeTab(const int16_t* src, int16_t* dst, int32_t srcCols, int32_t srcRows, int32_t width,
                                   int32_t height) {
  // Source dimensions come first, then the width and height of the destination.
  static const Bound<int32_t(const U16*, U16*, int32_t, int32_t, int32_t, int32_t)> f{kDicomcore, "DCM_TakeTab"};
  return f(Unsigned(src), Unsigned(dst), srcCols, srcRows, width, height);
}

int32_t PixelRoutines::DCMdecodeRGB(uint8_t* bitmap, const uint8_t* data, int32_t rows, int32_t cols, int32_t pitch,
                                    int32_t planar) {
  // rows comes before cols here, followed by pitch and planar.
  static const Bound<int32_t(uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t)> f{kDicomcore,
                                                                                            "DCMdecodeRGB"};
  return f(bitmap, data, rows, cols, pitch, planar);
}

int32_t PixelRoutines::DCMdecodePalette(uint8_t* bitmap, const int32_t* first, const int32_t* second,
                                        const int32_t* third, const uint8_t* indices, int32_t rows, int32_t cols,
                                        int32_t pitch) {
  static const Bound<int32_t(uint8_t*, const int32_t*, const int32_t*, const int32_t*, const uint8_t*, int32_t,
                             int32_t, int32_t)>
      f{kDicomcore, "DCMdecodePalette"};
  return f(bitmap, first, second, third, indices, rows, cols, pitch);
}

int32_t PixelRoutines::put2RGB(uint8_t* dst, const uint8_t* first, const uint8_t* second, const uint8_t* third,
                               int32_t rows, int32_t cols, int32_t pitch) {
  // Three byte planes with rows before cols and pitch last.
  static const Bound<int32_t(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t, int32_t, int32_t)>
      f{kDicomcore, "put2RGB"};
  return f(dst, first, second, third, rows, cols, pitch);
}

int32_t PixelRoutines::GetFromRGB(uint8_t* dst, const uint8_t* src, int32_t count) {
  // The fourth bound argument is fixed at 0.
  static const Bound<int32_t(uint8_t*, const uint8_t*, int32_t, int32_t)> f{kDicomcore, "GetFromRGB"};
  return f(dst, src, count, 0);
}

int32_t PixelRoutines::RGBInverse(uint8_t* bytes, int32_t count) {
  // Changes count bytes in place.
  static const Bound<int32_t(uint8_t*, int32_t)> f{kDicomcore, "RGBInverse"};
  return f(bytes, count);
}

int32_t PixelRoutines::CopyB2Short(int16_t* dst, const uint8_t* src, int32_t count) {
  // Only the destination is reinterpreted as uint16_t.
  static const Bound<int32_t(U16*, const uint8_t*, int32_t)> f{kDicomcore, "CopyB2Short"};
  return f(Unsigned(dst), src, count);
}

int32_t PixelRoutines::DCMloadTab12(int16_t* dst, int32_t cols, int32_t rows, const uint8_t* packed,
                                    int32_t byteOffset) {
  // byteOffset is forwarded with the packed bytes.
  static const Bound<int32_t(U16*, int32_t, int32_t, const uint8_t*, int32_t)> f{kDicomcore, "DCMloadTab12"};
  return f(Unsigned(dst), cols, rows, packed, byteOffset);
}

int32_t PixelRoutines::DCM_ConvertOverlay(const uint8_t* bits, int16_t* dst, int32_t cols, int32_t rows,
                                          int32_t mode) {
  // The bit source stays bytes, and the destination is reinterpreted as uint16_t.
  static const Bound<int32_t(const uint8_t*, U16*, int32_t, int32_t, int32_t)> f{kDicomcore, "DCM_ConvertOverlay"};
  return f(bits, Unsigned(dst), cols, rows, mode);
}

int32_t PixelRoutines::readDCMArray(int16_t* dst, int32_t cols, int32_t rows, const uint8_t* src) {
  static const Bound<int32_t(U16*, int32_t, int32_t, const U16*)> f{kDicomcore, "readDCMArray"};
  // The source is declared as bytes but bound as a uint16_t array.
  return f(Unsigned(dst), cols, rows, reinterpret_cast<const U16*>(src));
}

int32_t PixelRoutines::JpegDecompressDcmFile(const std::string& inputFile, const std::string& outputFile) {
  // The c_str pointers are valid only while the call runs.
  static const Bound<int32_t(const char*, const char*)> f{kDcmtk, "JpegDecompressDcmFile"};
  return f(inputFile.c_str(), outputFile.c_str());
}

int32_t PixelRoutines::JpegCompressDcmFile(const std::string& inputFile, const std::string& outputFile) {
  // Bound to the same library as the decompressor.
  static const Bound<int32_t(const char*, const char*)> f{kDcmtk, "JpegCompressDcmFile"};
  return f(inputFile.c_str(), outputFile.c_str());
}

void PixelRoutines::SetJpegLog(const std::string& logFile, int32_t level) {
  // The bound function returns nothing, so neither does the wrapper.
  static const Bound<void(const char*, int32_t)> f{kDcmtk, "SetJpegLog"};
  f(logFile.c_str(), level);
}

}  // namespace viewer
