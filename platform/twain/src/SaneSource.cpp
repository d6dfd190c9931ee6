/*
 * Drives a scanner through the SANE library. It looks up active device options by name, reports
 * the modes, resolutions and bed size they allow, sets numbers and texts within their limits, and
 * runs one scan. Scan sets the options, starts a pass, reads every byte until end of data, turns
 * the samples into 8-bit rows and packs them into a bottom-up device-independent bitmap in a
 * global memory block. A SaneSource owns its handle alone: moving empties the source it came from,
 * and the destructor closes whatever handle remains. passLock_ guards inPass_, so Cancel and the
 * scan's own ending call sane_cancel only once per pass.
 */
#include "SaneSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::twain {
namespace {

// SANE_TYPE_FIXED words hold fixed-point numbers and need unfixing; integer words convert
// directly.
double ToDouble(const SANE_Option_Descriptor* d, SANE_Word w) {
  return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w);
}

// Integer options get the nearest whole number, so 299.6 becomes 300 rather than 299.
SANE_Word FromDouble(const SANE_Option_Descriptor* d, double v) {
  return d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : static_cast<SANE_Word>(std::lround(v));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Writes least significant byte first, as the bitmap header needs, whatever the host's order.
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Scanned rows, top-down, one sample per byte (grey) or three (RGB).
struct Raster {
  int width = 0;
  int height = 0;
  bool colour = false;
  // width × height × (1 or 3) bytes, one row after another.
  std::vector<std::uint8_t> samples;
};

MemoryHandle BuildDib(const Raster& raster, int bitsPerPixel, double dpi) {
  // 1-bit and 8-bit bitmaps carry a grey palette of 2 or 256 entries; 24-bit bitmaps carry none.
  const int colours = bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
  // Rows are padded to a multiple of 4 bytes: a width of 10 takes 4 bytes at 1 bit and 32 at 24
  // bits (30 rounded up).
  const std::size_t stride = ((static_cast<std::size_t>(raster.width) * bitsPerPixel + 31) / 32) * 4;
  const std::size_t imageSize = stride * raster.height;
  // A 40-byte header, then the palette, then the pixels, all in one block.
  const std::size_t total = 40 + 4 * colours + imageSize;
  MemoryHandle handle = GlobalAlloc(total);
  // Scan reports a null handle as out of memory.
  if (handle == nullptr) return nullptr;
  auto* block = static_cast<std::uint8_t*>(GlobalLock(handle));
  // Resolution is stored per metre: 300 dpi / 0.0254 gives 11811.
  const auto pixelsPerMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  PutU32(block, 40);
  PutU32(block + 4, static_cast<std::uint32_t>(raster.width));
  PutU32(block + 8, static_cast<std::uint32_t>(raster.height));  // bottom-up
  PutU16(block + 12, 1);
  PutU16(block + 14, static_cast<std::uint16_t>(bitsPerPixel));
  PutU32(block + 16, 0);
  PutU32(block + 20, static_cast<std::uint32_t>(imageSize));
  PutU32(block + 24, pixelsPerMetre);
  PutU32(block + 28, pixelsPerMetre);
  PutU32(block + 32, static_cast<std::uint32_t>(colours));
  PutU32(block + 36, 0);
  std::uint8_t* table = block + 40;
  for (int i = 0; i < colours; ++i) {
    // Two entries are black and white (0 and 255); 256 entries ramp from 0 to 255.
    const auto v = static_cast<std::uint8_t>(colours == 2 ? i * 255 : i);
    table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = v;
  }
  std::uint8_t* bits = table + 4 * colours;
  const int channels = raster.colour ? 3 : 1;
  for (int y = 0; y < raster.height; ++y) {
    const std::uint8_t* src = raster.samples.data() + static_cast<std::size_t>(y) * raster.width * channels;
    // Source row y lands in bitmap row height-1-y, so the top scan line is stored last.
    std::uint8_t* dst = bits + static_cast<std::size_t>(raster.height - 1 - y) * stride;
    for (int x = 0; x < raster.width; ++x) {
      if (bitsPerPixel == 24) {
        const std::uint8_t* p = src + 3 * x;
        // Bitmap pixels run blue, green, red; a grey raster repeats its one sample three times.
        dst[3 * x] = raster.colour ? p[2] : src[x];
        dst[3 * x + 1] = raster.colour ? p[1] : src[x];
        dst[3 * x + 2] = raster.colour ? p[0] : src[x];
      } else if (bitsPerPixel == 8) {
        // Colour becomes grey with weights of 30, 59 and 11 percent: pure red (255,0,0) gives 76.
        dst[x] = raster.colour ? static_cast<std::uint8_t>((src[3 * x] * 30 + src[3 * x + 1] * 59 + src[3 * x + 2] * 11) / 100)
                               : src[x];
      } else if (src[x * channels] >= 128) {  // black and white: light samples are white (index 1)
        dst[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  // The block is unlocked before returning; the caller gets the handle, not the pointer.
  GlobalUnlock(handle);
  return handle;
}

}  // namespace

std::optional<SaneSource> SaneSource::Open(const std::string& deviceName) {
  SANE_Handle handle = nullptr;
  // A failing status or a null handle yields no source.
  if (sane_open(deviceName.c_str(), &handle) != SANE_STATUS_GOOD || handle == nullptr) return std::nullopt;
  return SaneSource(handle);
}

// The moved-from source keeps a null handle, so only one destructor closes the device.
SaneSource::SaneSource(SaneSource&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

SaneSource::~SaneSource() {
  if (handle_ != nullptr) sane_close(handle_);
}

int SaneSource::FindOption(const char* name) const {
  // Option 0 is skipped; the search ends at the first null descriptor, past the last option.
  for (int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (d == nullptr) return -1;
    // Inactive options count as absent, so callers treat them like options the device lacks.
    if (d->name != nullptr && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
  }
}

bool SaneSource::HasOption(const char* name) const { return FindOption(name) >= 0; }

bool SaneSource::SetNumber(const char* name, double value) {
  const int index = FindOption(name);
  if (index < 0) return false;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, index);
  // Only integer and fixed-point options take a number, and only when they are settable.
  if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) return false;
  if (!SANE_OPTION_IS_SETTABLE(d->cap)) return false;
  if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
    // Out-of-range values are clamped rather than refused: 150 in a 0..100 range is set as 100.
    value = std::clamp(value, ToDouble(d, d->constraint.range->min), ToDouble(d, d->constraint.range->max));
  }
  SANE_Word word = FromDouble(d, value);
  SANE_Int info = 0;
  // The info flags the call fills in are not read.
  return sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, &word, &info) == SANE_STATUS_GOOD;
}

bool SaneSource::SetText(const char* name, const std::string& value) {
  const int index = FindOption(name);
  if (index < 0) return false;
  // sane_control_option takes a non-const pointer to a null-terminated text, hence the copy.
  std::vector<char> text(value.begin(), value.end());
  text.push_back('\0');
  SANE_Int info = 0;
  return sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, text.data(), &info) == SANE_STATUS_GOOD;
}

namespace {
double RangeMax(SANE_Handle handle, int index, double fallback) {
  if (index < 0) return fallback;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, index);
  if (d->constraint_type != SANE_CONSTRAINT_RANGE) return fallback;
  double v = ToDouble(d, d->constraint.range->max);
  // Only a millimetre range gives a size; a range in other units, or no range, gives the fallback.
  return d->unit == SANE_UNIT_MM ? v : fallback;
}
}  // namespace

