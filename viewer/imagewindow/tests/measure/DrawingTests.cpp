// Drawing a measurement on a pane and completing it: line lengths from the
// pixel spacing and the zoom, the stored captions, the X-ray warning, angles
// and the region captions by the DecimalPoint key.

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DCMclass.h"
#include "MeasureFakes.h"
#include "MeasurementDrawing.h"
#include "MouseFakes.h"
#include "PaneFixture.h"
#include "PaneMeasurements.h"
#include "PaneMouse.h"
#include "clsINI.h"

namespace viewer {
namespace {

using testing::FakeMouseView;
using testing::FakePaneRenderView;
using testing::FakeShapes;
using testing::RecordingWorkers;

class FakeDrawingView : public IMeasurementDrawingView {
 public:
  std::vector<std::string> boxes;
  void CriticalBox(const std::string&, const std::string& title) override { boxes.push_back(title); }
  std::string LanguageText(int number) const override { return number == 91 ? " st." : ""; }
};

// With a 32-pixel image shown whole, one pixel spans 7680/32 = 240 twips. The pixel ends expected
// below follow from this.
constexpr double kPane = 7680;  // twips each way

class DrawingFixture : public testing::PaneFixture<FakePaneRenderView> {
 public:
  DrawingFixture() : PaneFixture("measurement-drawing") { shapes.pane = {0, 0, kPane, kPane}; }

  // A square image of one value with the modality and pixel spacing given
  // ("" for none), shown in pane 0 pixel for pixel.
  void Load(const std::string& modality, const std::string& spacing, int32_t value = 100, uint16_t size = 32) {
    view.area = size * 15;
    // Every pixel has the same value, so a region's average is that value and its SD is 0.
    auto spec = testing::WindowedImage(size, size, "40", "400", [value](uint32_t, uint32_t, uint32_t, uint32_t) {
      return value;
    }, modality);
    // Elements go into the file in the order given.
    if (!spacing.empty())
      spec.attributes.insert(spec.attributes.begin(), testing_fixtures::Text({0x0028, 0x0030}, "DS", spacing));
    ShowFirst({Write(spec, modality + (spacing.empty() ? "" : "-spaced") + ".dcm")});
  }

  // Clears all four tool flags, sets the one named by the member pointer and clears isNothing, so
  // exactly one tool is active.
  void Tool(bool clsGraphManage::*flag) {
    auto& store = state.GraphManage();
    store.isLine = store.isROI = store.isCursor = store.isAngle = false;
    store.*flag = true;
    store.isNothing = false;
  }

  // A press, a move and a release with the left button on pane 0.
  void Draw(float x1, float y1, float x2, float y2) {
    mouse.Picture1_MouseDown(0, 1, 0, x1, y1);
    drawing.MM_Graphics(0, x2, y2);
    drawing.MU_Graphics(0, x2, y2);
  }

