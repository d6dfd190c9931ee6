// Putting images into panes: the full load with its window label and
// refused files, the pane's window values, windowing by drag re-rendering in
// memory, and the reset and reload of the active pane.

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Color.h>
#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "PaneFixture.h"

namespace viewer {
namespace {

// Zoom factors show "0.00" with the separator of the locale the process runs in.
std::string Shown(std::string number) {
  // Each '.' becomes the first character of the current locale's decimal point, so "2.50" reads
  // "2,50" where the locale uses a comma.
  for (char& c : number)
    if (c == '.') c = *std::localeconv()->decimal_point;
  return number;
}


namespace fs = std::filesystem;
using testing::ShowOneSeries;
using testing_fixtures::ImageSpec;

// A 64 by 64 gradient whose file carries centre 40 and width 400, which the full load shows as "W:
// 400 C: 40"; the drag cases switch the photometric value to MONOCHROME1.
ImageSpec Ct(const std::string& photometric = "MONOCHROME2") {
  ImageSpec s = testing::WindowedImage(64, 64, "40", "400", testing::Gradient);
  s.photometric = photometric;
  return s;
}

class PaneRendererTest : public testing::PaneFixture<> {
 public:
  PaneRendererTest() : PaneFixture("pane-render") {}
};

// --- window label -----------------------------------------------------------

struct CaptionCase {
  const char* name;
  int32_t width;
  int32_t centre;
  bool lut;
  std::string expected;
};
// PrintToStringParamName builds each test name from this output, so every case name has to be
// unique and a valid identifier.
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class WindowCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// Each number gets a sign place: a space for zero or positive values and the minus otherwise, so
// centre -600 reads "C:-600" and 40 reads "C: 40"; the table flag wraps the whole text in "LUT
// (...)".
TEST_P(WindowCaptionTest, SignPlaceBeforeEachNumber) {
  const auto& c = GetParam();
  EXPECT_EQ(PaneRenderer::WindowCaption(c.width, c.centre, c.lut), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Captions, WindowCaptionTest,
                         ::testing::Values(CaptionCase{"Plain", 400, 40, false, "W: 400 C: 40"},
                                           CaptionCase{"NegativeCentre", 1600, -600, false, "W: 1600 C:-600"},
                                           CaptionCase{"Table", 400, 40, true, "LUT (W: 400 C: 40)"},
                                           CaptionCase{"Zeros", 0, 0, false, "W: 0 C: 0"},
                                           CaptionCase{"NegativeInTable", -5, -1, true, "LUT (W:-5 C:-1)"}),
                         ::testing::PrintToStringParamName());

// --- full load ----------------------------------------------------------------

TEST_F(PaneRendererTest, FullLoadShowsTheImageWithItsWindow) {
  const std::string file = Write(Ct(), "ct.dcm");
  platform::Picture picture = ShowFirst({file});

  ASSERT_FALSE(picture.IsEmpty());
  EXPECT_EQ(picture.GetObject().BitsPixel, 8);
  // The returned picture must be the very bitmap the state keeps for pane 0.
  EXPECT_TRUE(state.PanePicture(0).SameAs(picture));
  EXPECT_EQ(view.labels[0], "W: 400 C: 40");
  // The record of image 1, frame 1 takes the file's centre and width and is marked loaded.
  const clsWin& record = *state.CWindowing().CurrentWin(1, 1);
  EXPECT_EQ(record.Center, 40);
  EXPECT_EQ(record.Width, 400);
  EXPECT_TRUE(record.bLoaded);
  EXPECT_TRUE(view.runDelay);
  EXPECT_FALSE(view.frameControlsShown);
  EXPECT_EQ(view.largeChange, 8);
}

struct NormaliseCase {
  std::string name;
  double gamma;
  float zoom;
  double expectedGamma;
  float expectedZoom;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.name; }

class DispNormaliseTest : public PaneRendererTest, public ::testing::WithParamInterface<NormaliseCase> {};

TEST_P(DispNormaliseTest, CallersRecordReceivesTheNormalisedValues) {
  const auto& c = GetParam();
  const std::string file = Write(Ct(), "ct.dcm");
  ShowOneSeries(state, {file});
  clsWin win;
  win.Gamma = c.gamma;
  win.sZoom = c.zoom;
  // DispImage writes back into the caller's record: gamma 0 becomes 1, zoom 0.5 rises to 1, zoom 7
  // falls to 5, and gamma 2.2 with zoom 5 stays as given.
  renderer.DispImage(0, file, win, -1, -1);
  EXPECT_DOUBLE_EQ(win.Gamma, c.expectedGamma);
  EXPECT_FLOAT_EQ(win.sZoom, c.expectedZoom);
}

INSTANTIATE_TEST_SUITE_P(Records, DispNormaliseTest,
                         ::testing::Values(NormaliseCase{"GammaZero", 0, 1, 1.0, 1}, NormaliseCase{"ZoomHalf", 1, 0.5f, 1, 1},
                                           NormaliseCase{"ZoomSeven", 1, 7, 1, 5},
                                           NormaliseCase{"LimitsStay", 2.2, 5, 2.2, 5}),
                         [](const auto& info) { return info.param.name; });

struct RefusedCase {
  std::string name;
  // Builds the refused file inside the running test, so a case can write files through the
  // fixture.
  std::function<std::string(PaneRendererTest&)> make;
  const char* text = nullptr;  // null: the object's status
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class DispRefusedTest : public PaneRendererTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DispRefusedTest, PaneShowsTheErrorAndNoEarlierPicture) {
  const std::string good = Write(Ct(), "good.dcm");
  const std::string bad = GetParam().make(*this);
  // Pane 0 first shows the good image, so the test can see the refused one take its place and
  // clear it.
  ShowFirst({good, bad});
  ASSERT_FALSE(state.PanePicture(0).IsEmpty());

  // The record passed is the one for image 2, matching the bad file's place in the series.
  platform::Picture picture = renderer.DispImage(0, bad, *state.CWindowing().CurrentWin(2, 1), -1, -1);

  EXPECT_TRUE(picture.IsEmpty());
  EXPECT_TRUE(state.PanePicture(0).IsEmpty());
  EXPECT_EQ(view.labels[0], "W: xxxx C: xxxx");
  ASSERT_GE(state.InfoTables[0].size(), 2u) << "line 1 of the top-left table";
  EXPECT_FALSE(state.InfoTables[0][1].empty());
  EXPECT_EQ(state.InfoTables[0][1], GetParam().text ? GetParam().text : state.PaneDCM(0).ReadStatus());
  EXPECT_TRUE(view.runDelay);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DispRefusedTest,
    ::testing::Values(RefusedCase{"MissingFile", [](PaneRendererTest&) { return std::string("/nonexistent/none.dcm"); }},
                      // An image whose file the medium lacks or may not reach comes without a path.
                      RefusedCase{"ImageWithoutFile", [](PaneRendererTest&) { return std::string(); }, "Brak pliku DCM"},
                      RefusedCase{"BigEndian",
                                  [](PaneRendererTest& t) {
                                    // With no fixed text in this case, the expected reason is
                                    // whatever the object's read status says about the big-endian
                                    // file.
                                    ImageSpec s = Ct();
                                    s.transferSyntax = testing_fixtures::TransferSyntax::ExplicitBig;
                                    return t.Write(s, "big.dcm");
                                  }},
                      RefusedCase{"NoPixelData",
                                  [](PaneRendererTest& t) {
                                    ImageSpec s = Ct();
                                    // The removed attribute is the pixel data element, so the
                                    // object is read but holds no image.
                                    s.attributes.push_back(testing_fixtures::Removed({0x7FE0, 0x0010}));
                                    return t.Write(s, "nopixels.dcm");
                                  },
                                  "Plik DCM nie zawiera obrazu"},
                      RefusedCase{"UndecodableJpeg",
                                  [](PaneRendererTest& t) {
                                    ImageSpec s = Ct();
                                    s.transferSyntax = testing_fixtures::TransferSyntax::JpegLossless;
                                    const std::string path = t.Write(s, "broken-jpeg.dcm");
                                    // The frame header and tables after the start of image become noise.
                                    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                                    std::string bytes((std::istreambuf_iterator<char>(file)), {});
                                    // Finds the JPEG start-of-image marker; without one the case
                                    // cannot be built, so it throws.
                                    const auto start = bytes.find("\xFF\xD8");
                                    if (start == std::string::npos) throw std::runtime_error("no JPEG stream");
                                    // Overwrites up to 64 bytes right after the two marker bytes
                                    // with one filler byte, stopping at least two bytes before the
                                    // end of the file so the last two bytes stay.
                                    file.seekp(static_cast<std::streamoff>(start + 2));
                                    file.write(std::string(std::min<size_t>(64, bytes.size() - start - 4), '\x5A').data(),
                                               static_cast<std::streamsize>(std::min<size_t>(64, bytes.size() - start - 4)));
                                    return path;
                                  },
                                  "Plik DCM skompresowany nieznanym formatem"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PaneRendererTest, MultiFrameImageSetsUpTheFrameControls) {
  ImageSpec s = Ct();
  s.frames = 12;
  const std::string file = Write(s, "multi.dcm");
  ShowOneSeries(state, {file}, "12");
  // With four panes the large step of the frame control equals the pane count, 4, where the
  // single-pane load above gives 8; the frame maximum is the file's 12.
  state.SetPanesCount(4);
  renderer.DispImage(0, file, *state.CWindowing().CurrentWin(1, 1), -1, -1);
  EXPECT_TRUE(view.frameControlsShown);
  EXPECT_EQ(view.framesMax, 12);
  EXPECT_EQ(view.largeChange, 4);
  EXPECT_EQ(state.sCurrFile, file);
}

// Frames 1 to 4 of a 12-frame image in the four panes, as the refill of the
// following panes asks for them, each frame with a stored window of its own.
struct FollowingFramesCase {
  std::string name;
  std::function<void(PaneRendererTest&, const std::string& other)> before;  // what the panes held
};

void PrintTo(const FollowingFramesCase& c, std::ostream* os) { *os << c.name; }

class FollowingFramesTest : public PaneRendererTest, public ::testing::WithParamInterface<FollowingFramesCase> {
 public:
  // Value step between consecutive frames of the generated image.
  static constexpr int32_t kFrameStep = 20;

  static ImageSpec Frames(int32_t offset) {
    ImageSpec s = Ct();
    s.frames = 12;
    s.attributes.clear();  // no window in the file: the automatic one differs from the stored ones
    s.pixel = [offset](uint32_t frame, uint32_t row, uint32_t column, uint32_t) {
      // Pixel value is offset + (frame index + 1) * 20 plus a slow ramp, so frame index 2 starts
      // at 60 at the top-left; offset 500 keeps the other file's values well apart.
      return static_cast<int32_t>(offset + (frame + 1) * kFrameStep + (row + column) / 16);
    };
    return s;
  }
};

TEST_P(FollowingFramesTest, EachPaneShowsItsFrameWithItsStoredWindow) {
  const std::string file = Write(Frames(0), "multi.dcm");
  const std::string other = Write(Frames(500), "other.dcm");
  ShowOneSeries(state, {file, other}, "12");
  state.SetPanesCount(4);
  // The before step may first fill panes 1 to 3 with another image, so the renderer must replace a
  // held object rather than reuse it.
  GetParam().before(*this, other);
  renderer.DispImage(0, file, *state.CWindowing().CurrentWin(1, 1), -1, -1);
  // Stored windows for frames 2 to 4: centres 110, 120 and 130, width 256, each marked loaded.
  for (int pane = 1; pane < 4; ++pane) {
    clsWin& record = *state.CWindowing().CurrentWin(1, 1 + pane);
    record.Center = 100 + 10 * pane;
    record.Width = 256;
    record.bLoaded = true;
  }

  for (int pane = 1; pane < 4; ++pane) {
    clsWin& record = *state.CWindowing().CurrentWin(1, 1 + pane);
    // The fourth argument asks for frame 1 + pane of the same file, in the pane of that number.
    const platform::Picture picture = renderer.DispImage(pane, file, record, 1 + pane, -1);
    ASSERT_FALSE(picture.IsEmpty()) << "pane " << pane << ": " << state.PaneDCM(pane).ReadStatus();
    const int32_t centre = 100 + 10 * pane;
    EXPECT_EQ(view.labels[pane], PaneRenderer::WindowCaption(256, centre, false));
    EXPECT_EQ(record.Center, centre);
    EXPECT_EQ(record.Width, 256);
    // The top-left pixel of frame 1 + pane through that pane's window.
    const int32_t stored = (1 + pane) * kFrameStep;
    // Pane 1: stored value 40, window lower edge 110 - 128 = -18, so grey = 58 * 255 / 256, about
    // 57.8; the tolerance of 3 absorbs rounding.
    const double grey = (stored - (centre - 128)) * 255.0 / 256.0;
    EXPECT_NEAR(platform::RedOf(picture.PixelAt(0, 0)), grey, 3) << "pane " << pane;
  }

  // The panes now hold the image: the next frames keep the object, no new read.
  const auto held = state.SharedPaneDCM(1);
  EXPECT_FALSE(renderer.DispImage(1, file, *state.CWindowing().CurrentWin(1, 6), 6, -1).IsEmpty());
  EXPECT_EQ(state.SharedPaneDCM(1), held);
}

INSTANTIATE_TEST_SUITE_P(
    PanesHeld, FollowingFramesTest,
    ::testing::Values(FollowingFramesCase{"Nothing", [](PaneRendererTest&, const std::string&) {}},
                      FollowingFramesCase{"AnotherImage",
                                          [](PaneRendererTest& t, const std::string& other) {
                                            for (int pane = 1; pane < 4; ++pane) {
                                              // Each of panes 1 to 3 loads the other file first,
                                              // with image 2's record.
                                              t.renderer.DispImage(pane, other, *t.state.CWindowing().CurrentWin(2, 1),
                                                                   -1, -1);
                                            }
                                          }}),
    [](const auto& info) { return info.param.name; });

// --- window values of a pane --------------------------------------------------------

TEST_F(PaneRendererTest, PaneValuesFollowFramesOfMultiFrameAndImagesOtherwise) {
  ImageSpec multi = Ct();
  multi.frames = 12;
  const std::string multiFile = Write(multi, "multi.dcm");
  const std::string single = Write(Ct(), "single.dcm");
  std::vector<std::string> files(8, single);
  ShowOneSeries(state, files, "12");
  // For a multi-frame pane the frame is current frame + pane, so pane 2 with current frame 5 reads
  // record (1, 7), set to 77 here.
  state.CWindowing().CurrentWin(1, 7)->Center = 77;
  state.CWindowing().CurrentWin(7, 5)->Center = 55;
  state.lCurrImage = 1;
  state.lCurrFrame = 5;

  // Only pane 2 holds the multi-frame object; the series itself lists single-frame files.
  state.PaneDCM(2).AnalyzeDICOM(multiFile, false, false);
  EXPECT_EQ(renderer.ValueCenter(2), 77);

  state.lCurrImage = 5;
  state.lCurrFrame = 1;
  // For a single-frame pane the image is current image + pane, so 5 + 2 gives record (7, 1), set
  // to 71.
  state.CWindowing().CurrentWin(7, 1)->Center = 71;
  state.SetPaneDCM(2, nullptr);  // a pane without object reads as single-frame
  EXPECT_EQ(renderer.ValueCenter(2), 71);
  // Pane 24 lies outside the panes and throws out_of_range.
  EXPECT_THROW(renderer.ValueCenter(24), std::out_of_range);
}

// --- windowing by drag --------------------------------------------------------------

struct DragCase {
  std::string name;
  std::string photometric;
  float factor;
  float dx;
  float dy;
  int32_t width;
  int32_t centre;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragTest : public PaneRendererTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, StepChangesTheWindowAndRendersInMemory) {
  const auto& c = GetParam();
  const std::string file = Write(Ct(c.photometric), "ct.dcm");
  platform::Picture before = ShowFirst({file});
  ASSERT_EQ(before.GetObject().BitsPixel, 8);
  // The bitmap file is removed and the write counter noted, so the test can show the drag redraws
  // in memory only.
  fs::remove(Bmp());
  const int64_t written = renderer.BitmapFilesWritten();

  MousePoint start{100, 100};
  const MousePoint current{100 + c.dx, 100 + c.dy};
  // The step is the move from start times factor; start is then set to current, even when the step
  // rounds to nothing.
  renderer.DragWindowing(0, current, start, c.factor, true);

  const clsWin& record = *state.CWindowing().CurrentWin(1, 1);
  EXPECT_EQ(record.Width, c.width);
  EXPECT_EQ(record.Center, c.centre);
  EXPECT_FLOAT_EQ(start.X, current.X);
  EXPECT_FLOAT_EQ(start.Y, current.Y);
  // Same bitmap, new bits, no file.
  EXPECT_TRUE(view.shown[0].SameAs(before));
  EXPECT_FALSE(fs::exists(Bmp()));
  EXPECT_EQ(renderer.BitmapFilesWritten(), written);
  EXPECT_EQ(view.labels[0], "W: 400 C: 40");  // the end of the drag updates it
}

// Factor 2 and move (10, 5) give width 400 + 20 = 420 and centre 40 - 10 = 30, or 40 + 10 = 50 for
// MONOCHROME1. Factor 0.5 and move (5, -3) give steps 2.5 and -1.5, rounded half to even to 2 and
// -2: width 402, centre 42. A 0.2 move rounds to 0, and -1000 stops the width at 1.
INSTANTIATE_TEST_SUITE_P(
    Steps, DragTest,
    ::testing::Values(DragCase{"Monochrome2", "MONOCHROME2", 2.0f, 10, 5, 420, 30},
                      DragCase{"Monochrome1", "MONOCHROME1", 2.0f, 10, 5, 420, 50},
                      DragCase{"SlowMoveConsumed", "MONOCHROME2", 1.0f, 0.2f, 0.2f, 400, 40},
                      DragCase{"HalvesToEven", "MONOCHROME2", 0.5f, 5, -3, 402, 42},
                      DragCase{"WidthStopsAtOne", "MONOCHROME2", 1.0f, -1000, 0, 1, 40}),
    [](const auto& info) { return info.param.name; });

struct SizeCase {
  uint16_t columns;
  uint16_t rows;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.columns << "x" << c.rows; }

class MemoryRoadTest : public PaneRendererTest, public ::testing::WithParamInterface<SizeCase> {};

// Rows of a pane bitmap are whatever its stride is; odd widths catch a road
// that copies with another row length.
TEST_P(MemoryRoadTest, DrawsWhatTheFileRoadDraws) {
  ImageSpec spec = Ct();
  spec.columns = GetParam().columns;
  spec.rows = GetParam().rows;
  const std::string file = Write(spec, "ct.dcm");
  platform::Picture shown = ShowFirst({file});
  MousePoint start{0, 0};
  // A move of (-150, 20) with factor 1 changes both values, so the picture redrawn in memory
  // differs from the first load.
  renderer.DragWindowing(0, MousePoint{-150, 20}, start, 1.0f, true);

  clsWin copy;
  // The window is copied so the file road cannot change the record the drag left behind.
  copy.Copy(*state.CWindowing().CurrentWin(1, 1));
  int32_t centre = copy.Center;
  int32_t width = copy.Width;
  // RenderWindowed draws the same window into a new picture through the file road; both pictures
  // must match in size and at the sampled pixels.
  platform::Picture fromFile = renderer.RenderWindowed(0, centre, width, copy, 0, true, false, false, false);
  ASSERT_FALSE(fromFile.IsEmpty());
  ASSERT_FALSE(fromFile.SameAs(shown));
  ASSERT_EQ(fromFile.GetObject().Width, shown.GetObject().Width);
  ASSERT_EQ(fromFile.GetObject().Height, shown.GetObject().Height);
  // Samples every seventh row and fifth column, which reaches across the padded row ends of the
  // odd widths 61 and 37.
  for (int y = 0; y < shown.GetObject().Height; y += 7) {
    for (int x = 0; x < shown.GetObject().Width; x += 5) {
      ASSERT_EQ(shown.PixelAt(x, y), fromFile.PixelAt(x, y)) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MemoryRoadTest, ::testing::Values(SizeCase{64, 64}, SizeCase{61, 47}, SizeCase{37, 90}),
                         ::testing::PrintToStringParamName());

TEST_F(PaneRendererTest, EightBitImagePictureFollowsTheWindow) {
  ImageSpec s = Ct();
  s.bitsAllocated = 8;
  s.bitsStored = 8;
  s.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return static_cast<int32_t>((row * 4 + column) & 255); };
  // The standard window centre and window width attributes replace the defaults: centre 128, width
  // 256 over 8-bit pixels.
  s.attributes = {testing_fixtures::Text({0x0028, 0x1050}, "DS", "128"),
                  testing_fixtures::Text({0x0028, 0x1051}, "DS", "256")};
  const std::string file = Write(s, "eight.dcm");
  platform::Picture before = ShowFirst({file});
  ASSERT_FALSE(before.IsEmpty()) << state.PaneDCM(0).ReadStatus();
  std::vector<uint8_t> old(before.ByteCount());
  before.GetBitmapBits(old.data(), old.size());

  MousePoint start{0, 0};
  // A move of -200 with factor 1 narrows width 256 to 56; the bitmap shown afterwards must hold
  // different bytes of the same count.
  renderer.DragWindowing(0, MousePoint{-200, 0}, start, 1.0f, true);

  const platform::Picture& after = view.shown[0];
  ASSERT_FALSE(after.IsEmpty());
  ASSERT_EQ(after.ByteCount(), old.size());
  std::vector<uint8_t> now(after.ByteCount());
  after.GetBitmapBits(now.data(), now.size());
  EXPECT_NE(now, old);
  EXPECT_EQ(state.CWindowing().CurrentWin(1, 1)->Width, 56);
}

// --- reset and reload -----------------------------------------------------------------

struct ResetCase {
  std::string name;
  int16_t button;
  int16_t shift;
  int32_t centre;
  int32_t width;
  bool inverse;
  float zoom;
  int32_t offsetX;
  int16_t shiftAfter;
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetTest : public PaneRendererTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, ModeDecidesWhatIsResetBeforeTheReload) {
  const auto& c = GetParam();
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file});
  // The record is changed in every field a mode may reset, so each case shows which fields it
  // restores.
  clsWin& record = *state.CWindowing().CurrentWin(1, 1);
  record.Center = 100;
  record.Width = 50;
  record.Inverse = true;
  record.sZoom = 2.5f;
  record.offsetX = 7;

  int16_t button = c.button;
  int16_t shift = c.shift;
  // Both arguments are passed by reference and may change; the series reset leaves shift at 1.
  renderer.ResetWindowAndReload(button, shift);

  const clsWin& after = *state.CWindowing().CurrentWin(1, 1);
  // The zoom text reads 2.50 in every mode, even Clear, where the record's zoom goes back to 1.
  EXPECT_EQ(view.zoomText, Shown("2.50"));
  EXPECT_EQ(after.Center, c.centre);
  EXPECT_EQ(after.Width, c.width);
  EXPECT_EQ(after.Inverse, c.inverse);
  EXPECT_FLOAT_EQ(after.sZoom, c.zoom);
  EXPECT_EQ(after.offsetX, c.offsetX);
  EXPECT_EQ(shift, c.shiftAfter);
  EXPECT_FALSE(view.shown[0].IsEmpty());
  EXPECT_EQ(view.labels[0], PaneRenderer::WindowCaption(c.width, c.centre, false));
}

// Button 1 or 10 with no shift restores the file's window and drops inverse but keeps zoom and
// offset. Shift 128 only reloads. Shift 1 also sets zoom to 1 and offset to 0. Button 2 resets the
// series window and sets shift to 1. Shift 62 restores the window and keeps inverse.
INSTANTIATE_TEST_SUITE_P(Modes, ResetTest,
                         ::testing::Values(ResetCase{"WindowReset", 1, 0, 40, 400, false, 2.5f, 7, 0},
                                           ResetCase{"LeftButtonOfTheTool", 10, 0, 40, 400, false, 2.5f, 7, 0},
                                           ResetCase{"ReloadOnly", 1, 128, 100, 50, true, 2.5f, 7, 128},
                                           ResetCase{"Clear", 1, 1, 40, 400, false, 1.0f, 0, 1},
                                           ResetCase{"SeriesWindowReset", 2, 0, 40, 400, false, 2.5f, 7, 1},
                                           ResetCase{"AutomaticWindow", 1, 62, 40, 400, true, 2.5f, 7, 62}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PaneRendererTest, ResetDoesNothingInTheFullResolutionView) {
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file});
  state.CWindowing().CurrentWin(1, 1)->Center = 100;
  // In the full resolution view the call leaves the record and the zoom text untouched.
  view.fullRes = true;
  int16_t button = 1, shift = 1;
  renderer.ResetWindowAndReload(button, shift);
  EXPECT_EQ(state.CWindowing().CurrentWin(1, 1)->Center, 100);
  EXPECT_EQ(view.zoomText, "");
}

TEST_F(PaneRendererTest, SeriesResetRefillsOtherPanesOnlyWithSeveralPanes) {
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file, file});
  state.CWindowing().CurrentWin(2, 1)->Center = 999;
  int16_t button = 2, shift = 0;
  renderer.ResetWindowAndReload(button, shift);
  // The series reset zeroes image 2's centre even with one pane, yet asks the view for no refill.
  EXPECT_EQ(state.CWindowing().CurrentWin(2, 1)->Center, 0);
  EXPECT_EQ(view.refills.size(), 0u);
  state.SetPanesCount(4);
  // Button and shift are set again because the first call changed shift; with four panes the view
  // now gets exactly one refill request.
  button = 2, shift = 0;
  renderer.ResetWindowAndReload(button, shift);
  EXPECT_EQ(view.refills.size(), 1u);
}

}  // namespace
}  // namespace viewer
