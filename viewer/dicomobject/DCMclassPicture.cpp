// The picture half of DCMclass: pixel unpacking, the display table and
// palette, bitmap files, rendering, loading and re-rendering.
#include <platform/AtomicFile.h>
#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include <unistd.h>

#include "ColourSamples.h"
#include "Config.h"
#include "DCMclass.h"
#include "DicomFileParser.h"
#include "LoadCode.h"
#include "ParseCode.h"
#include "PixelRoutines.h"
#include "clsWin.h"
#include "modRegistry.h"

namespace viewer {

namespace {

// DisplayLUT covers the values -32767..65536; entry 32767 is value 0.
constexpr int32_t kLutZero = 32767;
constexpr int32_t kLutFirst = -32767;
constexpr int32_t kLutLast = 65536;
// Twips per screen pixel at the 96 dpi the pane sizes are given in.
constexpr double kTwipsPerPixel = 15.0;
// The automatic window of the configuration's "calculate window" mode: 0.8
// as a single-precision number widened to double.
constexpr double kWindowFactor = 0.7999999970197678;
constexpr int16_t kEmptySide = 64;
constexpr const char* kDeflatedText = "Plik skompresowany metodą Deflate - nie obsługiwane";
// Larger tables than this are taken for lying headers, not pictures.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

[[noreturn]] void RenderFault(const std::string& what) {
  throw platform::RuntimeFailure(platform::failure::kBadCallOrArgument, what);
}

int32_t Round4(int64_t n) {
  if (n % 4 != 0) n = n - (n % 4) + 4;
  return static_cast<int32_t>(n);
}

int32_t R(double x) {
  if (!(std::fabs(x) < 2.0e9)) RenderFault("number out of range");
  return static_cast<int32_t>(std::nearbyint(x));
}

int16_t R16(double x) {
  int32_t v = R(x);
  if (v < -32768 || v > 32767) RenderFault("16-bit value out of range");
  return static_cast<int16_t>(v);
}

size_t Pixels(int64_t cols, int64_t rows) {
  if (cols <= 0 || rows <= 0 || cols * rows > kMaxPixels) RenderFault("picture size out of range");
  return static_cast<size_t>(cols * rows);
}

void Check(int32_t code, const char* routine) {
  if (code < 0) RenderFault(std::string(routine) + " refused its arguments");
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

uint32_t LittleWord(const std::vector<uint8_t>& v, size_t i) {
  return i + 1 < v.size() ? static_cast<uint32_t>(v[i] | (v[i + 1] << 8)) : 0;
}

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

bool FileExists(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(platform::ToSlashes(path), ec)) return true;
  auto found = platform::LookupPathIgnoringCase(path);
  return found && std::filesystem::is_regular_file(*found, ec);
}

// A fresh name beside `target`, so a finished file can be renamed into place.
std::filesystem::path FreshNameBeside(const std::filesystem::path& target) {
  static int counter = 0;
  auto name = target.filename().string() + ".part" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  return target.parent_path() / name;
}

// What a file was when it was last seen: its size and the time it was
// written; none when it cannot be read.
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path file(platform::ToSlashes(path));
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  stamp.written = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return stamp;
}

// The decompressed copies of JPEG-coded files made in this process, by the
// copy's path: a later load of the same unchanged file reads its copy again
// instead of decoding the file a second time.
class DecodedCopies {
 public:
  bool Holds(const std::string& copy, const std::string& source) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = copies_.find(copy);
    if (found == copies_.end() || found->second.source != source) return false;
    return StampOf(source) == found->second.sourceStamp && StampOf(copy) == found->second.copyStamp;
  }
  void Remember(const std::string& copy, const std::string& source) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto sourceStamp = StampOf(source);
    const auto copyStamp = StampOf(copy);
    if (!sourceStamp || !copyStamp) {
      copies_.erase(copy);
      return;
    }
    copies_[copy] = Entry{source, *sourceStamp, *copyStamp};
  }
  void Forget(const std::string& copy) {
    const std::lock_guard<std::mutex> lock(mutex_);
    copies_.erase(copy);
  }

 private:
  struct Entry {
    std::string source;
    FileStamp sourceStamp;
    FileStamp copyStamp;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> copies_;
};

DecodedCopies& Decoded() {
  static DecodedCopies copies;
  return copies;
}

}  // namespace

// --- display settings ------------------------------------------------------------------

