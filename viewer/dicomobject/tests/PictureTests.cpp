// The image object's picture state on small fixtures: unpacking, pixel
// access, bitmap files, palettes, overlays, masks, fitting, re-rendering
// and the decompression step.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "BitmapHeader.h"
#include "DCMclass.h"
#include "LoadCode.h"
#include "clsWin.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;
using testing_fixtures::Text;
using testing_fixtures::Words;

// The user's settings and temporary files stay in the scratch installation
// that RenderTests.cpp sets up for this test program.

// A fixture file and an object that loaded it the way the image window does.
class Picture {
 public:
  explicit Picture(const ImageSpec& spec, int32_t picSize = 0, clsWin win = {}, int32_t frame = 1,
                   bool subtract = false)
      : win_(win) {
    testing_fixtures::WriteImage(spec, file());
    code_ = Load(picSize > 0 ? picSize : spec.columns, frame, subtract);
  }
  int16_t Load(int32_t picSize, int32_t frame = 1, bool subtract = false) {
    bool lut = false;
    bool pixels = true;
    int32_t w = 0;
    int32_t h = 0;
    return object.dLoadPicture1(file().string(), pathout(), win_, true, true, frame, true, lut, true, picSize, w, h,
                                subtract, 1, pixels);
  }
  fs::path file() const { return dir_ / "in.dcm"; }
  std::string pathout() const { return (dir_ / "pane").string(); }
  const fs::path& folder() const { return dir_.Path(); }
  int16_t code() const { return code_; }
  clsWin& win() { return win_; }

  DCMclass object;

 private:
  ScratchDir dir_{"picture"};
  clsWin win_;
  int16_t code_ = 0;
};

ImageSpec Grey16(uint16_t rows, uint16_t cols) {
  ImageSpec s;
  s.modality = "MR";
  s.rows = rows;
  s.columns = cols;
  s.bitsAllocated = 16;
  s.bitsStored = 12;
  s.pixel = [cols](uint32_t frame, uint32_t r, uint32_t c, uint32_t) {
    return static_cast<int32_t>(100 * frame + r * cols + c);
  };
  s.attributes = {Text({0x0028, 0x1050}, "200"), Text({0x0028, 0x1051}, "400")};
  return s;
}

// --- unpacking ---------------------------------------------------------------------------

struct UnpackCase {
  const char* name;
  std::function<ImageSpec()> spec;
  int frame;       // frame to look at
  int index;       // value index in that frame
  int expected;    // its value
  int bitsAfter;   // Bits Allocated after the load
};

void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }

const UnpackCase kUnpack[] = {
    {"ThreeFramesFrameTwo",
     [] {
       ImageSpec s = Grey16(4, 5);
       s.frames = 3;
       return s;
     },
     2, 7, 107, 16},
    {"EightBitGreyWidened",
     [] {
       ImageSpec s = Grey16(4, 5);
       s.bitsAllocated = s.bitsStored = 8;
       s.pixel = [](uint32_t, uint32_t r, uint32_t c, uint32_t) { return static_cast<int32_t>(250 + r + c) & 0xFF; };
       return s;
     },
     1, 5, 251, 16},
    {"ShortDataZeroFilled",
     [] {
       ImageSpec s = Grey16(4, 5);
       s.rawPixelData.assign(30, 1);  // 15 of 20 values; the rest must read 0
       return s;
     },
     1, 19, 0, 16},
    {"TwelveBitPackedTwoFrames",
     [] {
       ImageSpec s = Grey16(2, 2);
       s.frames = 2;
       // Two frames of four 12-bit values, three bytes for each pair.
       s.rawPixelData = {0x01, 0x20, 0x00, 0x03, 0x40, 0x00, 0x05, 0x60, 0x00, 0xFF, 0xFF, 0xFF};
       s.attributes.push_back(Words({0x0028, 0x0100}, {12}));
       return s;
     },
     2, 3, 0xFFF, 12},
};

class Unpacking : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(Unpacking, FillsTheFrameTables) {
  const UnpackCase& c = GetParam();
  ImageSpec spec = c.spec();
  Picture p(spec);
  std::vector<int16_t> frame;
  p.object.GetDCMArray(frame, c.frame);
  ASSERT_GT(frame.size(), static_cast<size_t>(c.index));
  EXPECT_EQ(frame[static_cast<size_t>(c.index)], c.expected);
  EXPECT_EQ(p.object.GetBitsAllocated(), c.bitsAfter);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Unpacking, ::testing::ValuesIn(kUnpack),
                         [](const ::testing::TestParamInfo<UnpackCase>& i) { return std::string(i.param.name); });

