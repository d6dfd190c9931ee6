// The render road's display tables on small fixtures: colour palettes,
// inversion and the palettes of grey pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "DisplayTables.h"
#include "PictureFixture.h"

namespace viewer {
namespace {

using picture_testing::Grey16;
using picture_testing::Picture;
using testing_fixtures::ImageSpec;
using testing_fixtures::Words;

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


// --- the linear window ---------------------------------------------------------------------------

struct LinearWindowCase {
  const char* name;
  double centre;
  double width;
  double slope;
  double intercept;
  int32_t shift;
  std::vector<std::pair<int32_t, int>> levels;  // table index (stored value + shift), level
};

void PrintTo(const LinearWindowCase& c, std::ostream* os) { *os << c.name; }

constexpr int32_t kFirst = road::kLutFirst;
constexpr int32_t kLast = road::kLutLast;

const LinearWindowCase kLinearWindows[] = {
    {"Plain", 128, 200, 1, 0, 0, {{kFirst, 0}, {28, 0}, {29, 1}, {128, 128}, {228, 255}, {kLast, 255}}},
    // Modality values 2 * stored - 1000.
    {"Rescaled", 0, 400, 2, -1000, 0, {{400, 0}, {500, 127}, {600, 255}, {kLast, 255}}},
    // A negative slope turns the ramp round: high stored values are dark.
    {"NegativeSlope", 0, 100, -1, 0, 0, {{kFirst, 255}, {-100, 255}, {0, 128}, {100, 0}, {kLast, 0}}},
    // Signed pictures reach the table one entry further on.
    {"Shifted", 128, 200, 1, 0, 1, {{29, 0}, {30, 1}, {129, 128}, {229, 255}}},
    {"WidthOne", 100, 1, 1, 0, 0, {{99, 0}, {100, 255}}},
    // Modality values are cut toward zero before the window: 0.5 * 201 is held
    // as 100, below the edge at 100.3.
    {"HalfSlopeCutsTowardZero", 100.8, 1, 0.5, 0, 0, {{200, 0}, {201, 0}, {202, 255}}},
};

class LinearWindow : public ::testing::TestWithParam<LinearWindowCase> {};

TEST_P(LinearWindow, LevelsAtTheEdgesAndOnTheRamp) {
  const auto& c = GetParam();
  std::vector<uint8_t> table(static_cast<size_t>(kLast - kFirst + 1), 77);
  uint8_t* zero = table.data() + road::kLutZero;
  FillLinearWindow(zero, c.centre, c.width, c.slope, c.intercept, c.shift);
  for (const auto& [index, level] : c.levels) EXPECT_EQ(zero[index], level) << "entry " << index;
  // Every entry is written, and the ramp runs one way only.
  for (size_t i = 1; i < table.size(); ++i) {
    if (c.slope > 0) {
      ASSERT_LE(table[i - 1], table[i]) << "entry " << static_cast<int64_t>(i) + kFirst;
    } else {
      ASSERT_GE(table[i - 1], table[i]) << "entry " << static_cast<int64_t>(i) + kFirst;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LinearWindow, ::testing::ValuesIn(kLinearWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
