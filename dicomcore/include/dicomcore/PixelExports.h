/*
 * Declares the exported pixel, colour, overlay, text and raw-file routines, each returning a
 * std::int32_t whose named values callers look up in ResultCodes.h rather than repeating the
 * numbers. Every routine works only on the pointers and sizes passed in, so the caller owns all
 * memory and must size it for the dimensions it gives. Argument order is not uniform: most frame
 * routines take cols before rows, some take rows first, and one copy routine takes its source
 * first. Read each declaration on its own rather than by analogy with its neighbours.
 */
#pragma once

#include <cstdint>

#include <dicomcore/ExportMacros.h>

// Pixel routines on caller-owned buffers. A frame is cols x rows values, row
// after row, top row first. Display tables are passed as the address of the
// entry for value 0. Arguments documented as 16-bit are std::int16_t.

// Display tables and 16-to-8-bit conversion.
DICOMCORE_EXPORT std::int32_t CalcSteps(std::int32_t centre, std::int32_t width, std::uint8_t* table,
                                        std::int32_t first, std::int32_t last, std::int16_t preset,
                                        double gamma, std::int32_t offset);
// Unlike CalcSteps, this takes last before first, so passing them in CalcSteps order fills the
// wrong range. ResultCodes.h names the display-table result CalcStepsDone, a -1 that carries no
// information, so callers should not test it as a failure.
DICOMCORE_EXPORT std::int32_t CalcStepsLut(std::int32_t count, const std::int16_t* lut, std::uint8_t* table,
                                           std::int32_t firstMapped, std::int32_t centreShift,
                                           std::int32_t widthCut, std::int32_t last, std::int32_t first);
// The pixels arrive as unsigned 16-bit words however isSigned asks them to be read, and table is
// the address of the entry for value 0, as the note at the top of the file says.
DICOMCORE_EXPORT std::int32_t reConv2BMP(const std::uint16_t* pixels, std::int32_t cols, std::int32_t rows,
                                         std::uint8_t* dst, const std::uint8_t* table, std::int32_t offset,
                                         std::int32_t stride, std::int32_t order, std::int16_t isSigned);
// For a count with no values, ResultCodes.h names FindMaxEmpty (-32000) here and FindMinEmpty
// (32000) for FindMinDCM below. A caller must check for these before using the result as a pixel
// value.
DICOMCORE_EXPORT std::int32_t FindMaxDCM(const std::uint16_t* pixels, std::int32_t count);
DICOMCORE_EXPORT std::int32_t FindMinDCM(const std::uint16_t* pixels, std::int32_t count);
DICOMCORE_EXPORT std::int32_t SubstractTables(std::uint16_t* dst, const std::uint16_t* a, const std::uint16_t* b,
                                              std::int32_t count, std::int32_t offset);
DICOMCORE_EXPORT std::int32_t DCM_Short2Byte(const std::uint16_t* src, std::uint8_t* dst, std::int32_t count);

// Convolution filters.
DICOMCORE_EXPORT std::int32_t DCM_FilterCount();
// ResultCodes.h gives the number of filters as FilterCount (5) and names FilterNameUnknown (-1)
// for a number without a name.
DICOMCORE_EXPORT std::int32_t DCM_FilterName(char* dst, std::int32_t number);
// Takes rows before cols, the reverse of the frame routines around it. It reads src and writes
// dst. ResultCodes.h names FilterRunDone (1), and FilterNumberAbove (-1) or FilterNumberBelow (-2)
// for a number outside the filter range.
DICOMCORE_EXPORT std::int32_t DCM_FilterRun(const std::int16_t* src, std::int16_t* dst, std::int32_t rows,
                                            std::int32_t cols, std::int32_t number);
// Takes the same arguments as MakeFiltration but on an unsigned frame, working on its one frame
// buffer. ResultCodes.h names FilterNotRun (0) for type 0 or no memory.
DICOMCORE_EXPORT std::int32_t MakeFiltrationUN(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                               std::int32_t type, float factor);
DICOMCORE_EXPORT std::int32_t MakeFiltration(std::int16_t* frame, std::int32_t cols, std::int32_t rows,
                                             std::int32_t type, float factor);
DICOMCORE_EXPORT std::int32_t MakeFiltrationBMP(std::uint8_t* bitmap, std::int32_t stride, std::int32_t rows,
                                                std::int32_t ignored, std::int32_t type);

// Resampling.
DICOMCORE_EXPORT std::int32_t DCMResizeFilterMono(const void* src, void* dst, std::int32_t dstCols,
                                                  std::int32_t dstRows, std::int32_t srcCols,
                                                  std::int32_t srcRows, std::int32_t method,
                                                  std::int32_t bits, std::int16_t isSigned);
// Takes srcRows before srcCols and only a destination column count, unlike DCMResizeFilterMono,
// which gives the destination sizes first and columns before rows.
DICOMCORE_EXPORT std::int32_t dcmZoomRGB(const std::uint8_t* src, std::uint8_t* dst, std::int32_t srcRows,
                                         std::int32_t srcCols, std::int32_t dstCols, std::int32_t ignored);
DICOMCORE_EXPORT std::int32_t ImageZoom(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        std::int32_t, std::int32_t, std::int32_t);

// Geometry.
DICOMCORE_EXPORT std::int32_t ImageRotate(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                          std::int32_t type);
DICOMCORE_EXPORT std::int32_t ImageRotate1(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                           std::int32_t type, std::int32_t verticalFlip,
                                           std::int32_t horizontalFlip);
