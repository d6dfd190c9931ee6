/*
 * Edits the pixel data of a held data set in place: it copies a frame out, rotates, filters, pads
 * to a square, cuts and zooms a rectangle, resizes one frame with optional mask subtraction, and
 * averages RGB into grey. Each operation reads Rows and Columns and takes a copy of the values it
 * needs through ReadValues, which checks the range against the whole stored Pixel Data. It works
 * on that copy and writes the pixels back through WritePixels, next to the attributes whose
 * meaning changed. Write results are discarded except in Zoom, so most returned codes come from
 * reading and argument checks.
 */
#include "HeldImageOperations.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/ResultCodes.h>

#include "ConvolutionFilters.h"
#include "DisplayLookup.h"
#include "ElementReader.h"
#include "ElementWriter.h"
#include "FrameGeometry.h"
#include "ObjectList.h"
#include "Resampler.h"

namespace dicomcore {

namespace {

constexpr std::uint32_t kSamplesPerPixel = MakeTag(0x0028, 0x0002);
constexpr std::uint32_t kPhotometric = MakeTag(0x0028, 0x0004);
constexpr std::uint32_t kPlanarConfiguration = MakeTag(0x0028, 0x0006);
constexpr std::uint32_t kNumberOfFrames = MakeTag(0x0028, 0x0008);
constexpr std::uint32_t kBitsAllocated = MakeTag(0x0028, 0x0100);
constexpr std::uint32_t kBitsStored = MakeTag(0x0028, 0x0101);
constexpr std::uint32_t kHighBit = MakeTag(0x0028, 0x0102);
constexpr std::uint32_t kWindowCentre = MakeTag(0x0028, 0x1050);
constexpr std::uint32_t kWindowWidth = MakeTag(0x0028, 0x1051);

// Attributes that no longer hold once a multi-frame image is one frame.
constexpr std::uint32_t kMultiFrameTags[] = {MakeTag(0x0028, 0x1090), MakeTag(0x0028, 0x2110),
                                             MakeTag(0x0028, 0x0009), MakeTag(0x0028, 0x6010),
                                             MakeTag(0x0028, 0x6100), MakeTag(0x0028, 0x6040)};

// Image size filled by ReadSize; after a failed read a field may hold the negative error code.
struct Size {
  std::int32_t rows = 0, columns = 0;
};

// Rows and Columns, or the code of the failed read.
std::int32_t ReadSize(const CtnDataSet& dataSet, Size& size) {
  // Rows is read first; a negative value is a failure code passed up unchanged, and Columns is
  // then not read.
  size.rows = ElementReader::FirstUs(dataSet, ElementReader::kRows);
  if (size.rows < 0) return size.rows;
  size.columns = ElementReader::FirstUs(dataSet, ElementReader::kColumns);
  if (size.columns < 0) return size.columns;
  return 0;
}

// count values of bytesPer bytes from value number first of the pixel data.
std::int32_t ReadValues(const CtnDataSet& dataSet, std::int64_t first, std::int64_t count, std::size_t bytesPer,
                        std::vector<std::uint8_t>& out) {
  // The whole Pixel Data value is read and then sliced, so first and count are in values, not
  // bytes: with bytesPer 2, first 10 and count 4 copy bytes 20 to 27. A range reaching past the
  // stored bytes gives ValueNotReadable and leaves out untouched.
  std::vector<std::uint8_t> pixels;
  const std::int32_t read = ElementReader::ReadPixels(dataSet, pixels);
  if (read != 0) return read;
  if (first < 0 || count < 0 || std::uint64_t(first + count) * bytesPer > pixels.size()) {
    return Result::ValueNotReadable;
  }
  out.assign(pixels.begin() + first * std::int64_t(bytesPer), pixels.begin() + (first + count) * std::int64_t(bytesPer));
  return 0;
}

// Always reads the first frame, from value 0, and copies its bytes unchanged into 16-bit values.
std::int32_t ReadFrame16(const CtnDataSet& dataSet, const Size& size, std::vector<std::uint16_t>& frame) {
  std::vector<std::uint8_t> bytes;
  const std::int32_t read = ReadValues(dataSet, 0, std::int64_t(size.rows) * size.columns, 2, bytes);
  if (read != 0) return read;
  frame.resize(bytes.size() / 2);
  if (!bytes.empty()) std::memcpy(frame.data(), bytes.data(), bytes.size());
  return 0;
}

// Copies the bytes and replaces Pixel Data with the given VR; an odd byte count, possible only
// with 8-bit data, gets a zero byte, so 5 bytes are stored as 6.
Condition WritePixels(CtnDataSet& dataSet, const void* data, std::size_t bytes, std::int32_t vr) {
  std::vector<std::uint8_t> value(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + bytes);
  if (value.size() % 2 != 0) value.push_back(0);  // DICOM values have even lengths
  return ElementWriter::Replace(dataSet, ElementReader::kPixelData, vr, value.data(),
                                static_cast<std::uint32_t>(value.size()));
}

}  // namespace

// Copies rows*columns values starting at value offset (not a byte offset) into destination, which
// must have room for them. Bits with 16 in its low half means 2 bytes a value, anything else 1. A
// null destination still returns Copied, so the call can test that the range is readable.
std::int32_t HeldImageOperations::CopyFrame(const CtnDataSet& dataSet, void* destination, std::int32_t offset,
                                            std::int32_t bits) {
  Size size;
  if (const std::int32_t read = ReadSize(dataSet, size); read != 0) return read;
  const std::size_t bytesPer = (bits & 0xFFFF) == 16 ? 2 : 1;
  std::vector<std::uint8_t> values;
  const std::int32_t read = ReadValues(dataSet, offset, std::int64_t(size.rows) * size.columns, bytesPer, values);
  if (read != 0) return read;
  if (destination != nullptr && !values.empty()) std::memcpy(destination, values.data(), values.size());
  return Result::Copied;
}

// Rotates the first frame in place. Only types 1 and -1 swap Rows and Columns; other types leave
// them as they were. The FrameGeometry result is not checked, and the pixels are written back in
// every case.
std::int32_t HeldImageOperations::Rotate(CtnDataSet& dataSet, std::int32_t type) {
  Size size;
  if (const std::int32_t read = ReadSize(dataSet, size); read != 0) return read;
  std::vector<std::uint16_t> frame;
  if (const std::int32_t read = ReadFrame16(dataSet, size, frame); read != 0) return read;
  if (!frame.empty()) (void)FrameGeometry::Rotate(frame.data(), size.columns, size.rows, type);
  (void)WritePixels(dataSet, frame.data(), frame.size() * 2, Vr::OW);
  if (type == 1 || type == -1) {
    (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kRows, static_cast<std::uint16_t>(size.columns));
    (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kColumns, static_cast<std::uint16_t>(size.rows));
  }
  return 0;
}

// Filters the first frame in place as unsigned 16-bit values; only Pixel Data is replaced, and the
// attributes stay.
std::int32_t HeldImageOperations::Filter(CtnDataSet& dataSet, std::int32_t type, float factor) {
  Size size;
  if (const std::int32_t read = ReadSize(dataSet, size); read != 0) return read;
  std::vector<std::uint16_t> frame;
  if (const std::int32_t read = ReadFrame16(dataSet, size, frame); read != 0) return read;
  if (!frame.empty()) (void)ConvolutionFilters::FilterUnsigned(frame.data(), size.columns, size.rows, type, factor);
  (void)WritePixels(dataSet, frame.data(), frame.size() * 2, Vr::OW);
  return 0;
}

// Pads a cols by rows image with zeros into a side by side square and updates Rows and Columns;
// the sizes come from the caller, not from the data set.
std::int32_t HeldImageOperations::Square(CtnDataSet& dataSet, std::int32_t cols, std::int32_t rows) {
  if (cols < 1 || rows < 1) return Result::RectangleOutside;
  std::vector<std::uint8_t> bytes;
  const std::int32_t read = ReadValues(dataSet, 0, std::int64_t(cols) * rows, 2, bytes);
  // The sizes must describe pixels the data set holds.
  if (read == Result::ValueNotReadable) return Result::RectangleOutside;
  if (read != 0) return read;
  std::vector<std::uint16_t> image(bytes.size() / 2);
  std::memcpy(image.data(), bytes.data(), bytes.size());
  const std::int32_t side = std::max(cols, rows);
  // The shorter side gets one line less before it than an even split: cols 6 and rows 2 give side
  // 6 and offset (6-2)/2-1 = 1, so the image rows land on square rows 1 and 2. Differences below 4
  // give offset 0.
  const std::int32_t offset = std::max(0, (side - std::min(cols, rows)) / 2 - 1);
  std::vector<std::uint16_t> square(std::size_t(side) * side, 0);
  for (std::int32_t r = 0; r < rows; ++r) {
    // A wide image moves down by offset rows; a tall one keeps its rows and moves right by offset
    // columns.
    const std::int32_t targetRow = cols > rows ? r + offset : r;
    const std::int32_t targetColumn = cols > rows ? 0 : offset;
    std::copy_n(image.begin() + std::size_t(r) * cols, cols,
                square.begin() + std::size_t(targetRow) * side + targetColumn);
  }
  (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kRows, static_cast<std::uint16_t>(side));
  (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kColumns, static_cast<std::uint16_t>(side));
  (void)WritePixels(dataSet, square.data(), square.size() * 2, Vr::OW);
  return 0;
}

// Cuts the width by height rectangle at left, top and places it at placeColumn, placeRow on a
// newCols by newRows canvas filled with fill. It then replaces Rows, Columns and Pixel Data, and
// the result is always stored with VR OW.
std::int32_t HeldImageOperations::Zoom(CtnDataSet& dataSet, std::int32_t left, std::int32_t top, std::int32_t width,
                                       std::int32_t height, std::int32_t newCols, std::int32_t newRows,
                                       std::int32_t bits, std::int32_t fill, std::int32_t placeColumn,
                                       std::int32_t placeRow) {
  Size size;
  if (const std::int32_t read = ReadSize(dataSet, size); read != 0) return read;
  const bool wide = (bits & 0xFFFF) == 16;
  const std::size_t bytesPer = wide ? 2 : 1;
  // The rectangle is cut from the image; outside it there is nothing to cut.
  if (left < 0 || top < 0 || width < 0 || height < 0 || newCols < 1 || newRows < 1 ||
      std::int64_t{left} + width > size.columns || std::int64_t{top} + height > size.rows) {
    return Result::RectangleOutside;
  }
  std::vector<std::uint8_t> source;
  if (const std::int32_t read = ReadValues(dataSet, 0, std::int64_t(size.rows) * size.columns, bytesPer, source);
      read != 0) {
    return read;
  }
  const std::int64_t total = std::int64_t(newCols) * newRows;
  std::vector<std::uint8_t> canvas(std::size_t(total) * bytesPer);
  // The fill is truncated to the value size: 300 stays 300 as a 16-bit value but becomes 44 as an
  // 8-bit one.
  const std::uint16_t fill16 = static_cast<std::uint16_t>(fill);
  for (std::int64_t i = 0; i < total; ++i) {
    if (wide)
      std::memcpy(&canvas[std::size_t(i) * 2], &fill16, 2);
    else
      canvas[std::size_t(i)] = static_cast<std::uint8_t>(fill);
  }
  // Negative placement offsets are used by their magnitude, so -3 places like 3.
  const std::int64_t placeC = placeColumn < 0 ? -std::int64_t{placeColumn} : placeColumn;
  const std::int64_t placeR = placeRow < 0 ? -std::int64_t{placeRow} : placeRow;
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      const std::int64_t target = (placeR + r) * newCols + placeC + c;
      // Targets at or past the canvas end are skipped, so a rectangle placed reaching below the
      // canvas is cut off there.
      if (target >= total) continue;
      const std::size_t from = (std::size_t(top + r) * size.columns + std::size_t(left + c)) * bytesPer;
      std::memcpy(&canvas[std::size_t(target) * bytesPer], &source[from], bytesPer);
    }
  }
  (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kRows, static_cast<std::uint16_t>(newRows));
  (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kColumns, static_cast<std::uint16_t>(newCols));
  // Only this operation reports a refused pixel write, as PixelDataRefused; the Rows and Columns
  // updates have been made even then.
  return WritePixels(dataSet, canvas.data(), canvas.size(), Vr::OW) == kCtnNormal ? 0 : Result::PixelDataRefused;
}