int32_t DCMclass::GetFilterType() const {
  std::string text = modRegistry::GetAppSetting("Image", "ExFilter", "Orvane");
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

void DCMclass::GetFilterType(int32_t type) {
  filterType_ = type;
  modRegistry::SaveAppSetting("Image", "ExFilter", std::to_string(type), "Orvane");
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

int32_t DCMclass::FindMaskSubFrame(int32_t& sShift, int32_t lFrameNo) const {
  if (IsMaskFrame(lFrameNo)) return 0;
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
    if (rec.Group() == 0xFFFE) {
      if (rec.Element() == 0xE000) items.emplace_back();
      continue;
    }
    if (rec.depth < depth) break;
    if (items.empty()) continue;
    if (rec.Is(0x0028, 0x6102)) {
      items.back().hasRange = true;
      for (size_t b = 0; b + 1 < rec.value.size(); b += 2) {
        items.back().ranges.push_back(static_cast<uint16_t>(rec.value[b] | rec.value[b + 1] << 8));
      }
    } else if (rec.Is(0x0028, 0x6110) && rec.value.size() >= 2) {
      items.back().mask = rec.value[0] | rec.value[1] << 8;
    }
  }
  for (const Item& item : items) {
    if (item.mask == 0) continue;
    bool serves = !item.hasRange;
    for (size_t r = 0; r + 1 < item.ranges.size() && !serves; r += 2) {
      serves = lFrameNo >= item.ranges[r] && lFrameNo <= item.ranges[r + 1];
    }
    if (serves) {
      sShift = 0;
      return item.mask;
    }
  }
  return 0;
}

bool DCMclass::IsMaskFrame(int32_t n) const {
  for (const DCMElement& rec : TagTable) {
    if (!rec.Is(0x0028, 0x6110)) continue;
    if (rec.value.size() < 2) return false;
    int16_t first = ElementCodec::GetIntFromBytes(rec.value, 0);
    if (first == 0) return false;
    if (first == n) return true;
  }
  return false;
}

const std::vector<int16_t>& DCMclass::Frame(int32_t FrameNo) const {
  if (FrameNo < 1 || FrameNo > static_cast<int32_t>(FrameTable.size())) {
    RenderFault("no frame " + std::to_string(FrameNo));
  }
  return FrameTable[static_cast<size_t>(FrameNo - 1)];
}

void DCMclass::SetTable(int32_t FrameNo) { WorkingTable_ = Frame(FrameNo); }

int32_t DCMclass::MakeImageBlind(int32_t iTop, int32_t iLeft, int32_t iCol, int32_t iRow, int32_t FrameNo) {
  if (GetBitsAllocated() != 16) return 0;
  const auto& frame = Frame(FrameNo);
  float zoom = pixelZoom_ > 0.0f ? pixelZoom_ : 1.0f;
  int32_t w = R(GetCols() / zoom);
  int32_t h = R(GetRows() / zoom);
  // Refused rectangles change nothing; a frame smaller than the size it
  // claims is refused too rather than read past its end.
  if (iTop < 0 || iLeft < 0 || iCol < 1 || iRow < 1) return -1;
  if (iLeft + iCol > w) return -1;
  if (iTop + iRow > h) return -2;
  if (static_cast<int64_t>(w) * h > static_cast<int64_t>(frame.size())) return -1;
  std::vector<int16_t> table = frame;
  int32_t rc = PixelRoutines::ImageBlind(table.data(), w, h, iTop, iLeft, iCol, iRow);
  if (rc != 1) return rc;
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
  shown_ = ShownPart{};
  GetCols(iCol);
  GetRows(iRow);
  return rc;
}

int32_t DCMclass::MakeRotate1(int32_t Dir, bool bVertical, bool bHorizontal) {
  int16_t bits = GetBitsAllocated();
  bool grey8 = bits == 8 && GetPhotometric().find("MONOCHROME") != std::string::npos;
  if (bits != 16 && !grey8) return 0;
  int32_t type = Dir == 1 || Dir == -1 || Dir == 2 ? Dir : 0;
  if (type != 0 || bVertical || bHorizontal) turned_ = true;
  size_t n = static_cast<size_t>(std::max(orgCols_, 0)) * std::max(orgRows_, 0);
  int32_t frames = std::min<int32_t>(GetFramesNo() > 1 ? GetFramesNo() : 1, static_cast<int32_t>(FrameTable.size()));
  for (int32_t f = 0; f < frames; ++f) {
    auto& table = FrameTable[static_cast<size_t>(f)];
    if (table.size() < n || n == 0) continue;
    PixelRoutines::ImageRotate1(table.data(), orgCols_, orgRows_, type, bVertical ? 1 : 0, bHorizontal ? 1 : 0);
  }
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

// --- pixel data ----------------------------------------------------------------------

int32_t DCMclass::UnpackPixelData(const DCMElement& pixelData) {
  int32_t working = -1;
  const int32_t result = UnpackFrames(pixelData, working);
  if (working >= 0) WorkingTable_ = FrameTable[static_cast<size_t>(working)];
  return result;
}

int32_t DCMclass::UnpackFrames(const DCMElement& pixelData, int32_t& working) {
  working = -1;
  turned_ = false;
  const int16_t bits = GetBitsAllocated();
  if (bits != 8 && bits != 12 && bits != 16) return LoadCode::BitsUnsupported;
  const int64_t cols = GetCols();
  const int64_t rows = GetRows();
  if (cols <= 0 || rows <= 0) return 0;
  const size_t px = Pixels(cols, rows);
  const std::vector<uint8_t>& v = pixelData.value;
  const std::string photometric = GetPhotometric();
  // Frames the value really holds: a Number of Frames above that would only
  // allocate empty tables.
  const size_t colourBytes = ColourSamples::FrameBytes(photometric, bits, px);
  const size_t frameBytes = colourBytes > 0 ? colourBytes : bits == 16 ? px * 2 : bits == 12 ? 3 * (px / 2) : px;
  const int64_t held = frameBytes == 0 ? 1 : std::max<int64_t>(1, (v.size() + frameBytes - 1) / frameBytes);
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(std::max(frameCount_, 1), held));
  frameCount_ = n;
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
    colourPlanar_ = photometric == "RGB" ? GetPlannarConfig() : 0;
    FrameTable.clear();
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
    GetBitsAllocated(16);
    return 0;
  }
  if (bits == 8 && (photometric == "RGB" || photometric == "PALETTE COLOR")) {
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
    working = n - 1;
    return 0;
  }
  return 0;
}

void DCMclass::ResetDisplayState(const std::string& path) {
  autoZoom_ = 1.0f;
  if (frameCount_ < 2 || pixelZoom_ == 0.0f) pixelZoom_ = 1.0f;
  fileName_ = path;
  colourBitmap_ = false;
  fixedWindow_ = false;
  bitmapKind_ = 0;
  bmpPath_.clear();
  frameCount_ = 1;
  gamma_ = 1.0;
  displayScale_ = 1.0;
  // The lookup table of the previous file does not belong to this one.
  fileLutLoaded_ = false;
  fileLut_.clear();
}

int32_t DCMclass::GetValueDCM(int32_t x, int32_t y, int32_t fromzero, int32_t /*FrameNo*/) const {
  int64_t index = x + static_cast<int64_t>(GetCols()) * (y - fromzero) - fromzero;
  if (index < 0) return 0;
  if (index >= static_cast<int64_t>(WorkingTable_.size())) return -99999;
  return WorkingTable_[static_cast<size_t>(index)];
}

int32_t DCMclass::SetValueDCM(int32_t x, int32_t y, int32_t value, int32_t fromzero) {
  int64_t index = x + static_cast<int64_t>(GetCols()) * (y - fromzero) - fromzero;
  if (index < 0 || index >= static_cast<int64_t>(WorkingTable_.size())) return -1;
  if (value < -32768 || value > 32767) return -1;
  WorkingTable_[static_cast<size_t>(index)] = static_cast<int16_t>(value);
  return 0;
}

// --- display table, palette and bitmaps ------------------------------------------------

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
      double hi = FindMax() + offset;
      double lo = FindMin() + offset;
      center_ = R16((hi + lo) / 2.0);
      width_ = R((hi - lo) / 2.0);
      c = center_;
      w = width_;
    }
    if (w == 0) {
      w = FindMax() - FindMin();
      c = R((FindMax() + FindMin()) / 2.0);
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
    const auto head = header_.Bytes();
    const size_t image = static_cast<size_t>(std::max(header_.imageSize, 0));
    const std::vector<uint8_t>& pixels = is24 ? ColorPixels_ : bitmap;
    std::array<uint8_t, 4 * 256> palette{};
    for (size_t i = 0; i < palette_.size(); ++i) {
      for (size_t k = 0; k < 4; ++k) palette[4 * i + k] = static_cast<uint8_t>((palette_[i] >> (8 * k)) & 0xFF);
    }
    // The file holds exactly what its header announces.
    const size_t have = std::min(image, pixels.size());
    const std::string padding(image - have, '\0');
    auto view = [](const uint8_t* data, size_t size) {
      return std::string_view(reinterpret_cast<const char*>(data), size);
    };
    const std::string_view pieces[] = {view(head.data(), head.size()),
                                       is24 ? std::string_view() : view(palette.data(), palette.size()),
                                       view(pixels.data(), have), padding};
    // Pictures are read back at once; a flush to the disk per pane would
    // cost more than rendering it.
    platform::WriteFileAtomically(platform::ToSlashes(path), pieces, 0600, false);
    return 0;
  } catch (const std::exception&) {
    return LoadCode::WriteFailure;
  }
}

int16_t DCMclass::SaveBMP(const std::string& FileName) {
  try {
    FillBitmapHeader(colourBitmap_ ? Round4(GetCols()) : GetCols(), GetRows(), colourBitmap_);
    bmpPath_ = FileName + ".bmp";
  } catch (const std::exception&) {
    return -1;
  }
  return WriteBitmapFile(bmpPath_, WindowBitmap_, colourBitmap_);
}

int16_t DCMclass::LoadBMP(std::vector<uint8_t>& /*PicBits*/, int32_t bmWidth, int32_t bmHeight) const {
  if (GetCols() != bmWidth || GetRows() != bmHeight) return -1;
  // The object keeps its bitmaps one-dimensional: there is no table to turn.
  return -2;
}

std::string DCMclass::ZeroString(int32_t n) { return n > 0 ? std::string(static_cast<size_t>(n), '0') : std::string(); }

// --- resampling and pan ------------------------------------------------------------------

