// The image object's picture state on small fixtures: overlays,
// re-rendering, subtraction and the decompression step. Each stage of the
// render road has its own tests beside these.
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
#include "PictureFixture.h"
#include "clsWin.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;
using testing_fixtures::Text;
using testing_fixtures::Words;

using picture_testing::Grey16;
using picture_testing::Picture;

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

// --- pan and zoom kept by re-renders ---------------------------------------------------------------

// A 10 x 6 image fitted to 13 columns (8 rows): a width no multiple of 4,
// drawn into a pane bitmap of 14-byte rows.
constexpr int32_t kFitted = 13;
constexpr int32_t kPaneRow = 14;

struct PanZoom {
  int32_t offsetX;
  float zoom;
};

// One re-render into the pane's bitmap, as the image window asks for it;
// the bitmap it leaves.
std::vector<uint8_t> Redraw(Picture& p, PanZoom view, bool fromFrame, bool modify) {
  p.object.isThruMemory(true);
  p.object.DCM_Cwindow(p.pathout(), 200, 400, kPaneRow, 0, false, false, 1, false, 1.0, view.offsetX, 0, view.zoom,
                       fromFrame, modify, false);
  p.object.isThruMemory(false);
  return p.object.WindowBitmap();
}

struct KeptCase {
  const char* name;
  PanZoom first;      // what the drag drew
  PanZoom second;     // the record at the redraw
  bool fromFrame;     // the redraw names the stored frame as its source
  bool modify;        // the redraw asks for zoom and pan
  bool showsFirst;    // true: the first picture again; false: the plain one
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

const KeptCase kKept[] = {
    {"PanRedrawnFromTheWorkingTable", {3, 1.0f}, {3, 1.0f}, false, true, true},
    {"PanRedrawnFromTheFrame", {3, 1.0f}, {3, 1.0f}, true, true, true},
    {"PanWithANewWindowOnly", {3, 1.0f}, {3, 1.0f}, false, false, true},
    {"PanTakenBack", {3, 1.0f}, {0, 1.0f}, false, true, false},
    {"ZoomRedrawnFromTheWorkingTable", {0, 2.0f}, {0, 2.0f}, false, true, true},
    {"ZoomTakenBack", {0, 2.0f}, {0, 1.0f}, false, true, false},
};

class KeptPanAndZoom : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptPanAndZoom, RedrawShowsWhatTheRecordAsks) {
  const KeptCase& c = GetParam();
  Picture p(Grey16(6, 10), kFitted);
  ASSERT_EQ(p.code(), 0) << p.object.ReadStatus();
  ASSERT_EQ(p.object.GetCols(), kFitted);
  const std::vector<uint8_t> plain = Redraw(p, {0, 1.0f}, true, true);
  ASSERT_EQ(plain.size(), static_cast<size_t>(kPaneRow) * p.object.GetRows());
  const std::vector<uint8_t> first = Redraw(p, c.first, true, true);
  ASSERT_NE(first, plain) << "the drag moved or enlarged the picture";

  const std::vector<uint8_t> second = Redraw(p, c.second, c.fromFrame, c.modify);
  EXPECT_EQ(p.object.GetCols(), kFitted);
  EXPECT_EQ(p.object.WorkingTable().size(), static_cast<size_t>(kFitted) * p.object.GetRows())
      << "rows of the picture's own length";
  EXPECT_EQ(second, c.showsFirst ? first : plain);
}

INSTANTIATE_TEST_SUITE_P(Rewindow, KeptPanAndZoom, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

// The bitmap a re-render kept for a pane, written as a file, has the rows of
// a file: the same picture as the file the re-render writes itself.
TEST(Rewindow, SavedPaneBitmapIsTheFileOfTheSamePicture) {
  Picture p(Grey16(6, 10), kFitted);
  ASSERT_EQ(p.code(), 0);
  const std::string drawn = (p.folder() / "drawn").string();
  p.object.DCM_Cwindow(drawn, 200, 400, kPaneRow, 0, true, true, 1, false, 1.0, 3, 0, 1.0f, true, true, false);
  Redraw(p, {3, 1.0f}, true, true);
  const std::string saved = (p.folder() / "saved").string();
  ASSERT_EQ(p.object.SaveBMP(saved), 0);
  QImage file(QString::fromStdString(drawn + ".bmp"));
  QImage kept(QString::fromStdString(saved + ".bmp"));
  ASSERT_EQ(file.size(), QSize(kFitted, 8));
  ASSERT_EQ(kept.size(), file.size());
  for (int y = 0; y < file.height(); ++y) {
    for (int x = 0; x < file.width(); ++x) EXPECT_EQ(kept.pixel(x, y), file.pixel(x, y)) << x << "," << y;
  }
}

// A bitmap laid out for a file (bottom row first, rows padded to 4 bytes)
// is not handed to a pane's bitmap: it would land upside down and sheared.
TEST(Rewindow, FileBitmapIsNotHandedToAPane) {
  Picture p(Grey16(6, 10), kFitted);
  ASSERT_EQ(p.code(), 0);
  p.object.DCM_Cwindow(p.pathout(), 200, 400, kPaneRow, 0, true, true, 1, false, 1.0, 0, 0, 1.0f, true, true, false);
  std::vector<uint8_t> pane(static_cast<size_t>(kPaneRow) * 8, 7);
  EXPECT_EQ(p.object.SetBitmapBitsA(pane.data(), static_cast<int32_t>(pane.size()), 16), 0);
  EXPECT_EQ(pane, std::vector<uint8_t>(pane.size(), 7));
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