// Returns 0 when the bed size is unknown.
double SaneSource::PhysicalWidth() const { return RangeMax(handle_, FindOption("br-x"), 0); }
double SaneSource::PhysicalHeight() const { return RangeMax(handle_, FindOption("br-y"), 0); }

std::string SaneSource::ModeFor(int pixelType) const {
  const int index = FindOption("mode");
  if (index < 0) return {};
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, index);
  if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return {};
  // Names differ between backends ("Color", "24bit Color", "True Gray", "Lineart", "Binary").
  const char* wanted[3][2] = {{"lineart", "binary"}, {"gray", "grey"}, {"color", "colour"}};
  // Pixel types 0, 1 and 2 are black and white, grey and colour; other values clamp to the
  // nearest. Each word is sought through the whole list before the next one, ignoring case, so
  // "24bit Color" answers colour.
  for (const auto& word : wanted[std::clamp(pixelType, 0, 2)]) {
    for (const SANE_String_Const* m = d->constraint.string_list; *m != nullptr; ++m) {
      if (Lower(*m).find(word) != std::string::npos) return *m;
    }
  }
  return {};
}

std::vector<std::pair<std::string, int>> SaneSource::Modes() const {
  std::vector<std::pair<std::string, int>> modes;
  const int index = FindOption("mode");
  if (index < 0) return modes;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, index);
  if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return modes;
  for (const SANE_String_Const* m = d->constraint.string_list; *m != nullptr; ++m) {
    const std::string lower = Lower(*m);
    // Colour is tested first; whatever is neither colour nor line art counts as grey (1).
    const int type = lower.find("color") != std::string::npos || lower.find("colour") != std::string::npos ? 2
                     : lower.find("lineart") != std::string::npos || lower.find("binary") != std::string::npos ? 0
                                                                                                             : 1;
    modes.emplace_back(*m, type);
  }
  return modes;
}