void DCMclass::ResizeMono(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t& cols,
                          int32_t& rows, float factor, int32_t filter) {
  const size_t have = Pixels(cols, rows);
  if (source.size() < have) RenderFault("resampled table smaller than its size");
  int32_t nc = R(static_cast<double>(factor) * cols);
  int32_t nr = R(static_cast<double>(factor) * rows);
  size_t n = Pixels(nc, nr);
  if (filter == -1) filter = GetFilterType();
  // The resampler refuses no other argument here: refused before the
  // destination changes, the caller keeps its table.
  if (filter < 0) RenderFault("DCMResizeFilterMono refused its arguments");
  // Every value of the result is written below: a destination apart from
  // the source takes it in place, keeping the room it already has.
  std::vector<int16_t> separate;
  std::vector<int16_t>& out = &destination == &source ? separate : destination;
  out.resize(n);
  if (nc == cols && nr == rows) {
    std::copy_n(source.begin(), n, out.begin());
  } else {
    Check(PixelRoutines::DCMResizeFilterMono(source.data(), out.data(), nc, nr, cols, rows, filter, 16,
                                             PixelRepresentation()),
          "DCMResizeFilterMono");
  }
  if (&out == &separate) destination = std::move(separate);
  cols = nc;
  rows = nr;
}

void DCMclass::ResizeRgb(const std::vector<uint8_t>& source, std::vector<uint8_t>& destination, int32_t rows,
                         int32_t cols, int32_t newCols, int32_t newRows, int32_t filter) {
  const int32_t rowLength = Round4(cols);
  const size_t plane = Pixels(rowLength, rows);
  const size_t newPlane = Pixels(newCols, newRows);
  if (source.size() < plane * 3) RenderFault("colour table smaller than its size");
  if (filter == -1) filter = GetFilterType();
  std::vector<uint8_t> in(plane);
  std::vector<std::vector<uint8_t>> out(3, std::vector<uint8_t>(newPlane));
  for (int k = 0; k < 3; ++k) {
    PixelRoutines::GetFromRGB(in.data(), source.data() + k, static_cast<int32_t>(plane));
    Check(PixelRoutines::DCMResizeFilterMono(in.data(), out[static_cast<size_t>(k)].data(), newCols, newRows,
                                             rowLength, rows, filter, 8, 0),
          "DCMResizeFilterMono");
  }
  const int32_t pitch = Round4(newCols);
  std::vector<uint8_t> joined(static_cast<size_t>(pitch) * newRows * 3, 0);
  PixelRoutines::put2RGB(joined.data(), out[0].data(), out[1].data(), out[2].data(), newRows, newCols, pitch);
  destination = std::move(joined);
}

int32_t DCMclass::PictureMin(const std::vector<int16_t>& /*table*/) const {
  return GetPhotometric() == "MONOCHROME2" ? FindMin() : FindMax();
}

int32_t DCMclass::ZoomPan(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t offsetX,
                          int32_t offsetY, float sZoom, float pictureZoom, bool zoomFlag) {
  int32_t c = GetCols();
  int32_t r = GetRows();
  if (c == 0) {
    c = kEmptySide;
    GetCols(c);
  }
  if (r == 0) {
    r = kEmptySide;
    GetRows(r);
  }
  bool same = source.size() == Pixels(c, r);
  if (!same) {
    c = orgCols_;
    r = orgRows_;
  }
  const size_t n = Pixels(c, r);
  if (source.size() < n) RenderFault("pan source smaller than the picture");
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
      ResizeMono(shifted, big, nc, nr, sZoom * pictureZoom, GetFilterType());
      takeCentre(big, nc, nr);
      return 1;
    }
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
  return 0;
}

// --- rendering -----------------------------------------------------------------------------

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
  lutTable_ = !noFileLut_;
  fileLutLoaded_ = true;
}

int16_t DCMclass::RenderPicture(std::vector<uint8_t>& bitmap, const std::string& pathout, clsWin& scWin,
                                bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool isMakeZoom, bool isUseLUT,
                                int32_t lPicSize, bool keep, bool bSubstract) {
  int32_t mask = 0;
  if (bSubstract) {
    int32_t shift = 0;
    mask = FindMaskSubFrame(shift, FrameNo);
    if (mask == 0 && !IsMaskFrame(FrameNo) && GetFramesNo() > 1) mask = 1;
    // A mask the pixel data does not hold, or the frame itself, subtracts nothing.
    if (mask > static_cast<int32_t>(FrameTable.size()) || mask == FrameNo) mask = 0;
  }
  autoZoom_ = 1.0f;
  if (isUseLUT) {
    lutTable_ = true;
  } else if (!fileLutLoaded_ && !addLutSet_) {
    lutTable_ = false;
  }
  const int16_t bits = GetBitsAllocated();
  const std::string photometric = GetPhotometric();
  if (bits == 12 || bits == 16) {
    // Colour samples are 8-bit once unpacked; wider ones were never unpacked
    // and must not be drawn as a grey picture of interleaved samples.
    if (ColourSamples::IsRgbModel(photometric)) RenderFault("colour samples not unpacked");
    return RenderGrey(bitmap, pathout, scWin, Convert2BMP, Save2BMP, FrameNo, isMakeZoom, isUseLUT, lPicSize, keep,
                      mask, false);
  }
  if (bits == 8) {
    if (ColourSamples::IsRgbModel(photometric)) return RenderRgb(pathout, Convert2BMP, Save2BMP, FrameNo, lPicSize);
    if (photometric == "PALETTE COLOR") return RenderPalette(pathout, Convert2BMP, Save2BMP, lPicSize);
    // 8-bit grey runs (XA) are subtracted like the wider ones.
    return RenderGrey(bitmap, pathout, scWin, Convert2BMP, Save2BMP, FrameNo, isMakeZoom, true, lPicSize, keep, mask,
                      true);
  }
  return -1;
}

