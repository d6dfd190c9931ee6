// The render road's display tables: the window (linear or with gamma), the
// file's and the caller's lookup tables, the palettes and inversion, and the
// grey bitmap drawn through them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DCMclass.h"
#include "DisplayTables.h"
#include "ElementCodec.h"
#include "PixelRoutines.h"
#include "RenderRoad.h"

namespace viewer {

using namespace road;

// The linear window of the DICOM grey pipeline, as DCMTK and every other
// viewer show it, over modality values m = slope * stored + intercept, held
// as whole numbers (cut toward zero, as DCMTK holds them): values up to the
// lower edge black, above the upper edge white, and the ramp between
// truncated to 8 bits. `table` points at stored value 0, moved by `shift`.
void FillLinearWindow(uint8_t* table, double centre, double width, double slope, double intercept, int32_t shift) {
  const double w1 = std::max(width - 1.0, 0.0);
  const double lower = centre - 0.5 - w1 / 2.0;
  const double upper = centre - 0.5 + w1 / 2.0;
  auto level = [&](int64_t index) -> uint8_t {
    const double m = std::trunc(static_cast<double>(index - shift) * slope + intercept);
    if (m <= lower) return 0;
    if (m > upper) return 255;
    return static_cast<uint8_t>(std::clamp(((m - (centre - 0.5)) / w1 + 0.5) * 255.0, 0.0, 255.0));
  };
  // Outside the edges (widened by more than the whole-number cut moves a
  // value) every entry has the level of the table's end on its side; only
  // the ramp is computed entry by entry.
  double a = (lower - intercept) / slope + shift;
  double b = (upper - intercept) / slope + shift;
  if (a > b) std::swap(a, b);
  const double margin = 2.0 + 1.0 / std::fabs(slope);
  const double from = std::clamp(std::floor(a) - margin, static_cast<double>(kLutFirst), kLutLast + 1.0);
  const double to = std::clamp(std::ceil(b) + margin, kLutFirst - 1.0, static_cast<double>(kLutLast));
  const auto first = static_cast<int64_t>(from);
  const auto last = static_cast<int64_t>(to);
  std::memset(table + kLutFirst, level(kLutFirst), static_cast<size_t>(first - kLutFirst));
  for (int64_t v = first; v <= last; ++v) table[v] = level(v);
  const int64_t rest = std::max(last + 1, first);
  if (rest <= kLutLast) std::memset(table + rest, level(kLutLast), static_cast<size_t>(kLutLast - rest + 1));
}

std::string DCMclass::GetContrast() const {
  std::string agent = RawText(0x0018, 0x0010);
  return agent.empty() ? RawText(0x0018, 0x1040) : agent;
}

void DCMclass::ClearAddLUTtable() {
  addLutSet_ = false;
  addLut_.clear();
  addLutDescr_.clear();
  addLutFirst_ = 0;
}

void DCMclass::SetAddLUTtable(const std::vector<int16_t>& iLUT, int16_t imap, int32_t lCount,
                              const std::string& sDescr) {
  if (lCount <= 0) return;
  addLut_.assign(static_cast<size_t>(lCount), 0);
  std::copy_n(iLUT.begin(), std::min<size_t>(iLUT.size(), addLut_.size()), addLut_.begin());
  addLutFirst_ = imap;
  addLutDescr_ = sDescr;
  addLutSet_ = true;
  lutTable_ = true;
}

void DCMclass::CopyAddedTables(const DCMclass& from) {
  addLut_ = from.addLut_;
  addLutFirst_ = from.addLutFirst_;
  addLutDescr_ = from.addLutDescr_;
  addLutSet_ = from.addLutSet_;
  addPalR_ = from.addPalR_;
  addPalG_ = from.addPalG_;
  addPalB_ = from.addPalB_;
  addPalDescr_ = from.addPalDescr_;
  addPalSet_ = from.addPalSet_;
}

void DCMclass::ClearAddPALtable() {
  addPalSet_ = false;
  addPalR_.clear();
  addPalG_.clear();
  addPalB_.clear();
  addPalDescr_.clear();
}

void DCMclass::SetAddPALtable(const std::vector<int16_t>& iPALR, const std::vector<int16_t>& iPALG,
                              const std::vector<int16_t>& iPALB, int32_t lCount, const std::string& sDescr) {
  if (lCount <= 0) return;
  auto take = [lCount](const std::vector<int16_t>& in) {
    std::vector<int16_t> out(in.begin(), in.begin() + std::min<int64_t>(lCount, static_cast<int64_t>(in.size())));
    return out;
  };
  addPalR_ = take(iPALR);
  addPalG_ = take(iPALG);
  addPalB_ = take(iPALB);
  addPalDescr_ = sDescr;
  addPalSet_ = true;
}

bool DCMclass::isLUTexists() const { return FindTag(0x0028, 0x3002, false, false, 1) != 0; }

void DCMclass::FillColorPalette() {
  colours16_ = {0x000000, 0x0000FF, 0x0080FF, 0x00F0FF, 0x00FFFF, 0x00FFF0, 0x00FF80, 0x00FF00,
                0x80FF00, 0xF0FF00, 0xFFFF00, 0xFF8000, 0xF80000, 0xFF0000, 0xF0F0F0, 0xFFFFFF};
}

void DCMclass::BuildDisplayBitmap(int32_t cols, int32_t rows, int32_t centre, int32_t width, int32_t offset,
                                  std::vector<uint8_t>& out, bool align, bool colour, int32_t /*FrameNo*/,
                                  int32_t bitmapWidth, bool lutRequest, double gamma) {
  const size_t px = Pixels(cols, rows);
  int32_t stride = cols;
  if (align && !thruMemory_) stride = Round4(cols);
  if (bitmapWidth >= 1) stride = bitmapWidth;
  // A narrower stride would write rows over each other and past the end.
  if (stride < cols) stride = cols;
  // Every pixel byte of a grey picture is written below; only the row
  // padding needs clearing.
  if (colour) {
    out.assign(static_cast<size_t>(stride) * rows, 0);
  } else {
    out.resize(static_cast<size_t>(stride) * rows);
    if (stride != cols) {
      for (int64_t r = 0; r < rows; ++r) {
        std::memset(out.data() + r * stride + cols, 0, static_cast<size_t>(stride - cols));
      }
    }
  }

  if (colour) {
    if (thruMemory_) {
      std::copy_n(ColorBytes_.begin(), std::min(out.size(), ColorBytes_.size()), out.begin());
      return;
    }
    for (int64_t t = 0; t < rows; ++t) {
      for (int64_t u = 0; u < cols; ++u) {
        size_t from = static_cast<size_t>(cols * t + u);
        if (from < ColorBytes_.size()) out[static_cast<size_t>(cols * (rows - 1 - t) + u)] = ColorBytes_[from];
      }
    }
    return;
  }
  if (WorkingTable_.size() < px) RenderFault("working table smaller than the picture");

  uint8_t* table = DisplayLUT_.data() + kLutZero;
  const std::vector<int16_t>& lut = addLutSet_ ? addLut_ : fileLut_;
  const int32_t lutFirst = addLutSet_ ? addLutFirst_ : fileLutFirst_;
  // dicomcore counts table entries in 16 bits; a longer table is shown through the window.
  bool lutMode = lutRequest && (lutTable_ || fileLutLoaded_ || addLutSet_) && !lut.empty() && lut.size() <= 32767;
  // The offset the conversion adds to every stored value. dicomcore reads a
  // table covering all stored values without clamping each pixel, so the
  // linear window is built over stored values shifted by at most one.
  int32_t conversionOffset = offset;
  if (lutMode) {
    if (centre - width / 2.0 < kLutFirst) centre = R(1 - width / 2.0);
    Check(PixelRoutines::CalcStepsLut(static_cast<int32_t>(lut.size()), lut.data(), table, lutFirst, centre, width,
                                      kLutLast, kLutFirst),
          "CalcStepsLut");
  } else {
    double c = centre;
    double w = width;
    if (lutTable_ && width < 2) {
      const auto [lowest, highest] = WindowRange();
      const double hi = highest;
      const double lo = lowest;
      center_ = R16((hi + lo) / 2.0);
      width_ = R((hi - lo) / 2.0);
      c = center_;
      w = width_;
    }
    if (w == 0) {
      const auto [rangeCentre, rangeWidth] = FullRangeWindow();
      c = rangeCentre;
      w = rangeWidth;
    }
    int16_t flag = GetPhotometric() == "MONOCHROME2" ? 0 : 1;
    if (c - w / 2.0 < kLutFirst) c = R(1 - w / 2.0);
    if (c + w / 2.0 > kLutLast) c = R(65535 - w / 2.0);
    if (gamma == 1.0 || !(gamma > 0.0)) {
      conversionOffset = PixelRepresentation() != 0 ? 1 : 0;
      // The window applies to modality values. The file's own window is
      // taken as stored there, any other from the stored units it is given
      // in, so nothing is rounded before the table.
      const double slope = GetRescaleSlope();
      double modalityCentre = (R(c) - offset) * slope + RescaleIntercept();
      double modalityWidth = R(w) * std::fabs(slope);
      const double fileCentre = FileWindowValue(0x1050);
      const double fileWidth = FileWindowValue(0x1051);
      if (R(c) == GetCenterA() && R(w) == GetWidthA() && std::isfinite(fileCentre) && std::isfinite(fileWidth)) {
        modalityCentre = fileCentre;
        modalityWidth = fileWidth;
      }
      FillLinearWindow(table, modalityCentre, modalityWidth, slope, RescaleIntercept(), conversionOffset);
    } else {
      PixelRoutines::CalcSteps(R(c), R(w), table, kLutFirst, kLutLast, flag, gamma, offset);
    }
  }
  PixelRoutines::reConv2BMP(WorkingTable_.data(), cols, rows, out.data(), table, conversionOffset, stride,
                            thruMemory_ ? 2 : 1, PixelRepresentation());
}

void DCMclass::FillPalette(int32_t bitmapKind, std::string& photometric) {
  photometric = Upper(ElementCodec::Trim(photometric));
  if (force16Colors_ || bitmapKind != 0) {
    if (addPalSet_) {
      for (size_t i = 0; i < 256; ++i) {
        // Only the entries the extra palette holds; the rest stay as they were.
        if (i >= addPalR_.size() || i >= addPalG_.size() || i >= addPalB_.size()) break;
        int32_t r = addPalR_[i];
        int32_t g = addPalG_[i];
        int32_t b = addPalB_[i];
        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) continue;
        palette_[i] = static_cast<uint32_t>(r * 65536 + g * 256 + b);
      }
      return;
    }
    for (size_t level = 0; level < 16; ++level) {
      for (size_t k = 0; k < 16; ++k) palette_[16 * level + k] = colours16_[level];
    }
    palette_[0] = 0;
    return;
  }
  bool inverted = inverse_ != (photometric != "MONOCHROME2" && !photometric.empty());
  for (uint32_t i = 0; i < 256; ++i) palette_[i] = (inverted ? 255 - i : i) * 0x010101u;
}

