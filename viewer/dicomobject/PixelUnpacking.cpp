// The render road's first stage: stored pixel data to per-frame tables of
// grey values or 8-bit colour samples (frames, bit depths, signs and colour
// layouts), and access to the frame shown.
#include <algorithm>
#include <cstring>

#include "ColourSamples.h"
#include "DCMclass.h"
#include "LoadCode.h"
#include "PixelRoutines.h"
#include "RenderRoad.h"

namespace viewer {

using namespace road;

int32_t DCMclass::FindMaskSubFrame(int32_t& sShift, int32_t lFrameNo) const {
  // A frame that is itself a mask frame gets no mask of its own.
  if (IsMaskFrame(lFrameNo)) return 0;
  // k is one past the sequence's record in TagTable (the code reads its depth at k-1); 0 means the
  // sequence is absent.
  const int32_t k = FindTag(0x0028, 0x6100, false, true, 1);
  if (k == 0) return 0;
  // Items of the sequence: the first whose Applicable Frame Range pairs
  // (first and last frame, both included) hold the frame serves it; an item
  // without a range serves every frame.
  const int16_t depth = TagTable[static_cast<size_t>(k - 1)].depth;
  struct Item {
    std::vector<uint16_t> ranges;
    int32_t mask = 0;
    bool hasRange = false;
  };
  std::vector<Item> items;
  for (size_t i = static_cast<size_t>(k); i < TagTable.size(); ++i) {
    const DCMElement& rec = TagTable[i];
    // Item records (group FFFE) are handled before the depth test, so each item start opens a new
    // entry even though it lies at the sequence's depth.
    if (rec.Group() == 0xFFFE) {
      if (rec.Element() == 0xE000) items.emplace_back();
      continue;
    }
    // The first record shallower than the sequence ends it.
    if (rec.depth < depth) break;
    if (items.empty()) continue;
    if (rec.Is(0x0028, 0x6102)) {
      items.back().hasRange = true;
      // Pairs are little-endian 16-bit words; an odd trailing byte is dropped.
      for (size_t b = 0; b + 1 < rec.value.size(); b += 2) {
        items.back().ranges.push_back(static_cast<uint16_t>(rec.value[b] | rec.value[b + 1] << 8));
      }
    } else if (rec.Is(0x0028, 0x6110) && rec.value.size() >= 2) {
      items.back().mask = rec.value[0] | rec.value[1] << 8;
    }
  }
  for (const Item& item : items) {
    // Items whose mask number is 0 are passed over, whatever their range.
    if (item.mask == 0) continue;
    bool serves = !item.hasRange;
    // Example: ranges {1,10,20,30} and frame 25 fail the first pair and match the second, so that
    // item serves the frame.
    for (size_t r = 0; r + 1 < item.ranges.size() && !serves; r += 2) {
      serves = lFrameNo >= item.ranges[r] && lFrameNo <= item.ranges[r + 1];
    }
    if (serves) {
      // sShift is written only when a mask is found; otherwise the caller's value stays as it was.
      sShift = 0;
      return item.mask;
    }
  }
  return 0;
}

bool DCMclass::IsMaskFrame(int32_t n) const {
  // Records are checked in table order, and the first short or zero-valued record ends the search
  // with false. Only the first word of each value is compared with n.
  for (const DCMElement& rec : TagTable) {
    if (!rec.Is(0x0028, 0x6110)) continue;
    if (rec.value.size() < 2) return false;
    int16_t first = ElementCodec::GetIntFromBytes(rec.value, 0);
    if (first == 0) return false;
    if (first == n) return true;
  }
  return false;
}

// Frame numbers are 1-based; any other number throws instead of returning a table.
const std::vector<int16_t>& DCMclass::Frame(int32_t FrameNo) const {
  if (FrameNo < 1 || FrameNo > static_cast<int32_t>(FrameTable.size())) {
    RenderFault("no frame " + std::to_string(FrameNo));
  }
  return FrameTable[static_cast<size_t>(FrameNo - 1)];
}

// Copies the frame, so later edits to the working table leave FrameTable unchanged.
void DCMclass::SetTable(int32_t FrameNo) { WorkingTable_ = Frame(FrameNo); }

int32_t DCMclass::UnpackPixelData(const DCMElement& pixelData) {
  int32_t working = -1;
  const int32_t result = UnpackFrames(pixelData, working);
  // A working index of -1 (the colour paths) leaves the previous working table in place.
  if (working >= 0) WorkingTable_ = FrameTable[static_cast<size_t>(working)];
  return result;
}

int32_t DCMclass::UnpackFrames(const DCMElement& pixelData, int32_t& working) {
  working = -1;
  turned_ = false;
  const int16_t bits = GetBitsAllocated();
  // No table is touched for other depths.
  if (bits != 8 && bits != 12 && bits != 16) return LoadCode::BitsUnsupported;
  const int64_t cols = GetCols();
  const int64_t rows = GetRows();
  // An empty picture reports success without changing any table.
  if (cols <= 0 || rows <= 0) return 0;
  const size_t px = Pixels(cols, rows);
  const std::vector<uint8_t>& v = pixelData.value;
  const std::string photometric = GetPhotometric();
  // Frames the value really holds: a Number of Frames above that would only
  // allocate empty tables.
  const size_t colourBytes = ColourSamples::FrameBytes(photometric, bits, px);
  // Example: 12-bit, 5x3 pixels gives 3*(15/2) = 21 bytes per frame.
  const size_t frameBytes = colourBytes > 0 ? colourBytes : bits == 16 ? px * 2 : bits == 12 ? 3 * (px / 2) : px;
  // Rounds up, so a partial last frame still counts. For example, 250 bytes at 100 bytes per frame
  // gives 3 frames.
  const int64_t held = frameBytes == 0 ? 1 : std::max<int64_t>(1, (v.size() + frameBytes - 1) / frameBytes);
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(std::max(frameCount_, 1), held));
  frameCount_ = n;
  // The limit applies to all frames together, not to one.
  if (static_cast<int64_t>(px) * n > kMaxPixels) RenderFault("pixel data too large");
  // Bytes of the value from `offset` on, at most `count`; the rest stays zero.
  auto available = [&v](size_t offset, size_t count) { return offset >= v.size() ? 0 : std::min(count, v.size() - offset); };