int16_t DCMclass::RenderGrey(std::vector<uint8_t>& bitmap, const std::string& pathout, clsWin& scWin,
                             bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool isMakeZoom, bool isUseLUT,
                             int32_t lPicSize, bool keep, int32_t mask, bool otherEightBit) {
  colourBitmap_ = false;
  fixedWindow_ = false;
  bitmapKind_ = 0;
  displayScale_ = 1.0;
  if (FrameNo < 1) RenderFault("frame number below 1");
  float savedZoom = 1.0f;
  const std::vector<int16_t>* fromFrame = nullptr;
  auto automaticWindow = [this]() {
    int32_t hi = FindMax();
    int32_t lo = FindMin();
    width_ = hi - lo;
    center_ = R((hi + lo) / 2.0);
  };
  if (FrameNo >= 2) {
    pixelZoom_ = 1.0f;
    GetCols(orgCols_);
    GetRows(orgRows_);
    const auto& frame = Frame(FrameNo);
    if (mask > 0) {
      const auto& maskFrame = Frame(mask);
      WorkingTable_.assign(frame.size(), 0);
      PixelRoutines::SubstractTables(WorkingTable_.data(), frame.data(), maskFrame.data(),
                                     static_cast<int32_t>(std::min(frame.size(), maskFrame.size())), 1024);
      auto differenceWindow = [this, &scWin]() {
        int32_t hi = FindMax1(WorkingTable_);
        int32_t lo = FindMin1(WorkingTable_);
        center_ = R((hi + lo) / 2.0);
        width_ = R((hi - lo) / 2.0);
        scWin.Width = width_;
        scWin.Center = center_;
      };
      if (!scWin.bLoaded) {
        differenceWindow();
        scWin.bLoaded = true;
      }
      if (scWin.Width == 0 && scWin.Center == 0) differenceWindow();
    } else {
      if (!otherEightBit && scWin.Width == 0 && scWin.Center == 0) {
        center_ = fileCenter_;
        width_ = fileWidth_;
        scWin.Center = center_;
        scWin.Width = width_;
      }
      WorkingTable_ = frame;
    }
    if (width_ == 0) {
      if (!otherEightBit && GetBitsStored() == 8) {
        width_ = 256;
        center_ = 128;
      } else {
        automaticWindow();
      }
    }
  } else {
    savedZoom = pixelZoom_;
    pixelZoom_ = 1.0f;
    if (!keep) {
      GetCols(orgCols_);
      GetRows(orgRows_);
      // The frame itself is the source below; it is copied only where the
      // picture keeps its size, so a resized picture costs no full copy.
      fromFrame = &Frame(FrameNo);
    }
    if (otherEightBit && width_ == 0) automaticWindow();
  }
  // The table the picture is made from: the working table, or the frame
  // it has not been copied from yet.
  auto takeFrame = [&] {
    if (fromFrame != nullptr) WorkingTable_ = *fromFrame;
    fromFrame = nullptr;
  };
  if (!Convert2BMP) {
    takeFrame();
    return otherEightBit ? 0 : -1;
  }
  const std::vector<int16_t>& source = fromFrame != nullptr ? *fromFrame : WorkingTable_;

  // An empty copy stands for the source itself: pan and zoom left it as it was.
  std::vector<int16_t> copy;
  const int32_t c0 = GetCols();
  const int32_t r0 = GetRows();
  int32_t zoomed = ZoomPan(source, copy, scWin.offsetX, scWin.offsetY, scWin.sZoom, savedZoom, true);
  // A pan that changed the table's size cannot stand for the picture.
  if (!copy.empty() && copy.size() != Pixels(c0, r0)) {
    copy.clear();
    zoomed = 0;
  }
  if (!otherEightBit && lPicSize == c0 && zoomed == 1) {
    pixelZoom_ = savedZoom;
    autoZoom_ = 1.0f;
    GetCols(c0);
    GetRows(r0);
    WorkingTable_ = std::move(copy);
    fromFrame = nullptr;
  } else if (static_cast<float>(lPicSize) == static_cast<float>(c0)) {
    if (!copy.empty()) {
      WorkingTable_ = std::move(copy);
      fromFrame = nullptr;
    }
    takeFrame();
    pixelZoom_ = savedZoom;
  } else if ((isMakeZoom && lPicSize >= 0) ||
             (isMakeZoom && lPicSize < 0 && c0 < 1024 && r0 < 1024 && expansion_)) {
    const double ratio = lPicSize >= 0 ? static_cast<double>(lPicSize) / c0 : 1024.0 / c0;
    int32_t nc = c0;
    int32_t nr = r0;
    ResizeMono(copy.empty() ? source : copy, WorkingTable_, nc, nr, static_cast<float>(ratio), -1);
    fromFrame = nullptr;
    // The pixel size per bitmap pixel is computed from the stored spacing,
    // never written back, so a second rendering does not divide it again.
    displayScale_ = ratio;
    pixelZoom_ = static_cast<float>(pixelZoom_ * ratio);
    autoZoom_ = 1.0f;
    GetCols(nc);
    GetRows(nr);
  }
  takeFrame();
  if (scWin.Center != 0 || scWin.Width != 0) {
    center_ = scWin.Center;
    width_ = scWin.Width;
  }
  const bool lutFlag = fileLutLoaded_ || addLutSet_;
  const bool windowSet = !lutTable_ && width_ != 0;
  if (!lutFlag && (!windowSet || (GetCenterA() == 0 && GetWidthA() == 0 && scWin.Width == 0))) {
    if (FindTag(0x0028, 0x3002, false, false, 1) == 0) {
      const int32_t off = GetOffset();
      const int32_t hi = FindMax();
      const int32_t lo = FindMin();
      // The centre is taken from the stored range and moved by the offset once.
      if (Config::DispCalculateWindow()) {
        int16_t mid = R16((hi + lo) / 2.0);
        center_ = R(mid * kWindowFactor + off);
        width_ = R(2.0 * R((hi - lo) / 2.0));
      } else {
        width_ = hi - lo;
        center_ = R16((hi + lo) / 2.0) + off;
      }
    } else {
      LoadFileLUT();
    }
  }
  BuildDisplayBitmap(GetCols(), GetRows(), center_, width_, GetOffset(), bitmap, true, false, FrameNo, -1,
                     otherEightBit ? true : isUseLUT, scWin.Gamma);
  FillBitmapHeader(GetCols(), GetRows(), false);
  std::string photometric = GetPhotometric();
  FillPalette(bitmapKind_, photometric);
  if (!Save2BMP) return 0;
  bmpPath_ = pathout + ".bmp";
  return WriteBitmapFile(bmpPath_, bitmap, false);
}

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

int16_t DCMclass::RenderRgb(const std::string& pathout, bool Convert2BMP, bool Save2BMP, int32_t FrameNo,
                            int32_t lPicSize) {
  colourBitmap_ = true;
  fixedWindow_ = true;
  int32_t cols = GetCols();
  int32_t rows = GetRows();
  int32_t stride = Round4(cols);
  ColorPixels_.assign(Pixels(stride, rows) * 3, 0);
  if (Convert2BMP) {
    // Decoding always starts from the stored size.
    cols = orgCols_;
    rows = orgRows_;
    stride = Round4(cols);
    ColorPixels_.assign(Pixels(stride, rows) * 3, 0);
    int32_t frame = FrameNo >= 2 ? FrameNo : (GetFramesNo() >= 2 ? 1 : 0);
    if (frame > 0) {
      if (frame > static_cast<int32_t>(ColorFrames_.size())) RenderFault("no frame " + std::to_string(frame));
      ColorBytes_ = ColorFrames_[static_cast<size_t>(frame - 1)];
    }
    if (ColorBytes_.size() < Pixels(cols, rows) * 3) ColorBytes_.resize(Pixels(cols, rows) * 3, 0);
    Check(PixelRoutines::DCMdecodeRGB(ColorPixels_.data(), ColorBytes_.data(), rows, cols, stride, colourPlanar_),
          "DCMdecodeRGB");
    const bool us = GetModality() == "US";
    if (lPicSize <= 0) lPicSize = cols;
    // The stored width itself keeps every column.
    const int32_t fitted = lPicSize == cols ? Round4(cols) : FittedColourColumns(lPicSize);
    if (us || fitted != cols) {
      FitColourPicture(cols, rows, fitted);
      stride = cols;
    }
    if (inverse_) PixelRoutines::RGBInverse(ColorPixels_.data(), static_cast<int32_t>(ColorPixels_.size()));
  }
  return FinishColourPicture(pathout, cols, rows, stride, Save2BMP);
}

int32_t DCMclass::FittedColourColumns(int32_t lPicSize) {
  // A colour row here is a whole number of 4-pixel groups; rounding down
  // keeps a fitted picture inside its pane.
  return std::max<int32_t>(4, lPicSize - lPicSize % 4);
}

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

