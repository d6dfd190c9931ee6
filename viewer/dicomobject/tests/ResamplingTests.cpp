// The render road's resampling on small fixtures: colour pictures fitted to
// a width, masks, turns and the pixel spacing of fitted pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "Resampling.h"
#include "PictureFixture.h"
#include "clsWin.h"

namespace viewer {
namespace {

using picture_testing::Grey16;
using picture_testing::Picture;
using testing_fixtures::ImageSpec;
using testing_fixtures::Text;
using testing_fixtures::Words;

// One row of the colour fitting table: picSize is the width handed to Picture with the spec, and
// the expected sizes are what the written bitmap must measure. The source is always 16 columns by
// 8 rows, so each expected height is half the expected width.
struct ColourFitCase {
  const char* name;
  const char* photometric;
  const char* modality;
  int32_t picSize;
  int expectedWidth;
  int expectedHeight;
};

// Every row named for an odd width asks for 50 and expects 48, for palette, RGB and ultrasound RGB
// alike, so the fitted width is not simply the size asked for.
const ColourFitCase kColourFits[] = {
    {"PaletteEnlarged", "PALETTE COLOR", "US", 64, 64, 32},
    {"PaletteEnlargedToAnOddWidth", "PALETTE COLOR", "US", 50, 48, 24},
    {"PaletteReduced", "PALETTE COLOR", "US", 8, 8, 4},
    {"PaletteAtItsOwnSize", "PALETTE COLOR", "US", 16, 16, 8},
    {"RgbEnlargedToAnOddWidth", "RGB", "OT", 50, 48, 24},
    {"UsRgbEnlargedToAnOddWidth", "RGB", "US", 50, 48, 24},
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ColourFitCase& c, std::ostream* os) { *os << c.name; }

class ColourFit : public ::testing::TestWithParam<ColourFitCase> {};

TEST_P(ColourFit, PictureFitsTheWidthAndKeepsItsColours) {
  const ColourFitCase& c = GetParam();
  ImageSpec s;
  s.modality = c.modality;
  s.rows = 8;
  s.columns = 16;
  s.bitsAllocated = s.bitsStored = 8;
  s.photometric = c.photometric;
  // A palette picture carries one sample per pixel that indexes lookup tables; an RGB picture
  // carries three samples per pixel.
  const bool palette = std::string(c.photometric) == "PALETTE COLOR";
  s.samplesPerPixel = palette ? 1 : 3;
  // One colour all over: red 200, green 10, blue 10.
  s.pixel = [palette](uint32_t, uint32_t, uint32_t, uint32_t sample) { return palette ? 7 : sample == 0 ? 200 : 10; };
  // Every palette pixel holds index 7, but all 256 entries of each table are filled, so index 7
  // maps to red 200, green 10, blue 10, the same colour as the RGB cases.
  if (palette) {
    // Each descriptor (0028,1101 to 1103) declares 256 entries, first mapped value 0 and 8 bits
    // per entry, matching the 256-word tables added below.
    for (uint16_t d : {uint16_t{0x1101}, uint16_t{0x1102}, uint16_t{0x1103}}) {
      s.attributes.push_back(Words({0x0028, d}, {256, 0, 8}));
    }
    s.attributes.push_back(Words({0x0028, 0x1201}, std::vector<uint16_t>(256, 200), "OW"));
    s.attributes.push_back(Words({0x0028, 0x1202}, std::vector<uint16_t>(256, 10), "OW"));
    s.attributes.push_back(Words({0x0028, 0x1203}, std::vector<uint16_t>(256, 10), "OW"));
  }
  Picture p(s, c.picSize);
  // Loading must report 0 before the bitmap is read; on failure the object's read status is
  // printed to show why.
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  // The fitted picture is read back from the bitmap written at pathout() with ".bmp" appended.
  QImage image(QString::fromStdString(p.pathout() + ".bmp"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), c.expectedWidth);
  EXPECT_EQ(image.height(), c.expectedHeight);
  // The bitmap is resized, but the object still records the source's 16 columns.
  EXPECT_EQ(p.object.GetOrgCols(), 16) << "the image's own size stays recorded";
  // With one colour everywhere, the centre pixel must keep red 200 and green 10 whatever resizing
  // was done.
  const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
  EXPECT_EQ(qRed(middle), 200);
  EXPECT_EQ(qGreen(middle), 10);
}

// Test names are taken from the case names.
INSTANTIATE_TEST_SUITE_P(Widths, ColourFit, ::testing::ValuesIn(kColourFits),
                         [](const ::testing::TestParamInfo<ColourFitCase>& i) { return std::string(i.param.name); });

// --- masks, rotation, fitting and re-rendering -------------------------------------------------------

TEST(ImageBlind, RefusedRectangleChangesNothing) {
  // Values run r * 5 + c over 4 rows and 5 columns, which is what gives the 7, 8, 12, 13 expected
  // below.
  Picture p(Grey16(4, 5));
  const std::vector<int16_t> before = p.object.WorkingTable();
  // Each refused rectangle returns its own negative code, and the checks after show that neither
  // call touched the table or the width.
  EXPECT_EQ(p.object.MakeImageBlind(0, 3, 3, 2, 1), -1);
  EXPECT_EQ(p.object.MakeImageBlind(3, 0, 2, 2, 1), -2);
  EXPECT_EQ(p.object.WorkingTable(), before);
  EXPECT_EQ(p.object.GetCols(), 5);
  // Cutting 2 x 2 from row 1, column 2 keeps 1*5+2 = 7, 8, 12 and 13, and returns 1.
  EXPECT_EQ(p.object.MakeImageBlind(1, 2, 2, 2, 1), 1);
  EXPECT_EQ(p.object.GetCols(), 2);
  EXPECT_EQ(p.object.WorkingTable(), (std::vector<int16_t>{7, 8, 12, 13}));
}

TEST(ImageBlind, RenderAfterTheCutStartsFromTheCut) {
  Picture p(Grey16(4, 5));
  ASSERT_EQ(p.object.MakeImageBlind(1, 2, 2, 2, 1), 1);
  // After the cut, the original size recorded by the object is the cut's 2 x 2, not the 4 x 5 it
  // was loaded with.
  EXPECT_EQ(p.object.GetOrgCols(), 2);
  EXPECT_EQ(p.object.GetOrgRows(), 2);
  // A new window with zoom and pan rebuilt from the stored frame.
  p.object.DCM_Cwindow(p.pathout(), 10, 20, -1, 0, false, false, 1, false, 1.0, 0, 0, 1.0f, true, true, false);
  // The re-render still yields the 2-column cut with the same values, so it started from the
  // stored cut rather than the full frame.
  EXPECT_EQ(p.object.GetCols(), 2);
  EXPECT_EQ(p.object.WorkingTable(), (std::vector<int16_t>{7, 8, 12, 13}));
}

// rotate and rotPos are set on the window before loading; endRotate and endRotPos are what the
// window holds once loading is done.
struct RotateCase {
  const char* name;
  int16_t rotate, rotPos;
  int16_t endRotate, endRotPos;
  int topLeft;  // value at (0,0) of frame 1 afterwards
};

void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

// A 3 x 2 picture, values r*3 + c: a quarter turn clockwise brings the
// bottom-left value 3 to the top left, half a turn the last value 5.
const RotateCase kRotations[] = {
    {"FourFromThreeIsOneClockwise", 4, 3, 0, 0, 3},
    {"OneFromThreeIsHalfATurn", 1, 3, 1, 1, 5},
};

class Rotation : public ::testing::TestWithParam<RotateCase> {};

TEST_P(Rotation, TurnsByTheDifference) {
  const RotateCase& c = GetParam();
  clsWin win;
  // bObrot switches rotation on for this load.
  win.bObrot = true;
  win.lRotate = c.rotate;
  win.RotPos = c.rotPos;
  Picture p(Grey16(2, 3), 3, win);
  ASSERT_EQ(p.code(), 0);
  EXPECT_EQ(p.win().lRotate, c.endRotate);
  EXPECT_EQ(p.win().RotPos, c.endRotPos);
  std::vector<int16_t> frame;
  // Frame 1 is read back so its top-left value shows how far the picture turned.
  p.object.GetDCMArray(frame, 1);
  EXPECT_EQ(frame[0], c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(Steps, Rotation, ::testing::ValuesIn(kRotations),
                         [](const ::testing::TestParamInfo<RotateCase>& i) { return std::string(i.param.name); });

// 64 x 64 with 0.5 spacing fitted to 32 columns halves each side, so the zoom is 0.5 and the pixel
// size becomes 0.5 / 0.5 = 1.0.
TEST(Fitting, PixelSpacingIsComputedNotDividedAgain) {
  ImageSpec s = Grey16(64, 64);
  s.attributes.push_back(Text({0x0028, 0x0030}, "0.5\\0.5"));
  Picture p(s, 32);
  ASSERT_EQ(p.code(), 0);
  EXPECT_EQ(p.object.GetCols(), 32);
  EXPECT_FLOAT_EQ(p.object.PixelZoom(), 0.5f);
  EXPECT_FLOAT_EQ(p.object.GetPixelSizeX(), 1.0f);
  // Reloading with the same window and width must derive 1.0 again from the tag; dividing the
  // already fitted 1.0 again would give 2.0. The tag text itself stays 0.5\0.5.
  clsWin again = p.win();
  ASSERT_EQ(p.object.dLoadPictureN(p.pathout(), again, true, true, 1, false, true, 32, false), 0);
  EXPECT_FLOAT_EQ(p.object.GetPixelSizeX(), 1.0f);
  EXPECT_EQ(p.object.GetTagValue1(0x0028, 0x0030, "string", true, 0), "0.5\\0.5");
}


// --- grey resampling ------------------------------------------------------------------------------

struct ResampleCase {
  // newCols and newRows are what ResampleGrey writes back into cols and rows; for RoundedSize, 6 x
  // 1.25 = 7.5 becomes 8 and 4 x 1.25 = 5 stays 5.
  const char* name;
  float factor;
  int32_t filter;
  int16_t isSigned;
  int32_t newCols;
  int32_t newRows;
};

void PrintTo(const ResampleCase& c, std::ostream* os) { *os << c.name; }

// A 6 x 4 table; filters 0 and 1 are the plain and the smoothing resize.
const ResampleCase kResamples[] = {
    {"SameSize", 1.0f, 0, 0, 6, 4},
    {"Doubled", 2.0f, 0, 0, 12, 8},
    {"Halved", 0.5f, 0, 0, 3, 2},
    {"DoubledSmoothing", 2.0f, 1, 0, 12, 8},
    {"DoubledSigned", 2.0f, 0, 1, 12, 8},
    {"RoundedSize", 1.25f, 0, 0, 8, 5},
};

class GreyResampling : public ::testing::TestWithParam<ResampleCase> {};

// A flat picture stays flat at any size and with any filter; at its own
// size every value is kept.
TEST_P(GreyResampling, SizeAndValues) {
  const auto& c = GetParam();
  // Signed cases use a negative level so the rounding of negative values is exercised.
  const int16_t level = c.isSigned != 0 ? -300 : 700;
  std::vector<int16_t> flat(24, level);
  std::vector<int16_t> ramp(24);
  // The ramp holds 0, 10, ..., 230, so any moved or changed value shows when the picture is kept
  // at its own size.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 10);
  int32_t cols = 6, rows = 4;
  std::vector<int16_t> out;
  // cols and rows go in as the source size and come out as the new size.
  ResampleGrey(flat, out, cols, rows, c.factor, c.filter, c.isSigned);
  EXPECT_EQ(cols, c.newCols);
  EXPECT_EQ(rows, c.newRows);
  // Stops the case before the loop if the table has the wrong length.
  ASSERT_EQ(out.size(), static_cast<size_t>(c.newCols * c.newRows));
  for (int16_t v : out) {
    // The resampler rounds by adding a half and cutting toward zero, so a
    // negative value can come out one higher.
    if (c.isSigned != 0 && c.factor != 1.0f) {
      ASSERT_TRUE(v == level || v == level + 1) << v;
    } else {
      ASSERT_EQ(v, level);
    }
  }
  if (c.factor == 1.0f) {
    // The first call overwrote cols and rows, so they are reset to the source size.
    cols = 6;
    rows = 4;
    ResampleGrey(ramp, out, cols, rows, c.factor, c.filter, c.isSigned);
    EXPECT_EQ(out, ramp);
  }
}

INSTANTIATE_TEST_SUITE_P(Factors, GreyResampling, ::testing::ValuesIn(kResamples),
                         [](const auto& info) { return std::string(info.param.name); });

// Passing one vector as both source and destination must give the same result as writing into a
// separate vector.
TEST(GreyResampling, InPlaceGivesWhatASeparateTableGets) {
  std::vector<int16_t> table(24);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int16_t>(i * 10);
  std::vector<int16_t> separate;
  int32_t cols = 6, rows = 4;
  ResampleGrey(table, separate, cols, rows, 2.0f, 1, 0);
  // The first call changed cols and rows to 12 x 8; they are reset to 6 x 4 before the in-place
  // run.
  cols = 6;
  rows = 4;
  ResampleGrey(table, table, cols, rows, 2.0f, 1, 0);
  EXPECT_EQ(table, separate);
}

TEST(GreyResampling, RefusedArgumentsLeaveTheDestination) {
  const std::vector<int16_t> table(24, 5);
  const std::vector<int16_t> before{1, 2, 3};
  struct Bad {
    const char* what;
    std::vector<int16_t> source;
    int32_t cols;
    float factor;
    int32_t filter;
  };
  // Three refusals: a negative filter, only 10 values for a 6 x 4 size, and 6 x 0.01 and 4 x 0.01,
  // which both fall below one.
  const Bad bads[] = {{"negative filter", table, 6, 2.0f, -2},
                      {"table smaller than its size", std::vector<int16_t>(10, 5), 6, 2.0f, 0},
                      {"size shrunk to nothing", table, 6, 0.01f, 0}};
  for (const Bad& bad : bads) {
    // out starts from a known three-value table, so any partial write before the throw would show.
    std::vector<int16_t> out = before;
    int32_t cols = bad.cols, rows = 4;
    EXPECT_ANY_THROW(ResampleGrey(bad.source, out, cols, rows, bad.factor, bad.filter, 0)) << bad.what;
    EXPECT_EQ(out, before) << bad.what;
    // A refused call must also leave the size arguments as they were passed.
    EXPECT_EQ(cols, bad.cols) << bad.what;
  }
}

}  // namespace
}  // namespace viewer
