// The render road's last stage: bitmap headers and files, and the bitmap
// handed to the caller.
#include <platform/AtomicFile.h>
#include <platform/Paths.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "BitmapHeader.h"
#include "BitmapOutput.h"
#include "DCMclass.h"
#include "LoadCode.h"
#include "RenderRoad.h"

namespace viewer {

using namespace road;

void WriteBitmap(const std::string& path, const BitmapHeader& header, const std::array<uint32_t, 256>& palette,
                 const std::vector<uint8_t>& pixels, bool is24) {
  const auto head = header.Bytes();
  const size_t image = static_cast<size_t>(std::max(header.imageSize, 0));
  std::array<uint8_t, 4 * 256> entries{};
  for (size_t i = 0; i < palette.size(); ++i) {
    for (size_t k = 0; k < 4; ++k) entries[4 * i + k] = static_cast<uint8_t>((palette[i] >> (8 * k)) & 0xFF);
  }
  // The file holds exactly what its header announces.
  const size_t have = std::min(image, pixels.size());
  const std::string padding(image - have, '\0');
  auto view = [](const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
  };
  const std::string_view pieces[] = {view(head.data(), head.size()),
                                     is24 ? std::string_view() : view(entries.data(), entries.size()),
                                     view(pixels.data(), have), padding};
  // Pictures are read back at once; a flush to the disk per pane would
  // cost more than rendering it.
  platform::WriteFileAtomically(platform::ToSlashes(path), pieces, 0600, false);
}

void DCMclass::FillBitmapHeader(int32_t width, int32_t rows, bool is24) {
  float sx = 0.0f;
  float sy = 0.0f;
  try {
    sx = GetPixelSizeX();
    sy = GetPixelSizeY();
  } catch (const std::exception&) {
    // An unreadable pixel size leaves the default resolution.
  }
  header_ = viewer::BitmapHeader::Make(width, rows, is24, sx, sy);
}

int16_t DCMclass::WriteBitmapFile(const std::string& path, const std::vector<uint8_t>& bitmap, bool is24) {
  try {
    WriteBitmap(path, header_, palette_, is24 ? ColorPixels_ : bitmap, is24);
    return 0;
  } catch (const std::exception&) {
    return LoadCode::WriteFailure;
  }
}

int16_t DCMclass::SaveBMP(const std::string& FileName) {
  std::vector<uint8_t> rows;
  try {
    FillBitmapHeader(colourBitmap_ ? Round4(GetCols()) : GetCols(), GetRows(), colourBitmap_);
    bmpPath_ = FileName + ".bmp";
    if (!colourBitmap_ && windowLayout_.topDown) rows = FileRows(WindowBitmap_, windowLayout_.rowBytes);
  } catch (const std::exception&) {
    return -1;
  }
  return WriteBitmapFile(bmpPath_, rows.empty() ? WindowBitmap_ : rows, colourBitmap_);
}

// A bitmap laid out for a pane in memory (top row first, rows of the pane's
// length) in the rows of a file: bottom row first, padded to 4-byte groups.
std::vector<uint8_t> DCMclass::FileRows(const std::vector<uint8_t>& bitmap, size_t rowBytes) const {
  const size_t cols = static_cast<size_t>(GetCols());
  const size_t rows = static_cast<size_t>(GetRows());
  const size_t stride = static_cast<size_t>(Round4(GetCols()));
  if (rowBytes < cols || bitmap.size() < rowBytes * rows) RenderFault("bitmap smaller than its rows");
  std::vector<uint8_t> out(stride * rows, 0);
  for (size_t r = 0; r < rows; ++r) {
    std::copy_n(bitmap.begin() + static_cast<std::ptrdiff_t>(r * rowBytes), cols,
                out.begin() + static_cast<std::ptrdiff_t>((rows - 1 - r) * stride));
  }
  return out;
}

int16_t DCMclass::LoadBMP(std::vector<uint8_t>& /*PicBits*/, int32_t bmWidth, int32_t bmHeight) const {
  if (GetCols() != bmWidth || GetRows() != bmHeight) return -1;
  // The object keeps its bitmaps one-dimensional: there is no table to turn.
  return -2;
}

std::string DCMclass::ZeroString(int32_t n) { return n > 0 ? std::string(static_cast<size_t>(n), '0') : std::string(); }

int16_t DCMclass::FinishColourPicture(const std::string& pathout, int32_t cols, int32_t rows, int32_t stride,
                                      bool Save2BMP) {
  // Colour pictures keep no grey values; the working table only holds the size.
  WorkingTable_.assign(Pixels(cols, rows), 0);
  FillBitmapHeader(stride, rows, true);
  bitmapKind_ = 1;
  if (!Save2BMP) return 0;
  bmpPath_ = pathout + ".bmp";
  return WriteBitmapFile(bmpPath_, ColorPixels_, true);
}

int32_t DCMclass::SetBitmapBitsA(uint8_t* dst, int32_t BMPsize, int16_t BitsAllocated) const {
  if (dst == nullptr || BMPsize <= 0) return 0;
  if (BitsAllocated != 16 && GetBitsAllocated() == 8) return 0;
  if (windowLayout_.rowBytes == 0 || !windowLayout_.topDown) return 0;
  const size_t n = std::min(static_cast<size_t>(BMPsize), WindowBitmap_.size());
  std::memcpy(dst, WindowBitmap_.data(), n);
  return static_cast<int32_t>(n);
}

}  // namespace viewer