void DCMclass::LoadFileLUT() {
  int32_t k = FindTag(0x0028, 0x3002, false, false, 1);
  if (k == 0) return;
  const auto& d = TagTable[static_cast<size_t>(k - 1)].value;
  if (d.size() < 6) RenderFault("LUT descriptor too short");
  // Counts and bits are unsigned; a count of 0 stands for 65536 entries.
  int32_t count = ElementCodec::GetUnsignedInt(d, 0);
  if (count == 0) count = 65536;
  int32_t first = ElementCodec::GetIntFromBytes(d, 2);
  int32_t bits = ElementCodec::GetUnsignedInt(d, 4);
  int32_t kd = FindTag(0x0028, 0x3006, false, false, k);
  if (kd == 0) RenderFault("LUT data missing");
  const auto& data = TagTable[static_cast<size_t>(kd - 1)].value;
  const size_t entries = static_cast<size_t>(count);
  bool words = bits > 8 || data.size() >= 2 * entries;
  if (data.size() < (words ? 2 : 1) * entries) RenderFault("LUT data shorter than its descriptor");
  fileLut_.assign(entries, 0);
  for (size_t i = 0; i < entries; ++i) {
    fileLut_[i] = static_cast<int16_t>(words ? LittleWord(data, 2 * i) : data[i]);
  }
  fileLutFirst_ = first;
  // Loaded is usable; whether it is used follows the image window's own tick
  // "Nie używaj tablicy LUT", which reaches the rendering as its use-LUT argument.
  lutTable_ = true;
  fileLutLoaded_ = true;
}

}  // namespace viewer
