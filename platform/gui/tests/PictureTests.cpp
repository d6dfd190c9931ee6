/*
 * Tests how platform::Picture loads BMP files, keeps their depth and palette, lays out rows,
 * copies raw bits in and out, and shows in a PictureBox. WriteBmp builds each file byte by byte,
 * so Load sees exactly the layout the test chose. The stride and bit-copy cases are tables run
 * through parameterised tests. The last test shows a Form and rewrites the shown picture through
 * the handle the box returns, then compares a screenshot taken after Refresh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <platform/Form.h>
#include <platform/GuiError.h>
#include <platform/Picture.h>
#include <platform/PictureBox.h>
#include <platform/Screenshot.h>
#include <testing/ScratchDir.h>

namespace platform {
namespace {

using testing_fixtures::ScratchDir;

// Writes a BMP file as Windows does: rows bottom-up, each padded to 4 bytes.
// pixels are palette indices (8 bits) or B,G,R triples (24 bits), top row first.
std::string WriteBmp(const ScratchDir& folder, const std::string& name, int width, int height, int bits, const std::vector<Color>& palette,
                     const std::vector<std::uint8_t>& pixels) {
  // Example: 3 pixels at 8 bits give rowBytes 3 and stride (3+3)/4*4 = 4; at 24 bits they give 9
  // and 12.
  const int rowBytes = width * bits / 8;
  const int stride = (rowBytes + 3) / 4 * 4;
  const int paletteBytes = bits == 8 ? static_cast<int>(palette.size()) * 4 : 0;
  // The 14-byte file header, the 40-byte info header, then 4 bytes per palette entry; with the
  // seven greys, 14+40+28 = 82.
  const int offset = 14 + 40 + paletteBytes;
  std::vector<std::uint8_t> out;
  auto put16 = [&](int v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); };
  auto put32 = [&](int v) { put16(v & 0xFFFF); put16((v >> 16) & 0xFFFF); };
  out.push_back('B');
  out.push_back('M');
  // The file size: the header, the palette and every padded row.
  put32(offset + stride * height);
  put32(0);
  put32(offset);
  put32(40);
  put32(width);
  put32(height);
  put16(1);
  put16(bits);
  // 0 here means no compression; the next field is the size of the padded pixel data.
  put32(0);
  put32(stride * height);
  // 2835 pixels per metre is about 72 dots per inch.
  put32(2835);
  put32(2835);
  put32(bits == 8 ? static_cast<int>(palette.size()) : 0);
  put32(0);
  if (bits == 8)
    for (Color c : palette) {
      // Palette entries are stored blue, green, red, then one reserved zero byte.
      out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
      out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
      out.push_back(static_cast<std::uint8_t>(RedOf(c)));
      out.push_back(0);
    }
  // The file's first row is the last row of pixels. pixels has no padding and must hold height *
  // rowBytes bytes.
  for (int y = height - 1; y >= 0; --y) {
    for (int i = 0; i < rowBytes; ++i) out.push_back(pixels[static_cast<std::size_t>(y * rowBytes + i)]);
    for (int i = rowBytes; i < stride; ++i) out.push_back(0);
  }
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                             static_cast<std::streamsize>(out.size()));
  return path;
}

// Index 0 is black, so pixels a test never wrote read back as kGreys[0].
const std::vector<Color> kGreys = {Rgb(0, 0, 0), Rgb(10, 10, 10), Rgb(20, 20, 20), Rgb(30, 30, 30),
                                   Rgb(40, 40, 40), Rgb(50, 50, 50), Rgb(60, 60, 60)};

TEST(PictureFile, KeepsTheDepthOfItsFile) {
  const ScratchDir folder("picture");
  // Pixels are indices 1 to 6, top row first, so (0,0) is index 1 (10,10,10) and (2,1) is index 6.
  const Picture eight = Picture::Load(WriteBmp(folder, "p8.bmp", 3, 2, 8, kGreys, {1, 2, 3, 4, 5, 6}));
  const BitmapInfo info8 = eight.GetObject();
  EXPECT_EQ(info8.BitsPixel, 8);
  EXPECT_EQ(info8.Width, 3);
  EXPECT_EQ(info8.Height, 2);
  EXPECT_EQ(eight.PixelAt(0, 0), Rgb(10, 10, 10));  // top row first
  EXPECT_EQ(eight.PixelAt(2, 1), Rgb(60, 60, 60));
  EXPECT_EQ(eight.Palette()[6], Rgb(60, 60, 60));

  // The bytes 255,0,0 are blue, green, red, so the first pixel is pure blue.
  const Picture rgb = Picture::Load(WriteBmp(folder, "p24.bmp", 2, 1, 24, {}, {255, 0, 0, 0, 0, 255}));
  EXPECT_EQ(rgb.GetObject().BitsPixel, 24);
  EXPECT_EQ(rgb.PixelAt(0, 0), Rgb(0, 0, 255));  // stored blue, green, red
  EXPECT_EQ(rgb.PixelAt(1, 0), Rgb(255, 0, 0));

  // Saving keeps the palette and the depth.
  const std::string copy = (folder / "p8copy.bmp").string();
  ASSERT_TRUE(eight.SaveBmp(copy));
  const Picture again = Picture::Load(copy);
  EXPECT_EQ(again.GetObject().BitsPixel, 8);
  EXPECT_EQ(again.PixelAt(1, 1), Rgb(50, 50, 50));
}

TEST(PictureFile, BadFilesAreErrorsTheCallerSees) {
  const ScratchDir folder("picture");
  try {
    Picture::Load((folder / "missing.bmp").string());
    FAIL() << "no error";
  } catch (const GuiError& e) {
    EXPECT_EQ(e.Number(), GuiError::FileNotFound);
  }
  const std::string junk = (folder / "junk.bmp").string();
  std::ofstream(junk) << "BM not a bitmap";
  try {
    Picture::Load(junk);
    FAIL() << "no error";
  } catch (const GuiError& e) {
    EXPECT_EQ(e.Number(), GuiError::InvalidPicture);
  }
  // An empty path gives an empty picture instead of an error.
  EXPECT_TRUE(Picture::Load("").IsEmpty());
}

struct StrideCase {
  const char* name;
  int width;
  int bits;
  int widthBytes;
};

void PrintTo(const StrideCase& c, std::ostream* os) { *os << c.name; }
// WidthBytes rounds each row up to an even byte count: Gray3 gives 3 → 4, Gray9 gives 9 → 10, and
// Rgb3 gives 9 → 10.
const StrideCase kStrides[] = {
    {"Gray1", 1, 8, 2},  {"Gray2", 2, 8, 2},  {"Gray3", 3, 8, 4},  {"Gray510", 510, 8, 510},
    {"Gray9", 9, 8, 10}, {"Rgb1", 1, 24, 4},  {"Rgb2", 2, 24, 6},  {"Rgb3", 3, 24, 10},
};

class PictureStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(PictureStride, RowsArePaddedToWholeWords) {
  const StrideCase& c = GetParam();
  const Picture p = c.bits == 8 ? Picture::Create8Bit(c.width, 3, kGreys) : Picture::Create24Bit(c.width, 3);
  EXPECT_EQ(p.GetObject().WidthBytes, c.widthBytes);
  EXPECT_EQ(p.ByteCount(), static_cast<std::size_t>(c.widthBytes) * 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureStride, ::testing::ValuesIn(kStrides),
                         [](const auto& info) { return std::string(info.param.name); });

struct BitsCase {
  const char* name;
  std::size_t count;
  std::size_t copied;
  std::vector<Color> expected;  // the six pixels, top row first
};

void PrintTo(const BitsCase& c, std::ostream* os) { *os << c.name; }
// SetBitmapBits copies at most ByteCount, which is 8 here. PartOfSecondRow copies 5 bytes: the
// first row plus index 4 at (0,1), so the last two pixels stay 0.
const BitsCase kBits[] = {
    // A 3 x 2 bitmap has rows of 4 bytes; the fourth byte of each row is padding.
    {"WholeBitmap", 8, 8, {kGreys[1], kGreys[2], kGreys[3], kGreys[4], kGreys[5], kGreys[6]}},
    {"MoreThanTheBitmap", 100, 8, {kGreys[1], kGreys[2], kGreys[3], kGreys[4], kGreys[5], kGreys[6]}},
    {"PartOfSecondRow", 5, 5, {kGreys[1], kGreys[2], kGreys[3], kGreys[4], kGreys[0], kGreys[0]}},
    {"Nothing", 0, 0, {kGreys[0], kGreys[0], kGreys[0], kGreys[0], kGreys[0], kGreys[0]}},
};

class PictureBits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(PictureBits, SetBitmapBitsWritesRowsAtTheStride) {
  const BitsCase& c = GetParam();
  Picture p = Picture::Create8Bit(3, 2, kGreys);
  // The 99s sit in the padding bytes. The resize fills bytes 8 to 99 with 6, so bytes past the
  // bitmap would show if they were copied.
  std::vector<std::uint8_t> bits = {1, 2, 3, 99, 4, 5, 6, 99};
  bits.resize(100, 6);
  EXPECT_EQ(p.SetBitmapBits(bits.data(), c.count), c.copied);
  std::vector<Color> shown;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) shown.push_back(p.PixelAt(x, y));
  EXPECT_EQ(shown, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureBits, ::testing::ValuesIn(kBits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBits, ReadBackHasZeroPaddingAndStopsAtTheBitmap) {
  Picture p = Picture::Create8Bit(3, 2, kGreys);
  const std::vector<std::uint8_t> bits = {1, 2, 3, 99, 4, 5, 6, 99};
  p.SetBitmapBits(bits.data(), bits.size());
  // The two 0xEE bytes past the bitmap's 8 must stay as they are, and the padding reads back as 0,
  // not 99.
  std::vector<std::uint8_t> back(10, 0xEE);
  EXPECT_EQ(p.GetBitmapBits(back.data(), back.size()), 8u);
  EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 2, 3, 0, 4, 5, 6, 0, 0xEE, 0xEE}));
  // A default Picture has no bits, so nothing is copied.
  EXPECT_EQ(Picture().SetBitmapBits(bits.data(), bits.size()), 0u);
}

class Pane : public Form {
 public:
  // Constructed with the form as its owner; the members are set up before the constructor body
  // moves the box.
  PictureBox picPane{*this};
  Pane() {
    picPane.Move(0, 0, 1500, 1500);
    picPane.SetBorderStyle(false);
    picPane.SetBackColor(colors::Blue);
  }
};

TEST(PictureInPane, BitsRewrittenThroughTheLayerShowAfterRefresh) {
  const ScratchDir folder("picture");
  Pane form;
  form.Show();
  // The image is 4 by 4 at 8 bits, so each row is 4 bytes with no padding; pixel (1,0) is index 1.
  std::vector<std::uint8_t> ramp(4 * 4);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i % 7);
  std::vector<Color> palette;
  // Every index has its own colour, so a screenshot colour shows which index was drawn.
  for (int i = 0; i < 256; ++i) palette.push_back(Rgb(i, 255 - i, i / 2));
  form.picPane.SetPicture(Picture::Load(WriteBmp(folder, "pane.bmp", 4, 4, 8, palette, ramp)));
  EXPECT_EQ(Screenshot::Of(form.picPane).PixelAt(1, 0), palette[1]);

  // The pane's bitmap is the picture's own: the viewer writes new window values into it.
  Picture bitmap = form.picPane.Picture();
  const BitmapInfo info = bitmap.GetObject();
  ASSERT_EQ(info.BitsPixel, 8);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(info.WidthBytes) * info.Height, 0);
  for (int y = 0; y < info.Height; ++y)
    for (int x = 0; x < info.Width; ++x) bits[static_cast<std::size_t>(y * info.WidthBytes + x)] = 200 + 10 * y + x;
  bitmap.SetBitmapBits(bits.data(), bits.size());
  // The new bits are expected to show only after this repaint.
  form.picPane.Refresh();

  const Screenshot shot = Screenshot::Of(form.picPane);
  EXPECT_EQ(shot.PixelAt(0, 0), palette[200]);
  EXPECT_EQ(shot.PixelAt(3, 0), palette[203]);
  EXPECT_EQ(shot.PixelAt(2, 3), palette[232]);
  // The picture is 4 pixels wide, so x = 4 lies beside it. With no border, screenshot and picture
  // coordinates match.
  EXPECT_EQ(shot.PixelAt(4, 0), colors::Blue);  // beside the picture: the back colour
  EXPECT_TRUE(shot.SavePng((folder / "pane.png").string()));
}

}  // namespace
}  // namespace platform
