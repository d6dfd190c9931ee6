// The zoom and pan tools: switching them on and off with their buttons, the
// zoom drag's threshold and steps, the typed factor, the pan drag's steps,
// and browsing through images and series by dragging.

#include <clocale>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrowseDrag.h"
#include "DCMclass.h"
#include "FakeWindowView.h"
#include "MeasureFakes.h"
#include "MeasurementTools.h"
#include "PaneFixture.h"
#include "ZoomPanTools.h"

namespace viewer {
namespace {

// The zoom box shows "0.00" with the separator of the desktop's number format.
std::string Shown(std::string number) {
  // Each '.' becomes the first character of the C locale's decimal point. So with a comma
  // separator, "1.00" is expected as "1,00", matching what the zoom box is given.
  for (char& c : number)
    if (c == '.') c = *std::localeconv()->decimal_point;
  return number;
}

using testing::FakePaneRenderView;
using testing::FakeShapes;

// Stores what the tools ask of the view in public fields that the tests set and read. Both button
// presses call back into the tools with button 1, so tools must be assigned before either press is
// used.
class FakeZoomPanView : public IZoomPanView, public IToolButtonsView {
 public:
  FakeZoomPanView(PaneRenderer& r, FakePaneRenderView& v) : renderer(r), renderView(v) {}

  bool fullRes = false, zoom = false, pan = false;
  bool zoomBox = false;
  std::string zoomText;
  std::map<int, PanePointer> pointers;
  std::map<ToolButton, int32_t> colours;
  // PaneBox returns this rectangle for every pane index: 6000 twips each way, which at 15 twips a
  // pixel is 400 screen pixels.
  PaneRect pane{0, 0, 6000, 6000};
  // Counts ShowPicture calls. Tests compare it before and after an action to tell whether the pane
  // was drawn again.
  int renders = 0;
  ZoomPanTools* tools = nullptr;
  PaneRenderer& renderer;
  FakePaneRenderView& renderView;

  // IZoomPanView
  bool FullResOn() const override { return fullRes; }
  bool ZoomToolOn() const override { return zoom; }
  bool PanToolOn() const override { return pan; }
  void SetZoomTool(bool on) override { zoom = on; }
  void SetPanTool(bool on) override { pan = on; }
  std::string ZoomText() const override { return zoomText; }
  void SetZoomText(const std::string& text) override { zoomText = text; }
  void SetZoomBoxVisible(bool visible) override { zoomBox = visible; }
  void SelectZoomText(bool) override {}
  void SetPanePointer(int p, PanePointer pointer) override { pointers[p] = pointer; }
  PaneRect PaneBox(int) const override { return pane; }
  int TwipsPerPixelX() const override { return 15; }
  int TwipsPerPixelY() const override { return 15; }
  void DoEvents() override {}
  PaneRenderer& Renderer() override { return renderer; }
  void ShowPicture(int p, const platform::Picture& picture) override {
    ++renders;
    renderView.ShowPicture(p, picture);
  }

  // IToolButtonsView: the zoom and pan buttons are the tools' own.
  int32_t ButtonColour(ToolButton b) const override {
    auto it = colours.find(b);
    // A button that was never coloured reports the plain face colour.
    return it == colours.end() ? MeasurementTools::kButtonFace : it->second;
  }
  void SetButtonColour(ToolButton b, int32_t c) override { colours[b] = c; }
  void PressZoomButton() override { tools->plcZoom_MouseDown(1); }
  void PressPanButton() override { tools->plcMoveEdit_MouseDown(1); }
  void FocusSeriesBar() override {}
  void ReloadImage() override {}
  void RefillFollowingPanes() override {}
  void PressHistogram(int) override {}
};

class ZoomPanFixture : public testing::PaneFixture<FakePaneRenderView> {
 public:
  ZoomPanFixture() : PaneFixture("zoom-pan") {
    zoomView.tools = &zoomPan;
    view.area = 64 * 15;  // the image shown pixel for pixel: fitting factor 1
  }

  // Writes a 64 x 64 image of the given modality and shows it. A frame count other than "1" is
  // parsed into the spec, and std::stoi throws on text that is not a number.
  void Load(const std::string& modality = "CT", const std::string& frames = "1") {
    auto spec = testing::WindowedImage(64, 64, "40", "400", testing::Gradient, modality);
    if (frames != "1") spec.frames = static_cast<uint32_t>(std::stoi(frames));
    ShowFirst({Write(spec, "image.dcm")}, frames);
  }
  // Adds an empty line to the measurements, so a test can check that switching a tool off deletes
  // it.
  void StoreALine() { state.GraphManage().LineAdd(std::make_shared<clsLine>()); }

