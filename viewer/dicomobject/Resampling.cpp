// The render road's resampling and filters: resizing grey and colour
// pictures, pan and zoom, masks, turns and the image filters.
#include <algorithm>

#include "DCMclass.h"
#include "PixelRoutines.h"
#include "RenderRoad.h"
#include "Resampling.h"
#include "modRegistry.h"

namespace viewer {

using namespace road;

void ResampleGrey(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t& cols,
                  int32_t& rows, float factor, int32_t filter, int16_t isSigned) {
  const size_t have = Pixels(cols, rows);
  if (source.size() < have) RenderFault("resampled table smaller than its size");
  // Example: 510 columns at factor 0.5 give 255.
  int32_t nc = R(static_cast<double>(factor) * cols);
  int32_t nr = R(static_cast<double>(factor) * rows);
  size_t n = Pixels(nc, nr);
  // The resampler refuses no other argument here: refused before the
  // destination changes, the caller keeps its table.
  if (filter < 0) RenderFault("DCMResizeFilterMono refused its arguments");
  // Every value of the result is written below: a destination apart from
  // the source takes it in place, keeping the room it already has.
  std::vector<int16_t> separate;
  // The resizer reads the source while it writes, so a destination that is the source gets a
  // separate buffer, moved in at the end.
  std::vector<int16_t>& out = &destination == &source ? separate : destination;
  out.resize(n);
  // Equal sizes skip the resizer entirely, so a factor of 1 returns the values unchanged.
  if (nc == cols && nr == rows) {
    std::copy_n(source.begin(), n, out.begin());
  } else {
    Check(PixelRoutines::DCMResizeFilterMono(source.data(), out.data(), nc, nr, cols, rows, filter, 16,
                                             isSigned),
          "DCMResizeFilterMono");
  }
  if (&out == &separate) destination = std::move(separate);
  cols = nc;
  rows = nr;
}

int32_t DCMclass::GetFilterType() const {
  std::string text = modRegistry::GetAppSetting("Image", "ExFilter", "Orvane");
  // An empty setting is stored as "0" so the next read finds a number.
  if (ElementCodec::Trim(text).empty()) {
    modRegistry::SaveAppSetting("Image", "ExFilter", "0", "Orvane");
    text = "0";
  }
  try {
    return ElementCodec::RoundToInt32(ElementCodec::NumericValue(text));
  } catch (const std::exception&) {
    return 0;
  }
}

// Stores the type both on the object and in the saved setting.
void DCMclass::GetFilterType(int32_t type) {
  filterType_ = type;
  modRegistry::SaveAppSetting("Image", "ExFilter", std::to_string(type), "Orvane");
}

int32_t DCMclass::MakeImageBlind(int32_t iTop, int32_t iLeft, int32_t iCol, int32_t iRow, int32_t FrameNo) {
  // Only 16-bit tables are cut; anything else reports 0 and changes nothing.
  if (GetBitsAllocated() != 16) return 0;
  const auto& frame = Frame(FrameNo);
  float zoom = pixelZoom_ > 0.0f ? pixelZoom_ : 1.0f;
  // The displayed size divided by the zoom gives the frame's own size. For example, 1024 columns
  // at zoom 2 give 512.
  int32_t w = R(GetCols() / zoom);
  int32_t h = R(GetRows() / zoom);
  // Refused rectangles change nothing; a frame smaller than the size it
  // claims is refused too rather than read past its end.
  if (iTop < 0 || iLeft < 0 || iCol < 1 || iRow < 1) return -1;
  if (iLeft + iCol > w) return -1;
  // -2 marks a rectangle too tall, while -1 covers the other refusals.
  if (iTop + iRow > h) return -2;
  if (static_cast<int64_t>(w) * h > static_cast<int64_t>(frame.size())) return -1;
  std::vector<int16_t> table = frame;
  int32_t rc = PixelRoutines::ImageBlind(table.data(), w, h, iTop, iLeft, iCol, iRow);
  if (rc != 1) return rc;
  // The table keeps only iCol*iRow values, the size of the cut.
  table.resize(static_cast<size_t>(iCol) * iRow);
  // A single frame is the cut from now on: later renders (a new window, a
  // zoom) start from the stored frame and its size.
  if (GetFramesNo() <= 1 && FrameNo == 1) {
    FrameTable[0] = table;
    orgCols_ = iCol;
    orgRows_ = iRow;
  }
  WorkingTable_ = std::move(table);
  autoZoom_ = 1.0f;
  pixelZoom_ = 1.0f;
  // The shown part is reset, since the cut is now the whole picture.
  shown_ = ShownPart{};
  GetCols(iCol);
  GetRows(iRow);
  return rc;
}

int32_t DCMclass::MakeRotate1(int32_t Dir, bool bVertical, bool bHorizontal) {
  int16_t bits = GetBitsAllocated();
  // 8-bit grey is also accepted when it is still recorded as 8 bits.
  bool grey8 = bits == 8 && GetPhotometric().find("MONOCHROME") != std::string::npos;
  if (bits != 16 && !grey8) return 0;
  // Any other direction becomes 0, so only the flips are applied.
  int32_t type = Dir == 1 || Dir == -1 || Dir == 2 ? Dir : 0;
  if (type != 0 || bVertical || bHorizontal) turned_ = true;
  size_t n = static_cast<size_t>(std::max(orgCols_, 0)) * std::max(orgRows_, 0);
  // Turns every frame in place, bounded by both the header's count and the tables that exist;
  // tables shorter than the original size are skipped.
  int32_t frames = std::min<int32_t>(GetFramesNo() > 1 ? GetFramesNo() : 1, static_cast<int32_t>(FrameTable.size()));
  for (int32_t f = 0; f < frames; ++f) {
    auto& table = FrameTable[static_cast<size_t>(f)];
    if (table.size() < n || n == 0) continue;
    PixelRoutines::ImageRotate1(table.data(), orgCols_, orgRows_, type, bVertical ? 1 : 0, bHorizontal ? 1 : 0);
  }
  // Quarter turns swap both the original and the displayed sizes.
  if (type == 1 || type == -1) {
    std::swap(orgCols_, orgRows_);
    int32_t c = GetCols();
    int32_t r = GetRows();
    GetCols(r);
    GetRows(c);
  }
  return 0;
}

int32_t DCMclass::DCM_FilterCount() const { return PixelRoutines::DCM_FilterCount(); }

int32_t DCMclass::DCM_FilterName(std::string& FilterName, int32_t FilterNo) const {
  std::vector<char> buffer(256, '\0');
  int32_t rc = PixelRoutines::DCM_FilterName(buffer.data(), FilterNo);
  // The name is copied only on a non-negative return; the zero-filled buffer ends the text.
  if (rc >= 0) FilterName = buffer.data();
  return rc;
}

int32_t DCMclass::DCM_FilterRun(const std::vector<int16_t>& tin, std::vector<int16_t>& tOut, int32_t Rows,
                                int32_t Columns, int32_t iFilterNo) const {
  size_t n = Pixels(Columns, Rows);
  if (tin.size() < n) RenderFault("filter input smaller than its size");
  tOut.assign(n, 0);
  return PixelRoutines::DCM_FilterRun(tin.data(), tOut.data(), Rows, Columns, iFilterNo);
}

void DCMclass::ResizeMono(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t& cols,
                          int32_t& rows, float factor, int32_t filter) {
  // Filter -1 means the one chosen in the settings.
  ResampleGrey(source, destination, cols, rows, factor, filter == -1 ? GetFilterType() : filter, PixelRepresentation());
}

void DCMclass::ResizeRgb(const std::vector<uint8_t>& source, std::vector<uint8_t>& destination, int32_t rows,
                         int32_t cols, int32_t newCols, int32_t newRows, int32_t filter) {
  // Source rows are taken as padded to a multiple of 4. Example: 510 columns read as 512.
  const int32_t rowLength = Round4(cols);
  const size_t plane = Pixels(rowLength, rows);
  const size_t newPlane = Pixels(newCols, newRows);
  if (source.size() < plane * 3) RenderFault("colour table smaller than its size");
  if (filter == -1) filter = GetFilterType();
  std::vector<uint8_t> in(plane);
  std::vector<std::vector<uint8_t>> out(3, std::vector<uint8_t>(newPlane));
  // Each colour is pulled out into its own plane and resized as unsigned 8-bit samples.
  for (int k = 0; k < 3; ++k) {
    PixelRoutines::GetFromRGB(in.data(), source.data() + k, static_cast<int32_t>(plane));
    Check(PixelRoutines::DCMResizeFilterMono(in.data(), out[static_cast<size_t>(k)].data(), newCols, newRows,
                                             rowLength, rows, filter, 8, 0),
          "DCMResizeFilterMono");
  }
  // Output rows are padded to a multiple of 4 as well, with three bytes per pixel.
  const int32_t pitch = Round4(newCols);
  std::vector<uint8_t> joined(static_cast<size_t>(pitch) * newRows * 3, 0);
  PixelRoutines::put2RGB(joined.data(), out[0].data(), out[1].data(), out[2].data(), newRows, newCols, pitch);
  destination = std::move(joined);
}

int32_t DCMclass::PictureMin(const std::vector<int16_t>& /*table*/) const {
  // The darkest value is the minimum for MONOCHROME2 and the maximum otherwise, since MONOCHROME1
  // shows high values as dark.
  return GetPhotometric() == "MONOCHROME2" ? FindMin() : FindMax();
}

int32_t DCMclass::ZoomPan(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t offsetX,
                          int32_t offsetY, float sZoom, float pictureZoom, bool zoomFlag) {
  int32_t c = GetCols();
  int32_t r = GetRows();
  // Zero sizes are replaced by kEmptySide and stored, so Pixels below does not throw.
  if (c == 0) {
    c = kEmptySide;
    GetCols(c);
  }
  if (r == 0) {
    r = kEmptySide;
    GetRows(r);
  }
  // A source of another size is taken as the table at the original size.
  bool same = source.size() == Pixels(c, r);
  if (!same) {
    c = orgCols_;
    r = orgRows_;
  }
  const size_t n = Pixels(c, r);
  if (source.size() < n) RenderFault("pan source smaller than the picture");
  // Offsets are given in displayed pixels and scaled by pictureZoom.
  const int32_t dx = R(static_cast<double>(pictureZoom) * offsetX);
  const int32_t dy = R(static_cast<double>(pictureZoom) * offsetY);
  const bool pan = offsetX != 0 || offsetY != 0;
  const bool zoomIn = zoomFlag && sZoom > 1.0f;
  shown_ = ShownPart{};
  if (pan || !same) {
    shown_.shiftX = static_cast<double>(dx) / c;
    shown_.shiftY = static_cast<double>(dy) / r;
  }

  auto takeCentre = [&](const std::vector<int16_t>& big, int32_t bigCols, int32_t bigRows) {
    const int32_t w = GetCols();
    const int32_t h = GetRows();
    // Where the centre part lies in the enlarged picture, as it is taken.
    if (bigCols > 0 && bigRows > 0) {
      int32_t x0 = (bigCols - w) / 2;
      int32_t y0 = (bigRows - h) / 2;
      if (x0 + w > bigCols) --x0;
      if (y0 + h > bigRows) --y0;
      // Example: an enlarged picture 1024 wide shown 512 wide gives x0 = 256, so left 0.25 and
      // width 0.5.
      shown_.left = static_cast<double>(x0) / bigCols;
      shown_.top = static_cast<double>(y0) / bigRows;
      shown_.width = static_cast<double>(w) / bigCols;
      shown_.height = static_cast<double>(h) / bigRows;
    }
    std::vector<int16_t> part(Pixels(w, h), 0);
    PixelRoutines::DCM_TakeTab(big.data(), part.data(), bigCols, bigRows, w, h);
    destination = std::move(part);
  };

  if (pan || !same) {
    std::vector<int16_t> shifted(n, 0);
    PixelRoutines::DCM_Pan(source.data(), shifted.data(), c, r, dx, dy, PictureMin(source));
    int32_t nc = c;
    int32_t nr = r;
    if (zoomIn) {
      std::vector<int16_t> big;
      // Pan first, then enlarge by both zooms; the return of 1 tells the caller the destination is
      // a centre part.
      ResizeMono(shifted, big, nc, nr, sZoom * pictureZoom, GetFilterType());
      takeCentre(big, nc, nr);
      return 1;
    }
    // Without zooming in, the shifted table is resized by pictureZoom alone and 0 is returned.
    ResizeMono(shifted, destination, nc, nr, pictureZoom, GetFilterType());
    return 0;
  }
  if (zoomIn) {
    int32_t nc = c;
    int32_t nr = r;
    std::vector<int16_t> big;
    ResizeMono(source, big, nc, nr, sZoom, GetFilterType());
    takeCentre(big, nc, nr);
    return 1;
  }
  // With no pan, a matching size and no zoom-in, the destination is left untouched.
  return 0;
}

int32_t DCMclass::FittedColourColumns(int32_t lPicSize) {
  // A colour row here is a whole number of 4-pixel groups; rounding down
  // keeps a fitted picture inside its pane.
  return std::max<int32_t>(4, lPicSize - lPicSize % 4);
}

// Rows follow the same ratio as the columns, with at least 1. Example: 600x400 fitted to 300 gives
// 200 rows.
void DCMclass::FitColourPicture(int32_t& cols, int32_t& rows, int32_t fitted) {
  const int32_t newRows = std::max<int32_t>(1, R(rows * (static_cast<double>(fitted) / cols)));
  std::vector<uint8_t> resized;
  ResizeRgb(ColorPixels_, resized, rows, cols, fitted, newRows, -1);
  ColorPixels_ = std::move(resized);
  cols = fitted;
  rows = newRows;
  GetCols(cols);
  GetRows(rows);
}

void DCMclass::RunFiltration() {
  // Filter numbers outside 0..DCM_FilterCount() skip filtering entirely.
  if (filterNumber_ < 0 || filterNumber_ > PixelRoutines::DCM_FilterCount()) return;
  std::vector<int16_t> out;
  try {
    DCM_FilterRun(WorkingTable_, out, GetRows(), GetCols(), filterNumber_);
    WorkingTable_ = std::move(out);
  } catch (const std::exception&) {
    // A table that does not match the picture is left unfiltered.
  }
}

}  // namespace viewer