std::vector<int> SaneSource::Resolutions() const {
  std::vector<int> values;
  const int index = FindOption("resolution");
  if (index < 0) return values;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, index);
  if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    // Element 0 of a word list holds its count.
    for (int i = 1; i <= d->constraint.word_list[0]; ++i) values.push_back(static_cast<int>(ToDouble(d, d->constraint.word_list[i])));
  } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
    const double lo = ToDouble(d, d->constraint.range->min);
    const double hi = ToDouble(d, d->constraint.range->max);
    // A range offers the common resolutions inside it: 50..600 gives the nine values from 72 to
    // 600.
    for (int v : {72, 75, 96, 100, 150, 200, 300, 360, 600, 720, 1200, 2400}) {
      if (v >= lo && v <= hi) values.push_back(v);
    }
  }
  return values;
}

bool SaneSource::SupportsPixelType(int pixelType) const {
  // Colour cannot be made from anything else, so it needs a mode of its own.
  if (pixelType == 2) return !ModeFor(2).empty();
  // Grey and black and white are made from a grey or colour scan when the device has no such mode.
  return !ModeFor(pixelType).empty() || !ModeFor(1).empty() || !ModeFor(2).empty() || FindOption("mode") < 0;
}

double SaneSource::NearestResolution(double dpi) const {
  const int index = FindOption("resolution");
  if (index < 0) return dpi;
  const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, index);
  if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
    return std::clamp(dpi, ToDouble(d, d->constraint.range->min), ToDouble(d, d->constraint.range->max));
  }
  if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    double best = dpi;
    double distance = -1;
    for (int i = 1; i <= d->constraint.word_list[0]; ++i) {
      const double v = ToDouble(d, d->constraint.word_list[i]);
      // The nearest value wins and ties keep the earlier entry: 200 with 75, 150 and 300 gives
      // 150.
      if (distance < 0 || std::fabs(v - dpi) < distance) {
        distance = std::fabs(v - dpi);
        best = v;
      }
    }
    return best;
  }
  // Other kinds of constraint leave the request unchanged.
  return dpi;
}

void SaneSource::Cancel() { FinishPass(); }

void SaneSource::FinishPass() {
  std::lock_guard guard(passLock_);
  // A second call in the same pass, or a call without a handle, does nothing; inPass_ is cleared
  // under the lock before sane_cancel, so only one caller cancels.
  if (!inPass_ || handle_ == nullptr) return;
  inPass_ = false;
  sane_cancel(handle_);
}