TEST(Unpacking, FramesBeyondThePixelDataAreNotMade) {
  ImageSpec spec = Grey16(4, 5);
  spec.attributes.push_back(Text({0x0028, 0x0008}, "30000"));
  Picture p(spec);
  ASSERT_EQ(p.code(), 0);
  EXPECT_EQ(p.object.FrameCount(), 1);
  clsWin win;
  EXPECT_EQ(p.object.dLoadPictureN(p.pathout(), win, true, true, 2, false, true, 5, false), LoadCode::NotReFrame);
}

// The working table after a load holds the picture being shown, whichever
// road the load takes to it, and never the table of an earlier file.
struct WorkingCase {
  const char* name;
  int32_t picSize;   // 0: the image's own width
  int32_t frame;
  bool earlierFile;  // the object loaded a larger file first
  size_t size;
  int16_t first, last;
};
void PrintTo(const WorkingCase& c, std::ostream* os) { *os << c.name; }

const WorkingCase kWorking[] = {
    {"OwnSize", 0, 1, false, 20, 0, 19},
    {"OwnSizeAfterALargerFile", 0, 1, true, 20, 0, 19},
    {"FittedTwiceAsWide", 10, 1, false, 80, 0, 19},
    {"FittedAfterALargerFile", 10, 1, true, 80, 0, 19},
    {"LaterFrame", 0, 3, false, 20, 200, 219},
};

class WorkingTableAfterLoad : public ::testing::TestWithParam<WorkingCase> {};

