/*
 * Tests the BMP-to-JPEG conversion end to end through files. MakeBmp builds uncompressed 8- or
 * 24-bit bitmaps byte by byte, BMPToJPG converts them in a scratch directory, and ReadJpeg decodes
 * the result with libjpeg to check size, component count, first pixel and the luminance
 * quantisation table. TableForQuality rebuilds the table libjpeg derives from a quality, so the
 * test can tell which quality the converter really used. A second suite feeds missing, foreign,
 * truncated, compressed and oversized inputs. It checks that each conversion fails with a reason,
 * that a pre-existing target keeps its three bytes, and that no partial file remains.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <testing/ScratchDir.h>

#include "BmpToJpeg.h"

namespace viewer {
namespace {

// Stores v little-endian at b[at] to b[at + 3], lowest byte first, as BMP headers need; 0x00000036
// at 10 gives 36 00 00 00. The vector must already hold at + 4 bytes.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP of the given depth (8 with a grey palette, or 24), filled with one
// colour; negative height writes it top row first.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, uint8_t r, uint8_t g, uint8_t b) {
  // The pixel area needs the row count whatever the sign of height; only the header keeps the
  // sign.
  const int rows = height < 0 ? -height : height;
  // Rows are padded to a multiple of four bytes: width 33 at 24 bits gives (792 + 31) / 32 * 4 =
  // 100 bytes per row, 99 of pixels and one of padding, while width 20 at 8 bits gives exactly 20.
  const uint32_t stride = ((width * bits + 31) / 32) * 4;
  const uint32_t paletteBytes = bits == 8 ? 1024 : 0;
  // 54 bytes of file and info header come first; an 8-bit image adds 256 palette entries of four
  // bytes each before the pixels.
  const uint32_t offset = 54 + paletteBytes;
  // Zero-filled, so header fields not written below, such as compression at offset 30, and the row
  // padding stay 0.
  std::vector<uint8_t> bmp(offset + stride * rows, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  // Header fields by offset: 2 file size, 10 pixel offset, 14 info header size (40), 18 width, 22
  // height (a negative value is stored as its two's-complement bytes), 26 planes, 28 bits per
  // pixel.
  Put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  Put32(bmp, 10, offset);
  Put32(bmp, 14, 40);
  Put32(bmp, 18, static_cast<uint32_t>(width));
  Put32(bmp, 22, static_cast<uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = static_cast<uint8_t>(bits);
  if (bits == 8) {
    for (int i = 0; i < 256; ++i) {
      // Palette entry i holds blue, green and red all equal to i plus a zero byte, so index i
      // shows as grey level i.
      bmp[54 + i * 4] = bmp[54 + i * 4 + 1] = bmp[54 + i * 4 + 2] = static_cast<uint8_t>(i);
    }
  }
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      // Every pixel gets the same value, so row order does not matter; a top-down file differs
      // only in its header height.
      uint8_t* p = bmp.data() + offset + y * stride + x * (bits / 8);
      if (bits == 8) {
        // An 8-bit pixel is a palette index; using g makes the picture grey level g, which is why
        // the conversion test expects 100, 100, 100 from colour 200, 100, 50.
        p[0] = g;
      } else {
        // 24-bit pixels are stored blue, green, red.
        p[0] = b, p[1] = g, p[2] = r;
      }
    }
  }
  return bmp;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream closes, flushing its data, at the end of this statement, before any
  // reader opens the path; write errors are not checked.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// What ReadJpeg reports: decoded size and component count, the 64 entries of quantisation table
// slot 0, and the components of the top-left pixel.
struct ReadBack {
  int width = 0, height = 0, components = 0;
  std::vector<unsigned> luminanceTable;
  std::vector<uint8_t> firstPixel;
};

// manager must stay the first member: libjpeg hands back only a pointer to it, and error_exit
// casts that pointer to the whole ErrorJump to reach jump.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

bool ReadJpeg(const std::filesystem::path& path, ReadBack& out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct cinfo{};
  ErrorJump jerr{};
  cinfo.err = jpeg_std_error(&jerr.manager);
  // libjpeg's default error_exit ends the process; this one jumps back to the setjmp below, so a
  // corrupt file makes ReadJpeg return false. A captureless lambda converts to the plain function
  // pointer the field holds.
  jerr.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorJump*>(c->err)->jump, 1); };
  // setjmp returns 0 when first called and 1 when error_exit jumps here; in that case the
  // decompressor is destroyed and the file is closed.
  if (setjmp(jerr.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  // Reading the header loads the file's quantisation tables; slot 0 is the one libjpeg's defaults
  // use for luminance, so it can be compared with TableForQuality.
  for (int i = 0; i < DCTSIZE2; ++i) out.luminanceTable.push_back(cinfo.quant_tbl_ptrs[0]->quantval[i]);
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.components = cinfo.output_components;
  std::vector<uint8_t> row(static_cast<size_t>(out.width) * out.components);
  JSAMPROW rows[1] = {row.data()};
  // Reads one scanline per call; only the first row's first components bytes are kept, giving the
  // top-left pixel of the decoded picture.
  while (cinfo.output_scanline < cinfo.output_height) {
    jpeg_read_scanlines(&cinfo, rows, 1);
    if (out.firstPixel.empty()) out.firstPixel.assign(row.begin(), row.begin() + out.components);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return true;
}

// The luminance table libjpeg builds for a quality, to compare against.
std::vector<unsigned> TableForQuality(int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // jpeg_set_defaults needs in_color_space set first; jpeg_set_quality then scales the standard
  // tables, and TRUE limits each entry to 255 for baseline. Only the tables are read, so no
  // destination or image is needed.
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  std::vector<unsigned> table;
  for (int i = 0; i < DCTSIZE2; ++i) table.push_back(cinfo.quant_tbl_ptrs[0]->quantval[i]);
  jpeg_destroy_compress(&cinfo);
  return table;
}

struct ConvertCase {
  std::string name;
  // expectedQuality is the quality whose table the output must carry; it differs from quality when
  // the converter replaces an out-of-range value.
  int width, height, bits, quality, expectedQuality;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ConvertCase& c, std::ostream* out) { *out << c.name; }

class BmpToJpegConversion : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(BmpToJpegConversion, WritesAJpegThatLibjpegReadsAtTheQuality) {
  const auto& c = GetParam();
  testing_fixtures::ScratchDir dir("jpeg");
  // Red 200, green 100, blue 50; an 8-bit source turns this into grey 100.
  WriteFile(dir / "in.bmp", MakeBmp(c.width, c.height, c.bits, 200, 100, 50));
  ASSERT_EQ(BmpToJpeg::BMPToJPG((dir / "in.bmp").string(), (dir / "out.jpg").string(), c.quality), 0);
  ReadBack back;
  ASSERT_TRUE(ReadJpeg(dir / "out.jpg", back));
  EXPECT_EQ(back.width, c.width);
  EXPECT_EQ(back.height, c.height < 0 ? -c.height : c.height);
  EXPECT_EQ(back.components, 3);
  // Equal tables show that the converter encoded with exactly expectedQuality.
  EXPECT_EQ(back.luminanceTable, TableForQuality(c.expectedQuality));
  const std::vector<int> colour = c.bits == 8 ? std::vector<int>{100, 100, 100} : std::vector<int>{200, 100, 50};
  // A tolerance of 6 allows for lossy compression and colour conversion; a failure prints the
  // channel index.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back.firstPixel[i], colour[i], 6) << i;
  EXPECT_TRUE(std::filesystem::exists(dir / "in.bmp"));  // the source is never removed
}

// Width 33 needs row padding, 20 by 9 at 8 bits takes the palette path, height -8 stores rows top
// first, and quality 250 must fall back to 75.
INSTANTIATE_TEST_SUITE_P(Cases, BmpToJpegConversion,
                         ::testing::Values(ConvertCase{"Rgb24Default", 33, 17, 24, 75, 75},
                                           ConvertCase{"Rgb24Low", 16, 16, 24, 10, 10},
                                           ConvertCase{"Grey8High", 20, 9, 8, 100, 100},
                                           ConvertCase{"TopDown", 8, -8, 24, 90, 90},
                                           ConvertCase{"OutOfRangeTakes75", 8, 8, 24, 250, 75}),
                         [](const auto& info) { return info.param.name; });

struct BadCase {
  std::string name;
  std::vector<uint8_t> bytes;
  // false leaves in.bmp absent, so the Missing case tests a source that does not exist.
  bool writeSource;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

std::vector<uint8_t> Truncated() {
  auto bmp = MakeBmp(64, 64, 24, 1, 2, 3);
  // 64 x 64 at 24 bits is 54 + 192 * 64 = 12342 bytes; halving to 6171 keeps the header, whose
  // size field still claims 12342, but drops most pixel rows.
  bmp.resize(bmp.size() / 2);
  return bmp;
}

std::vector<uint8_t> Compressed() {
  auto bmp = MakeBmp(8, 8, 8, 1, 2, 3);
  // Offset 30 is the compression field, 0 in every MakeBmp output.
  bmp[30] = 1;  // RLE8
  return bmp;
}

std::vector<uint8_t> HugeWidth() {
  auto bmp = MakeBmp(8, 8, 24, 1, 2, 3);
  // An 8 x 8 24-bit file is 54 + 24 * 8 = 246 bytes; width 2147483647 makes the claimed row size
  // alone far exceed that.
  Put32(bmp, 18, 0x7FFFFFFF);
  return bmp;
}

class BmpToJpegRefusal : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpToJpegRefusal, ReportsAndLeavesTheTargetAsItWas) {
  const auto& c = GetParam();
  testing_fixtures::ScratchDir dir("jpeg");
  if (c.writeSource) WriteFile(dir / "in.bmp", c.bytes);
  // A 3-byte target is written first; after a refused conversion it must still be 3 bytes, and no
  // out.jpg.part may remain.
  WriteFile(dir / "out.jpg", {'o', 'l', 'd'});
  std::string why;
  // The fourth argument receives the reason, which must not be empty.
  EXPECT_NE(BmpToJpeg::BMPToJPG((dir / "in.bmp").string(), (dir / "out.jpg").string(), 75, &why), 0);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(std::filesystem::file_size(dir / "out.jpg"), 3u);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.jpg.part"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpToJpegRefusal,
                         ::testing::Values(BadCase{"Missing", {}, false},
                                           BadCase{"NotABitmap", {'G', 'I', 'F', '8'}, true},
                                           BadCase{"Truncated", Truncated(), true},
                                           BadCase{"Compressed", Compressed(), true},
                                           BadCase{"HugeWidth", HugeWidth(), true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace viewer
