/*
 * Checks the mono and RGB resamplers against frames worked out by hand. Each ResizeCase row runs
 * through one parameterized test: it uses byte buffers when bits is 8 and 16-bit buffers
 * otherwise. The destination is prefilled with a marker, and every pixel is compared, so rows that
 * expect an error also prove that nothing was written. A ramp test checks that the spline method
 * keeps the mean. Two dcmZoomRGB tests check the output height, the row padding and the blending
 * of each plane.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <dicomcore/PixelExports.h>
#include <dicomcore/ResultCodes.h>

#include "TestNames.h"

namespace {

namespace Result = dicomcore::Result;

// One resize call and its expected frame; the length of dst also sets the size of the destination
// buffer the test allocates.
struct ResizeCase {
  const char* name;
  // method is passed through as given, so out-of-range values such as 9 and -1 are exercised; bits
  // equal to 8 selects byte buffers, any other value 16-bit ones.
  std::int32_t method, bits;
  std::int16_t isSigned;
  std::int32_t srcCols, srcRows;
  std::vector<int> src;
  std::int32_t dstCols, dstRows;
  std::int32_t result;
  std::vector<int> dst;  // expected; -1000 marks "not written" (the fill)
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<int> kQuad = {10, 20, 30, 40};
const std::vector<int> kQuadTo4x4 = {10, 15, 20, 20, 20, 25, 30, 30, 30, 35, 40, 40, 30, 35, 40, 40};
// Four markers, for calls that must leave a 2x2 destination untouched.
const std::vector<int> kUnwritten4(4, -1000);

// Shrink example: 4 columns to 2 samples source columns 0 and 2, giving 0 and 200. With 8 bits and
// a 3x3 target the corners land on the source corners, so the centre is the mean of all four, 25.
const ResizeCase kResizes[] = {
    // Bilinear A reaches the last source row and column and blends up to them.
    {"BilinearA", 0, 16, 0, 2, 2, kQuad, 4, 4, Result::Ok, kQuadTo4x4},
    {"MethodAbove5AsBilinearA", 9, 16, 0, 2, 2, kQuad, 4, 4, Result::Ok, kQuadTo4x4},
    {"BilinearASigned", 1, 16, 1, 2, 1, {-100, -50}, 4, 1, Result::Ok, {-100, -75, -50, -50}},
    // Negative values round to the nearest like positive ones: flat stays flat.
    {"BilinearAFlatNegative", 0, 16, 1, 2, 2, std::vector<int>(4, -300), 3, 3, Result::Ok, std::vector<int>(9, -300)},
    {"BilinearBFlatNegative", 2, 16, 1, 2, 2, std::vector<int>(4, -300), 3, 3, Result::Ok, std::vector<int>(9, -300)},
    {"BilinearAShrink", 0, 16, 0, 4, 1, {0, 100, 200, 300}, 2, 1, Result::Ok, {0, 200}},
    // Byte images align the corners.
    {"BilinearA8", 0, 8, 0, 2, 2, kQuad, 3, 3, Result::Ok, {10, 15, 20, 20, 25, 30, 30, 35, 40}},
    {"BilinearA8OneColumn", 0, 8, 0, 2, 2, kQuad, 1, 3, Result::InvalidArgument, {-1000, -1000, -1000}},
    {"BilinearCConstant", 4, 16, 0, 3, 3, std::vector<int>(9, 1000), 2, 2, Result::Ok, std::vector<int>(4, 1000)},
    {"BilinearCConstantEnlarged", 4, 16, 0, 2, 2, std::vector<int>(4, 1000), 3, 2, Result::Ok,
     std::vector<int>(6, 1000)},
    // Shrinking must not leave the lower rows black.
    {"BilinearBShrink", 2, 16, 0, 4, 4, std::vector<int>(16, 500), 2, 2, Result::Ok, std::vector<int>(4, 500)},
    {"SplineSignedShrink", 3, 16, 0, 4, 4, std::vector<int>(16, 500), 2, 2, Result::Ok, std::vector<int>(4, 500)},
    {"BilinearC8Enlarged", 2, 8, 0, 2, 2, std::vector<int>(4, 77), 5, 3, Result::Ok, std::vector<int>(15, 77)},
    // Three taps per direction, weighted to one: flat stays flat.
    {"Spline16SameSize", 5, 16, 0, 3, 3, std::vector<int>(9, 600), 3, 3, Result::Ok, std::vector<int>(9, 600)},
    {"Spline8SameSize", 3, 8, 0, 3, 3, std::vector<int>(9, 200), 3, 3, Result::Ok, std::vector<int>(9, 200)},
    {"Method4On8Bits", 4, 8, 0, 2, 2, kQuad, 2, 2, Result::InvalidArgument, kUnwritten4},
    {"Method5On8Bits", 5, 8, 0, 2, 2, kQuad, 2, 2, Result::InvalidArgument, kUnwritten4},
    {"NegativeMethod", -1, 16, 0, 2, 2, kQuad, 2, 2, Result::InvalidArgument, kUnwritten4},
    {"TwelveBits", 0, 12, 0, 2, 2, kQuad, 2, 2, Result::Ok, kUnwritten4},
    {"EmptySource", 0, 16, 0, 0, 2, {}, 2, 2, Result::InvalidArgument, kUnwritten4},
};

class ResizeTest : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeTest, ResamplesTheFrame) {
  const ResizeCase& c = GetParam();
  std::vector<int> got;
  if (c.bits == 8) {
    std::vector<std::uint8_t> src(c.src.begin(), c.src.end());
    std::vector<std::uint8_t> dst(c.dst.size(), 0xA5);
    // The destination size comes before the source size in the argument list.
    EXPECT_EQ(c.result, DCMResizeFilterMono(src.data(), dst.data(), c.dstCols, c.dstRows, c.srcCols, c.srcRows,
                                            c.method, c.bits, c.isSigned));
    for (auto v : dst) got.push_back(v == 0xA5 ? -1000 : v);
  } else {
    std::vector<std::int16_t> src(c.src.begin(), c.src.end());
    std::vector<std::int16_t> dst(c.dst.size(), -1000);
    EXPECT_EQ(c.result, DCMResizeFilterMono(src.data(), dst.data(), c.dstCols, c.dstRows, c.srcCols, c.srcRows,
                                            c.method, c.bits, c.isSigned));
    got.assign(dst.begin(), dst.end());
  }
  EXPECT_EQ(c.dst, got);
}

INSTANTIATE_TEST_SUITE_P(Methods, ResizeTest, testing::ValuesIn(kResizes), CaseName());

// Columns ramp from 1000 to 1150 in steps of 10, so the source mean is 1075; a same-size pass with
// method 5 must keep the output mean within 6 of it.
TEST(DCMResizeFilterMono, SplineKeepsTheMeanOfARamp) {
  std::vector<std::uint16_t> src(16 * 16);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) src[r * 16 + c] = static_cast<std::uint16_t>(1000 + 10 * c);
  std::vector<std::uint16_t> dst(16 * 16);
  ASSERT_EQ(Result::Ok, DCMResizeFilterMono(src.data(), dst.data(), 16, 16, 16, 16, 5, 16, 0));
  double before = 0, after = 0;
  for (int i = 0; i < 256; ++i) {
    before += src[i];
    after += dst[i];
  }
  // The three-tap kernel lags half a pixel, but it must not darken.
  EXPECT_NEAR(before / 256, after / 256, 6.0);
}

// Source is 2 rows by 4 columns with a target of 6 columns; keeping the 2:1 aspect gives 3 rows.
// Each row's pitch rounds 6 pixels up to 8, a multiple of four, times 3 bytes = 24, so bytes 18 to
// 23 must keep the 0xEE fill.
TEST(dcmZoomRGB, KeepsAspectAndPadsRowsToFourPixels) {
  // 4 x 2 pixels of one colour, to 6 columns: 3 rows with a pitch of 24 bytes.
  std::vector<std::uint8_t> src;
  for (int i = 0; i < 8; ++i) src.insert(src.end(), {10, 20, 30});
  std::vector<std::uint8_t> dst(3 * 24, 0xEE);
  ASSERT_EQ(Result::Ok, dcmZoomRGB(src.data(), dst.data(), 2, 4, 6, 0));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(10, dst[r * 24 + 3 * c]);
      EXPECT_EQ(20, dst[r * 24 + 3 * c + 1]);
      EXPECT_EQ(30, dst[r * 24 + 3 * c + 2]);
    }
    for (int b = 18; b < 24; ++b) EXPECT_EQ(0xEE, dst[r * 24 + b]) << "row " << r << " byte " << b;
  }
}

// Source pixels in row order are (0,100,200), (100,100,100), (0,0,0) and (100,0,200). Zooming to 3
// columns gives 3 rows with a 12-byte pitch (3 pixels rounded up to 4), so the centre pixel starts
// at byte 12 + 3; its planes average to 50, 50 and 125.
TEST(dcmZoomRGB, BlendsEachPlaneOnItsOwn) {
  // 2 x 2 pixels whose planes run in different directions.
  const std::vector<std::uint8_t> src = {0, 100, 200, 100, 100, 100, 0, 0, 0, 100, 0, 200};
  std::vector<std::uint8_t> dst(3 * 12, 0);
  ASSERT_EQ(Result::Ok, dcmZoomRGB(src.data(), dst.data(), 2, 2, 3, 0));
  // Middle pixel of the middle row: the mean of the four corners, per plane.
  EXPECT_EQ(50, dst[12 + 3]);
  EXPECT_EQ(50, dst[12 + 4]);
  EXPECT_EQ(125, dst[12 + 5]);
  // A target of one column is refused.
  EXPECT_EQ(Result::InvalidArgument, dcmZoomRGB(src.data(), dst.data(), 2, 2, 1, 0));
}

TEST(ImageZoom, HasNoEffect) { EXPECT_EQ(Result::Ok, ImageZoom(1, 2, 3, 4, 5, 6, 7)); }

}  // namespace