  const bool wideRgb = bits == 16 && photometric == "RGB";
  const bool ybr = bits == 8 && colourBytes > 0 && photometric != "RGB";
  if (wideRgb || ybr) {
    // Wide RGB and YBR samples become 8-bit RGB, so the picture is drawn
    // (and turned, cropped and re-windowed) like any 8-bit RGB image.
    ColorFrames_.assign(static_cast<size_t>(n), std::vector<uint8_t>(px * 3, 0));
    std::vector<uint8_t> stored(colourBytes, 0);
    for (int32_t i = 0; i < n; ++i) {
      size_t offset = static_cast<size_t>(i) * colourBytes;
      // Clearing before each copy makes a short last frame's tail read as zero rather than the
      // previous frame's bytes.
      std::fill(stored.begin(), stored.end(), 0);
      size_t bytes = available(offset, colourBytes);
      if (bytes > 0) std::memcpy(stored.data(), v.data() + offset, bytes);
      uint8_t* out = ColorFrames_[static_cast<size_t>(i)].data();
      if (bits == 16) {
        ColourSamples::Narrow16(stored.data(), px * 3, GetBitsStored(), out);
      } else if (photometric == "YBR_FULL") {
        ColourSamples::YbrFullToRgb(stored.data(), px, GetPlannarConfig() == 1, out);
      } else {
        ColourSamples::YbrFull422ToRgb(stored.data(), px, out);
      }
    }
    ColorBytes_ = ColorFrames_.front();
    // Narrowed RGB keeps its stored planar configuration; converted YBR is marked 0.
    colourPlanar_ = photometric == "RGB" ? GetPlannarConfig() : 0;
    FrameTable.clear();
    // The converted picture is recorded as 8 bits from here on.
    GetBitsAllocated(8);
    return 0;
  }
  // Each frame is made from its bytes in one pass; only a short value's
  // missing tail is filled with zeros.
  if (bits == 16) {
    FrameTable.clear();
    FrameTable.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const size_t offset = static_cast<size_t>(i) * px * 2;
      // Masking off the low bit drops an odd trailing byte, so only whole words are copied.
      const size_t bytes = available(offset, px * 2) & ~size_t{1};
      auto& frame = FrameTable[static_cast<size_t>(i)];
      frame.reserve(px);
      // The value holds little-endian words at even offsets of a fresh
      // allocation: they are copied as they stand.
      const auto* words = reinterpret_cast<const int16_t*>(v.data() + offset);
      frame.assign(words, words + bytes / 2);
      frame.resize(px);
    }
    working = 0;
    return 0;
  }
  if (bits == 8 && (photometric == "MONOCHROME2" || photometric == "MONOCHROME1")) {
    FrameTable.clear();
    FrameTable.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const size_t offset = static_cast<size_t>(i) * px;
      const size_t bytes = available(offset, px);
      auto& frame = FrameTable[static_cast<size_t>(i)];
      frame.reserve(px);
      frame.assign(v.begin() + static_cast<std::ptrdiff_t>(offset),
                   v.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
      frame.resize(px);
    }
    working = 0;
    // 8-bit grey is widened into int16_t tables and recorded as 16 bits, so later stages follow
    // the 16-bit path.
    GetBitsAllocated(16);
    return 0;
  }
  if (bits == 8 && (photometric == "RGB" || photometric == "PALETTE COLOR")) {
    // Palette colour keeps one index byte per pixel; RGB keeps three.
    const size_t frameSize = photometric == "RGB" ? px * 3 : px;
    ColorFrames_.assign(static_cast<size_t>(n), std::vector<uint8_t>(frameSize, 0));
    for (int32_t i = 0; i < n; ++i) {
      size_t offset = static_cast<size_t>(i) * frameSize;
      size_t bytes = available(offset, frameSize);
      if (bytes > 0) std::memcpy(ColorFrames_[static_cast<size_t>(i)].data(), v.data() + offset, bytes);
    }
    ColorBytes_ = ColorFrames_.front();
    colourPlanar_ = GetPlannarConfig();
    // Grey tables of an earlier picture must not stand in for this one.
    FrameTable.clear();
    return 0;
  }
  if (bits == 12) {
    const size_t packed = 3 * (px / 2);
    FrameTable.assign(static_cast<size_t>(n), std::vector<int16_t>(px, 0));
    std::vector<uint8_t> chunk(packed, 0);
    for (int32_t i = 0; i < n; ++i) {
      size_t offset = static_cast<size_t>(i) * packed;
      std::fill(chunk.begin(), chunk.end(), 0);
      size_t bytes = available(offset, packed);
      if (bytes > 0) std::memcpy(chunk.data(), v.data() + offset, bytes);
      PixelRoutines::DCMloadTab12(FrameTable[static_cast<size_t>(i)].data(), static_cast<int32_t>(cols),
                                  static_cast<int32_t>(rows), chunk.data(), 0);
    }
    // The 12-bit path makes the last frame the working table; the 16-bit and 8-bit grey paths use
    // the first.
    working = n - 1;
    return 0;
  }
  // Any other depth and photometric pair leaves every table as it was and still reports 0.
  return 0;
}