  // Members are built in declaration order. zoomView needs the base's renderer and view, tools
  // needs zoomView, and zoomPan needs tools, so reordering these would pass references to objects
  // not yet constructed.
  FakeShapes shapes;
  FakeZoomPanView zoomView{renderer, view};
  MeasurementTools tools{state, zoomView, shapes};
  ZoomPanTools zoomPan{state, zoomView, tools};
};

class ZoomPanTest : public ZoomPanFixture {};

// With the factor at 0.5 and the line tool on, the first press shows 1.00 and turns the
// measurement tool off. The second press, with a line stored, turns zoom off and empties the
// lines.
TEST_F(ZoomPanTest, TheZoomButtonSwitchesTheToolAndShowsTheFactor) {
  Load();
  Record(1).sZoom = 0.5f;
  state.GraphManage().isLine = true;
  state.GraphManage().isNothing = false;
  zoomPan.plcZoom_MouseDown(1);
  EXPECT_TRUE(zoomView.zoom);
  EXPECT_TRUE(zoomView.zoomBox);
  EXPECT_EQ(zoomView.zoomText, Shown("1.00")) << "a factor below 1 is corrected first";
  EXPECT_EQ(zoomView.pointers[0], PanePointer::Zoom);
  EXPECT_TRUE(state.GraphManage().isNothing) << "the measurement tools go off";

  StoreALine();
  zoomPan.plcZoom_MouseDown(1);
  EXPECT_FALSE(zoomView.zoom);
  EXPECT_FALSE(zoomView.zoomBox);
  EXPECT_EQ(state.GraphManage().GetLinesCount(), 0) << "switching the zoom off deletes the measurements";
  EXPECT_EQ(zoomView.pointers[0], PanePointer::Default);
}

// Button 2 on the zoom button goes through the same switch-off. The 2.5 factor is set back to 1,
// the pane is redrawn and the stored line is deleted.
TEST_F(ZoomPanTest, ARightPressResetsTheFactorThroughTheSwitchOff) {
  Load();
  zoomPan.plcZoom_MouseDown(1);
  Record(1).sZoom = 2.5f;
  StoreALine();
  const int renders = zoomView.renders;
  zoomPan.plcZoom_MouseDown(2);
  EXPECT_FALSE(zoomView.zoom);
  EXPECT_FLOAT_EQ(Record(1).sZoom, 1.0f);
  EXPECT_GT(zoomView.renders, renders);
  EXPECT_EQ(state.GraphManage().GetLinesCount(), 0);
}

// Only a factor other than 1 makes the right-button reset redraw the pane.
TEST_F(ZoomPanTest, ARightPressAtFactorOneRendersNothing) {
  Load();
  const int renders = zoomView.renders;
  zoomPan.plcZoom_MouseDown(2);
  EXPECT_EQ(zoomView.renders, renders);
  EXPECT_FALSE(zoomView.zoom);
}

// With three frames neither tool switches on, yet the ROI tool is still turned off by the zoom
// press.
TEST_F(ZoomPanTest, AMultiFrameImageRefusesBothToolsButLosesItsMeasurementTool) {
  Load("CT", "3");
  ASSERT_GE(state.PaneDCM(0).GetFramesNo(), 2);
  state.GraphManage().isROI = true;
  state.GraphManage().isNothing = false;
  zoomPan.plcZoom_MouseDown(1);
  EXPECT_FALSE(zoomView.zoom);
  EXPECT_TRUE(state.GraphManage().isNothing);
  zoomPan.plcMoveEdit_MouseDown(1);
  EXPECT_FALSE(zoomView.pan);
}

// Zoom and pan exclude each other, and switching pan on also clears bBlindMode. Releasing the line
// button turns zoom off while the line tool comes on.
TEST_F(ZoomPanTest, OneToolOnSwitchesTheOtherOff) {
  Load();
  zoomPan.plcZoom_MouseDown(1);
  state.bBlindMode = true;
  zoomPan.plcMoveEdit_MouseDown(1);
  EXPECT_TRUE(zoomView.pan);
  EXPECT_FALSE(zoomView.zoom);
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_EQ(zoomView.pointers[0], PanePointer::Hand);
  zoomPan.plcZoom_MouseDown(1);
  EXPECT_TRUE(zoomView.zoom);
  EXPECT_FALSE(zoomView.pan);
  tools.plcLine_MouseUp(1, 0);
  EXPECT_FALSE(zoomView.zoom) << "a measurement tool switches the view tools off";
  EXPECT_TRUE(state.GraphManage().isLine);
}

// Button 2 on the pan button switches pan off and zeroes both offsets.
TEST_F(ZoomPanTest, ARightPressOnThePanButtonCentresTheImageAgain) {
  Load();
  zoomPan.plcMoveEdit_MouseDown(1);
  Record(1).offsetX = 7;
  Record(1).offsetY = -3;
  zoomPan.plcMoveEdit_MouseDown(2);
  EXPECT_FALSE(zoomView.pan);
  EXPECT_EQ(Record(1).offsetX, 0);
  EXPECT_EQ(Record(1).offsetY, 0);
}

// While FullResOn reports true, neither press changes either tool.
TEST_F(ZoomPanTest, TheFullResolutionViewLeavesTheButtonsDead) {
  Load();
  zoomView.fullRes = true;
  zoomPan.plcZoom_MouseDown(1);
  zoomPan.plcMoveEdit_MouseDown(1);
  EXPECT_FALSE(zoomView.zoom);
  EXPECT_FALSE(zoomView.pan);
}

// Pane 6000 twips high: a step needs 200 twips (a thirtieth).
struct ZoomStepCase {
  const char* name;
  float start;               // factor before
  std::vector<float> moves;  // y of each move, the press at 3000
  float factor;              // after
  float lastY;               // where the next step counts from
};
void PrintTo(const ZoomStepCase& c, std::ostream* os) { *os << c.name; }

// Traced cases: 2810 is 190 twips up, below one step. 2900 then 2800 adds nothing at 100 but steps
// once at 200 from the unmoved start. 3600 is three steps down, taking 2 to 1.7. -3000 is thirty
// steps up, taking 3 to 6, which is clamped to 5. 9000 is thirty steps down, taking 1.2 below 1,
// which is clamped to 1.
const ZoomStepCase kZoomSteps[] = {
    {"BelowAThirtiethNothing", 1, {2810}, 1, 3000},
    {"SlowMovesAddUp", 1, {2900, 2800}, 1.1f, 2800},
    {"AThirtiethUpIsATenth", 1, {2800}, 1.1f, 2800},
    {"DownLowers", 2, {3600}, 1.7f, 3600},
    {"TheWholePaneUpIsThreeButFiveAtMost", 3, {-3000}, 5, -3000},
    {"NeverBelowOne", 1.2f, {9000}, 1, 9000},
};

class ZoomDrag : public ZoomPanFixture, public ::testing::WithParamInterface<ZoomStepCase> {};

TEST_P(ZoomDrag, StepsInTenthsPastAThirtiethOfThePane) {
  const ZoomStepCase& c = GetParam();
  Load();
  Record(1).sZoom = c.start;
  // The press height is where the next step counts from. MM_Zoom moves it to the move's y only
  // when a step is taken, which the lastY column checks.
  state.sngDownX = 3000;
  state.sngDownY = 3000;
  for (float y : c.moves) zoomPan.MM_Zoom(0, 3000, y);
  EXPECT_NEAR(Record(1).sZoom, c.factor, 1e-5);
  EXPECT_FLOAT_EQ(state.sngDownY, c.lastY);
  if (c.factor != c.start) {
    // The expected text comes from ZoomPanTools::ZoomText itself. So this only checks that a
    // changed factor is shown, not how it is formatted.
    EXPECT_EQ(zoomView.zoomText, ZoomPanTools::ZoomText(Record(1).sZoom));
  }
}

INSTANTIATE_TEST_SUITE_P(Zoom, ZoomDrag, ::testing::ValuesIn(kZoomSteps),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypedCase {
  const char* name;
  const char* text;
  float factor;
  const char* shown;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

// Typed text is read with either separator and clamped between 1 and 5: 7 becomes 5, while 0,
// empty text and letters all give 1. The box is then rewritten with two decimals.
const TypedCase kTyped[] = {
    {"Seven", "7", 5, "5.00"},       {"Zero", "0", 1, "1.00"},        {"Empty", "", 1, "1.00"},
    {"Comma", "2,5", 2.5f, "2.50"},  {"Point", "3.25", 3.25f, "3.25"}, {"Letters", "abc", 1, "1.00"},
};

class TypedZoom : public ZoomPanFixture, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedZoom, EnterAppliesItBetweenOneAndFive) {
  const TypedCase& c = GetParam();
  Load();
  zoomView.zoomText = c.text;
  // Any key but Enter (13) leaves the box untouched; only the second call applies the text.
  zoomPan.txtZoom_KeyDown(65);
  EXPECT_EQ(zoomView.zoomText, c.text) << "only Enter applies the text";
  zoomPan.txtZoom_KeyDown(13);
  EXPECT_FLOAT_EQ(Record(1).sZoom, c.factor);
  EXPECT_EQ(zoomView.zoomText, Shown(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Zoom, TypedZoom, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

// 64 x 64 image in a 6000-twip pane; 15 twips a screen pixel.
struct PanCase {
  const char* name;
  const char* modality;
  float zoom;
  float dx, dy;  // twips from the press at (3000, 3000)
  int32_t offsetX, offsetY;
};
void PrintTo(const PanCase& c, std::ostream* os) { *os << c.name; }

// At zoom 1, 1000 twips across and 500 down move the offsets by 11 and 5 image pixels. At zoom 2
// these halve to 5.5 and 2.5, which round to the even 6 and 2. A 15-twip move is one screen pixel
// and changes no offset, yet a DX image still redraws and takes the new press point.
const PanCase kPans[] = {
    {"WithinAScreenPixelIgnored", "CT", 1, 15, -15, 0, 0},
    {"DxFollowsEveryStep", "DX", 1, 15, 0, 0, 0},
    {"AcrossAndDown", "CT", 1, 1000, 500, 11, 5},
    {"HalvedAtZoomTwoHalvesToEven", "CT", 2, 1000, 500, 6, 2},
    {"Left", "CT", 1, -1000, 0, -11, 0},
};

class PanDrag : public ZoomPanFixture, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanDrag, MovesTheOffsetsInImagePixelsByTheRecordsZoom) {
  const PanCase& c = GetParam();
  Load(c.modality);
  // The offset step is divided by this record factor, not by the typed text set below.
  Record(1).sZoom = c.zoom;
  zoomView.zoomText = "0";  // what the user may have typed meanwhile
  state.sngDownX = 3000;
  state.sngDownY = 3000;
  const int renders = zoomView.renders;
  zoomPan.MM_Move(0, 3000 + c.dx, 3000 + c.dy);
  EXPECT_EQ(Record(1).offsetX, c.offsetX);
  EXPECT_EQ(Record(1).offsetY, c.offsetY);
  // A move counts as a step if the image is DX or an offset changed. Only then is the pane redrawn
  // and the press point moved to the new x.
  const bool stepped = std::string(c.modality) == "DX" || c.offsetX != 0 || c.offsetY != 0;
  EXPECT_EQ(zoomView.renders > renders, stepped);
  EXPECT_FLOAT_EQ(state.sngDownX, stepped ? 3000 + c.dx : 3000);
}

INSTANTIATE_TEST_SUITE_P(Pan, PanDrag, ::testing::ValuesIn(kPans),
                         [](const auto& info) { return std::string(info.param.name); });

// --- browsing -------------------------------------------------------------------------------

struct BrowseCase {
  const char* name;
  int images, series;       // bar maxima
  int image, seriesNo;      // bar values before
  float dx, dy;             // twips from the press at (0, 0)
  int imageAfter, seriesAfter;
};

void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }

// A pane 6000 twips wide and high.
const BrowseCase kBrowse[] = {
    {"TwentyImagesWholePane", 20, 1, 1, 1, 0, 6000, 20, 1},
    {"HalfThePaneIsThirteen", 20, 1, 1, 1, 0, 3000, 14, 1},
    {"TwoHundredImagesFiftyAPane", 200, 1, 1, 1, 0, 6000, 51, 1},
    {"UpStopsAtTheFirst", 20, 1, 5, 1, 0, -6000, 1, 1},
    {"OneSeriesStaysInRange", 20, 1, 1, 1, 6000, 0, 1, 1},
    {"RightToTheNextSeries", 20, 4, 1, 1, 6000, 0, 1, 2},
    {"DiagonalBoth", 20, 4, 1, 1, 6000, 300, 2, 2},
    {"SlowMovesKeepTheirStart", 20, 4, 1, 1, 100, 100, 1, 1},
};

// Runs BrowseDrag against a bare ViewerState and FakeWindowView with no image loaded; each case
// sets the pane and both bars itself.
class BrowseFixture : public ::testing::TestWithParam<BrowseCase> {
 public:
  ViewerState state;
  testing::FakeWindowView view;
  BrowseDrag browse{state, view};
};

// By the table: a whole pane down moves 20 images from 1 to 20 and 200 images from 1 to 51, and
// half a pane moves 20 images from 1 to 14. Moving up stops at image 1. A whole pane right steps
// the series only when a next one exists, and 100 twips each way moves neither bar.
TEST_P(BrowseFixture, StepsTheBarsByTheFactorsOfThePress) {
  const BrowseCase& c = GetParam();
  view.panes[0] = {0, 0, 6000, 6000};
  view.images = {c.image, 1, c.images};
  view.series = {c.seriesNo, 1, c.series};
  state.lBrowseLastX = 0;
  state.lBrowseLastY = 0;
  // PrepareBrowse runs before the move, as a press would, with the press point at the origin set
  // just above.
  browse.PrepareBrowse(0);
  browse.MM_Browse(0, c.dx, c.dy);
  EXPECT_EQ(view.images.Value, c.imageAfter);
  // lCurrImage follows the image bar; when the bar stays put it is expected to hold 1.
  EXPECT_EQ(state.lCurrImage, c.imageAfter == c.image ? 1 : c.imageAfter);
  EXPECT_EQ(view.series.Value, c.seriesAfter);
}

INSTANTIATE_TEST_SUITE_P(Browse, BrowseFixture, ::testing::ValuesIn(kBrowse),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
