// Rendering an image for export at the configured matrix: the picture, the
// record it was made with, what a failure leaves behind and the deferred
// timer around it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Color.h>
#include <platform/Picture.h>
#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "Config.h"
#include "DCMclass.h"
#include "ExportRendering.h"
#include "FakeDisplayView.h"
#include "ImageRotation.h"
#include "LoadCode.h"
#include "PaneFixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::FakeDisplayView;
using testing::ShowOneSeries;
using testing_fixtures::ImageSpec;

// The image is 64 pixels on a side, and the export matrix of 128 doubles it each way.
constexpr int kSide = 64;
constexpr int kMatrix = 128;
constexpr int kLeft = 100;     // left half
constexpr int kRight = 900;    // right half
// 1900 lies above the window's top of 1000, so it maps to 255 whatever the rounding.
constexpr int kBlock = 1900;   // 8 x 8 block in the top-left corner, white in any window here

// Left and right halves of two greys and a white block at the top left, so
// that a picture turned or mirrored on its way to the file shows.
ImageSpec Halves() {
  // Centre "500" and width "1000" are written as the image's own window, and the pixel function
  // picks the value from row and column.
  return testing::WindowedImage(kSide, kSide, "500", "1000", [](uint32_t, uint32_t row, uint32_t column, uint32_t) {
    if (row < 8 && column < 8) return kBlock;
    return column < kSide / 2 ? kLeft : kRight;
  });
}

// The grey of stored value v through the window centre 500, width 1000.
int Grey(int v, bool inverse = false) {
  // The window's lower edge is 500 - 1000 / 2 = 0, so grey = v / 1000 * 255, rounded and clamped:
  // kLeft 100 gives 25.5 and then 26, kRight 900 gives 229.5 and then 230, kBlock 1900 clamps to
  // 255.
  const double g = (v - 0.0) / 1000.0 * 255.0;
  const int grey = g < 0 ? 0 : g > 255 ? 255 : static_cast<int>(g + 0.5);
  return inverse ? 255 - grey : grey;
}

// The pictures here are grey, so the red channel stands for the whole colour.
int RedAt(const platform::Picture& picture, int x, int y) { return platform::RedOf(picture.PixelAt(x, y)); }

class ExportTest : public testing::PaneFixture<FakeDisplayView> {
 public:
  ExportTest() : PaneFixture("export-render") {}

  void SetUp() override {
    PaneFixture::SetUp();
    // Set after the base SetUp, so every Export below reads 128 from Config.
    Config::SetBMPPrintMatrix(kMatrix);
  }

  // The pane shows the image, as it does before every export.
  void Show(const std::string& file, const std::string& frames = "1") { ShowFirst({file}, frames); }

  // Renders pane 0 at the configured matrix with an empty base name. The rendered image lands in
  // object and the record is updated in place.
  int16_t Export(std::string file, clsWin& record, int32_t frame = -1) {
    std::string pathout;
    return exporter.RenderImageForExport(object, 0, file, record, frame, Config::BMPPrintMatrix(), false, false,
                                         true, pathout, false);
  }

  // Built on the fixture's state and view, so it sees what Show put in the pane and records its
  // calls on the same fake.
  ExportRendering exporter{state, view};
  // Empty until an export fills it; a test that resets it makes the next export load afresh.
  std::shared_ptr<DCMclass> object;
};

// In the 128 picture the 8 x 8 block is 16 x 16, so (6, 6) is inside it. (100, 6) is right-half
// grey beside it, and (30, 100) and (100, 100) fall in the left and right halves. A tolerance of 3
// absorbs resampling and rounding.
void ExpectHalves(const platform::Picture& picture, bool inverse = false) {
  ASSERT_FALSE(picture.IsEmpty());
  EXPECT_EQ(picture.GetObject().Width, kMatrix);
  EXPECT_EQ(picture.GetObject().Height, kMatrix);
  EXPECT_NEAR(RedAt(picture, 6, 6), Grey(kBlock, inverse), 3) << "block at the top left";
  EXPECT_NEAR(RedAt(picture, 100, 6), Grey(kRight, inverse), 3);
  EXPECT_NEAR(RedAt(picture, 30, 100), Grey(kLeft, inverse), 3);
  EXPECT_NEAR(RedAt(picture, 100, 100), Grey(kRight, inverse), 3);
}