// ResultCodes.h names the results BlindDone (1), BlindColumnsOutside (-1) when the columns fall
// outside the frame, and BlindRowsOutside (-2) when the rows do.
DICOMCORE_EXPORT std::int32_t ImageBlind(std::uint16_t* frame, std::int32_t cols, std::int32_t rows,
                                         std::int32_t top, std::int32_t left, std::int32_t width,
                                         std::int32_t height);
DICOMCORE_EXPORT std::int32_t DCM_Pan(const std::uint16_t* src, std::uint16_t* dst, std::int32_t cols,
                                      std::int32_t rows, std::int32_t shiftRight, std::int32_t shiftDown,
                                      std::int32_t fill);
// ResultCodes.h names TakeTabTooLarge (-1) for a requested width and height that is too large.
DICOMCORE_EXPORT std::int32_t DCM_TakeTab(const std::uint16_t* src, std::uint16_t* dst, std::int32_t srcCols,
                                          std::int32_t srcRows, std::int32_t width, std::int32_t height);
// The two strides come destination first and source second, the reverse of the pointer order, so
// swapping them by analogy with src and dst misreads both buffers.
DICOMCORE_EXPORT std::int32_t GetPartDLL(const std::uint8_t* src, std::uint8_t* dst, std::int32_t top,
                                         std::int32_t left, std::int32_t width, std::int32_t height,
                                         std::int32_t dstStride, std::int32_t srcStride,
                                         std::int32_t bytesPerPixel);
// This writes tile into the non-const mosaic, and dcmGetPart below reads a tile from a const
// mosaic into dst. Both place the tile by number, stride, width and height, so the two calls must
// be given the same layout to read back what was stored.
DICOMCORE_EXPORT std::int32_t insertIntoTable(std::uint16_t* mosaic, const std::uint16_t* tile,
                                              std::int32_t number, std::int32_t stride, std::int32_t ignored,
                                              std::int32_t width, std::int32_t height);
DICOMCORE_EXPORT std::int32_t dcmGetPart(std::int32_t ignored, const std::uint16_t* mosaic, std::uint16_t* dst,
                                         std::int32_t number, std::int32_t stride, std::int32_t ignored2,
                                         std::int32_t width, std::int32_t height);

// Colour decoding, overlays and byte routines. Bitmaps are 24-bit, blue
// green red, bottom row first, with a pitch in pixels.
DICOMCORE_EXPORT std::int32_t DCMdecodeRGB(std::uint8_t* bitmap, const std::uint8_t* data, std::int32_t rows,
                                           std::int32_t cols, std::int32_t pitch, std::int32_t planar);
// The three palette tables hold 32-bit integers while the indices are 8-bit. The bitmap uses the
// 24-bit, blue-green-red, bottom-row-first layout with a pitch in pixels stated above.
DICOMCORE_EXPORT std::int32_t DCMdecodePalette(std::uint8_t* bitmap, const std::int32_t* first,
                                               const std::int32_t* second, const std::int32_t* third,
                                               const std::uint8_t* indices, std::int32_t rows,
                                               std::int32_t cols, std::int32_t pitch);
DICOMCORE_EXPORT std::int32_t put2RGB(std::uint8_t* dst, const std::uint8_t* first, const std::uint8_t* second,
                                      const std::uint8_t* third, std::int32_t rows, std::int32_t cols,
                                      std::int32_t pitch);
DICOMCORE_EXPORT std::int32_t GetFromRGB(std::uint8_t* dst, const std::uint8_t* src, std::int32_t count,
                                         std::int32_t ignored);
DICOMCORE_EXPORT std::int32_t RGBInverse(std::uint8_t* bytes, std::int32_t count);
DICOMCORE_EXPORT std::int32_t dcmInvert(std::uint8_t* bytes, std::int32_t count);
DICOMCORE_EXPORT std::int32_t CopyB2Short(std::uint16_t* dst, const std::uint8_t* src, std::int32_t count);
DICOMCORE_EXPORT std::int32_t DCMloadTab12(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                           const std::uint8_t* packed, std::int32_t byteOffset);
DICOMCORE_EXPORT std::int32_t DCM_ConvertOverlay(const std::uint8_t* bits, std::uint16_t* dst, std::int32_t cols,
                                                 std::int32_t rows, std::int32_t mode);
DICOMCORE_EXPORT std::int32_t DecodeOverlay(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
DICOMCORE_EXPORT std::int32_t MemCPY(void* dst, const void* src, std::int32_t count);
// Takes the source before the destination, the reverse of MemCPY above, so a call written in
// MemCPY order copies the wrong way.
DICOMCORE_EXPORT std::int32_t dcmMemcpy(const void* src, void* dst, std::int32_t count);
DICOMCORE_EXPORT std::int32_t readDCMArray(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                           const std::uint16_t* src);
DICOMCORE_EXPORT std::int32_t readDCMArrayBack(std::uint16_t* dst, std::int32_t cols, std::int32_t rows,
                                               const std::uint16_t* src);
DICOMCORE_EXPORT std::int32_t EncodeLatin2Win1250(std::uint8_t* text, std::int32_t count);
DICOMCORE_EXPORT std::int32_t GetLatinAET(const char* text);
DICOMCORE_EXPORT std::int32_t GetLatin2AET(const char* text);
// The returned integer is the handle that RawWriteFile and RawCloseFile take. ResultCodes.h names
// FileFailure (-1) for raw-file failures.
DICOMCORE_EXPORT std::int32_t RawOpenFile(const char* path);
DICOMCORE_EXPORT std::int32_t RawWriteFile(std::int32_t handle, const void* data, std::int32_t count);
DICOMCORE_EXPORT std::int32_t RawCloseFile(std::int32_t handle);
DICOMCORE_EXPORT std::int32_t FileTime(const char* path, std::int32_t* creationTime);
DICOMCORE_EXPORT std::int32_t GetUnixTime();
