// The picture half of DCMclass: loading, rendering and re-rendering, which
// run the render road's stages (PixelUnpacking, DisplayTables, Resampling,
// BitmapOutput), and the overlays.
#include <platform/AtomicFile.h>
#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include <unistd.h>

#include "ColourSamples.h"
#include "Config.h"
#include "DCMclass.h"
#include "DicomFileParser.h"
#include "DisplayTables.h"
#include "LoadCode.h"
#include "ParseCode.h"
#include "PixelRoutines.h"
#include "RenderRoad.h"
#include "clsWin.h"
#include "modRegistry.h"

namespace viewer {

using namespace road;

namespace {

// Twips per screen pixel at the 96 dpi the pane sizes are given in.
constexpr double kTwipsPerPixel = 15.0;
// The automatic window of the configuration's "calculate window" mode: 0.8
// as a single-precision number widened to double.
constexpr double kWindowFactor = 0.7999999970197678;
constexpr const char* kDeflatedText = "Plik skompresowany metodą Deflate - nie obsługiwane";

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(platform::ToSlashes(path), ec);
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

// --- display state ------------------------------------------------------------------------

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

// --- automatic window ------------------------------------------------------------------------

std::pair<int32_t, int32_t> DCMclass::WindowRange() const {
  if (FrameTable.empty()) return {0, 0};
  const auto& frame = FrameTable.front();
  const size_t n = std::min(frame.size(), static_cast<size_t>(std::max(orgCols_, 0)) * std::max(orgRows_, 0));
  if (n == 0) return {0, 0};
  // Read as the conversion to the bitmap reads them.
  const bool isSigned = PixelRepresentation() != 0;
  int32_t lo = std::numeric_limits<int32_t>::max();
  int32_t hi = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i < n; ++i) {
    const int32_t v = isSigned ? int32_t{frame[i]} : int32_t{static_cast<uint16_t>(frame[i])};
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  const int32_t offset = GetOffset();
  return {lo + offset, hi + offset};
}

std::pair<int32_t, int32_t> DCMclass::FullRangeWindow() const {
  const auto [lo, hi] = WindowRange();
  return {R((lo + hi) / 2.0), hi - lo};
}

// --- rendering -----------------------------------------------------------------------------

int16_t DCMclass::RenderPicture(std::vector<uint8_t>& bitmap, const std::string& pathout, clsWin& scWin,
                                bool Convert2BMP, bool Save2BMP, int32_t FrameNo, bool isMakeZoom, bool isUseLUT,
                                int32_t lPicSize, bool keep, bool bSubstract) {
  const int32_t mask = bSubstract ? SubtractionMask(FrameNo) : 0;
  shownFrame_ = FrameNo;
  // A subtracted picture's values are differences no frame stores.
  shownSubtracted_ = mask != 0;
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

int32_t DCMclass::SubtractionMask(int32_t FrameNo) const {
  int32_t shift = 0;
  int32_t mask = FindMaskSubFrame(shift, FrameNo);
  if (mask == 0 && !IsMaskFrame(FrameNo) && GetFramesNo() > 1) mask = 1;
  // A mask the pixel data does not hold, or the frame itself, subtracts nothing.
  if (mask > static_cast<int32_t>(FrameTable.size()) || mask == FrameNo) mask = 0;
  return mask;
}

std::vector<int16_t> DCMclass::Difference(int32_t FrameNo, int32_t mask) const {
  const auto& frame = Frame(FrameNo);
  const auto& maskFrame = Frame(mask);
  std::vector<int16_t> difference(frame.size(), 0);
  PixelRoutines::SubstractTables(difference.data(), frame.data(), maskFrame.data(),
                                 static_cast<int32_t>(std::min(frame.size(), maskFrame.size())), 1024);
  return difference;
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
  auto automaticWindow = [this]() { std::tie(center_, width_) = FullRangeWindow(); };
  if (FrameNo >= 2) {
    pixelZoom_ = 1.0f;
    GetCols(orgCols_);
    GetRows(orgRows_);
    const auto& frame = Frame(FrameNo);
    if (mask > 0) {
      WorkingTable_ = Difference(FrameNo, mask);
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
      const auto [lowest, highest] = WindowRange();
      const int32_t hi = highest - off;
      const int32_t lo = lowest - off;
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
  sizeRecorded_ = true;
  LoadBitmap_.assign(n, 0);
  WindowBitmap_.assign(n, 0);
  windowLayout_ = {};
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

int16_t DCMclass::LoadNoFile() {
  thruMemory_ = false;
  return Fail(LoadCode::NoFile, LoadCode::NoFileText);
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
  // Palette indices wider than a byte have no unpacking either: drawn as grey
  // they would pass for a monochrome image.
  if (unknown || (colour && !colourDepth)) {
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
  if (!FileIn.empty() && !FileExists(FileIn)) return LoadNoFile();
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
    if (stored != 0 && bLoadPixels) {
      // The parser keeps no value that runs past the end of the file: drawn
      // from zeros, a file cut short would pass for a black image.
      const DCMElement& pixels = TagTable[static_cast<size_t>(stored - 1)];
      if (pixels.length32 > 0 && pixels.value.size() < static_cast<size_t>(pixels.length32)) {
        return Fail(LoadCode::Damaged, LoadCode::DamagedText);
      }
    }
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
    sizeRecorded_ = true;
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
      // A file without a window of its own opens with all its values
      // visible, in the modality values the window applies to.
      std::tie(fileCenter_, fileWidth_) = FullRangeWindow();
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
        std::tie(scWin.Center, scWin.Width) = FullRangeWindow();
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

// Left out on purpose: dcmLoadPicture (a bitmap copied into a picture box,
// grey bytes tripled) and ZoomIt (a zoom through dicomcore's ImageZoom, which
// changes nothing, so it would only blank the working table). No window, menu
// or caller uses either: panes take their pictures from the loads above and
// zoom through ZoomPan.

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
                              double sGamma, int32_t offsetX, int32_t offsetY, float sZoom, bool /*isZoom*/,
                              bool isMakeModification, bool bSubstract) {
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
      // Zoom and pan are drawn again from the stored frame whichever table
      // the caller names (isZoom): the working table already holds the pan,
      // zoom and fitting of the last picture, and applying them to it once
      // more moved the picture twice and resized it to rows of another
      // length, or left a pan or zoom just taken back on the screen.
      // A subtracted picture stays the difference it showed.
      const int32_t mask = bSubstract ? SubtractionMask(FrameNo) : 0;
      shownFrame_ = FrameNo;
      shownSubtracted_ = mask != 0;
      ZoomPan(mask != 0 ? Difference(FrameNo, mask) : Frame(FrameNo), WorkingTable_, offsetX, offsetY, sZoom,
              entryZoom, true);
    }
    // Read with the picture's own row length, a table of another size would
    // come out as streaks.
    if (WorkingTable_.size() != Pixels(GetCols(), GetRows())) RenderFault("working table not of the picture's size");
    // A bitmap file's rows are padded as its header says, to whole 4-byte
    // groups; the row length given is that of the caller's bitmap, which
    // only the bitmap kept in memory is copied into.
    const int32_t rowBytes = SaveToBMP ? Round4(GetCols()) : BMPwidth;
    windowLayout_ = {};
    BuildDisplayBitmap(GetCols(), GetRows(), center_, width_, GetOffset(), WindowBitmap_, AlignTo32bit, is8bits != 0,
                       FrameNo, rowBytes, isUseLUT, sGamma);
    windowLayout_ = {WindowBitmap_.size() / static_cast<size_t>(GetRows()), thruMemory_};
    FillBitmapHeader(GetCols(), GetRows(), fixedWindow_);
    bmpPath_ = FileName + ".bmp";
    if (SaveToBMP) WriteBitmapFile(bmpPath_, WindowBitmap_, false);
  } catch (const std::exception&) {
    // The re-render stops at its first fault; the pane keeps its last picture.
  }
  return 0;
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