TEST_P(WorkingTableAfterLoad, HoldsThePictureShown) {
  const WorkingCase& c = GetParam();
  ImageSpec spec = Grey16(4, 5);
  spec.frames = 3;
  ScratchDir dir("working");
  const fs::path file = dir / "in.dcm";
  DCMclass object;
  auto load = [&](int32_t picSize) {
    bool lut = false;
    bool pixels = true;
    int32_t w = 0;
    int32_t h = 0;
    clsWin win;
    return object.dLoadPicture1(file.string(), (dir / "pane").string(), win, true, true, c.frame, true, lut,
                                true, picSize, w, h, false, 1, pixels);
  };
  if (c.earlierFile) {
    ImageSpec larger = Grey16(8, 9);
    larger.pixel = [](uint32_t, uint32_t, uint32_t, uint32_t) { return 1000; };
    testing_fixtures::WriteImage(larger, file);
    ASSERT_EQ(load(9), 0);
  }
  testing_fixtures::WriteImage(spec, file);
  ASSERT_EQ(load(c.picSize > 0 ? c.picSize : 5), 0) << object.ReadStatus();
  const std::vector<int16_t>& table = object.WorkingTable();
  ASSERT_EQ(table.size(), c.size);
  EXPECT_EQ(table.front(), c.first);
  EXPECT_EQ(table.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(Roads, WorkingTableAfterLoad, ::testing::ValuesIn(kWorking),
                         [](const ::testing::TestParamInfo<WorkingCase>& i) { return std::string(i.param.name); });

TEST(PixelAccess, EdgesOfTheWorkingTable) {
  Picture p(Grey16(4, 5));
  ASSERT_EQ(p.code(), 0);
  EXPECT_EQ(p.object.GetValueDCM(4, 3, 0, 1), 19) << "the last pixel has a value";
  EXPECT_EQ(p.object.GetValueDCM(5, 3, 0, 1), -99999);
  EXPECT_EQ(p.object.GetValueDCM(-1, 0, 0, 1), 0);
  EXPECT_EQ(p.object.SetValueDCM(1, 1, 40000, 0), -1);
  EXPECT_EQ(p.object.GetValueDCM(1, 1, 0, 1), 6);
  EXPECT_EQ(p.object.SetValueDCM(1, 1, -7, 0), 0);
  EXPECT_EQ(p.object.GetValueDCM(1, 1, 0, 1), -7);
}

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

// --- colour ----------------------------------------------------------------------------------------

struct PaletteCase {
  const char* name;
  uint16_t count;  // descriptor's first value
  uint16_t bits;
  bool packedBytes;  // 8-bit entries one per byte
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

// Entry i of the red channel is i, green 255 - i, blue 128, as 8-bit levels.
const PaletteCase kPalettes[] = {
    {"SixteenBitEntries", 256, 16, false},
    {"EightBitEntriesInWords", 256, 8, false},
    {"EightBitEntriesPacked", 256, 8, true},
    {"CountZeroMeans65536", 0, 16, false},
};

class PaletteColour : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteColour, ShowsTheTableColours) {
  const PaletteCase& c = GetParam();
  const size_t entries = c.count == 0 ? 65536 : c.count;
  using testing_fixtures::Element;
  auto channel = [&](uint16_t element, std::function<int(size_t)> level) -> Element {
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> words;
    for (size_t i = 0; i < entries; ++i) {
      int v = level(std::min<size_t>(i, 255));
      bytes.push_back(static_cast<uint8_t>(v));
      // 16-bit entries carry the level in their high byte; the low byte must not show.
      words.push_back(static_cast<uint16_t>(c.bits == 16 ? (v << 8) | 0x55 : v));
    }
    if (c.packedBytes) return testing_fixtures::Bytes({0x0028, element}, bytes, "OB");
    return Words({0x0028, element}, words, "OW");
  };
  ImageSpec s;
  s.modality = "OT";
  s.rows = 2;
  s.columns = 6;
  s.bitsAllocated = s.bitsStored = 8;
  s.photometric = "PALETTE COLOR";
  s.pixel = [](uint32_t, uint32_t r, uint32_t col, uint32_t) { return static_cast<int32_t>(r * 100 + col * 10); };
  for (uint16_t d : {uint16_t{0x1101}, uint16_t{0x1102}, uint16_t{0x1103}}) {
    s.attributes.push_back(Words({0x0028, d}, {c.count, 0, c.bits}));
  }
  s.attributes.push_back(channel(0x1201, [](size_t i) { return static_cast<int>(i); }));
  s.attributes.push_back(channel(0x1202, [](size_t i) { return 255 - static_cast<int>(i); }));
  s.attributes.push_back(channel(0x1203, [](size_t) { return 128; }));
  Picture p(s);
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  QImage image(QString::fromStdString(p.pathout() + ".bmp"));
  ASSERT_FALSE(image.isNull());
  const QRgb pixel = image.pixel(3, 1);  // index 130
  EXPECT_EQ(qRed(pixel), 130);
  EXPECT_EQ(qGreen(pixel), 125);
  EXPECT_EQ(qBlue(pixel), 128);
}

INSTANTIATE_TEST_SUITE_P(Tables, PaletteColour, ::testing::ValuesIn(kPalettes),
                         [](const ::testing::TestParamInfo<PaletteCase>& i) { return std::string(i.param.name); });

TEST(RgbPicture, InversionAppliesWithoutResampling) {
  ImageSpec s;
  s.modality = "OT";
  s.rows = 2;
  s.columns = 4;
  s.bitsAllocated = s.bitsStored = 8;
  s.samplesPerPixel = 3;
  s.photometric = "RGB";
  s.pixel = [](uint32_t, uint32_t, uint32_t, uint32_t sample) { return sample == 0 ? 200 : 10; };
  Picture plain(s);
  ASSERT_EQ(plain.code(), 0);
  EXPECT_EQ(qRed(QImage(QString::fromStdString(plain.pathout() + ".bmp")).pixel(1, 1)), 200);
  Picture inverted(s);
  inverted.object.Inverse(true);
  ASSERT_EQ(inverted.Load(4), 0);
  const QRgb pixel = QImage(QString::fromStdString(inverted.pathout() + ".bmp")).pixel(1, 1);
  EXPECT_EQ(qRed(pixel), 55);
  EXPECT_EQ(qGreen(pixel), 245);
}

// A colour picture fitted to a pane width: never wider than the pane (its
// rows are whole groups of 4 pixels), at the image's aspect, in its colours.
struct ColourFitCase {
  const char* name;
  const char* photometric;
  const char* modality;
  int32_t picSize;
  int expectedWidth;
  int expectedHeight;
};

const ColourFitCase kColourFits[] = {
    {"PaletteEnlarged", "PALETTE COLOR", "US", 64, 64, 32},
    {"PaletteEnlargedToAnOddWidth", "PALETTE COLOR", "US", 50, 48, 24},
    {"PaletteReduced", "PALETTE COLOR", "US", 8, 8, 4},
    {"PaletteAtItsOwnSize", "PALETTE COLOR", "US", 16, 16, 8},
    {"RgbEnlargedToAnOddWidth", "RGB", "OT", 50, 48, 24},
    {"UsRgbEnlargedToAnOddWidth", "RGB", "US", 50, 48, 24},
};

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
  const bool palette = std::string(c.photometric) == "PALETTE COLOR";
  s.samplesPerPixel = palette ? 1 : 3;
  // One colour all over: red 200, green 10, blue 10.
  s.pixel = [palette](uint32_t, uint32_t, uint32_t, uint32_t sample) { return palette ? 7 : sample == 0 ? 200 : 10; };
  if (palette) {
    for (uint16_t d : {uint16_t{0x1101}, uint16_t{0x1102}, uint16_t{0x1103}}) {
      s.attributes.push_back(Words({0x0028, d}, {256, 0, 8}));
    }
    s.attributes.push_back(Words({0x0028, 0x1201}, std::vector<uint16_t>(256, 200), "OW"));
    s.attributes.push_back(Words({0x0028, 0x1202}, std::vector<uint16_t>(256, 10), "OW"));
    s.attributes.push_back(Words({0x0028, 0x1203}, std::vector<uint16_t>(256, 10), "OW"));
  }
  Picture p(s, c.picSize);
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  QImage image(QString::fromStdString(p.pathout() + ".bmp"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), c.expectedWidth);
  EXPECT_EQ(image.height(), c.expectedHeight);
  EXPECT_EQ(p.object.GetOrgCols(), 16) << "the image's own size stays recorded";
  const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
  EXPECT_EQ(qRed(middle), 200);
  EXPECT_EQ(qGreen(middle), 10);
}

INSTANTIATE_TEST_SUITE_P(Widths, ColourFit, ::testing::ValuesIn(kColourFits),
                         [](const ::testing::TestParamInfo<ColourFitCase>& i) { return std::string(i.param.name); });

// --- palettes of grey pictures -------------------------------------------------------------------

TEST(ExtraPalette, OnlyTheEntriesItHoldsAreReplaced) {
  Picture p(Grey16(4, 4));
  p.object.isForce16Colors(true);
  std::string grey = "MONOCHROME2";
  p.object.FillPalette(0, grey);
  const uint32_t spectrum200 = p.object.BitmapPalette()[200];
  std::vector<int16_t> r(16, 10), g(16, 20), b(16, 30);
  p.object.SetAddPALtable(r, g, b, 16, "short");
  p.object.FillPalette(0, grey);
  EXPECT_EQ(p.object.BitmapPalette()[15], 0x0A141Eu);
  EXPECT_EQ(p.object.BitmapPalette()[200], spectrum200);
}

TEST(GreyPalette, MonochromeOneAndInversion) {
  Picture p(Grey16(4, 4));
  std::string m1 = " monochrome1";
  p.object.FillPalette(0, m1);
  EXPECT_EQ(m1, "MONOCHROME1");
  EXPECT_EQ(p.object.BitmapPalette()[0], 0xFFFFFFu);
  p.object.Inverse(true);
  p.object.FillPalette(0, m1);
  EXPECT_EQ(p.object.BitmapPalette()[0], 0u);
  p.object.Inverse(false);
  p.object.isForce16Colors(true);
  p.object.FillPalette(0, m1);
  EXPECT_EQ(p.object.BitmapPalette()[37], 0x0080FFu);
}

// --- overlays --------------------------------------------------------------------------------------

ImageSpec WithOverlay(uint16_t rows, uint16_t cols, std::vector<uint8_t> bits) {
  ImageSpec s = Grey16(4, 9);
  using testing_fixtures::Bytes;
  s.attributes.push_back(Words({0x6000, 0x0010}, {rows}));
  s.attributes.push_back(Words({0x6000, 0x0011}, {cols}));
  s.attributes.push_back(Words({0x6000, 0x0100}, {1}));
  s.attributes.push_back(Bytes({0x6000, 0x3000}, std::move(bits), "OW"));
  return s;
}

TEST(Overlay, NineColumnsPackAcrossRowEnds) {
  // The bits run on across row ends: bit 8 is row 0 column 8, bit 9 row 1
  // column 0.
  Picture p(WithOverlay(2, 9, {0x00, 0x03, 0x00, 0x00}));
  ASSERT_EQ(p.object.DecodeOverlay(0), 0);
  std::vector<uint8_t> tab(10 * 2, 0);
  EXPECT_EQ(p.object.OverlayPut(tab, 9, 2, 10, false), 0);
  std::vector<uint8_t> expected(20, 0);
  expected[8] = 255;
  expected[10] = 255;
  EXPECT_EQ(tab, expected);
}

TEST(Overlay, LyingSizesAndMissingOverlaysDrawNothingOutside) {
  Picture p(WithOverlay(1000, 1000, {0xFF, 0xFF}));
  ASSERT_EQ(p.object.DecodeOverlay(0), 0);
  std::vector<uint8_t> tab(6 * 4, 0);
  EXPECT_EQ(p.object.OverlayPut(tab, 5, 4, 5, false), 0);
  EXPECT_EQ(tab.size(), 24u);
  // Data shorter than its rows and columns announce draws nothing at all.
  EXPECT_EQ(tab, std::vector<uint8_t>(24, 0));
  // Shrunk to fewer than one row, a plane draws nothing rather than failing.
  Picture flat(WithOverlay(2, 1000, std::vector<uint8_t>(250, 0xFF)));
  ASSERT_EQ(flat.object.DecodeOverlay(0), 0);
  std::vector<uint8_t> line(6 * 4, 0);
  EXPECT_NO_THROW(EXPECT_EQ(flat.object.OverlayPut(line, 5, 4, 5, false), 0));
  EXPECT_EQ(line, std::vector<uint8_t>(24, 0));
  EXPECT_EQ(p.object.DecodeOverlay(3), -1);
  std::vector<uint8_t> clean(24, 0);
  p.object.OverlayPut(clean, 5, 4, 5, false);
  EXPECT_EQ(clean, std::vector<uint8_t>(24, 0));
}

// Pane bitmaps of 8 bits keep rows WidthBytes apart, a multiple of 4: the
// overlay lands at the same column of every row whatever the padding.
class OverlayStride : public ::testing::TestWithParam<int32_t> {};

TEST_P(OverlayStride, EveryRowAtItsStride) {
  const int32_t stride = GetParam();
  // 9 columns, 3 rows: column 1 of every row set (bits 1, 10, 19).
  Picture p(WithOverlay(3, 9, {0x02, 0x04, 0x08, 0x00}));
  ASSERT_EQ(p.object.DecodeOverlay(0), 0);
  std::vector<uint8_t> tab(static_cast<size_t>(stride) * 3, 0);
  EXPECT_EQ(p.object.OverlayPut(tab, 9, 3, stride, false), 0);
  std::vector<uint8_t> expected(tab.size(), 0);
  for (int row = 0; row < 3; ++row) expected[static_cast<size_t>(row * stride + 1)] = 255;
  EXPECT_EQ(tab, expected);
}

INSTANTIATE_TEST_SUITE_P(Overlay, OverlayStride, ::testing::Values(9, 10, 12, 16),
                         [](const auto& info) { return "Stride" + std::to_string(info.param); });

// --- masks, rotation, fitting and re-rendering -------------------------------------------------------

TEST(ImageBlind, RefusedRectangleChangesNothing) {
  Picture p(Grey16(4, 5));
  const std::vector<int16_t> before = p.object.WorkingTable();
  EXPECT_EQ(p.object.MakeImageBlind(0, 3, 3, 2, 1), -1);
  EXPECT_EQ(p.object.MakeImageBlind(3, 0, 2, 2, 1), -2);
  EXPECT_EQ(p.object.WorkingTable(), before);
  EXPECT_EQ(p.object.GetCols(), 5);
  EXPECT_EQ(p.object.MakeImageBlind(1, 2, 2, 2, 1), 1);
  EXPECT_EQ(p.object.GetCols(), 2);
  EXPECT_EQ(p.object.WorkingTable(), (std::vector<int16_t>{7, 8, 12, 13}));
}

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
  win.bObrot = true;
  win.lRotate = c.rotate;
  win.RotPos = c.rotPos;
  Picture p(Grey16(2, 3), 3, win);
  ASSERT_EQ(p.code(), 0);
  EXPECT_EQ(p.win().lRotate, c.endRotate);
  EXPECT_EQ(p.win().RotPos, c.endRotPos);
  std::vector<int16_t> frame;
  p.object.GetDCMArray(frame, 1);
  EXPECT_EQ(frame[0], c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(Steps, Rotation, ::testing::ValuesIn(kRotations),
                         [](const ::testing::TestParamInfo<RotateCase>& i) { return std::string(i.param.name); });

TEST(Fitting, PixelSpacingIsComputedNotDividedAgain) {
  ImageSpec s = Grey16(64, 64);
  s.attributes.push_back(Text({0x0028, 0x0030}, "0.5\\0.5"));
  Picture p(s, 32);
  ASSERT_EQ(p.code(), 0);
  EXPECT_EQ(p.object.GetCols(), 32);
  EXPECT_FLOAT_EQ(p.object.PixelZoom(), 0.5f);
  EXPECT_FLOAT_EQ(p.object.GetPixelSizeX(), 1.0f);
  clsWin again = p.win();
  ASSERT_EQ(p.object.dLoadPictureN(p.pathout(), again, true, true, 1, false, true, 32, false), 0);
  EXPECT_FLOAT_EQ(p.object.GetPixelSizeX(), 1.0f);
  EXPECT_EQ(p.object.GetTagValue1(0x0028, 0x0030, "string", true, 0), "0.5\\0.5");
}

TEST(Rewindow, MemoryRoadWritesNoFileAndClampsTheWindow) {
  Picture p(Grey16(3, 6));
  ASSERT_EQ(p.code(), 0);
  fs::remove(p.pathout() + ".bmp");
  p.object.isThruMemory(true);
  EXPECT_EQ(p.object.DCM_Cwindow(p.pathout(), 100000, -40000, -1, 0, false, true, 1, false, 1.0, 0, 0, 1.0f, false,
                                 false, false),
            0);
  EXPECT_EQ(p.object.GetCenter(), 65536);
  EXPECT_EQ(p.object.GetWidth(), -32767);
  EXPECT_FALSE(fs::exists(p.pathout() + ".bmp"));
  p.object.DCM_Cwindow(p.pathout(), 8, 18, -1, 0, false, true, 1, false, 1.0, 0, 0, 1.0f, false, false, false);
  // Top row first and no row padding in memory: 6 bytes a row.
  ASSERT_EQ(p.object.WindowBitmap().size(), 18u);
  EXPECT_LT(p.object.WindowBitmap()[0], p.object.WindowBitmap()[17]);
  std::vector<uint8_t> pane(18, 0);
  EXPECT_EQ(p.object.SetBitmapBitsA(pane.data(), 18, 16), 18);
  EXPECT_EQ(pane, p.object.WindowBitmap());
}

TEST(Subtraction, FrameMinusMaskPlus1024SetsThePaneWindow) {
  ImageSpec s = Grey16(2, 2);
  s.frames = 5;
  s.pixel = [](uint32_t frame, uint32_t r, uint32_t c, uint32_t) {
    return static_cast<int32_t>(frame == 0 ? 50 : 50 + 10 * frame + r * 2 + c);
  };
  s.attributes.push_back(testing_fixtures::Sequence(
      {0x0028, 0x6100}, {{Text({0x0028, 0x6101}, "AVG_SUB"), Words({0x0028, 0x6110}, {1})}}));
  clsWin win;
  Picture p(s, 2, win, 5, true);
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  EXPECT_EQ(p.object.GetValueDCM(0, 0, 0, 5), 1024 + 40);
  EXPECT_EQ(p.object.GetValueDCM(1, 1, 0, 5), 1024 + 43);
  EXPECT_TRUE(p.win().bLoaded);
  EXPECT_EQ(p.win().Width, 2);
}

// The mask subtraction item names the mask (frame 2) and the frames it serves
// (3 to 4, both included); the mask itself is shown as it stands, frames
// outside the range fall back to frame 1.
struct MaskCase {
  const char* name;
  int32_t frame;
  int32_t topLeft;
};

const MaskCase kMaskCases[] = {
    {"FrameInRangeMinusItsMask", 3, 1024 + 70 - 60},
    {"LastFrameOfTheRangeMinusItsMask", 4, 1024 + 80 - 60},
    {"MaskFrameUnsubtracted", 2, 60},
    {"FrameOutsideRangeMinusFrame1", 5, 1024 + 90 - 50},
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class MaskItem : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskItem, SubtractsTheMaskTheItemNames) {
  ImageSpec s = Grey16(2, 2);
  s.frames = 5;
  s.pixel = [](uint32_t frame, uint32_t r, uint32_t c, uint32_t) { return static_cast<int32_t>(50 + 10 * frame + r * 2 + c); };
  s.attributes.push_back(testing_fixtures::Sequence(
      {0x0028, 0x6100},
      {{Text({0x0028, 0x6101}, "AVG_SUB"), Words({0x0028, 0x6102}, {3, 4}), Words({0x0028, 0x6110}, {2})}}));
  clsWin win;
  Picture p(s, 2, win, GetParam().frame, true);
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  EXPECT_EQ(p.object.GetValueDCM(0, 0, 0, GetParam().frame), GetParam().topLeft);
}

INSTANTIATE_TEST_SUITE_P(Subtraction, MaskItem, ::testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An item without Applicable Frame Range names the mask of every frame (the
// usual XA run); 8-bit runs are subtracted like the wider ones.
struct RangeFreeCase {
  const char* name;
  uint16_t bits;
  int32_t frame;
  int32_t topLeft;
};
void PrintTo(const RangeFreeCase& c, std::ostream* os) { *os << c.name; }

const RangeFreeCase kRangeFreeCases[] = {
    {"Bits16Frame3", 16, 3, 1024 + 70 - 60}, {"Bits16Frame4", 16, 4, 1024 + 80 - 60},
    {"Bits16MaskItself", 16, 2, 60},         {"Bits8Frame3", 8, 3, 1024 + 70 - 60},
    {"Bits8Frame4", 8, 4, 1024 + 80 - 60},   {"Bits8MaskItself", 8, 2, 60},
};

class MaskItemWithoutRange : public ::testing::TestWithParam<RangeFreeCase> {};

TEST_P(MaskItemWithoutRange, SubtractsItsMaskFromEveryOtherFrame) {
  ImageSpec s = Grey16(2, 2);
  s.modality = "XA";
  s.bitsAllocated = s.bitsStored = GetParam().bits;
  s.frames = 4;
  s.pixel = [](uint32_t frame, uint32_t r, uint32_t c, uint32_t) { return static_cast<int32_t>(50 + 10 * frame + r * 2 + c); };
  s.attributes.push_back(testing_fixtures::Sequence(
      {0x0028, 0x6100}, {{Text({0x0028, 0x6101}, "AVG_SUB"), Words({0x0028, 0x6110}, {2})}}));
  clsWin win;
  Picture p(s, 2, win, GetParam().frame, true);
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  int32_t shift = -1;
  EXPECT_EQ(p.object.FindMaskSubFrame(shift, GetParam().frame), GetParam().frame == 2 ? 0 : 2);
  EXPECT_EQ(p.object.GetValueDCM(0, 0, 0, GetParam().frame), GetParam().topLeft);
}

INSTANTIATE_TEST_SUITE_P(Subtraction, MaskItemWithoutRange, ::testing::ValuesIn(kRangeFreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Subtraction, EightBitFrameIsShownUnsubtractedWhenTheModeIsOff) {
  ImageSpec s = Grey16(2, 2);
  s.bitsAllocated = s.bitsStored = 8;
  s.frames = 3;
  s.pixel = [](uint32_t frame, uint32_t r, uint32_t c, uint32_t) { return static_cast<int32_t>(50 + 10 * frame + r * 2 + c); };
  clsWin win;
  Picture p(s, 2, win, 3, false);
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  EXPECT_EQ(p.object.GetValueDCM(0, 0, 0, 3), 70);
}

// --- decompression step --------------------------------------------------------------------------------

TEST(DeCompressOne, CopiesWhatCannotBeDecompressed) {
  ScratchDir dir("decompress");
  DCMclass object;
  EXPECT_EQ(object.DeCompressOne((dir / "none").string(), (dir / "out.dcm").string()), -1);
  std::ofstream(dir / "junk.dcm", std::ios::binary) << "not a DICOM file at all";
  EXPECT_EQ(object.DeCompressOne((dir / "junk.dcm").string(), (dir / "out.dcm").string()), 1);
  std::ifstream copy(dir / "out.dcm", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "not a DICOM file at all");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 2u) << "nothing but the input and its copy";
}

}  // namespace
}  // namespace viewer
