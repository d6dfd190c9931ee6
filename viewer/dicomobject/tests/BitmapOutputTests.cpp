// The render road's bitmap output: headers, files read back, write failures.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "BitmapHeader.h"
#include "BitmapOutput.h"
#include "DCMclass.h"
#include "LoadCode.h"
#include "PictureFixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using picture_testing::Grey16;
using picture_testing::Picture;
using testing_fixtures::ImageSpec;
using testing_fixtures::Text;

// --- bitmap files -----------------------------------------------------------------------------

struct HeaderCase {
  const char* name;
  int32_t width, rows;
  bool is24;
  float spacing;
  // The expected file size, the offset of the pixels, and the pixels per metre.
  int32_t fileSize, offset, perMetre;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

// 510 columns padded to 512 bytes a row; 1078 is the 54-byte header plus 256 four-byte palette
// entries. A spacing of 0.25 gives 4000 per metre, and 0.7 gives 1429 once rounded.
const HeaderCase kHeaders[] = {
    {"EightBitPaddedRows", 510, 300, false, 0.0f, 512 * 300 + 1078, 1078, 3584},
    {"TwentyFourBit", 400, 400, true, 0.25f, 400 * 400 * 3 + 54, 54, 4000},
    {"FiveColumns", 5, 2, false, 0.7f, 8 * 2 + 1078, 1078, 1429},
};

class BitmapHeaders : public ::testing::TestWithParam<HeaderCase> {};

// Reads the standard bitmap header fields: file size at 2, pixel offset at 10, width at 18, image
// size at 34, resolution at 38 and colours used at 46.
TEST_P(BitmapHeaders, SizesAndResolution) {
  const HeaderCase& c = GetParam();
  BitmapHeader h = BitmapHeader::Make(c.width, c.rows, c.is24, c.spacing, c.spacing);
  auto b = h.Bytes();
  auto u32 = [&b](int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; };
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(u32(2), c.fileSize);
  EXPECT_EQ(u32(10), c.offset);
  EXPECT_EQ(u32(18), c.width);
  EXPECT_EQ(u32(34), c.fileSize - c.offset);
  EXPECT_EQ(u32(38), c.perMetre);
  EXPECT_EQ(u32(46), c.is24 ? 0 : 256);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BitmapHeaders, ::testing::ValuesIn(kHeaders),
                         [](const ::testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.name); });

TEST(BitmapFile, FiveColumnPictureReadsBackPixelForPixel) {
  // Grey16(3, 5) yields a picture 5 wide and 3 high, windowed at centre 8 and width 10.
  ImageSpec spec = Grey16(3, 5);
  spec.attributes = {Text({0x0028, 0x1050}, "8"), Text({0x0028, 0x1051}, "10")};
  Picture p(spec);
  ASSERT_EQ(p.code(), 0);
  // Five grey columns are padded to 8 bytes a row.
  EXPECT_EQ(fs::file_size(p.pathout() + ".bmp"), 8u * 3u + 1078u);
  QImage image(QString::fromStdString(p.pathout() + ".bmp"));
  ASSERT_EQ(image.size(), QSize(5, 3));
  // Top-left value 0 lies below the window, bottom-right 14 above it.
  EXPECT_EQ(qGray(image.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(image.pixel(4, 2)), 255);
  EXPECT_LT(qGray(image.pixel(1, 1)), qGray(image.pixel(3, 1)));
  for (const auto& entry : fs::directory_iterator(p.folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << "no half-written file is left";
  }
}

// The object's own write call reports a code, while WriteBitmap below throws.
TEST(BitmapFile, UnwritableFolderGivesWriteFailure) {
  Picture p(Grey16(3, 5));
  EXPECT_EQ(p.object.WriteBitmapFile((p.folder() / "no" / "such" / "x.bmp").string(), p.object.LoadBitmap(), false),
            LoadCode::WriteFailure);
}


// --- the file itself ------------------------------------------------------------------------------

struct BitmapFileCase {
  const char* name;
  bool is24;
  size_t pixelBytes;  // handed over; the header announces 3 rows of 5 pixels
};

void PrintTo(const BitmapFileCase& c, std::ostream* os) { *os << c.name; }

// Five grey columns make 8 bytes a row, 24 in all; five colour pixels make 15 bytes padded to 16,
// 48 in all. Shorter and longer hand-overs test the padding and the cut.
const BitmapFileCase kBitmapFiles[] = {
    {"GreyWithItsPalette", false, 24},
    {"GreyShortPixelsPaddedWithZeros", false, 10},
    {"GreyLongerPixelsCut", false, 40},
    {"ColourWithoutPalette", true, 48},
    {"ColourShortPixelsPaddedWithZeros", true, 7},
};

class BitmapFileBytes : public ::testing::TestWithParam<BitmapFileCase> {};

TEST_P(BitmapFileBytes, HoldExactlyWhatTheHeaderAnnounces) {
  const auto& c = GetParam();
  const BitmapHeader header = BitmapHeader::Make(5, 3, c.is24, 0, 0);
  std::array<uint32_t, 256> palette{};
  palette[1] = 0x112233;
  std::vector<uint8_t> pixels(c.pixelBytes);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i + 1);
  // Each case writes into its own scratch folder.
  testing_fixtures::ScratchDir dir("bitmap-bytes");
  const std::string path = (dir / "out.bmp").string();
  WriteBitmap(path, header, palette, pixels, c.is24);

  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  const size_t paletteBytes = c.is24 ? 0 : 4 * 256;
  const size_t image = static_cast<size_t>(header.imageSize);
  ASSERT_EQ(file.size(), BitmapHeader::kSize + paletteBytes + image);
  EXPECT_EQ(file.size(), static_cast<size_t>(header.fileSize));
  const auto head = header.Bytes();
  EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
  if (!c.is24) {
    // Entries are blue, green, red, reserved.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 58, file.begin() + 62), (std::vector<uint8_t>{0x33, 0x22, 0x11, 0}));
  }
  // Every image byte is compared, and bytes beyond those handed over must be zero.
  for (size_t i = 0; i < image; ++i) {
    const uint8_t expected = i < pixels.size() ? pixels[i] : 0;
    ASSERT_EQ(file[BitmapHeader::kSize + paletteBytes + i], expected) << "pixel byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BitmapFileBytes, ::testing::ValuesIn(kBitmapFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapFileWrite, UnwritableFolderThrows) {
  const BitmapHeader header = BitmapHeader::Make(5, 3, false, 0, 0);
  EXPECT_ANY_THROW(WriteBitmap("/nonexistent-folder/out.bmp", header, {}, std::vector<uint8_t>(24), false));
}

}  // namespace
}  // namespace viewer