TEST_F(ExportTest, ConfiguredMatrixGivesTheImageAtThatSizeAndLeavesThePane) {
  const std::string file = Write(Halves(), "halves.dcm");
  Show(file);
  const platform::Picture pane = view.shown[0];
  const int shown = view.showCount[0];
  clsWin record;
  // A copy, so whatever the export writes into the record leaves the pane's own record untouched.
  record.Copy(*state.CWindowing().CurrentWin(1, 1));

  ASSERT_EQ(Export(file, record), LoadCode::Ok);
  ExpectHalves(platform::Picture::Load(Bmp()));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetCols(), kMatrix);
  EXPECT_EQ(object->GetRows(), kMatrix);
  // The pane's picture and its show count are unchanged, so the export drew nothing into the pane.
  EXPECT_TRUE(view.shown[0].SameAs(pane));
  EXPECT_EQ(view.showCount[0], shown);
}

TEST_F(ExportTest, InversionOfTheRecordReachesThePicture) {
  const std::string file = Write(Halves(), "halves.dcm");
  Show(file);
  clsWin record;
  record.Copy(*state.CWindowing().CurrentWin(1, 1));
  record.Inverse = true;
  ASSERT_EQ(Export(file, record), LoadCode::Ok);
  ExpectHalves(platform::Picture::Load(Bmp()), true);
}

TEST_F(ExportTest, EmptyPaneHandsNoPixelsAndTheFileIsRenderedAlone) {
  const std::string file = Write(Halves(), "halves.dcm");
  // The series is loaded but never drawn, so the pane has no pixels and the export must read the
  // file; a default record has no window of its own.
  ShowOneSeries(state, {file});
  clsWin record;
  ASSERT_EQ(Export(file, record), LoadCode::Ok);
  ExpectHalves(platform::Picture::Load(Bmp()));
}

// One record given to the export and the values it must hold afterwards.
struct NormaliseCase {
  const char* name;
  double gamma;
  float zoom;
  int32_t centre;
  int32_t width;
  double expectedGamma;
  float expectedZoom;
  int32_t expectedCentre;
  int32_t expectedWidth;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.name; }

class ExportRecordTest : public ExportTest, public ::testing::WithParamInterface<NormaliseCase> {};

TEST_P(ExportRecordTest, CallersRecordHoldsWhatTheRenderUsed) {
  const auto& c = GetParam();
  const std::string file = Write(Halves(), "halves.dcm");
  Show(file);
  clsWin record;
  record.Gamma = c.gamma;
  record.sZoom = c.zoom;
  record.Center = c.centre;
  record.Width = c.width;
  ASSERT_EQ(Export(file, record), LoadCode::Ok);
  EXPECT_DOUBLE_EQ(record.Gamma, c.expectedGamma);
  EXPECT_FLOAT_EQ(record.sZoom, c.expectedZoom);
  EXPECT_EQ(record.Center, c.expectedCentre);
  EXPECT_EQ(record.Width, c.expectedWidth);
}

