/*
 * Makes a Motion-JPEG AVI from a list of BMP files. Each picture is decoded, fitted to the first
 * picture's size and encoded as JPEG in memory, and the running size is checked against the 1 GB
 * limit. The whole RIFF is then built in a Chunks buffer: header list, stream list, one "00dc"
 * chunk per frame inside "movi", then the "idx1" index. Chunks backpatches each size when its
 * chunk closes, so every Open must be closed in reverse order. The bytes go to a ".part" file that
 * is renamed over the target only after a complete write.
 */
#include "AviWriter.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "BmpToJpeg.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHasIndex = 0x10;     // AVIF_HASINDEX
constexpr uint32_t kKeyFrame = 0x10;     // AVIIF_KEYFRAME
// AVI 1.0 keeps its sizes in 32 bits and players stop at the first gigabyte.
constexpr uint64_t kMaxRiff = 1u << 30;

// Builds the file in memory with every number written little-endian, as RIFF requires.
class Chunks {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Four(const char* cc) { bytes_.insert(bytes_.end(), cc, cc + 4); }
  // Starts a chunk (or a LIST/RIFF with its type) and returns where its size goes.
  size_t Open(const char* cc, const char* type = nullptr) {
    Four(cc);
    const size_t at = bytes_.size();
    U32(0);
    if (type != nullptr) Four(type);
    return at;
  }
  // The size counts everything after the size field. An Open at offset 8 closed when the buffer
  // holds 20 bytes stores 8. The pad byte that keeps chunks at even offsets is added after the
  // size is stored, so it is not counted. Inner chunks must close first so that the outer sizes
  // include their padding.
  void Close(size_t at) {
    const uint64_t size = bytes_.size() - at - 4;
    if (size > UINT32_MAX) throw std::runtime_error("the video is too large");
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(size >> (8 * i));
    if (bytes_.size() % 2 != 0) bytes_.push_back(0);
  }
  void Data(const std::vector<uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads the whole file and decodes it. Either failure throws with the path in the message.
BmpToJpeg::Image ReadBitmap(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BmpToJpeg::Image image;
  std::string error;
  if (!BmpToJpeg::DecodeBmp(data.data(), data.size(), image, error)) throw std::runtime_error(path + ": " + error);
  return image;
}

// The picture centred on black in a frame of the given size.
BmpToJpeg::Image Fit(const BmpToJpeg::Image& image, int width, int height) {
  // Same-size pictures are returned unchanged. For a larger picture dx goes negative: a 660-wide
  // picture in a 640-wide frame gives dx = -10, so its first and last 10 columns are cut.
  if (image.width == width && image.height == height) return image;
  BmpToJpeg::Image out;
  out.width = width;
  out.height = height;
  out.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  const int dx = (width - image.width) / 2;
  const int dy = (height - image.height) / 2;
  for (int y = 0; y < image.height; ++y) {
    const int ty = y + dy;
    if (ty < 0 || ty >= height) continue;
    for (int x = 0; x < image.width; ++x) {
      const int tx = x + dx;
      if (tx < 0 || tx >= width) continue;
      std::copy_n(&image.rgb[(static_cast<size_t>(y) * image.width + x) * 3], 3,
                  &out.rgb[(static_cast<size_t>(ty) * width + tx) * 3]);
    }
  }
  return out;
}

}  // namespace

void AviWriter::Write(const std::string& target, const std::vector<std::string>& bitmaps, int fps, int quality) {
  if (bitmaps.empty()) throw std::runtime_error("no pictures for the video");
  // The rate is clamped to 1..127 before it is used; 0 would divide 1000000 by zero below.
  fps = std::clamp(fps, 1, 127);

  std::vector<std::vector<uint8_t>> frames;
  int width = 0;
  int height = 0;
  uint64_t total = 0;
  for (const std::string& path : bitmaps) {
    BmpToJpeg::Image image = ReadBitmap(path);
    if (frames.empty()) {
      width = image.width;
      height = image.height;
    }
    std::vector<uint8_t> jpeg;
    std::string error;
    if (!BmpToJpeg::EncodeJpeg(Fit(image, width, height), quality, jpeg, error))
      throw std::runtime_error(path + ": " + error);
    // Each frame adds its JPEG bytes, an 8-byte chunk header and a 16-byte idx1 entry. The limit
    // is checked per frame, so an oversized video fails before the remaining pictures are encoded.
    total += jpeg.size() + 8 + 16;
    if (total > kMaxRiff) throw std::runtime_error("the video would exceed 1 GB");
    frames.push_back(std::move(jpeg));
  }
  // The largest frame sets both the suggested buffer size and the maximum data rate.
  size_t largest = 0;
  for (const auto& f : frames) largest = std::max(largest, f.size());
  const auto count = static_cast<uint32_t>(frames.size());

  Chunks avi;
  const size_t riff = avi.Open("RIFF", "AVI ");
  const size_t hdrl = avi.Open("LIST", "hdrl");
  const size_t avih = avi.Open("avih");
  // For example, 25 fps gives 40000 microseconds per frame.
  avi.U32(1000000u / static_cast<uint32_t>(fps));                  // microseconds per frame
  avi.U32(static_cast<uint32_t>(largest) * static_cast<uint32_t>(fps));  // max bytes per second
  avi.U32(0);                                                       // padding granularity
  avi.U32(kHasIndex);
  avi.U32(count);
  avi.U32(0);  // initial frames
  avi.U32(1);  // streams
  avi.U32(static_cast<uint32_t>(largest));
  avi.U32(static_cast<uint32_t>(width));
  avi.U32(static_cast<uint32_t>(height));
  for (int i = 0; i < 4; ++i) avi.U32(0);
  avi.Close(avih);

  const size_t strl = avi.Open("LIST", "strl");
  const size_t strh = avi.Open("strh");
  avi.Four("vids");
  avi.Four("MJPG");
  avi.U32(0);  // flags
  avi.U16(0);  // priority
  avi.U16(0);  // language
  avi.U32(0);  // initial frames
  avi.U32(1);  // scale
  avi.U32(static_cast<uint32_t>(fps));  // rate: fps / 1
  avi.U32(0);  // start
  avi.U32(count);
  avi.U32(static_cast<uint32_t>(largest));
  avi.U32(UINT32_MAX);  // default quality
  avi.U32(0);           // sample size: frames vary
  avi.U16(0);
  avi.U16(0);
  avi.U16(static_cast<uint16_t>(width));
  avi.U16(static_cast<uint16_t>(height));
  avi.Close(strh);
  const size_t strf = avi.Open("strf");
  // A 40-byte bitmap info header naming MJPG. Its image size is that of an uncompressed 24-bit
  // frame, width * height * 3.
  avi.U32(40);
  avi.U32(static_cast<uint32_t>(width));
  avi.U32(static_cast<uint32_t>(height));
  avi.U16(1);   // planes
  avi.U16(24);  // bits per pixel
  avi.Four("MJPG");
  avi.U32(static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3);
  for (int i = 0; i < 4; ++i) avi.U32(0);
  avi.Close(strf);
  avi.Close(strl);
  avi.Close(hdrl);

  const size_t movi = avi.Open("LIST", "movi");
  // The first chunk's fourcc sits at moviType + 4 and its size field at moviType + 8, which is
  // what Open returns. So chunk - 4 - moviType gives 4 for the first frame.
  const size_t moviType = movi + 4;  // index offsets count from the "movi" type
  std::vector<std::pair<uint32_t, uint32_t>> index;
  for (const auto& frame : frames) {
    const size_t chunk = avi.Open("00dc");
    index.emplace_back(static_cast<uint32_t>(chunk - 4 - moviType), static_cast<uint32_t>(frame.size()));
    avi.Data(frame);
    avi.Close(chunk);
  }
  avi.Close(movi);
  const size_t idx1 = avi.Open("idx1");
  for (const auto& [offset, size] : index) {
    avi.Four("00dc");
    avi.U32(kKeyFrame);
    avi.U32(offset);
    avi.U32(size);
  }
  avi.Close(idx1);
  avi.Close(riff);

  // Written beside the target and moved over it only when whole.
  const std::string part = target + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(avi.Bytes().data()), static_cast<std::streamsize>(avi.Size()));
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(part, ec);
      throw std::runtime_error("cannot write " + target);
    }
  }
  std::error_code ec;
  // On a failed rename the ".part" file is removed and the target stays as it was.
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    throw std::runtime_error("cannot write " + target);
  }
}

}  // namespace viewer
