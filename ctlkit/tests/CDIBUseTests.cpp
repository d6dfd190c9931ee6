/*
 * Tests CDIBUse, which holds one DIB memory block, and the placement rule for previews. MakeDib
 * builds a block with a 40-byte info header, an optional colour table, the rows and optional
 * slack. The header cases check the file header derived from such a block. The other tests cover
 * ownership across Attach and Detach, rendering through the colour table, handing out a BMP file
 * copy, and refusing a block shorter than its header claims.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <ctlkit/CDIBUse.h>
#include <ctlkit/CShowBitmapCtrl.h>
#include <platform/GlobalMemory.h>

namespace ctlkit {
namespace {

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A DIB block with the given header fields; `slack` bytes more than the
// header, table and rows need, as a source's block may have.
platform::MemoryHandle MakeDib(int width, int height, int bits, std::uint32_t clrUsed, std::uint32_t sizeImage,
                               std::size_t tableBytes, std::size_t slack = 0) {
  // Rows are padded to whole 32-bit words. For example, 10 pixels at 8 bits need 80 bits, rounded
  // up to 96, which is 12 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // abs because a negative height marks top-down rows but still counts that many rows.
  const std::size_t size = 40 + tableBytes + stride * static_cast<std::size_t>(std::abs(height)) + slack;
  platform::MemoryHandle h = platform::GlobalAlloc(size);
  auto* b = static_cast<std::uint8_t*>(platform::GlobalLock(h));
  Put32(b, 40);
  Put32(b + 4, static_cast<std::uint32_t>(width));
  Put32(b + 8, static_cast<std::uint32_t>(height));
  // Offsets 12 and 14 hold the plane count and bit count, 20 the image size and 32 the colours
  // used, as in BITMAPINFOHEADER.
  b[12] = 1;
  b[14] = static_cast<std::uint8_t>(bits);
  Put32(b + 20, sizeImage);
  Put32(b + 32, clrUsed);
  for (std::size_t i = 0; i < tableBytes / 4; ++i) {
    // Grey ramp: entry i gets i*255/(n-1), so 256 entries run from 0 to 255. The max keeps n = 1
    // from dividing by zero.
    b[40 + 4 * i] = b[41 + 4 * i] = b[42 + 4 * i] = static_cast<std::uint8_t>(i * 255 / std::max<std::size_t>(1, tableBytes / 4 - 1));
  }
  platform::GlobalUnlock(h);
  return h;
}

struct HeaderCase {
  const char* name;
  int width, height, bits;
  std::uint32_t clrUsed, sizeImage;
  std::size_t tableBytes;
  std::uint32_t offBits;
  std::uint32_t fileSize;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

// Rows of 10 pixels: 8 bits take 12 bytes a row, 24 bits 32, 1 bit 4.
const HeaderCase kHeaders[] = {
    {"GreyWithFullTable", 10, 3, 8, 256, 36, 1024, 1078, 1078 + 36},
    {"GreyWithoutCountsUsesBitCountAndStride", 10, 3, 8, 0, 0, 1024, 1078, 1078 + 36},
    {"Colour", 10, 3, 24, 0, 96, 0, 54, 54 + 96},
    {"ColourWithoutImageSize", 10, 3, 24, 0, 0, 0, 54, 54 + 96},
    {"BlackAndWhite", 10, 3, 1, 2, 12, 8, 62, 62 + 12},
    {"ShortPalette", 10, 3, 8, 16, 36, 64, 118, 118 + 36},
    {"TopDownRows", 10, -3, 8, 256, 36, 1024, 1078, 1078 + 36},
};

class DibFileHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DibFileHeaderTest, OffsetAndSizeDescribeTheFile) {
  const HeaderCase& c = GetParam();
  CDIBUse image;
  // Every block carries 100 bytes of slack that must not show in the file size.
  ASSERT_EQ(image.Attach(MakeDib(c.width, c.height, c.bits, c.clrUsed, c.sizeImage, c.tableBytes, 100)), 1);
  BITMAPFILEHEADER header{};
  ASSERT_EQ(image.GetFileHeader(header), 1);
  // 0x4D42 is "BM" read as a little-endian word.
  EXPECT_EQ(header.bfType, 0x4D42);
  EXPECT_EQ(header.bfOffBits, c.offBits);
  // The block's slack is no part of the file.
  EXPECT_EQ(header.bfSize, c.fileSize);
  EXPECT_EQ(image.GetFileLength(), c.fileSize);
}

INSTANTIATE_TEST_SUITE_P(Dibs, DibFileHeaderTest, ::testing::ValuesIn(kHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CDIBUseTest, HoldsOneBlockAndFreesWhatItReplaces) {
  CDIBUse image;
  BITMAPFILEHEADER header{};
  // An empty holder has no header to give.
  EXPECT_EQ(image.GetFileHeader(header), 0);
  // Replaced blocks are freed (the sanitiser build reports a leak otherwise).
  image.Attach(MakeDib(4, 4, 24, 0, 0, 0));
  image.Attach(MakeDib(4, 4, 8, 256, 0, 1024));
  // Attaching null leaves the holder empty and reports 0, so Detach then has nothing to give up.
  EXPECT_EQ(image.Attach(nullptr), 0);
  EXPECT_EQ(image.GetHandle(), nullptr);
  EXPECT_EQ(image.Detach(), 0);
  // A block given up is the caller's again.
  platform::MemoryHandle kept = MakeDib(4, 4, 24, 0, 0, 0);
  image.Attach(kept);
  EXPECT_EQ(image.Detach(), 1);
  // The block outlives Detach, so the test frees it itself.
  EXPECT_GT(platform::GlobalSize(kept), 0u);
  platform::GlobalFree(kept);
}

TEST(CDIBUseTest, RendersRowsBottomUpThroughTheColourTable) {
  // 2 × 2 grey: bottom row (stored first) black, top row white.
  platform::MemoryHandle dib = MakeDib(2, 2, 8, 256, 8, 1024);
  auto* b = static_cast<std::uint8_t*>(platform::GlobalLock(dib));
  // The rows start at 40 + 1024, bottom row first. Adding 4 skips that row's 2 pixels and 2
  // padding bytes to reach the top row, whose pixels are set to entry 255.
  std::memset(b + 40 + 1024 + 4, 255, 2);
  platform::GlobalUnlock(dib);
  CDIBUse image;
  image.Attach(dib);
  CBitmap bitmap;
  EXPECT_EQ(image.Render(bitmap), 2);
  EXPECT_EQ(bitmap.DimensionWidth(), 2);
  EXPECT_EQ(bitmap.DimensionHeight(), 2);
  // PixelAt(0, 0) is the top left, so the row stored last shows at the top.
  EXPECT_EQ(bitmap.GetPicture().PixelAt(0, 0), platform::colors::White);
  EXPECT_EQ(bitmap.GetPicture().PixelAt(1, 1), platform::colors::Black);
}

struct PlacementCase {
  const char* name;
  int w, h, areaW, areaH;
  int drawnW, drawnH;
  bool scaled;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// In these cases, a bigger image is scaled by one factor to fit the area. 2000 x 1000 in 400 x 400
// uses 0.2, giving 400 x 200. 300 x 900 in 400 x 300 uses 1/3, giving 100 x 300. An image exactly
// as wide as the area counts as scaled although its size stays the same.
const PlacementCase kPlacements[] = {
    {"SmallerCopiedAsItIs", 100, 50, 400, 400, 100, 50, false},
    {"AsWideAsTheAreaIsScaled", 400, 100, 400, 400, 400, 100, true},
    {"WideShrinksToTheWidth", 2000, 1000, 400, 400, 400, 200, true},
    {"TallShrinksToTheHeight", 300, 900, 400, 300, 100, 300, true},
};

class DibPreviewPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DibPreviewPlacementTest, DrawsAtTheTopLeftCorner) {
  const PlacementCase& c = GetParam();
  const PreviewPlacement p = PreviewPlacement::For(c.w, c.h, c.areaW, c.areaH);
  EXPECT_EQ(p.width, c.drawnW);
  EXPECT_EQ(p.height, c.drawnH);
  EXPECT_EQ(p.scaled, c.scaled);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DibPreviewPlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ctlkit

namespace ctlkit {
namespace {

TEST(CDIBUseTest, HandsOutHeaderAndBlockAsOneFile) {
  CDIBUse image;
  image.Attach(MakeDib(10, 3, 8, 256, 36, 1024, 100));
  // CopyBmpFile frees the pointer it is given before handing out a new block, so that pointer must
  // come from malloc.
  char* buffer = static_cast<char*>(std::malloc(8));  // a previous hand-out, freed by the next
  unsigned size = 0;
  ASSERT_EQ(image.CopyBmpFile(&buffer, &size), 1);
  // The 14-byte file header plus 40 + 1024 + 36 bytes of header, table and rows, without the
  // slack.
  ASSERT_EQ(size, 1078u + 36);
  EXPECT_EQ(std::memcmp(buffer, "BM", 2), 0);
  auto* block = static_cast<const char*>(platform::GlobalLock(image.GetHandle()));
  // After the file header, the file is the block's bytes unchanged.
  EXPECT_EQ(std::memcmp(buffer + 14, block, size - 14), 0);
  platform::GlobalUnlock(image.GetHandle());
  std::free(buffer);
}

TEST(CDIBUseTest, BlockShorterThanItsImageIsNotHandedOut) {
  CDIBUse image;
  // The header claims 100 rows; the block holds three.
  platform::MemoryHandle dib = MakeDib(10, 3, 8, 256, 0, 1024);
  auto* b = static_cast<std::uint8_t*>(platform::GlobalLock(dib));
  // Sets the height to 100 rows after the block was sized for 3.
  Put32(b + 8, 100);
  platform::GlobalUnlock(dib);
  image.Attach(dib);
  char* buffer = nullptr;
  unsigned size = 7;
  // A refused hand-out sets the buffer to null and the size to 0, and Render refuses as well.
  EXPECT_EQ(image.CopyBmpFile(&buffer, &size), 0);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(size, 0u);
  CBitmap bitmap;
  EXPECT_EQ(image.Render(bitmap), 0);
}

}  // namespace
}  // namespace ctlkit