// A gamma of 0 becomes 1 and a zoom of 0.5 becomes 1. A zoom of 7 is capped at 5. A centre and
// width of 0 take the file's 500 and 1000, and values that are already usable stay as given.
INSTANTIATE_TEST_SUITE_P(
    Records, ExportRecordTest,
    ::testing::Values(NormaliseCase{"NoGammaSmallZoomNoWindow", 0, 0.5f, 0, 0, 1.0, 1, 500, 1000},
                      NormaliseCase{"ZoomAboveFive", 1, 7, 0, 0, 1.0, 5, 500, 1000},
                      NormaliseCase{"OwnValuesKept", 2.2, 3, 300, 200, 2.2, 3, 300, 200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, SharpenedPaneIsNotSharpenedAgain) {
  ImageSpec spec = Halves();
  spec.rows = 16;
  spec.columns = 16;
  // A single marker of 1000 on a background of 100 in a 16 x 16 image, so one sharpening pass is
  // visible at one pixel.
  spec.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return row == 8 && column == 8 ? 1000 : 100; };
  const std::string file = Write(spec, "marker.dcm");
  ShowOneSeries(state, {file});
  clsWin& shown = *state.CWindowing().CurrentWin(1, 1);
  shown.Filter = 5;
  shown.GaussLevel = 2.0f;
  view.ShowPicture(0, renderer.DispImage(0, file, shown, -1, -1));
  std::vector<int16_t> pane;
  state.PaneDCM(0).GetDCMArray(pane, 1);
  // Filter 5 with level 2 raises the marker by twice its difference from the background: 1000 + 2
  // * 900 = 2800.
  ASSERT_EQ(pane[8 * 16 + 8], 1000 + 2 * 900);

  clsWin record;
  record.Copy(shown);
  std::string path = file;
  std::string pathout;
  // A matrix of 16 equals the image size, so the exported array can be compared value for value
  // with the pane's already sharpened array.
  ASSERT_EQ(exporter.RenderImageForExport(object, 0, path, record, -1, 16, false, false, true, pathout, false),
            LoadCode::Ok);
  std::vector<int16_t> exported;
  object->GetDCMArray(exported, 1);
  EXPECT_EQ(exported, pane);
  EXPECT_EQ(record.Filter, 5);
  EXPECT_FLOAT_EQ(record.GaussLevel, 2.0f);
}

TEST_F(ExportTest, FrameOfAMultiFrameImageComesFromThePane) {
  ImageSpec spec = Halves();
  spec.frames = 4;
  // Each frame is flat at 200 * (frame + 1): frame index 2 holds 600, which the export of frame 3
  // must show.
  spec.pixel = [](uint32_t frame, uint32_t, uint32_t, uint32_t) { return static_cast<int32_t>(200 * (frame + 1)); };
  const std::string file = Write(spec, "multi.dcm");
  Show(file, "4");
  clsWin record;
  record.Copy(*state.CWindowing().CurrentWin(1, 3));
  // As the record of a frame that a pane has shown.
  record.Center = 500;
  record.Width = 1000;
  record.bLoaded = true;
  ASSERT_EQ(Export(file, record, 3), LoadCode::Ok);
  const platform::Picture picture = platform::Picture::Load(Bmp());
  EXPECT_NEAR(RedAt(picture, 64, 64), Grey(600), 3);
}

TEST_F(ExportTest, ColourImageIsRenderedFromItsFile) {
  ImageSpec spec;
  spec.rows = kSide;
  spec.columns = kSide;
  spec.photometric = "RGB";
  spec.samplesPerPixel = 3;
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  // The left half is pure red (sample 0) and the right half pure blue (sample 2); at 128 wide, x =
  // 20 is left and x = 108 is right.
  spec.pixel = [](uint32_t, uint32_t, uint32_t column, uint32_t sample) {
    const bool left = column < kSide / 2;
    return (left && sample == 0) || (!left && sample == 2) ? 255 : 0;
  };
  const std::string file = Write(spec, "rgb.dcm");
  Show(file);
  clsWin record;
  ASSERT_EQ(Export(file, record), LoadCode::Ok);
  const platform::Picture picture = platform::Picture::Load(Bmp());
  ASSERT_FALSE(picture.IsEmpty());
  EXPECT_EQ(picture.GetObject().Width, kMatrix);
  EXPECT_EQ(picture.PixelAt(20, 64), platform::Rgb(255, 0, 0));
  EXPECT_EQ(picture.PixelAt(108, 64), platform::Rgb(0, 0, 255));
}

// A picture twice as wide as high, turned in the pane before the export: the
// export has the turned geometry and the turned pixels. Corners name where
// the white block of the top-left corner went.
struct TurnCase {
  const char* name;
  ImageRotation::Turn turn;
  // Set when a quarter turn makes the picture higher than wide.
  bool portrait;
  bool blockRight;
  bool blockBottom;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class ExportTurnTest : public ExportTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ExportTurnTest, TurnedPaneIsExportedTurned) {
  const auto& c = GetParam();
  ImageSpec spec = Halves();
  // 32 rows by 64 columns, so a quarter turn is seen in the geometry.
  spec.rows = kSide / 2;
  const std::string file = Write(spec, "wide.dcm");
  Show(file);
  ImageRotation rotation(state, renderer, view);
  rotation.TurnActivePane(c.turn);
  // A quarter turn leaves 32 columns in the pane; a half turn keeps 64.
  ASSERT_EQ(state.PaneDCM(0).GetOrgCols(), c.portrait ? kSide / 2 : kSide);

  clsWin record;
  record.Copy(*state.CWindowing().CurrentWin(1, 1));
  ASSERT_EQ(Export(file, record), LoadCode::Ok) << object->ReadStatus();
  const platform::Picture picture = platform::Picture::Load(Bmp());
  ASSERT_FALSE(picture.IsEmpty());
  const int w = picture.GetObject().Width;
  const int h = picture.GetObject().Height;
  EXPECT_EQ(object->GetCols(), w);
  EXPECT_EQ(object->GetRows(), h);
  // A portrait result is twice as high as wide, and a landscape one twice as wide as high.
  EXPECT_EQ(c.portrait ? 2 * w : w, c.portrait ? h : 2 * h) << w << " x " << h;

  // The block, then the two halves: left and right columns turn into the
  // top and bottom rows of a portrait picture.
  EXPECT_NEAR(RedAt(picture, c.blockRight ? w - 3 : 2, c.blockBottom ? h - 3 : 2), Grey(kBlock), 3);
  // A right turn puts the former left half on top and a left turn puts it at the bottom.
  const bool leftFirst = c.turn == ImageRotation::Turn::Right;
  if (c.portrait) {
    EXPECT_NEAR(RedAt(picture, w / 2, h / 2 - h / 8), Grey(leftFirst ? kLeft : kRight), 3);
    EXPECT_NEAR(RedAt(picture, w / 2, h / 2 + h / 8), Grey(leftFirst ? kRight : kLeft), 3);
  } else {
    // A half turn also mirrors left and right, so the right half's grey is now on the left.
    EXPECT_NEAR(RedAt(picture, w / 2 - w / 8, h / 2), Grey(kRight), 3);
    EXPECT_NEAR(RedAt(picture, w / 2 + w / 8, h / 2), Grey(kLeft), 3);
  }
}

// Right moves the block to the top right, Left to the bottom left, and Half to the bottom right.
INSTANTIATE_TEST_SUITE_P(Turns, ExportTurnTest,
                         ::testing::Values(TurnCase{"Right", ImageRotation::Turn::Right, true, true, false},
                                           TurnCase{"Left", ImageRotation::Turn::Left, true, false, true},
                                           TurnCase{"Half", ImageRotation::Turn::Half, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored values 0..3 across the columns. The image's own table keeps 2
// black; through the automatic window 2 is bright.
ImageSpec WithTable() {
  ImageSpec s;
  s.modality = "CR";
  s.rows = kSide;
  s.columns = kSide;
  // Column / 16 gives stored 0 to 3 in bands 16 columns wide; x = 80 in the 128 picture is column
  // 40, stored 2.
  s.pixel = [](uint32_t, uint32_t, uint32_t column, uint32_t) { return static_cast<int32_t>(column / 16); };
  // Descriptor of 4 entries starting at stored 0 with 12 bits, and table data 0, 0, 0, 4095, so
  // stored 2 maps to 0 and only stored 3 is bright.
  s.attributes.push_back(testing_fixtures::Words({0x0028, 0x3002}, {4, 0, 12}));
  s.attributes.push_back(testing_fixtures::Words({0x0028, 0x3006}, {0, 0, 0, 4095}, "OW"));
  return s;
}

TEST_F(ExportTest, NoLutTickRendersThroughTheWindowNotTheImagesTable) {
  const std::string file = Write(WithTable(), "lut.dcm");
  Show(file);
  clsWin record;
  ASSERT_EQ(Export(file, record), LoadCode::Ok) << object->ReadStatus();
  const int withTable = RedAt(platform::Picture::Load(Bmp()), 80, 64);

  // The no-LUT box is ticked while the state still asks for the table. The object is dropped so
  // the file is loaded again, and the export must clear bUseLUT.
  view.noLut = true;
  state.bUseLUT = true;
  object.reset();
  clsWin again;
  ASSERT_EQ(Export(file, again), LoadCode::Ok) << object->ReadStatus();
  const int withWindow = RedAt(platform::Picture::Load(Bmp()), 80, 64);
  EXPECT_FALSE(state.bUseLUT);
  EXPECT_LT(withTable, 30) << "stored 2 kept black by the table";
  EXPECT_GT(withWindow, 128) << "stored 2 bright through the window";
}

// --- failures ------------------------------------------------------------------------

struct FailureCase {
  const char* name;
  // Builds the bad input in the fixture's folder and returns its path.
  std::function<std::string(ExportTest&)> make;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ExportFailureTest : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, StatusSaysSoAndNoEarlierBitmapIsLeft) {
  const std::string good = Write(Halves(), "good.dcm");
  Show(good);
  clsWin first;
  // A good export first leaves a bitmap, so the test can tell that the failed export removed it
  // and did not keep it.
  ASSERT_EQ(Export(good, first), LoadCode::Ok);
  ASSERT_TRUE(fs::exists(Bmp()));

  clsWin record;
  EXPECT_NE(Export(GetParam().make(*this), record), LoadCode::Ok);
  EXPECT_FALSE(fs::exists(Bmp()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportFailureTest,
    ::testing::Values(FailureCase{"MissingFile", [](ExportTest& t) { return (t.dir / "none.dcm").string(); }},
                      FailureCase{"NotDicom",
                                  [](ExportTest& t) {
                                    const std::string path = (t.dir / "text.dcm").string();
                                    std::ofstream(path) << "no DICOM here";
                                    return path;
                                  }},
                      FailureCase{"NoPixelData",
                                  [](ExportTest& t) {
                                    ImageSpec s = Halves();
                                    s.attributes.push_back(testing_fixtures::Removed({0x7FE0, 0x0010}));
                                    return t.Write(s, "nopixels.dcm");
                                  }},
                      FailureCase{"BigEndian",
                                  [](ExportTest& t) {
                                    ImageSpec s = Halves();
                                    s.transferSyntax = testing_fixtures::TransferSyntax::ExplicitBig;
                                    return t.Write(s, "big.dcm");
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, PaneOutsideTheWindowIsAFailureNotACrash) {
  const std::string file = Write(Halves(), "halves.dcm");
  std::string path = file;
  std::string pathout;
  clsWin record;
  // The pane was never shown and index 24 lies outside the window's panes; the export returns
  // RenderFailure rather than reading past them.
  EXPECT_EQ(exporter.RenderImageForExport(object, 24, path, record, -1, kMatrix, false, false, true, pathout, false),
            LoadCode::RenderFailure);
}

// Whether the delay timer runs before the export and whether the export succeeds.
struct TimerCase {
  const char* name;
  bool runningBefore;
  bool good;
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class ExportTimerTest : public ExportTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(ExportTimerTest, StoppedWhileRenderingAndPutBackAsFound) {
  const auto& c = GetParam();
  const std::string file = Write(Halves(), "halves.dcm");
  Show(file);
  view.runDelay = c.runningBefore;
  // Cleared so the first recorded call is the export's: it must stop the timer, then leave it as
  // it found it on success and on failure.
  view.runDelayCalls.clear();
  clsWin record;
  const int16_t status = Export(c.good ? file : (dir / "none.dcm").string(), record);
  EXPECT_EQ(status == LoadCode::Ok, c.good);
  ASSERT_FALSE(view.runDelayCalls.empty());
  EXPECT_FALSE(view.runDelayCalls.front());
  EXPECT_EQ(view.runDelay, c.runningBefore);
}

INSTANTIATE_TEST_SUITE_P(Exits, ExportTimerTest,
                         ::testing::Values(TimerCase{"RunningGood", true, true}, TimerCase{"RunningFailed", true, false},
                                           TimerCase{"StoppedGood", false, true},
                                           TimerCase{"StoppedFailed", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, ReloadGivesANewObjectAndOwnBaseNameIsUsed) {
  const std::string file = Write(Halves(), "halves.dcm");
  Show(file);
  // A fresh object handed in. With the last argument true and the base name "export", the export
  // replaces the object and writes export.bmp in the temporary folder.
  object = std::make_shared<DCMclass>();
  const DCMclass* before = object.get();
  std::string path = file;
  std::string pathout = env.Temp() + "export";
  clsWin record;
  ASSERT_EQ(exporter.RenderImageForExport(object, 0, path, record, -1, kMatrix, false, false, true, pathout, true),
            LoadCode::Ok);
  EXPECT_NE(object.get(), before);
  ExpectHalves(platform::Picture::Load(env.Temp() + "export.bmp"));
}

}  // namespace
}  // namespace viewer