// Replaces a multi-frame image by one resized frame. Frame numbers below 1 mean frame 1; bits 8
// means one byte a value, and every other value means two. Frame n starts at value
// (n-1)*rows*columns, so frame 3 of a 256 by 256 image starts at value 131072.
std::int32_t HeldImageOperations::Expand(HeldObject& object, const Expansion& e) {
  CtnDataSet& dataSet = object.dataSet;
  Size size;
  if (const std::int32_t read = ReadSize(dataSet, size); read != 0) return read;
  // Targets smaller than 2 by 2, or an empty source image, are refused with the frame code before
  // anything is read.
  if (e.newCols < 2 || e.newRows < 2 || size.rows < 1 || size.columns < 1) return Result::ExpandFrameUnreadable;
  const std::int32_t frameNumber = std::max(1, e.frame);
  const bool wide = e.bits != 8;
  const std::size_t bytesPer = wide ? 2 : 1;
  const std::int64_t count = std::int64_t(size.rows) * size.columns;

  std::vector<std::uint8_t> mask;
  // maskFrame 0 means no mask; any other number must be readable, or ExpandMaskUnreadable is
  // returned.
  if (e.maskFrame != 0) {
    if (ReadValues(dataSet, (std::int64_t(e.maskFrame) - 1) * count, count, bytesPer, mask) != 0) {
      return Result::ExpandMaskUnreadable;
    }
  }
  std::vector<std::uint8_t> frame;
  if (ReadValues(dataSet, (std::int64_t(frameNumber) - 1) * count, count, bytesPer, frame) != 0) {
    return Result::ExpandFrameUnreadable;
  }
  // The mask is subtracted in place only from 16-bit frames; 8-bit frames are resized without it.
  if (!mask.empty() && wide) {
    auto* values = reinterpret_cast<std::uint16_t*>(frame.data());
    (void)DisplayLookup::Subtract(values, values, reinterpret_cast<const std::uint16_t*>(mask.data()),
                                  static_cast<std::int32_t>(count), 128);
  }
  std::vector<std::uint8_t> resized(std::size_t(e.newCols) * std::size_t(e.newRows) * bytesPer);
  (void)Resampler::ResizeMono(frame.data(), resized.data(), e.newCols, e.newRows, size.columns, size.rows, 0,
                              wide ? 16 : 8, static_cast<std::int16_t>(e.isSigned));

  (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kRows, static_cast<std::uint16_t>(e.newRows));
  (void)ElementWriter::ReplaceUs(dataSet, ElementReader::kColumns, static_cast<std::uint16_t>(e.newCols));
  (void)ElementWriter::ReplaceText(dataSet, kNumberOfFrames, Vr::IS, "1 ");
  // Once Number of Frames is 1, the multi-frame attributes listed at the top are removed; removing
  // one that is absent is not checked.
  for (std::uint32_t tag : kMultiFrameTags) (void)dataSet.Remove(tag);
  (void)WritePixels(dataSet, resized.data(), resized.size(), wide ? Vr::OW : Vr::OB);

  // A width of -1 in its low 16 bits leaves the window attributes alone. Otherwise centre and
  // width are written as the decimal text of their low 16 bits, so 70000 becomes 4464.
  if (static_cast<std::int16_t>(e.width) != -1) {
    for (const auto& [tag, value] : {std::pair{kWindowCentre, e.centre}, std::pair{kWindowWidth, e.width}}) {
      const std::string text = std::to_string(static_cast<std::int16_t>(value));
      (void)ElementWriter::SetFromText(dataSet, tag, text.c_str(), static_cast<std::uint32_t>(text.size()));
    }
  }
  // The object is saved only when a path is given, and a failed save does not change the result.
  if (!e.path.empty()) (void)SaveDataSet(object, e.path);
  return 0;
}