  // Reads the whole file so a test can check that a key was never written.
  std::string IniText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // ShowPixels is read from the viewer's file and DecimalPoint from the suite's file, as the tests
  // write them.
  std::string viewerIni = env.Program() + "KavrinLite.inf";
  std::string suiteIni = env.Program() + "orvane.inf";
  FakeMouseView mouseView{renderer, view};
  FakeShapes shapes;
  RecordingWorkers workers;
  FakeDrawingView drawingView;
  PaneMeasurements measurements{state, shapes};
  PaneMouse mouse{state, mouseView, shapes, measurements, workers};
  MeasurementDrawing drawing{state, shapes, measurements, mouse, drawingView, {viewerIni, suiteIni}};
};

// --- lines ----------------------------------------------------------------------------

struct LineCase {
  const char* name;
  uint16_t size;                // columns and rows of the image
  const char* spacing;          // Pixel Spacing, "" for none
  float zoom;
  const char* showPixels;       // the INI key's value; nullptr: no key
  const char* live;             // the live label while drawing
  const char* caption;          // the stored caption
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// A line across the whole pane, which shows the whole image.
const LineCase kLines[] = {
    {"HalfMillimetre", 32, "0.5\\0.5", 1, nullptr, "16.00mm", "16.0mm"},
    {"HalfMillimetreAtZoomTwo", 32, "0.5\\0.5", 2, nullptr, "8.00mm", "8.0mm"},
    {"CtOf512HalfMillimetre", 512, "0.5\\0.5", 1, nullptr, "256.00mm", "256.0mm"},
    {"CtOf512HalfMillimetreAtZoomTwo", 512, "0.5\\0.5", 2, nullptr, "128.00mm", "128.0mm"},
    {"CtOf512NoSpacingShowPixels", 512, "", 1, "1", "512.00pixels", "512.0pixels"},
    {"NoSpacingShowPixels", 32, "", 1, "1", "32.00pixels", "32.0pixels"},
    {"NoSpacingPixelsNotShown", 32, "", 1, "0", "32.00pixels", ""},
    {"NoSpacingNoKey", 32, "", 1, nullptr, "32.00pixels", ""},
};

class LineLength : public DrawingFixture, public ::testing::WithParamInterface<LineCase> {};

// 32 pixels at 0.5 mm across the pane at zoom 1 give 16 mm, and zoom 2 halves that to 8 mm; 512
// pixels give 256 mm and 128 mm. The live label has two decimals and the stored caption one.
// Without a spacing, the live label counts pixels, but the caption keeps them only when ShowPixels
// is "1".
TEST_P(LineLength, ByPixelSpacingZoomAndShowPixels) {
  const LineCase& c = GetParam();
  Load("CT", c.spacing, 100, c.size);
  if (c.showPixels) clsINI().SaveToINI("Display", "ShowPixels", c.showPixels, viewerIni, "");
  Record(1).sZoom = c.zoom;
  Tool(&clsGraphManage::isLine);
  mouse.Picture1_MouseDown(0, 1, 0, 0, 0);
  // The pointer goes to the pane's right edge along the top row, and the live label is checked
  // before the release.
  drawing.MM_Graphics(0, static_cast<float>(kPane), 0);
  EXPECT_EQ(shapes.panes[0].captions[ShapeLabel::labLine], c.live);
  EXPECT_TRUE(shapes.panes[0].labelShown[ShapeLabel::labLine]);
  drawing.MU_Graphics(0, static_cast<float>(kPane), 0);

  auto& store = state.GraphManage();
  ASSERT_EQ(store.GetLinesCount(), 1);
  EXPECT_EQ(store.Lines()[0]->sCaption, c.caption);
  EXPECT_FALSE(shapes.panes[0].labelShown[ShapeLabel::labLine]) << "the live label goes";
  EXPECT_FALSE(shapes.panes[0].lineShown[ShapeLine::Line1]);
  EXPECT_EQ(mouseView.surface.lines.size(), 1u) << "the stored line is drawn on the pane";
  // With no key and no spacing, the INI is expected to lack ShowPixels, so reading the setting
  // must not store a default.
  if (!c.showPixels && std::string(c.spacing).empty()) {
    EXPECT_EQ(IniText(viewerIni).find("ShowPixels="), std::string::npos) << "a setting nobody changed was stored";
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineLength, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

class DrawingTest : public DrawingFixture {};

// The press at (960, 480.4) twips is stored as (960, 480), which is image pixel (4, 2) at 240
// twips a pixel. The end (7680, 3840) is pixel (32, 16). The line also keeps image 1 and the
// current study and series.
TEST_F(DrawingTest, TheStoredLineKeepsItsPaneAndImageEndsAndItsImage) {
  Load("CT", "0.5\\0.5");
  Tool(&clsGraphManage::isLine);
  Draw(960, 480.4f, 7680, 3840);
  const auto& line = *state.GraphManage().Lines()[0];
  EXPECT_EQ(line.x1, 960);
  EXPECT_EQ(line.y1, 480);
  EXPECT_EQ(line.x2, 7680);
  EXPECT_EQ(line.y2, 3840);
  EXPECT_EQ(line.dcmX1, 4);
  EXPECT_EQ(line.dcmY1, 2);
  EXPECT_EQ(line.dcmX2, 32);
  EXPECT_EQ(line.dcmY2, 16);
  EXPECT_EQ(line.ImageNo, 1);
  EXPECT_EQ(line.StudyNo, state.CWindowing().CurrentStudy());
  EXPECT_EQ(line.SeriesNo, state.CWindowing().CurrentSeries());
}

// A zoom of 0.5 is expected to be measured as zoom 1, giving 16 mm across the pane, and written
// back into the record as 1.
TEST_F(DrawingTest, AZoomBelowOneInTheRecordIsCorrectedToOne) {
  Load("CT", "0.5\\0.5");
  Record(1).sZoom = 0.5f;
  shapes.SetLine(0, ShapeLine::Line1, {0, 0, kPane, 0});
  EXPECT_FLOAT_EQ(drawing.CalcLineLength(0, 1), 16.0f);
  EXPECT_FLOAT_EQ(Record(1).sZoom, 1.0f);
}

// With only the horizontal pixel size set, CalcLineLength is expected to return a negative value,
// not a length in millimetres.
TEST_F(DrawingTest, OnlyAHorizontalSpacingStillMeasuresInPixels) {
  Load("CT", "");
  state.PaneDCM(0).GetPixelSizeX(0.5f);
  shapes.SetLine(0, ShapeLine::Line1, {0, 0, kPane, 0});
  EXPECT_LT(drawing.CalcLineLength(0, 1), 0);
}

struct WarningCase {
  const char* name;
  std::vector<std::string> modalities;  // of the image each line is drawn on
  size_t warnings;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

const WarningCase kWarnings[] = {
    {"FirstLineOnCrWarnsOnce", {"CR", "CR"}, 1},
    {"FirstLineOnCtSilencesLaterCr", {"CT", "CR"}, 0},
    {"OnlyCt", {"CT"}, 0},
};

class XrayWarning : public DrawingFixture, public ::testing::WithParamInterface<WarningCase> {};

// Each modality reloads the image before a line is drawn. A CR first line warns once, even with a
// second CR line after it. A CT first line sets bLineWarningDone silently, so a later CR line does
// not warn.
TEST_P(XrayWarning, OnlyTheFirstLineOfTheOpeningCanWarn) {
  Tool(&clsGraphManage::isLine);
  for (const std::string& modality : GetParam().modalities) {
    Load(modality, "0.5\\0.5");
    Draw(100, 100, 2000, 100);
  }
  EXPECT_EQ(drawingView.boxes.size(), GetParam().warnings);
  EXPECT_TRUE(state.bLineWarningDone);
}

INSTANTIATE_TEST_SUITE_P(Lines, XrayWarning, ::testing::ValuesIn(kWarnings),
                         [](const auto& info) { return std::string(info.param.name); });

// --- angles -------------------------------------------------------------------------------

struct DirectionCase {
  const char* name;
  int16_t x2, y2;  // end of a leg from (1000, 1000)
  float degrees;
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

const DirectionCase kDirections[] = {
    {"Right", 2000, 1000, 0},      {"Up", 1000, 0, 90},         {"Left", 0, 1000, 180},
    {"Down", 1000, 2000, 270},     {"NoLength", 1000, 1000, 270}, {"TenDegrees", 1985, 826, 10},
    {"ThreeFiftyDegrees", 1985, 1174, 350}, {"UpLeft", 0, 0, 135}, {"DownLeft", 0, 2000, 225},
};

class LegDirection : public ::testing::TestWithParam<DirectionCase> {};

// Legs run from (1000, 1000) with screen y growing downwards, so (1000, 0) is 90. A leg of no
// length gives 270. (1985, 826) rises 174 over 985, whose arctangent rounds to 10.0 with the
// "##0.0" pattern.
TEST_P(LegDirection, CountsCounterClockwiseFromTheRightToATenth) {
  const DirectionCase& c = GetParam();
  EXPECT_FLOAT_EQ(MeasurementDrawing::CalcAngle(c.x2, 1000, c.y2, 1000, "##0.0"), c.degrees);
}

INSTANTIATE_TEST_SUITE_P(Angles, LegDirection, ::testing::ValuesIn(kDirections),
                         [](const auto& info) { return std::string(info.param.name); });

struct AngleCase {
  const char* name;
  LineEnds first, second;
  const char* caption;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

// AcrossZero has legs at 10 and 350 degrees, 340 apart, so the smaller angle of 20 is expected.
const AngleCase kAngles[] = {
    {"RightAngle", {1000, 1000, 2000, 1000}, {1000, 1000, 1000, 0}, "90 st."},
    {"Straight", {1000, 1000, 2000, 1000}, {1000, 1000, 0, 1000}, "180 st."},
    {"AcrossZero", {1000, 1000, 1985, 826}, {1000, 1000, 1985, 1174}, "20 st."},
};

class AngleLabel : public DrawingFixture, public ::testing::WithParamInterface<AngleCase> {};

// The vertex is at y 1000, and the label top is expected at 820, i.e. 180 twips higher. The second
// leg takes the active colour, and no line is added to the store.
TEST_P(AngleLabel, ShowsTheSmallerAngleAboveTheVertex) {
  const AngleCase& c = GetParam();
  Load("CT", "");
  Tool(&clsGraphManage::isAngle);
  shapes.SetLine(0, ShapeLine::LineAng1, c.first);
  shapes.SetLine(0, ShapeLine::LineAng2, c.second);
  shapes.SetLineVisible(0, ShapeLine::LineAng1, true);
  shapes.SetLineVisible(0, ShapeLine::LineAng2, true);
  drawing.MU_Graphics(0, 0, 0);
  EXPECT_EQ(shapes.panes[0].captions[ShapeLabel::labAngle], c.caption);
  EXPECT_TRUE(shapes.panes[0].labelShown[ShapeLabel::labAngle]);
  EXPECT_EQ(shapes.panes[0].labels[ShapeLabel::labAngle].Top, 820) << "180 twips above the vertex";
  EXPECT_EQ(shapes.panes[0].lineColour[ShapeLine::LineAng2], state.lActiveGColor);
  EXPECT_EQ(state.GraphManage().GetLinesCount(), 0) << "an angle is not stored";
}

INSTANTIATE_TEST_SUITE_P(Angles, AngleLabel, ::testing::ValuesIn(kAngles),
                         [](const auto& info) { return std::string(info.param.name); });

// The first press and release draws one leg only. The second draws the other leg up to (1000, 0),
// making 90 degrees. A third press hides the second leg and starts the first leg again at (3000,
// 3000).
TEST_F(DrawingTest, TwoPressesDrawAnAngleAndAThirdBeginsANewOne) {
  Load("CT", "");
  Tool(&clsGraphManage::isAngle);
  Draw(1000, 1000, 2000, 1000);
  EXPECT_FALSE(shapes.panes[0].labelShown[ShapeLabel::labAngle]) << "one leg is no angle yet";
  Draw(1000, 0, 1000, 0);
  EXPECT_EQ(shapes.panes[0].captions[ShapeLabel::labAngle], "90 st.");
  mouse.Picture1_MouseDown(0, 1, 0, 3000, 3000);
  EXPECT_FALSE(shapes.panes[0].lineShown[ShapeLine::LineAng2]);
  EXPECT_EQ(shapes.panes[0].lines[ShapeLine::LineAng1].X1, 3000);
}

// With the vertex at y 100, the label top is expected at 100 - 180 = -80, kept above the pane
// rather than pushed inside it.
TEST_F(DrawingTest, AnAngleLabelAboveThePaneIsNotMovedDown) {
  Load("CT", "");
  Tool(&clsGraphManage::isAngle);
  shapes.SetLine(0, ShapeLine::LineAng1, {500, 100, 900, 100});
  shapes.SetLine(0, ShapeLine::LineAng2, {500, 100, 500, 50});
  shapes.SetLineVisible(0, ShapeLine::LineAng2, true);
  drawing.MU_Graphics(0, 0, 0);
  EXPECT_EQ(shapes.panes[0].labels[ShapeLabel::labAngle].Top, -80);
}

// --- regions and cursors ------------------------------------------------------------------

struct RegionCase {
  const char* name;
  const char* spacing;
  const char* decimalPoint;  // nullptr: no key
  const char* average;       // the caption's first line
  bool area;                 // the caption has an area line
  const char* sd;            // its last line
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

// Decimals are expected at 1 with no key or a non-number, capped at 4 for "7", and 0 for "0" or a
// negative value. With 0 decimals the separator still ends the number. Without a spacing the
// caption has no area line.
const RegionCase kRegions[] = {
    {"NoKeyOneDecimal", "0.5\\0.5", nullptr, "Av:100.0", true, " SD:0.0"},
    {"ThreeDecimals", "0.5\\0.5", "3", "Av:100.000", true, " SD:0.000"},
    {"SevenIsFour", "0.5\\0.5", "7", "Av:100.0000", true, " SD:0.0000"},
    {"NotANumberIsOne", "0.5\\0.5", "x", "Av:100.0", true, " SD:0.0"},
    {"ZeroKeepsTheSeparator", "0.5\\0.5", "0", "Av:100.", true, " SD:0."},
    {"NegativeIsZero", "0.5\\0.5", "-2", "Av:100.", true, " SD:0."},
    {"NoSpacingNoArea", "", "2", "Av:100.00", false, " SD:0.00"},
};

class RegionCaption : public DrawingFixture, public ::testing::WithParamInterface<RegionCase> {};

// The box spans 960 to 4800 across and 960 to 2880 down. The caption's first and last lines are
// cut at "\r\n".
TEST_P(RegionCaption, DecimalsFromTheSuitesIniAndAnAreaOnlyWithASpacing) {
  const RegionCase& c = GetParam();
  Load("CT", c.spacing);
  if (c.decimalPoint) clsINI().SaveToINI("Display", "DecimalPoint", c.decimalPoint, suiteIni, "");
  Tool(&clsGraphManage::isROI);
  Draw(960, 960, 4800, 2880);
  auto& store = state.GraphManage();
  ASSERT_EQ(store.GetROIsCount(), 1);
  const std::string caption = store.ROIs()[0]->sCaption;
  EXPECT_EQ(caption.substr(0, caption.find("\r\n")), c.average);
  EXPECT_EQ(caption.find(" Ar:") != std::string::npos, c.area) << caption;
  EXPECT_EQ(caption.substr(caption.rfind("\r\n") + 2), c.sd);
  if (!c.decimalPoint) {
    EXPECT_EQ(IniText(suiteIni).find("DecimalPoint"), std::string::npos) << "a setting nobody changed was stored";
  }
}

INSTANTIATE_TEST_SUITE_P(Regions, RegionCaption, ::testing::ValuesIn(kRegions),
                         [](const auto& info) { return std::string(info.param.name); });

// At zoom 2 the centre is expected at ((960+4800)/2, (960+2880)/2) = (2880, 1920). The radius is
// half of the 3840 width, and the aspect is 1920/3840 = 0.5. The live oval and label go once the
// region is drawn onto the pane.
TEST_F(DrawingTest, ARegionIsStoredWithItsBoxSamplesAndTheAreaOfItsStoredPixels) {
  Load("CT", "0.5\\0.5");
  Record(1).sZoom = 2;
  Tool(&clsGraphManage::isROI);
  Draw(960, 960, 4800, 2880);
  const clsROI& roi = *state.GraphManage().ROIs()[0];
  EXPECT_EQ(roi.x1, 2880);
  EXPECT_EQ(roi.y1, 1920);
  EXPECT_FLOAT_EQ(roi.Radius, 1920);
  EXPECT_FLOAT_EQ(roi.Aspect, 0.5f);
  ASSERT_TRUE(roi.Punkty);
  const int32_t n = roi.Punkty->GetPointsCount();
  EXPECT_GT(n, 0);
  // The samples are stored pixels whatever the record's zoom: each is 0.25 mm².
  EXPECT_FLOAT_EQ(roi.Area, n * 0.25f) << "square millimetres of the image";
  EXPECT_FLOAT_EQ(roi.Average, 100);
  EXPECT_FALSE(shapes.panes[0].ovalShown);
  EXPECT_FALSE(shapes.panes[0].labelShown[ShapeLabel::labROI]);
  EXPECT_EQ(mouseView.surface.ellipses.size(), 1u);
}

// Dragging from (1000, 1000) to (3000, 2000) gives left 1000, width 2000 and height 1000. Moving
// left past the press gives left 500 and width 1000 - 500. The y of 99999 is held at the pane, so
// the height is 7680 - 1000.
TEST_F(DrawingTest, TheLiveRegionSpansFromThePressAndMovesAnEdgePassedByThePointer) {
  Load("CT", "");
  Tool(&clsGraphManage::isROI);
  mouse.Picture1_MouseDown(0, 1, 0, 1000, 1000);
  drawing.MM_Graphics(0, 3000, 2000);
  PaneRect box = shapes.panes[0].oval;
  EXPECT_EQ(box.Left, 1000);
  EXPECT_EQ(box.Width, 2000);
  EXPECT_EQ(box.Height, 1000);
  drawing.MM_Graphics(0, 500, 99999);
  box = shapes.panes[0].oval;
  EXPECT_EQ(box.Left, 500);
  EXPECT_EQ(box.Width, 500) << "from the edge's last place";
  EXPECT_EQ(box.Height, kPane - 1000) << "held inside the pane";
}

// A box of no width is expected to show placeholder values with its oval and label still visible,
// the label top at 400, and to store no region.
TEST_F(DrawingTest, ARegionWithoutPixelWidthShowsPlaceholdersAndStoresNothing) {
  Load("CT", "0.5\\0.5");
  Tool(&clsGraphManage::isROI);
  Draw(1000, 1000, 1000, 3000);
  EXPECT_EQ(state.GraphManage().GetROIsCount(), 0);
  EXPECT_EQ(shapes.panes[0].captions[ShapeLabel::labROI], "Av:xxxx\r\nAr:xxxx\r\nSD:xxxx");
  EXPECT_TRUE(shapes.panes[0].ovalShown);
  EXPECT_EQ(shapes.panes[0].labels[ShapeLabel::labROI].Top, 400);
}

// Released at 2400 twips, which is pixel 2400/240 = 10. The cursor keeps the image value 321
// there, and the live cross and its label are hidden.
TEST_F(DrawingTest, ACursorStoresTheValueUnderTheRelease) {
  Load("CT", "", 321);
  Tool(&clsGraphManage::isCursor);
  Draw(1000, 1000, 2400, 2400);
  auto& store = state.GraphManage();
  ASSERT_EQ(store.GetCursorsCount(), 1);
  const clsCursor& cursor = *store.Cursors()[0];
  EXPECT_EQ(cursor.value, 321);
  EXPECT_EQ(cursor.x1, 2400);
  EXPECT_EQ(cursor.dcmX1, 10);
  EXPECT_FALSE(shapes.panes[0].lineShown[ShapeLine::Line2]) << "the live cross goes";
  EXPECT_FALSE(shapes.panes[0].labelShown[ShapeLabel::labCross]);
}

struct NumberCase {
  const char* name;
  double value;
  const char* pattern;
  char separator;
  const char* text;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// "###0" rounds 89.6 to 90, and "0." keeps a trailing separator. -0.01 at one decimal is expected
// as "0.0" with no minus sign. The separator argument replaces the point, giving "256,00".
const NumberCase kNumbers[] = {
    {"OneDecimal", 12.34, "0.0", '.', "12.3"},
    {"TwoDecimalsComma", 256, "#0.00", ',', "256,00"},
    {"WholeDegrees", 89.6, "###0", '.', "90"},
    {"TrailingSeparator", 123.456, "0.", ',', "123,"},
    {"NegativeZero", -0.01, "0.0", '.', "0.0"},
};

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, ByPatternAndSeparator) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(MeasurementDrawing::FormatNumber(c.value, c.pattern, c.separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberFormat, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