int16_t DCMclass::RenderPalette(const std::string& pathout, bool Convert2BMP, bool Save2BMP, int32_t lPicSize) {
  // Decoding always starts from the stored size; a picture fitted before
  // has left its own size in the header.
  int32_t cols = orgCols_;
  int32_t rows = orgRows_;
  // One 256-entry channel per descriptor, indexed by the stored byte and
  // scaled to 8 bits; tables of 8 and 16 bits are both accepted.
  auto channel = [this](uint16_t descriptor, uint16_t data) {
    int32_t kd = FindTag(0x0028, static_cast<int16_t>(descriptor), false, true, 1);
    if (kd == 0) RenderFault("palette descriptor missing");
    const auto& d = TagTable[static_cast<size_t>(kd - 1)].value;
    if (d.size() < 6) RenderFault("palette descriptor too short");
    int64_t count = ElementCodec::GetUnsignedInt(d, 0);
    if (count == 0) count = 65536;
    int32_t first = ElementCodec::GetUnsignedInt(d, 2);
    int32_t bits = ElementCodec::GetUnsignedInt(d, 4);
    int32_t kv = FindTag(0x0028, static_cast<int16_t>(data), false, true, 1);
    if (kv == 0) RenderFault("palette data missing");
    const auto& v = TagTable[static_cast<size_t>(kv - 1)].value;
    int64_t bytesPer = std::llround(static_cast<double>(v.size()) / static_cast<double>(count));
    if (bytesPer != 1 && bytesPer != 2) RenderFault("palette data does not match its descriptor");
    std::vector<int32_t> table(256, 0);
    for (int32_t k = 0; k < 256; ++k) {
      int64_t i = std::clamp<int64_t>(k - first, 0, count - 1);
      uint32_t e = bytesPer == 1 ? (static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0)
                                 : LittleWord(v, static_cast<size_t>(2 * i));
      if (bits > 8 || e > 255) e >>= 8;
      table[static_cast<size_t>(k)] = static_cast<int32_t>(e & 0xFF);
    }
    return table;
  };
  std::vector<int32_t> green = channel(0x1102, 0x1202);
  std::vector<int32_t> red = channel(0x1101, 0x1201);
  std::vector<int32_t> blue = channel(0x1103, 0x1203);
  colourBitmap_ = true;
  fixedWindow_ = true;
  int32_t stride = Round4(cols);
  ColorPixels_.assign(Pixels(stride, rows) * 3, 0);
  if (Convert2BMP) {
    if (ColorBytes_.size() < Pixels(cols, rows)) ColorBytes_.resize(Pixels(cols, rows), 0);
    Check(PixelRoutines::DCMdecodePalette(ColorPixels_.data(), blue.data(), green.data(), red.data(),
                                          ColorBytes_.data(), rows, cols, stride),
          "DCMdecodePalette");
    // Fitted to the pane like every other picture.
    if (lPicSize > 0 && lPicSize != cols) {
      FitColourPicture(cols, rows, FittedColourColumns(lPicSize));
      stride = cols;
    }
    if (inverse_) PixelRoutines::RGBInverse(ColorPixels_.data(), static_cast<int32_t>(ColorPixels_.size()));
  }
  return FinishColourPicture(pathout, cols, rows, stride, Save2BMP);
}

// --- loading -------------------------------------------------------------------------------

void DCMclass::ResetToEmpty() {
  const size_t n = static_cast<size_t>(kEmptySide) * kEmptySide;
  FrameTable.assign(1, std::vector<int16_t>(n, 0));
  WorkingTable_.assign(n, 0);
  ColorFrames_.clear();
  ColorBytes_.clear();
  autoZoom_ = 1.0f;
  pixelZoom_ = 1.0f;
  displayScale_ = 1.0;
  frameCount_ = 1;
  colourBitmap_ = false;
  fixedWindow_ = false;
  bitmapKind_ = 0;
  // Rows and Columns read 64 afterwards even when the file had none.
  for (uint16_t element : {uint16_t{0x0010}, uint16_t{0x0011}}) {
    if (FindTag(0x0028, static_cast<int16_t>(element), false, true, 1) == 0) {
      DCMElement record;
      ElementCodec::EncodeElement(record, 0x0028, static_cast<int16_t>(element), int64_t{kEmptySide}, "US", 1);
      TagTable.push_back(std::move(record));
      tagCount_ = static_cast<int32_t>(TagTable.size());
      tableCreated_ = true;
    }
  }
  GetCols(kEmptySide);
  GetRows(kEmptySide);
  if (FindTag(0x0028, 0x0100, false, true, 1) != 0) GetBitsAllocated(16);
  orgCols_ = kEmptySide;
  orgRows_ = kEmptySide;
  LoadBitmap_.assign(n, 0);
  WindowBitmap_.assign(n, 0);
  ColorPixels_.clear();
  header_ = viewer::BitmapHeader::Make(kEmptySide, kEmptySide, false, 0.0f, 0.0f);
  std::string grey = "MONOCHROME2";
  bool force = force16Colors_;
  force16Colors_ = false;
  FillPalette(0, grey);
  force16Colors_ = force;
}

int16_t DCMclass::Fail(int16_t code, const std::string& status) {
  status_ = status;
  try {
    ResetToEmpty();
  } catch (const std::exception&) {
    // The empty picture is best effort; the code is what the caller acts on.
  }
  return code;
}

int16_t DCMclass::DeCompressOne(const std::string& FileIn, const std::string& FileOut) {
  if (!FileExists(FileIn)) return -1;
  int16_t result = -1;
  try {
    const std::filesystem::path out(platform::ToSlashes(FileOut));
    const std::filesystem::path fresh = FreshNameBeside(out);
    std::error_code ec;
    try {
      PixelRoutines::JpegDecompressDcmFile(platform::ToSlashes(FileIn), fresh.string());
    } catch (const platform::RuntimeFailure&) {
      // Without dcmtk the file is copied as it stands, like any failed decompression.
    }
    bool usable = false;
    if (std::filesystem::is_regular_file(fresh, ec)) {
      // What dcmtk wrote must read as a DICOM data set before it replaces the old copy.
      std::vector<DCMElement> table;
      int32_t count = 0;
      try {
        DicomFileParser::FileSource source(fresh);
        usable = DicomFileParser::Parse(source, table, count, true, false) == ParseCode::Ok && count > 0;
      } catch (const std::exception&) {
        usable = false;
      }
    }
    if (!usable) {
      std::filesystem::remove(fresh, ec);
      std::filesystem::copy_file(platform::ToSlashes(FileIn), fresh, std::filesystem::copy_options::overwrite_existing);
      result = 1;
    } else {
      result = 0;
    }
    std::filesystem::permissions(fresh, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ec);
    std::filesystem::rename(fresh, out);
    return result;
  } catch (const std::exception&) {
    return -1;
  }
}

bool DCMclass::IsDeflated() const {
  std::string uid = RawText(0x0002, 0x0010);
  while (!uid.empty() && (uid.back() == '\0' || uid.back() == ' ')) uid.pop_back();
  return ElementCodec::Trim(uid) == "1.2.840.10008.1.2.1.99";
}

