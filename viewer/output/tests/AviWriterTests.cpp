// The video writer checked by reading the RIFF structure back: ffprobe is
// not part of the build machine's packages, so the test parses the chunks
// a player reads (header, stream header, frames and index).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <testing/ScratchDir.h>
#include <unistd.h>

#include "AviWriter.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// Little-endian writers, the byte order of BMP headers.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 24-bit BMP whose pixels grow brighter to the right.
void WriteBmp(const fs::path& path, int width, int height) {
  // Rows are padded to four bytes: width 33 gives 99 bytes of pixels and a stride of 100.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b = {'B', 'M'};
  // File size, a reserved zero and the offset of the pixels: a 14-byte file header plus a 40-byte
  // info header.
  Put32(b, static_cast<uint32_t>(54 + stride * height));
  Put32(b, 0);
  Put32(b, 54);
  // Info header: its size, the width, a positive height (so rows run bottom-up), one plane, 24
  // bits, then six zero fields starting with "no compression".
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The guard keeps a one-pixel-wide image from dividing by zero; width 3 gives 0, 127 and
      // 255.
      const auto v = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      b.insert(b.end(), {v, v, v});
    }
    b.insert(b.end(), static_cast<size_t>(stride - width * 3), 0);
  }
  // Written in one call; the stream closes at the end of the statement.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size()) throw std::out_of_range("read past the file");
  // Only the top byte needs the cast, because the lower three stay below 2^24 after their shifts
  // as ints.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
std::string Four(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size()) throw std::out_of_range("read past the file");
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

struct Video {
  uint32_t microsPerFrame = 0;
  uint32_t totalFrames = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::string handler;
  uint32_t rate = 0;
  uint32_t scale = 0;
  uint32_t length = 0;
  std::vector<std::vector<uint8_t>> frames;  // from the index
};

// Reads what a player needs, checking every chunk size on the way.
Video Parse(const std::vector<uint8_t>& b) {
  Video v;
  EXPECT_EQ(Four(b, 0), "RIFF");
  // The RIFF size leaves out the 8-byte id and size, so adding 8 must give the file's length.
  EXPECT_EQ(U32(b, 4) + 8, b.size());
  EXPECT_EQ(Four(b, 8), "AVI ");
  size_t moviType = 0;
  std::vector<std::pair<uint32_t, uint32_t>> index;
  // Walks the chunks of a list body [from, to).
  auto walk = [&](auto&& self, size_t from, size_t to) -> void {
    size_t at = from;
    while (at + 8 <= to) {
      const std::string id = Four(b, at);
      const uint32_t size = U32(b, at + 4);
      const size_t body = at + 8;
      // A chunk that claims more than its list holds stops the parse with an exception instead of
      // reading into what follows.
      if (body + size > to) throw std::runtime_error("chunk " + id + " overruns its list");
      if (id == "LIST") {
        const std::string type = Four(b, body);
        // The movi list is not entered. Its body start is kept because the index offsets count
        // from its type field.
        if (type == "movi") moviType = body;
        if (type != "movi") self(self, body + 4, body + size);
      } else if (id == "avih") {
        v.microsPerFrame = U32(b, body);
        v.totalFrames = U32(b, body + 16);
        v.width = U32(b, body + 32);
        v.height = U32(b, body + 36);
      } else if (id == "strh") {
        // Only a video stream header is expected; rate / scale gives the frames per second.
        EXPECT_EQ(Four(b, body), "vids");
        v.handler = Four(b, body + 4);
        v.scale = U32(b, body + 20);
        v.rate = U32(b, body + 24);
        v.length = U32(b, body + 32);
      } else if (id == "idx1") {
        // Each idx1 entry is 16 bytes: chunk id, flags, offset and size. Flag 0x10 marks a key
        // frame.
        for (size_t e = body; e + 16 <= body + size; e += 16) {
          EXPECT_EQ(Four(b, e), "00dc");
          EXPECT_EQ(U32(b, e + 4) & 0x10, 0x10u) << "every frame is a key frame";
          index.emplace_back(U32(b, e + 8), U32(b, e + 12));
        }
      }
      // Chunks are padded to an even length, and the pad byte is not counted in the size.
      at = body + size + (size % 2);
    }
  };
  walk(walk, 12, b.size());
  for (const auto& [offset, size] : index) {
    // Each index offset points at a frame chunk's own id, which must match, as must its size.
    const size_t chunk = moviType + offset;
    EXPECT_EQ(Four(b, chunk), "00dc");
    EXPECT_EQ(U32(b, chunk + 4), size);
    v.frames.emplace_back(b.begin() + static_cast<long>(chunk + 8), b.begin() + static_cast<long>(chunk + 8 + size));
  }
  return v;
}