int32_t DCMclass::GetValueDCM(int32_t x, int32_t y, int32_t fromzero, int32_t /*FrameNo*/) const {
  // With fromzero 1 the coordinates are 1-based. Example: cols 5, x 2, y 3 gives 2 + 5*2 - 1 = 11,
  // the second value of the third row. Rows are measured with the current column count.
  int64_t index = x + static_cast<int64_t>(GetCols()) * (y - fromzero) - fromzero;
  if (index < 0) return 0;
  // -99999 marks a point past the end, while 0 marks one before the start.
  if (index >= static_cast<int64_t>(WorkingTable_.size())) return -99999;
  return WorkingTable_[static_cast<size_t>(index)];
}

bool DCMclass::HasStoredFrame() const {
  // A subtracted picture, or one with no original size, has no stored value to report.
  if (orgCols_ <= 0 || orgRows_ <= 0 || shownSubtracted_) return false;
  if (shownFrame_ < 1 || shownFrame_ > static_cast<int32_t>(FrameTable.size())) return false;
  return FrameTable[static_cast<size_t>(shownFrame_ - 1)].size() >= Pixels(orgCols_, orgRows_);
}

std::optional<int32_t> DCMclass::LookupStoredValue(int32_t column, int32_t row) const {
  if (!HasStoredFrame() || column < 0 || row < 0 || column >= orgCols_ || row >= orgRows_) return std::nullopt;
  // Reads the untransformed stored frame with the original row length, not the working table.
  return FrameTable[static_cast<size_t>(shownFrame_ - 1)][static_cast<size_t>(row) * orgCols_ + column];
}

int32_t DCMclass::SetValueDCM(int32_t x, int32_t y, int32_t value, int32_t fromzero) {
  int64_t index = x + static_cast<int64_t>(GetCols()) * (y - fromzero) - fromzero;
  if (index < 0 || index >= static_cast<int64_t>(WorkingTable_.size())) return -1;
  // Values outside the int16_t range are refused, and nothing is written.
  if (value < -32768 || value > 32767) return -1;
  WorkingTable_[static_cast<size_t>(index)] = static_cast<int16_t>(value);
  return 0;
}

}  // namespace viewer