int16_t DCMclass::RefuseUnsupportedPixels() {
  const int16_t bits = GetBitsAllocated();
  if (bits != 8 && bits != 12 && bits != 16) {
    return Fail(LoadCode::UnsupportedBits, "Plik DCM zawiera obraz " + std::to_string(bits) + "-bitowy - nieobsługiwane");
  }
  const std::string photometric = GetPhotometric();
  const bool grey = photometric == "MONOCHROME2" || photometric == "MONOCHROME1";
  const bool colour = ColourSamples::IsRgbModel(photometric) || photometric == "PALETTE COLOR";
  // Wide samples are unpacked for RGB only; YBR and palette indices are 8-bit.
  const bool colourDepth = photometric == "RGB" ? bits != 12 : bits == 8;
  // A grey picture of another name is still drawn as grey; samples of an
  // unknown colour model, or 8-bit ones nothing unpacks, would show noise.
  const bool unknown = !grey && !colour && (bits == 8 || Value16(0x0028, 0x0002) > 1);
  if (unknown || (colour && photometric != "PALETTE COLOR" && !colourDepth)) {
    std::string text = "Plik DCM zawiera obraz w formacie " + photometric;
    if (colour) text += " (" + std::to_string(bits) + " bitów)";
    return Fail(LoadCode::UnsupportedPhotometric, text + " - nieobsługiwane");
  }
  return 0;
}

int16_t DCMclass::LoadPicture(const std::vector<int16_t>* x, const std::string& FileIn, const std::string& pathout,
                              clsWin& scWin, bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool bLoadAgainFile,
                              bool& isUseLUT, bool isMakeZoom, int32_t& lPicSize, int32_t& mWidth,
                              int32_t& mHeight, bool bSubstract, int16_t ImgCount, bool& bLoadPixels) {
  if (Convert2BMP) bLoadPixels = true;
  thruMemory_ = false;
  if (!FileIn.empty() && !FileExists(FileIn)) return Fail(LoadCode::NoFile, "Brak pliku DCM");
  if (!FileIn.empty()) ResetDisplayState(FileIn);
  if (bLoadAgainFile && !FileIn.empty()) {
    if (ParseDICOMFile(FileIn, TagTable, false, bLoadPixels) != ParseCode::Ok) {
      noImage_ = 0;
      // A deflated data set reads as nonsense; its meta group still names it.
      if (IsDeflated()) return Fail(LoadCode::Deflated, kDeflatedText);
      return Fail(LoadCode::ReadFailure, "Błąd odczytu pliku DCM");
    }
    // The transfer syntax comes first: the data set of a big-endian file
    // reads as nonsense, Rows and Columns included.
    if (isBigEndian()) {
      return Fail(LoadCode::BigEndian, "Plik DCM jest kodowany w formacie BigEndian - nieobsługiwane");
    }
    if (isRLE()) return Fail(LoadCode::Rle, "Plik skompresowany metodą RLE - nie obsługiwane");
    if (IsDeflated()) return Fail(LoadCode::Deflated, kDeflatedText);
    if (GetCols() <= 0 || GetRows() <= 0) {
      int16_t code = Fail(LoadCode::NoImage, LoadCode::NoImageText);
      noImage_ = -1;
      return code;
    }
    // Pixel data stored as it stands in a depth or colour model the object
    // cannot unpack is named, before its length makes it pass for compressed.
    const int32_t stored = FindPixelData();
    if (stored != 0 && TagTable[static_cast<size_t>(stored - 1)].length32 != -1) {
      if (const int16_t refused = RefuseUnsupportedPixels(); refused != 0) return refused;
    }
    if (IsJPEGcompression()) {
      const std::string copy = pathout + ".dcm";
      if (!Decoded().Holds(copy, FileIn)) {
        Decoded().Forget(copy);
        if (DeCompressOne(FileIn, copy) == 0) Decoded().Remember(copy, FileIn);
      }
      // A copy that is still compressed could only show noise.
      if (ParseDICOMFile(copy, TagTable, bLoadPixels, true) != ParseCode::Ok || IsJPEGcompression() ||
          GetCols() <= 0 || GetRows() <= 0) {
        return Fail(LoadCode::CompressedUnknown, "Plik DCM skompresowany nieznanym formatem");
      }
      if (const int16_t refused = RefuseUnsupportedPixels(); refused != 0) return refused;
    }
    frameCount_ = GetFramesNo();
    fileCenter_ = GetCenterA();
    fileWidth_ = GetWidthA();
    center_ = fileCenter_;
    width_ = fileWidth_;
    orgBitsAllocated_ = GetBitsAllocated();
    orgCols_ = GetCols();
    orgRows_ = GetRows();
  }
  // Only a table the image has (or was given) can be used; frames rendered
  // from the data held ask the same, or they would lose their window.
  if (isUseLUT) isUseLUT = isLUTexists() || addLutSet_;
  frameCount_ = GetFramesNo();
  fileCenter_ = GetCenterA();
  fileWidth_ = GetWidthA();
  if (!FileIn.empty()) {
    center_ = fileCenter_;
    width_ = fileWidth_;
  }
  if (scWin.Width <= 1 && !FileIn.empty() && scWin.Center == 0) {
    if (scWin.Width == 0 && bSubstract) {
      center_ = 0;
      width_ = 0;
    }
  } else {
    center_ = scWin.Center;
    width_ = scWin.Width;
  }
  if (lutTable_) {
    fileCenter_ = GetCenterA();
    fileWidth_ = GetWidthA();
    if (!FileIn.empty()) {
      center_ = 0;
      width_ = 0;
    }
  }
  const int32_t k = FindPixelData();
  if (k == 0) return LoadCode::NoPixelData;
  const bool grey = GetPhotometric() == "MONOCHROME2" || GetPhotometric() == "MONOCHROME1";
  if (bLoadAgainFile && !FileIn.empty() && (x == nullptr || grey)) {
    // The renderer takes the working table from the frame it shows; a copy
    // of the first frame made here would only be thrown away. The previous
    // file's table goes now rather than after the new frames are made.
    int32_t working = -1;
    std::vector<int16_t>().swap(WorkingTable_);
    UnpackFrames(TagTable[static_cast<size_t>(k - 1)], working);
    if (x != nullptr && givenColumns_ > 0 && givenRows_ > 0) {
      // The frame handed in is turned: the picture takes its geometry.
      GetCols(givenColumns_);
      GetRows(givenRows_);
      orgCols_ = givenColumns_;
      orgRows_ = givenRows_;
    }
    const int32_t cols = GetCols();
    const int32_t rows = GetRows();
    if (x != nullptr) {
      if (x->size() < Pixels(cols, rows)) RenderFault("frame smaller than the picture");
      SetDCMArray(*x, FrameNo);
      WorkingTable_ = Frame(FrameNo);
    }
    if (!FrameTable.empty() && FrameTable.front().size() >= Pixels(cols, rows)) {
      int32_t type = scWin.Filter;
      float factor = scWin.GaussLevel;
      if (x == nullptr && GetModality() == "CR" && GetManufacturer().find("Agfa-Gevaert AG") != std::string::npos &&
          scWin.Filter != 5) {
        type = 5;
        factor = -2.0f;
      }
      if (type != 0) PixelRoutines::MakeFiltrationUN(FrameTable.front().data(), cols, rows, type, factor);
    }
  }
  if (x == nullptr) {
    if (!isUseLUT && fileWidth_ == 0) {
      const int32_t hi = FindMax();
      const int32_t lo = FindMin();
      fileWidth_ = R((hi - lo) / 2.0);
      fileCenter_ = lo + fileWidth_;
      center_ = fileCenter_;
      width_ = fileWidth_;
    }
    if ((scWin.bObrot && bLoadAgainFile) || scWin.hFlip != 0 || scWin.vFlip != 0) {
      const auto d = static_cast<int16_t>(scWin.lRotate - scWin.RotPos);
      if (d != 0) {
        if (scWin.lRotate == 4 || scWin.lRotate == -4) scWin.lRotate = 0;
        scWin.RotPos = scWin.lRotate;
      }
      const int turns[4] = {0, 1, 2, -1};
      MakeRotate1(turns[((d % 4) + 4) % 4], scWin.vFlip != 0, scWin.hFlip != 0);
    }
    if (lPicSize == -1) {
      if (mWidth == 0 && mHeight == 0) {
        mWidth = R(kTwipsPerPixel * orgCols_);
        mHeight = R(kTwipsPerPixel * orgRows_);
      }
      const int32_t cols = GetCols();
      const int32_t rows = GetRows();
      GetCols(orgCols_);
      GetRows(orgRows_);
      lPicSize = R(R(GetMPicSize(mWidth, mHeight, ImgCount) / kTwipsPerPixel));
      GetCols(cols);
      GetRows(rows);
    }
    scWin.vFlip = 0;
    scWin.hFlip = 0;
  }
  if (scWin.Width == 0 && !FileIn.empty() && scWin.Center == 0) {
    center_ = fileCenter_;
    width_ = fileWidth_;
    scWin.Center = center_;
    scWin.Width = fileWidth_;
    if (width_ == 0 || (addLutSet_ && lutTable_)) {
      if (addLutSet_) {
        center_ = 0;
        width_ = 0;
        scWin.Width = 0;
        scWin.Center = 0;
      } else if (FindTag(0x0028, 0x3006, false, false, 1) != 0) {
        // The file's lookup table sets the picture.
      } else if (GetBitsStored() == 8) {
        scWin.Width = 256;
        scWin.Center = 128;
      } else if (!bSubstract) {
        const int32_t hi = FindMax();
        const int32_t lo = FindMin();
        scWin.Width = hi - lo;
        scWin.Center = R((hi + lo) / 2.0);
      }
    } else if (bSubstract && FrameNo > 1) {
      scWin.Width = 256;
      scWin.Center = 1024;
    }
    width_ = scWin.Width;
    center_ = scWin.Center;
  } else {
    center_ = scWin.Center;
    width_ = scWin.Width;
    if (FrameNo > 1 && !scWin.bLoaded) {
      scWin.Width = 256;
      scWin.Center = 1024;
      center_ = 1024;
      width_ = 256;
    }
  }
  const int16_t result = RenderPicture(LoadBitmap_, pathout, scWin, Convert2BMP, Save2BMP, FrameNo, isMakeZoom,
                                       isUseLUT, lPicSize, false, bSubstract);
  if (result == 0) {
    status_.clear();
    return 0;
  }
  return Fail(result, "Błąd odczytu pliku DCM");
}