// Averages the three byte samples of each pixel into 16-bit grey and rewrites the attributes for a
// single-frame 16-bit MONOCHROME2 image.
std::int32_t HeldImageOperations::RgbToGrey(CtnDataSet& dataSet) {
  std::vector<std::uint8_t> photometric;
  if (const std::int32_t read = ElementReader::ReadValue(dataSet, kPhotometric, photometric); read != 0) return read;
  // The value must be exactly "RGB " with its pad blank, so an unpadded value is refused with
  // NotRgb.
  if (std::string(photometric.begin(), photometric.end()) != "RGB ") return Result::NotRgb;
  Size size;
  if (const std::int32_t read = ReadSize(dataSet, size); read != 0) return read;
  std::vector<std::uint8_t> rgb;
  const std::int32_t read = ElementReader::ReadPixels(dataSet, rgb);
  if (read == Result::ElementMissing) return Result::RgbPixelDataMissing;
  if (read == Result::NoMemory) return Result::RgbNoMemory;
  if (read != 0) return read;
  const std::size_t count = std::size_t(size.rows) * std::size_t(size.columns);
  // Pixel data shorter than three bytes a pixel is refused; bytes beyond the first frame are
  // ignored.
  if (rgb.size() < count * 3) return Result::ValueNotReadable;
  // Planar Configuration 1 stores the red plane, then green, then blue.
  const bool planar = ElementReader::FirstUs(dataSet, kPlanarConfiguration) == 1;
  std::vector<std::uint16_t> grey(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Interleaved storage keeps each pixel's samples at 3i, 3i+1 and 3i+2, and is used for any
    // Planar Configuration other than 1, a missing one included.
    const unsigned r = planar ? rgb[i] : rgb[3 * i];
    const unsigned g = planar ? rgb[count + i] : rgb[3 * i + 1];
    const unsigned b = planar ? rgb[2 * count + i] : rgb[3 * i + 2];
    // The integer average rounds down: 10, 20 and 31 give 61 / 3 = 20.
    grey[i] = static_cast<std::uint16_t>((r + g + b) / 3);
  }
  (void)ElementWriter::ReplaceText(dataSet, kPhotometric, Vr::CS, "MONOCHROME2 ");
  (void)ElementWriter::ReplaceUs(dataSet, kSamplesPerPixel, 1);
  (void)ElementWriter::ReplaceUs(dataSet, kBitsAllocated, 16);
  (void)ElementWriter::ReplaceUs(dataSet, kBitsStored, 16);
  (void)ElementWriter::ReplaceUs(dataSet, kHighBit, 15);
  (void)ElementWriter::ReplaceText(dataSet, kNumberOfFrames, Vr::IS, "1 ");
  (void)WritePixels(dataSet, grey.data(), grey.size() * 2, Vr::OW);
  return 0;
}

}  // namespace dicomcore