bool SaneSource::Scan(const ScanRequest& request, ScannedImage& image, std::string& failure) {
  // Mode falls back from the request, to the pixel type's mode, to grey, to colour; with no mode
  // option at all the device keeps its own.
  std::string mode = request.mode.empty() ? ModeFor(request.pixelType) : request.mode;
  if (mode.empty()) mode = ModeFor(1);
  if (mode.empty()) mode = ModeFor(2);
  if (!mode.empty()) SetText("mode", mode);
  // Eight bits a sample, also for black and white, which is thresholded here.
  if (Lower(mode).find("lineart") == std::string::npos && Lower(mode).find("binary") == std::string::npos) {
    // Line art modes keep their native depth, which is read as 1 bit below.
    SetNumber("depth", 8);
  }
  // The results of setting options are ignored, and an option the device lacks is skipped.
  if (request.resolution > 0) SetNumber("resolution", request.resolution);
  SetNumber("tl-x", request.left);
  SetNumber("tl-y", request.top);
  // Zero or negative right and bottom edges mean the whole bed; an unknown bed size sends 0, which
  // SetNumber clamps to the option's range.
  SetNumber("br-x", request.right > 0 ? request.right : PhysicalWidth());
  SetNumber("br-y", request.bottom > 0 ? request.bottom : PhysicalHeight());
  // The manager refused other values for a device without these options.
  auto deviceScale = [this](const char* name, int value) {
    const int index = FindOption(name);
    if (index < 0) return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, index);
    if (d->constraint_type != SANE_CONSTRAINT_RANGE) return;
    const double lo = ToDouble(d, d->constraint.range->min);
    const double hi = ToDouble(d, d->constraint.range->max);
    // Maps -1000..1000 onto the device's range: on -100..100, a request of 500 gives -100 + 1500 ×
    // 200 / 2000 = 50.
    SetNumber(name, lo + (value + 1000) * (hi - lo) / 2000.0);
  };
  deviceScale("brightness", request.brightness);
  deviceScale("contrast", request.contrast);

  SANE_Status status;
  {
    // Starting the pass and marking it under the same lock keeps a Cancel from falling between the
    // two.
    std::lock_guard guard(passLock_);
    status = sane_start(handle_);
    inPass_ = status == SANE_STATUS_GOOD;
  }
  if (status != SANE_STATUS_GOOD) {
    failure = std::string("sane_start: ") + sane_strstatus(status);
    return false;
  }
  SANE_Parameters p{};
  // Accepts only single-frame grey or RGB data at 1, 8 or 16 bits; anything else ends the pass and
  // fails.
  if (sane_get_parameters(handle_, &p) != SANE_STATUS_GOOD || p.pixels_per_line <= 0 ||
      (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) || (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
    FinishPass();
    failure = "unsupported image format";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (;;) {
    SANE_Int length = 0;
    status = sane_read(handle_, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
    // End of data is the normal exit; any other error cancels the pass.
    if (status == SANE_STATUS_EOF) break;
    if (status != SANE_STATUS_GOOD) {
      FinishPass();
      failure = std::string("sane_read: ") + sane_strstatus(status);
      return false;
    }
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + length);
  }
  // Ends the pass after end of data too, so that the next Scan can start.
  FinishPass();

  Raster raster;
  raster.width = p.pixels_per_line;
  raster.colour = p.format == SANE_FRAME_RGB;
  const int channels = raster.colour ? 3 : 1;
  const std::size_t lineBytes = static_cast<std::size_t>(p.bytes_per_line);
  // Only whole lines count: 10000 bytes at 3000 a line give 3 rows, and the rest is dropped.
  raster.height = lineBytes == 0 ? 0 : static_cast<int>(bytes.size() / lineBytes);
  if (raster.height <= 0) {
    failure = "no image data";
    return false;
  }
  raster.samples.resize(static_cast<std::size_t>(raster.width) * raster.height * channels);
  for (int y = 0; y < raster.height; ++y) {
    const std::uint8_t* line = bytes.data() + y * lineBytes;
    std::uint8_t* out = raster.samples.data() + static_cast<std::size_t>(y) * raster.width * channels;
    for (int i = 0; i < raster.width * channels; ++i) {
      if (p.depth == 8) {
        out[i] = line[i];
      } else if (p.depth == 16) {
        std::uint16_t v;
        std::memcpy(&v, line + 2 * i, 2);  // SANE sends 16-bit samples in the host's order
        // Keeps the high byte, so the 16-bit value 0xABCD becomes 0xAB.
        out[i] = static_cast<std::uint8_t>(v >> 8);
      } else {  // SANE's line art: a set bit is black
        // i counts samples at one bit each, eight to a byte, starting from the high bit.
        out[i] = (line[i / 8] & (0x80 >> (i % 8))) ? 0 : 255;
      }
    }
  }
  // The bitmap depth follows the requested pixel type, not the scan: a colour scan requested as
  // type 1 becomes 8-bit grey.
  const int bitsPerPixel = request.pixelType == 0 ? 1 : request.pixelType == 1 ? 8 : 24;
  double dpi = request.resolution;
  // Reads the resolution back from the device, since it may differ from the request; if reading
  // fails, the requested value stands.
  if (const int index = FindOption("resolution"); index >= 0) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, index);
    SANE_Word w = 0;
    if (sane_control_option(handle_, index, SANE_ACTION_GET_VALUE, &w, nullptr) == SANE_STATUS_GOOD) dpi = ToDouble(d, w);
  }
  image.dib = BuildDib(raster, bitsPerPixel, dpi);
  if (image.dib == nullptr) {
    failure = "out of memory";
    return false;
  }
  // Width, height, depth and resolution are filled in only once the bitmap exists.
  image.width = raster.width;
  image.height = raster.height;
  image.bitsPerPixel = bitsPerPixel;
  image.resolution = dpi;
  return true;
}

}  // namespace platform::twain