namespace {

// Runs one load; a fault inside it becomes a code with the empty picture,
// and a failed load leaves that empty picture in the bitmap file too, so the
// pane never shows the picture of an earlier file.
template <typename Load>
int16_t GuardedLoad(DCMclass& object, const std::string& pathout, bool writeBlank, Load load,
                    int16_t (DCMclass::*fail)(int16_t, const std::string&)) {
  int16_t code = 0;
  try {
    code = load();
  } catch (const std::exception&) {
    code = (object.*fail)(LoadCode::RenderFailure, "Błąd odczytu pliku DCM");
  }
  if (code != 0 && code != LoadCode::NoPixelData && writeBlank) {
    object.WriteBitmapFile(pathout + ".bmp", object.LoadBitmap(), false);
  }
  return code;
}

}  // namespace

int16_t DCMclass::dLoadPicture1(const std::string& FileIn, const std::string& pathout, clsWin& scWin,
                                bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool bLoadAgainFile,
                                bool& isUseLUT, bool isMakeZoom, int32_t& lPicSize, int32_t& mWidth,
                                int32_t& mHeight, bool bSubstract, int16_t ImgCount, bool& bLoadPixels) {
  return GuardedLoad(*this, pathout, Convert2BMP && Save2BMP, [&] {
    return LoadPicture(nullptr, FileIn, pathout, scWin, Convert2BMP, Save2BMP, FrameNo, bLoadAgainFile, isUseLUT,
                       isMakeZoom, lPicSize, mWidth, mHeight, bSubstract, ImgCount, bLoadPixels);
  }, &DCMclass::Fail);
}

int16_t DCMclass::dLoadPictureBMP(const std::vector<int16_t>& x, int32_t xColumns, int32_t xRows,
                                  const std::string& FileIn, const std::string& pathout, clsWin& scWin,
                                  bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool bLoadAgainFile,
                                  bool& isUseLUT, bool isMakeZoom, int32_t& lPicSize, int32_t& mWidth,
                                  int32_t& mHeight, bool bSubstract, int16_t ImgCount, bool& bLoadPixels) {
  givenColumns_ = xColumns;
  givenRows_ = xRows;
  const int16_t result = dLoadPictureBMP(x, FileIn, pathout, scWin, Convert2BMP, Save2BMP, FrameNo, bLoadAgainFile,
                                         isUseLUT, isMakeZoom, lPicSize, mWidth, mHeight, bSubstract, ImgCount,
                                         bLoadPixels);
  givenColumns_ = 0;
  givenRows_ = 0;
  return result;
}

int16_t DCMclass::dLoadPictureBMP(const std::vector<int16_t>& x, const std::string& FileIn,
                                  const std::string& pathout, clsWin& scWin, bool Convert2BMP, bool Save2BMP,
                                  int32_t FrameNo, bool bLoadAgainFile, bool& isUseLUT, bool isMakeZoom,
                                  int32_t& lPicSize, int32_t& mWidth, int32_t& mHeight, bool bSubstract,
                                  int16_t ImgCount, bool& bLoadPixels) {
  return GuardedLoad(*this, pathout, Convert2BMP && Save2BMP, [&] {
    return LoadPicture(&x, FileIn, pathout, scWin, Convert2BMP, Save2BMP, FrameNo, bLoadAgainFile, isUseLUT,
                       isMakeZoom, lPicSize, mWidth, mHeight, bSubstract, ImgCount, bLoadPixels);
  }, &DCMclass::Fail);
}

// --- re-rendering ----------------------------------------------------------------------------

int16_t DCMclass::dLoadPictureN(const std::string& pathout, clsWin& scWin1, bool Convert2BMP, bool Save2BMP,
                                int32_t FrameNo, bool isUseLUT, bool isMakeZoom, int32_t lPicSize, bool isBlind) {
  try {
    if (scWin1.Width != 0) {
      center_ = scWin1.Center;
      width_ = scWin1.Width;
    }
    int16_t r = RenderPicture(LoadBitmap_, pathout, scWin1, Convert2BMP, Save2BMP, FrameNo, isMakeZoom, isUseLUT,
                              lPicSize, isBlind, false);
    return r == 0 ? 0 : LoadCode::NotReFrame;
  } catch (const std::exception&) {
    return LoadCode::NotReFrame;
  }
}

