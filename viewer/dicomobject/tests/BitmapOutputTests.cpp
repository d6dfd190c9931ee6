// The render road's bitmap output: headers, files read back, write failures.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "BitmapHeader.h"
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
  int32_t fileSize, offset, perMetre;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

const HeaderCase kHeaders[] = {
    {"EightBitPaddedRows", 510, 300, false, 0.0f, 512 * 300 + 1078, 1078, 3584},
    {"TwentyFourBit", 400, 400, true, 0.25f, 400 * 400 * 3 + 54, 54, 4000},
    {"FiveColumns", 5, 2, false, 0.7f, 8 * 2 + 1078, 1078, 1429},
};

class BitmapHeaders : public ::testing::TestWithParam<HeaderCase> {};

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
  ImageSpec spec = Grey16(3, 5);
  spec.attributes = {Text({0x0028, 0x1050}, "8"), Text({0x0028, 0x1051}, "10")};
  Picture p(spec);
  ASSERT_EQ(p.code(), 0);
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

TEST(BitmapFile, UnwritableFolderGivesWriteFailure) {
  Picture p(Grey16(3, 5));
  EXPECT_EQ(p.object.WriteBitmapFile((p.folder() / "no" / "such" / "x.bmp").string(), p.object.LoadBitmap(), false),
            LoadCode::WriteFailure);
}

}  // namespace
}  // namespace viewer