// Width and height from a JPEG's start-of-frame marker.
std::optional<std::pair<int, int>> JpegSize(const std::vector<uint8_t>& j) {
  // A whole JPEG must start with FF D8 and end with FF D9; anything else counts as no size.
  if (j.size() < 4 || j[0] != 0xFF || j[1] != 0xD8 || j[j.size() - 2] != 0xFF || j[j.size() - 1] != 0xD9) return {};
  // The bound at + 9 < size keeps every read, up to at + 8, inside the data.
  for (size_t at = 2; at + 9 < j.size();) {
    if (j[at] != 0xFF) return {};
    const uint8_t marker = j[at + 1];
    // Segment lengths are big-endian and include their own two bytes but not the marker, which is
    // why the step is 2 + length.
    const size_t length = static_cast<size_t>(j[at + 2] << 8 | j[at + 3]);
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
      return std::make_pair(j[at + 7] << 8 | j[at + 8], j[at + 5] << 8 | j[at + 6]);
    at += 2 + length;
  }
  return {};
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AviWriterTest : public ::testing::Test {
 protected:
  // Each bitmap goes into this test's own scratch folder, so cases do not see each other's files.
  std::string Bitmap(const std::string& name, int width, int height) {
    WriteBmp(dir_ / name, width, height);
    return (dir_ / name).string();
  }
  testing_fixtures::ScratchDir scratch_{"kavrin-avi"};
  // Initialised after scratch_, which is declared first, so its path already exists.
  fs::path dir_ = scratch_.Path();
};

struct VideoCase {
  const char* name;
  std::vector<std::pair<int, int>> sizes;
  int fps;
  uint32_t expectedRate;
};

// Lets gtest name a case in its output instead of dumping its bytes.
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

// Rates above 127 must come back as 127 and 0 as 1, and frames of other sizes must come out at the
// first frame's size.
const VideoCase kVideos[] = {
    {"OneFrame", {{64, 48}}, 6, 6},
    {"SeriesOfSeven", {{96, 96}, {96, 96}, {96, 96}, {96, 96}, {96, 96}, {96, 96}, {96, 96}}, 25, 25},
    {"OddWidthRowsPadded", {{33, 17}, {33, 17}}, 1, 1},
    {"LargerAndSmallerFramesFitTheFirst", {{80, 60}, {100, 100}, {20, 10}}, 6, 6},
    {"RateHeldToTheLargestAllowed", {{16, 16}, {16, 16}}, 500, 127},
    {"RateBelowOneTakenAsOne", {{16, 16}}, 0, 1},
};

class AviVideo : public AviWriterTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(AviVideo, HoldsEveryPictureAsAKeyFrameOfTheFirstSize) {
  const auto& c = GetParam();
  std::vector<std::string> bitmaps;
  for (size_t i = 0; i < c.sizes.size(); ++i)
    bitmaps.push_back(Bitmap("f" + std::to_string(i) + ".bmp", c.sizes[i].first, c.sizes[i].second));
  const fs::path target = dir_ / "film.avi";
  AviWriter::Write(target.string(), bitmaps, c.fps, 75);

  const Video v = Parse(ReadAll(target));
  EXPECT_EQ(v.handler, "MJPG");
  EXPECT_EQ(v.totalFrames, c.sizes.size());
  EXPECT_EQ(v.length, c.sizes.size());
  EXPECT_EQ(v.rate, c.expectedRate);
  EXPECT_EQ(v.scale, 1u);
  // Microseconds per frame by integer division: 127 frames per second gives 7874.
  EXPECT_EQ(v.microsPerFrame, 1000000u / c.expectedRate);
  EXPECT_EQ(v.width, static_cast<uint32_t>(c.sizes[0].first));
  EXPECT_EQ(v.height, static_cast<uint32_t>(c.sizes[0].second));
  ASSERT_EQ(v.frames.size(), c.sizes.size());
  for (const auto& frame : v.frames) {
    const auto size = JpegSize(frame);
    ASSERT_TRUE(size.has_value()) << "each frame is a whole JPEG";
    EXPECT_EQ(*size, c.sizes[0]);
  }
  // No file named target plus ".part" may remain after the write.
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

INSTANTIATE_TEST_SUITE_P(Videos, AviVideo, ::testing::ValuesIn(kVideos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AviWriterTest, AFailureLeavesAnEarlierVideoAsItWas) {
  const fs::path target = dir_ / "film.avi";
  // An earlier file stands at the target, so the test can show that failed writes leave it
  // untouched.
  std::ofstream(target) << "earlier";
  // An empty list and a list naming a missing bitmap must both throw.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {Bitmap("a.bmp", 8, 8), (dir_ / "missing.bmp").string()},
  };
  // It starts with BM but holds no valid header, so it fails while being read rather than while
  // being opened.
  std::ofstream(dir_ / "broken.bmp") << "BM not really";
  for (const auto& list : bad) EXPECT_THROW(AviWriter::Write(target.string(), list, 6, 75), std::runtime_error);
  EXPECT_THROW(AviWriter::Write(target.string(), {(dir_ / "broken.bmp").string()}, 6, 75), std::runtime_error);
  std::ifstream in(target);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "earlier");
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

}  // namespace
}  // namespace viewer