int16_t DCMclass::DCM_Cwindow(const std::string& FileName, int32_t Center, int32_t Width, int32_t BMPwidth,
                              int16_t is8bits, bool SaveToBMP, bool AlignTo32bit, int32_t FrameNo, bool isUseLUT,
                              double sGamma, int32_t offsetX, int32_t offsetY, float sZoom, bool isZoom,
                              bool isMakeModification, bool /*bSubstract*/) {
  try {
    const float entryZoom = pixelZoom_;
    if (fixedWindow_) {
      if (inverse_) PixelRoutines::RGBInverse(ColorPixels_.data(), static_cast<int32_t>(ColorPixels_.size()));
      return 0;
    }
    center_ = std::clamp(Center, kLutFirst, kLutLast);
    width_ = std::clamp(Width, kLutFirst, kLutLast);
    std::string photometric = GetPhotometric();
    FillPalette(bitmapKind_, photometric);
    if (BMPwidth < 0) BMPwidth = GetCols();
    if (isMakeModification) {
      if (isZoom) {
        ZoomPan(Frame(FrameNo), WorkingTable_, offsetX, offsetY, sZoom, entryZoom, true);
      } else {
        std::vector<int16_t> source = WorkingTable_;
        ZoomPan(source, WorkingTable_, offsetX, offsetY, sZoom, entryZoom, false);
      }
    }
    BuildDisplayBitmap(GetCols(), GetRows(), center_, width_, GetOffset(), WindowBitmap_, AlignTo32bit, is8bits != 0,
                       FrameNo, BMPwidth, isUseLUT, sGamma);
    FillBitmapHeader(GetCols(), GetRows(), fixedWindow_);
    bmpPath_ = FileName + ".bmp";
    if (SaveToBMP) WriteBitmapFile(bmpPath_, WindowBitmap_, false);
  } catch (const std::exception&) {
    // The re-render stops at its first fault; the pane keeps its last picture.
  }
  return 0;
}

int32_t DCMclass::SetBitmapBitsA(uint8_t* dst, int32_t BMPsize, int16_t BitsAllocated) const {
  if (dst == nullptr || BMPsize <= 0) return 0;
  if (BitsAllocated != 16 && GetBitsAllocated() == 8) return 0;
  const size_t n = std::min(static_cast<size_t>(BMPsize), WindowBitmap_.size());
  std::memcpy(dst, WindowBitmap_.data(), n);
  return static_cast<int32_t>(n);
}

void DCMclass::RunFiltration() {
  if (filterNumber_ < 0 || filterNumber_ > PixelRoutines::DCM_FilterCount()) return;
  std::vector<int16_t> out;
  try {
    DCM_FilterRun(WorkingTable_, out, GetRows(), GetCols(), filterNumber_);
    WorkingTable_ = std::move(out);
  } catch (const std::exception&) {
    // A table that does not match the picture is left unfiltered.
  }
}

// --- overlays -----------------------------------------------------------------------------------

int16_t DCMclass::ClearOverlay() {
  OverlayBits_.assign(1, 0);
  OverlayTable_.assign(1, 0);
  overlayColumns_ = 0;
  overlayRows_ = 0;
  overlayBitsWide_ = 0;
  overlayBitsRows_ = 0;
  return -1;
}

int16_t DCMclass::DecodeOverlay(int32_t overlayNo) {
  if (overlayNo < 0 || overlayNo > 0xFF) return ClearOverlay();
  try {
    return DecodeOverlayPlane(overlayNo);
  } catch (const std::exception&) {
    // A plane that cannot be decoded draws nothing.
    return ClearOverlay();
  }
}

int16_t DCMclass::DecodeOverlayPlane(int32_t overlayNo) {
  const auto group = static_cast<int16_t>(0x6000 + overlayNo);
  const int32_t k = FindTag(group, 0x3000, false, true, 1);
  if (k == 0) return ClearOverlay();
  auto number = [this, group](int16_t element) {
    int32_t p = FindTag(group, element, false, true, 1);
    if (p == 0 || TagTable[static_cast<size_t>(p - 1)].value.size() < 2) return 0;
    return ElementCodec::GetUnsignedInt(TagTable[static_cast<size_t>(p - 1)].value, 0);
  };
  const int32_t rows = number(0x0010);
  const int32_t cols = number(0x0011);
  const int32_t bits = number(0x0100);
  if (rows <= 0 || cols <= 0 || bits != 1) return ClearOverlay();
  const size_t n = Pixels(cols, rows);
  // The file packs the plane's bits one after another, least significant
  // first, across row ends; dicomcore wants each row to start at a new byte.
  // A value shorter than the plane leaves the plane clear: it draws nothing.
  const std::vector<uint8_t>& packed = TagTable[static_cast<size_t>(k - 1)].value;
  const size_t rowBytes = static_cast<size_t>(cols + 7) / 8;
  std::vector<uint8_t> data(rowBytes * static_cast<size_t>(rows), 0);
  const bool whole = packed.size() >= (n + 7) / 8;
  for (size_t r = 0; whole && r < static_cast<size_t>(rows); ++r) {
    for (size_t c = 0; c < static_cast<size_t>(cols); ++c) {
      const size_t p = r * static_cast<size_t>(cols) + c;
      if ((packed[p / 8] >> (p % 8)) & 1) data[r * rowBytes + c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    }
  }
  std::vector<int16_t> table(n + 1, 0);
  if (PixelRoutines::DCM_ConvertOverlay(data.data(), table.data(), cols, rows, bits) < 0) return ClearOverlay();
  OverlayTable_ = std::move(table);
  overlayColumns_ = cols;
  overlayRows_ = rows;
  OverlayBits_.assign(n + 1, 0);
  PixelRoutines::DCM_Short2Byte(OverlayTable_.data(), OverlayBits_.data(), static_cast<int32_t>(n));
  overlayBitsWide_ = cols;
  overlayBitsRows_ = rows;
  return 0;
}

void DCMclass::OverlayZoom(float sZoom) {
  if (overlayColumns_ <= 0 || overlayRows_ <= 0) return;
  int32_t cols = overlayColumns_;
  int32_t rows = overlayRows_;
  std::vector<int16_t> resized;
  try {
    ResizeMono(OverlayTable_, resized, cols, rows, sZoom, 0);
  } catch (const std::exception&) {
    // A size the plane cannot take leaves no bits to draw.
    OverlayBits_.assign(1, 0);
    overlayBitsWide_ = 0;
    overlayBitsRows_ = 0;
    return;
  }
  OverlayBits_.assign(resized.size(), 0);
  PixelRoutines::DCM_Short2Byte(resized.data(), OverlayBits_.data(), static_cast<int32_t>(resized.size()));
  overlayBitsWide_ = cols;
  overlayBitsRows_ = rows;
}

int16_t DCMclass::OverlayPut(std::vector<uint8_t>& PixelTab, int32_t Width, int32_t bmpHeight, int32_t BMPwidth,
                             bool isInvert) {
  if (overlayColumns_ <= 0 || Width <= 0 || bmpHeight <= 0) return 0;
  OverlayZoom(static_cast<float>(Width) / static_cast<float>(overlayColumns_));
  // Rows of the bitmap are BMPwidth bytes apart; without a stride that can
  // hold a row, the width rounded up to an even number.
  const int64_t s = BMPwidth >= Width ? BMPwidth : (Width % 2 == 0 ? Width : Width + 1);
  // Rows and columns the resized overlay really has, and the table really holds.
  const int64_t rows = std::min<int64_t>(bmpHeight, overlayBitsRows_);
  const int64_t cols = std::min<int64_t>(Width, overlayBitsWide_);
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t j = 0; j < cols; ++j) {
      size_t from = static_cast<size_t>(i * overlayBitsWide_ + j);
      size_t to = static_cast<size_t>(j + i * s);
      if (from >= OverlayBits_.size() || to >= PixelTab.size()) continue;
      uint8_t v = OverlayBits_[from];
      if ((!isInvert && v != 0) || (isInvert && v == 0)) PixelTab[to] = 255;
    }
  }
  return 0;
}

}  // namespace viewer
