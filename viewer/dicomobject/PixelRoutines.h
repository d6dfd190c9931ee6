/*
 * Declares the static entry points through which the render road reaches the external pixel
 * library and dcmtk's JPEG file conversion. Each entry point takes raw pointers with explicit
 * sizes rather than containers, and reports through an int32_t code. Some callers pass that code
 * to Check, which turns any negative return into a fault. Others read the code themselves.
 */
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// dicomcore's pixel routines and dcmtk's JPEG decompression, bound by name
// at their first call (the viewer never links either library). Every call
// throws platform::RuntimeFailure when the library or entry point is missing.
// Tables are passed by their first element; callers size them.
class PixelRoutines {
 public:
  // Fills the byte display table `table` between `first` and `last` from a window centre and
  // width.
  static int32_t CalcSteps(int32_t centre, int32_t width, uint8_t* table, int32_t first, int32_t last,
                           int16_t preset, double gamma, int32_t offset);
  static int32_t CalcStepsLut(int32_t count, const int16_t* lut, uint8_t* table, int32_t firstMapped,
                              int32_t centreShift, int32_t widthCut, int32_t last, int32_t first);
  // Writes rows of `stride` bytes into `dst` by looking each grey value up in `table`.
  static int32_t reConv2BMP(const int16_t* pixels, int32_t cols, int32_t rows, uint8_t* dst, const uint8_t* table,
                            int32_t offset, int32_t stride, int32_t order, int16_t isSigned);
  static int32_t SubstractTables(int16_t* dst, const int16_t* a, const int16_t* b, int32_t count, int32_t offset);
  static int32_t DCM_Short2Byte(const int16_t* src, uint8_t* dst, int32_t count);
  static int32_t DCM_FilterCount();
  static int32_t DCM_FilterName(char* dst, int32_t number);
  // `dst` must already hold rows*cols values; DCMclass::DCM_FilterRun zero-fills it to that size
  // before calling and returns this code unchecked.
  static int32_t DCM_FilterRun(const int16_t* src, int16_t* dst, int32_t rows, int32_t cols, int32_t number);
  static int32_t MakeFiltrationUN(int16_t* frame, int32_t cols, int32_t rows, int32_t type, float factor);
  // Filters an 8-bit bitmap in place (rows of `stride` bytes).
  static int32_t MakeFiltrationBMP(uint8_t* bitmap, int32_t stride, int32_t rows, int32_t type);
  // `bits` is 16 for grey tables and 8 for colour channels in the shown callers. A negative return
  // is read as a refusal of the arguments.
  static int32_t DCMResizeFilterMono(const void* src, void* dst, int32_t dstCols, int32_t dstRows, int32_t srcCols,
                                     int32_t srcRows, int32_t method, int32_t bits, int16_t isSigned);
  // `type` is 1, -1, 2 or 0 in MakeRotate1. After types 1 and -1 the caller swaps its column and
  // row counts.
  static int32_t ImageRotate1(int16_t* frame, int32_t cols, int32_t rows, int32_t type, int32_t verticalFlip,
                              int32_t horizontalFlip);
  // MakeImageBlind treats 1 as success and hands any other code back to its own caller unchanged.
  static int32_t ImageBlind(int16_t* frame, int32_t cols, int32_t rows, int32_t top, int32_t left, int32_t width,
                            int32_t height);
  // ZoomPan passes the picture's darkest value as `fill`, for the area uncovered by the shift.
  static int32_t DCM_Pan(const int16_t* src, int16_t* dst, int32_t cols, int32_t rows, int32_t shiftRight,
                         int32_t shiftDown, int32_t fill);
  // Copies a width x height part out of a larger srcCols x srcRows table; ZoomPan uses it to take
  // the centre of an enlarged picture.
  static int32_t DCM_TakeTab(const int16_t* src, int16_t* dst, int32_t srcCols, int32_t srcRows, int32_t width,
                             int32_t height);
  static int32_t DCMdecodeRGB(uint8_t* bitmap, const uint8_t* data, int32_t rows, int32_t cols, int32_t pitch,
                              int32_t planar);
  static int32_t DCMdecodePalette(uint8_t* bitmap, const int32_t* first, const int32_t* second,
                                  const int32_t* third, const uint8_t* indices, int32_t rows, int32_t cols,
                                  int32_t pitch);
  // The three planes are joined into rows `pitch` pixels long, 3 bytes per pixel, so `dst` needs
  // pitch*rows*3 bytes.
  static int32_t put2RGB(uint8_t* dst, const uint8_t* first, const uint8_t* second, const uint8_t* third,
                         int32_t rows, int32_t cols, int32_t pitch);
  // ResizeRgb calls this once per colour, starting `src` at byte offset 0, 1 or 2, and takes
  // `count` samples.
  static int32_t GetFromRGB(uint8_t* dst, const uint8_t* src, int32_t count);
  static int32_t RGBInverse(uint8_t* bytes, int32_t count);
  static int32_t CopyB2Short(int16_t* dst, const uint8_t* src, int32_t count);
  // UnpackFrames hands in 3*(pixels/2) packed bytes per frame; `dst` holds cols*rows values.
  static int32_t DCMloadTab12(int16_t* dst, int32_t cols, int32_t rows, const uint8_t* packed, int32_t byteOffset);
  static int32_t DCM_ConvertOverlay(const uint8_t* bits, int16_t* dst, int32_t cols, int32_t rows, int32_t mode);
  static int32_t readDCMArray(int16_t* dst, int32_t cols, int32_t rows, const uint8_t* src);

  // dcmtk: an uncompressed copy of a JPEG-coded DICOM file.
  static int32_t JpegDecompressDcmFile(const std::string& inputFile, const std::string& outputFile);
  // dcmtk: a JPEG-coded copy by its compression settings.
  static int32_t JpegCompressDcmFile(const std::string& inputFile, const std::string& outputFile);
  // Sets the file and the level for dcmtk's JPEG logging.
  static void SetJpegLog(const std::string& logFile, int32_t level);
};

}  // namespace viewer
