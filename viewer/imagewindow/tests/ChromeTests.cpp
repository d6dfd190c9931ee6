// Orientation letters, the scale ruler, the pane texts and frame, the view
// settings and the small text services, without widgets.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <testing/ImageWriter.h>

#include "CornerLabels.h"
#include "DCMclass.h"
#include "EnvironmentScope.h"
#include "FakeChromeView.h"
#include "FakeWindowView.h"
#include "OrientationLetters.h"
#include "ScaleRuler.h"
#include "SmallServices.h"
#include "Utils.h"
#include "ViewSettings.h"
#include "ViewerState.h"
#include "clsDICOMPatients.h"
#include "clsINI.h"
#include "modRegistry.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentScope;
using testing::FakeChromeView;

// Fields that ImageWith turns into DICOM attributes, where an empty string leaves the attribute
// out. Aggregate initialisers list modality, orientation, patient orientation, view position and
// spacing in that order.
struct Header {
  std::string modality = "CT";
  std::string orientation;         // Image Orientation (Patient)
  std::string patientOrientation;  // Patient Orientation
  std::string viewPosition;
  std::string spacing;
  int columns = 64;
};

// Builds a 64-row, 8-bit image with the given columns and modality, encodes it and parses it with
// AnalyzeDICOMBuffer. The parse result is not checked, so a failed parse would show up later as
// missing data.
std::shared_ptr<DCMclass> ImageWith(const Header& h) {
  testing_fixtures::ImageSpec spec;
  spec.columns = static_cast<uint16_t>(h.columns);
  spec.rows = 64;
  spec.bitsAllocated = spec.bitsStored = 8;
  spec.modality = h.modality;
  // Only non-empty values are added, so an unset field is absent from the image rather than
  // present but blank.
  auto add = [&](uint16_t g, uint16_t e, const char* vr, const std::string& v) {
    if (!v.empty()) spec.attributes.push_back(testing_fixtures::Text({g, e}, vr, v));
  };
  // Tags 0020,0037 Image Orientation (Patient), 0020,0020 Patient Orientation, 0018,5101 View
  // Position and 0028,0030 Pixel Spacing.
  add(0x0020, 0x0037, "DS", h.orientation);
  add(0x0020, 0x0020, "CS", h.patientOrientation);
  add(0x0018, 0x5101, "CS", h.viewPosition);
  add(0x0028, 0x0030, "DS", h.spacing);
  auto bytes = testing_fixtures::EncodeImage(spec);
  auto image = std::make_shared<DCMclass>();
  image->AnalyzeDICOMBuffer(bytes.data(), bytes.size(), false, false);
  return image;
}

// --- orientation letters -----------------------------------------------------------

// Patient directions of the letters: a marker placed one step in the
// direction of a letter.
struct Direction {
  const char* letter;
  std::array<double, 3> v;
};
// Patient axes as DICOM defines them: x grows toward the patient's left, y toward posterior and z
// toward the head, so R, A and F are the negative directions.
const Direction kDirections[] = {{"R", {-1, 0, 0}}, {"L", {1, 0, 0}}, {"A", {0, -1, 0}},
                                 {"P", {0, 1, 0}},  {"F", {0, 0, -1}}, {"H", {0, 0, 1}}};

// b must point to three values.
double Dot(const std::array<double, 3>& a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// shown, left and bottom are the expected Compute result and ViewerState letters: left is the
// letter at the picture's left edge, bottom the one at its lower edge.
struct LetterCase {
  const char* name;
  Header header;
  bool shown;
  const char* left;
  const char* bottom;
};

void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.name; }

// The orientation string holds the row cosines, then the column cosines. Axial 1,0,0 and 0,1,0:
// rows run toward L, so the left edge is R, and columns run toward P, so the bottom is P. With
// Patient Orientation alone, the first value names the row direction and its opposite labels the
// left edge, so L and F give R and F. Five values, a non-number or a zero vector must show
// nothing.
const LetterCase kLetterCases[] = {
    {"Axial", {"CT", "1\\0\\0\\0\\1\\0"}, true, "R", "P"},
    {"Coronal", {"CT", "1\\0\\0\\0\\0\\-1"}, true, "R", "F"},
    {"Sagittal", {"MR", "0\\1\\0\\0\\0\\-1"}, true, "A", "F"},
    {"AxialFeetFirstProne", {"CT", "-1\\0\\0\\0\\-1\\0"}, true, "L", "A"},
    {"AxialRotatedRight", {"CT", "0\\1\\0\\-1\\0\\0"}, true, "A", "R"},
    {"AxialRotatedLeft", {"CT", "0\\-1\\0\\1\\0\\0"}, true, "P", "L"},
    {"AxialMirroredHorizontally", {"CT", "-1\\0\\0\\0\\1\\0"}, true, "L", "P"},
    {"AxialMirroredVertically", {"CT", "1\\0\\0\\0\\-1\\0"}, true, "R", "A"},
    {"CoronalRotated180", {"CT", "-1\\0\\0\\0\\0\\1"}, true, "L", "H"},
    {"ObliqueFirstComponentDecides", {"MR", "0.7071\\0.7071\\0\\0\\-0.7071\\-0.7071"}, true, "R", "A"},
    {"ObliqueLargestComponentDecides", {"MR", "0.5\\0.866\\0\\0\\0\\-1"}, true, "A", "F"},
    {"ObliqueNearlyCoronal", {"CT", "0.94\\0.34\\0\\0\\0.26\\-0.97"}, true, "R", "F"},
    {"ObliqueSagittal", {"MR", "0.1\\-0.99\\0.1\\0.2\\0\\-0.98"}, true, "P", "F"},
    {"SpacesAroundNumbers", {"CT", " 1 \\0\\0\\0\\ 1\\0"}, true, "R", "P"},
    {"PatientOrientationOnly", {"CR", "", "L\\F"}, true, "R", "F"},
    {"PatientOrientationPaView", {"CR", "", "L\\F", "PA"}, true, "R", "F"},
    {"PatientOrientationTwoLetters", {"DX", "", "LP\\FA"}, true, "RA", "FA"},
    {"PatientOrientationWithoutBackslash", {"DX", "", "L"}, true, "R", ""},
    {"NoOrientationAtAll", {"CT"}, false, "", ""},
    {"FiveValues", {"CT", "1\\0\\0\\0\\1"}, false, "", ""},
    {"ValueNoNumber", {"CT", "1\\0\\x\\0\\1\\0"}, false, "", ""},
    {"NoDirection", {"CT", "0\\0\\0\\0\\0\\0"}, false, "", ""},
};

// Members are built in declaration order, so env exists before letters reads env.Program() for its
// settings path.
class LetterTest : public ::testing::TestWithParam<LetterCase> {
 protected:
  EnvironmentScope env;
  ViewerState state;
  FakeChromeView view;
  OrientationLetters letters{state, view, env.Program() + "orvane.inf"};
};

TEST_P(LetterTest, LettersMatchWhereAMarkerAppears) {
  const auto& c = GetParam();
  const Header& h = c.header;
  auto image = ImageWith(h);
  // The preset letters must be replaced when Compute runs, by empty ones when it shows none.
  state.sOrientLeft = "stale";
  state.sOrientBottom = "stale";
  const auto result = letters.Compute(*image);
  // Compute must return the letters and also store them in the shared ViewerState, replacing the
  // presets.
  EXPECT_EQ(result.shown, c.shown);
  EXPECT_EQ(result.left, c.left);
  EXPECT_EQ(result.bottom, c.bottom);
  EXPECT_EQ(state.sOrientLeft, c.left) << "another pane's letters stayed";
  EXPECT_EQ(state.sOrientBottom, c.bottom);

  // The geometric cross-check needs an orientation vector, so patient-orientation cases and failed
  // cases stop here.
  if (!c.shown || h.orientation.empty()) return;
  // A marker one step towards the left letter's direction lies further left
  // in the picture than one towards any other direction; the same for the
  // bottom letter downwards.
  std::array<float, 6> a{};
  // a[0] to a[2] is the row direction, a[3] to a[5] the column direction.
  OrientationLetters::ParseOrientation(h.orientation, a);
  const double row[3] = {a[0], a[1], a[2]};
  const double column[3] = {a[3], a[4], a[5]};
  const Direction* leftmost = &kDirections[0];
  const Direction* lowest = &kDirections[0];
  // A smaller dot product with the row vector lies further left, and a larger one with the column
  // vector lies lower. Strict comparisons keep the earlier entry on ties: for row 0.7071, 0.7071,
  // 0, both R and A give -0.7071 and R wins, matching the first-component case.
  for (const auto& d : kDirections) {
    if (Dot(d.v, row) < Dot(leftmost->v, row)) leftmost = &d;
    if (Dot(d.v, column) > Dot(lowest->v, column)) lowest = &d;
  }
  EXPECT_EQ(result.left, leftmost->letter);
  EXPECT_EQ(result.bottom, lowest->letter);
}

INSTANTIATE_TEST_SUITE_P(Orientations, LetterTest, ::testing::ValuesIn(kLetterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrientationLettersTest, OppositeDirectionsHaveOppositeLetters) {
  ViewerState state;
  FakeChromeView view;
  OrientationLetters letters(state, view, "");
  for (int axis = 0; axis < 3; ++axis) {
    // Axis 0 to 2 with false gives the letter of the negative direction and with true the positive
    // one; OppositeLetters must map each to the other.
    const std::string negative = letters.Letter(axis, false);
    const std::string positive = letters.Letter(axis, true);
    EXPECT_NE(negative, positive);
    EXPECT_EQ(OrientationLetters::OppositeLetters(negative), positive);
    EXPECT_EQ(OrientationLetters::OppositeLetters(positive), negative);
  }
}

TEST(OrientationLettersTest, ParseStoresTheNumbersBeforeABadField) {
  std::array<float, 6> numbers{9, 9, 9, 9, 9, 9};
  // With five fields the fifth is still stored, then the missing sixth throws, leaving 9 in the
  // last slot.
  EXPECT_THROW(OrientationLetters::ParseOrientation("1\\0.5\\-0.25\\1e-3\\2", numbers), std::invalid_argument);
  EXPECT_EQ(numbers, (std::array<float, 6>{1, 0.5f, -0.25f, 0.001f, 2, 9}));
  // An empty field between two separators throws as well.
  EXPECT_THROW(OrientationLetters::ParseOrientation("1\\\\0\\0\\1\\0", numbers), std::invalid_argument);
  // A comma decimal mark is read as 0.5, and fields past the sixth are ignored without an
  // exception.
  OrientationLetters::ParseOrientation("0,5\\1\\0\\0\\0\\-1\\7", numbers);
  EXPECT_EQ(numbers, (std::array<float, 6>{0.5f, 1, 0, 0, 0, -1})) << "comma separator, seventh field ignored";
}

struct SwitchCase {
  const char* modality;
  const char* key;
  const char* value;
  bool shown;
};
// Empty values print as Empty so that PrintToStringParamName yields a non-empty test name.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.modality << "_" << c.key << "_" << (*c.value ? c.value : "Empty");
}
// Only the value no, in any letter case, switches the letters off; 0, false and empty keep them.
// US falls back to ShowPositionOther, and a key for another modality has no effect on CT.
const SwitchCase kSwitches[] = {
    {"CT", "ShowPositionCT", "No", false},    {"MR", "ShowPositionMR", "NO", false},
    {"CR", "ShowPositionCR", "0", true},      {"DX", "ShowPositionDX", "false", true},
    {"NM", "ShowPositionNM", "", true},       {"US", "ShowPositionOther", "no", false},
    {"CT", "ShowPositionMR", "no", true},
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, ModalityKeySwitchesTheLettersOff) {
  const auto& c = GetParam();
  EnvironmentScope env;
  const std::string ini = env.Program() + "orvane.inf";
  // The file is closed at the end of this statement, before OrientationLetters reads it.
  std::ofstream(ini) << "[Display]\n" << c.key << "=" << c.value << "\n";
  ViewerState state;
  FakeChromeView view;
  OrientationLetters letters(state, view, ini);
  // The orientation is axial, so only the switch can hide the letters.
  EXPECT_EQ(letters.Compute(*ImageWith({c.modality, "1\\0\\0\\0\\1\\0"})).shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Keys, SwitchTest, ::testing::ValuesIn(kSwitches), ::testing::PrintToStringParamName());

// Without the settings file the letters show, and reading the default must not create the file.
TEST(OrientationLettersTest, MissingModalityKeyShowsTheLettersAndWritesNothing) {
  EnvironmentScope env;
  const std::string ini = env.Program() + "orvane.inf";
  ViewerState state;
  FakeChromeView view;
  OrientationLetters letters(state, view, ini);
  EXPECT_TRUE(letters.Compute(*ImageWith({"MR", "1\\0\\0\\0\\1\\0"})).shown);
  EXPECT_FALSE(std::filesystem::exists(ini)) << "a setting nobody changed was stored";
}

TEST(OrientationLettersTest, PaneLabelsPlacedColouredAndHiddenWithTheTexts) {
  EnvironmentScope env;
  ViewerState state;
  FakeChromeView view;
  OrientationLetters letters(state, view, env.Program() + "orvane.inf");
  // 0x00FFFF must come back unchanged as the label colour.
  state.lFontColor = 0x00FFFF;
  // Pane 1 gets an axial image and pane 2 one without any orientation.
  state.SetPaneDCM(1, ImageWith({"CT", "1\\0\\0\\0\\1\\0"}));
  state.SetPaneDCM(2, ImageWith({"CT"}));

  // Arguments: pane, left label x and y, bottom label x and y, font size.
  letters.PutPositionInfo(1, 60, 1470, 1970, 2400, 9.5f);
  const auto& left = view.L(1, PaneLabel::PosLeft);
  const auto& bottom = view.L(1, PaneLabel::PosBottom);
  EXPECT_EQ(left.caption, "R");
  EXPECT_EQ(bottom.caption, "P");
  EXPECT_TRUE(left.visible && bottom.visible);
  EXPECT_EQ(left.left, 60);
  EXPECT_EQ(left.top, 1470);
  EXPECT_EQ(bottom.left, 1970);
  EXPECT_EQ(bottom.top, 2400);
  EXPECT_FLOAT_EQ(bottom.size, 9.5f);
  EXPECT_EQ(left.colour, 0x00FFFF);

  // The print option must not turn the letters black over a dark image.
  view.checked[ChromeMenu::DispDinv] = true;
  letters.PutPositionInfo(1, 60, 1470, 1970, 2400, 9.5f);
  EXPECT_EQ(view.L(1, PaneLabel::PosLeft).colour, 0x00FFFF) << "the screen follows the image, not the print option";
  EXPECT_TRUE(view.L(1, PaneLabel::PosLeft).visible);
  view.checked[ChromeMenu::DispDinv] = false;

  // OffData hides the letters but keeps their caption.
  view.checked[ChromeMenu::OffData] = true;
  letters.PutPositionInfo(1, 60, 1470, 1970, 2400, 9.5f);
  EXPECT_EQ(view.L(1, PaneLabel::PosLeft).caption, "R");
  EXPECT_FALSE(view.L(1, PaneLabel::PosLeft).visible) << "texts switched off";

  view.checked[ChromeMenu::OffData] = false;
  // Pane 2's labels must be emptied and hidden even though pane 1 just showed R and P.
  letters.PutPositionInfo(2, 60, 1470, 1970, 2400, 9.5f);
  EXPECT_EQ(view.L(2, PaneLabel::PosLeft).caption, "") << "pane 1's letters shown on a pane without orientation";
  EXPECT_FALSE(view.L(2, PaneLabel::PosLeft).visible);
  EXPECT_FALSE(view.L(2, PaneLabel::PosBottom).visible);
}

// --- scale ruler ---------------------------------------------------------------------

struct RulerCase {
  // Expected Measure outcome for a pane 4000 twips high: whether a ruler is drawn, its length in
  // centimetres and its end x positions.
  const char* name;
  double paneWidth;
  double spacing;
  int columns;
  double zoom;
  bool drawn;
  int centimetres;
  int x1;
  int x2;
};

void PrintTo(const RulerCase& c, std::ostream* os) { *os << c.name; }

// Spacing 0.5 mm over 500 columns in 5000 twips: 10 cm is 200 columns, 2000 twips, centred as 1500
// to 3500. At zoom 2, 5 cm fills 2000 twips, 40 % of the pane, and is chosen; at zoom 1.5 it fills
// 1500 twips, exactly 30 %, and is still chosen. Spacing 0.05 makes 5 cm 10000 twips, centred as
// -2500 to 7500, while 0.0001 makes it so long that Measure draws nothing.
const RulerCase kRulers[] = {
    {"TenCentimetresAtZoom1", 5000, 0.5, 500, 1, true, 10, 1500, 3500},
    {"FiveCentimetresAtZoom2", 5000, 0.5, 500, 2, true, 5, 1500, 3500},
    {"FiveCentimetresAtExactly30Percent", 5000, 0.5, 500, 1.5, true, 5, 1750, 3250},
    {"FiveCentimetresWiderThanThePane", 5000, 0.05, 500, 1, true, 5, -2500, 7500},
    {"SpacingZero", 5000, 0, 500, 1, false, 0, 0, 0},
    {"SpacingNegative", 5000, -0.5, 500, 1, false, 0, 0, 0},
    {"NoColumns", 5000, 0.5, 0, 1, false, 0, 0, 0},
    {"BeyondAnyPosition", 5000, 0.0001, 500, 1, false, 0, 0, 0},
};

class RulerTest : public ::testing::TestWithParam<RulerCase> {};

TEST_P(RulerTest, LengthAndPlace) {
  const auto& c = GetParam();
  ScaleRuler::Geometry g;
  // The pane is 4000 twips high in every case.
  ASSERT_EQ(ScaleRuler::Measure(c.paneWidth, 4000, c.spacing, c.columns, c.zoom, g), c.drawn);
  if (!c.drawn) return;
  EXPECT_EQ(g.centimetres, c.centimetres);
  EXPECT_EQ(g.x1, c.x1);
  EXPECT_EQ(g.x2, c.x2);
  // The drawn ruler sits 280 twips above the pane bottom.
  EXPECT_EQ(g.y, 4000 - 280);
}

INSTANTIATE_TEST_SUITE_P(Rulers, RulerTest, ::testing::ValuesIn(kRulers),
                         [](const auto& info) { return std::string(info.param.name); });

class RulerDrawTest : public ::testing::Test {
 protected:
  // Every pane is 5000 x 4000 twips; pane 2 gets 0.5 mm spacing over 500 columns, the geometry of
  // TenCentimetresAtZoom1, and a three-image series is shown.
  RulerDrawTest() {
    for (auto& p : view.panes) p = {0, 0, 5000, 4000};
    state.SetPaneDCM(2, ImageWith({"CT", "", "", "", "0.5\\0.5", 500}));
    testing::ShowOneSeries(state, {"IM1", "IM2", "IM3"});
  }
  // Scale lines come in blocks of 12 per pane: index 12 * pane is the ruler line itself and the
  // next 11 are ticks. This returns the x1 of the visible ticks in order.
  std::vector<double> TicksOf(int pane) const {
    std::vector<double> ticks;
    for (int i = 1; i < 12; ++i)
      if (view.scale[12 * pane + i].visible) ticks.push_back(view.scale[12 * pane + i].x1);
    return ticks;
  }

  ViewerState state;
  FakeChromeView view;
  bool option = true;
  // The callback reads the member on every call, so a test can flip option between draws.
  ScaleRuler ruler{state, view, [this] { return option; }};
};

TEST_F(RulerDrawTest, TicksEveryCentimetreAndNoneLeftOfALongerRuler) {
  // The window record of image lCurrImage + 2 carries the zoom that DrawScale uses for pane 2.
  auto record = state.CWindowing().CurrentWin(state.lCurrImage + 2, state.lCurrFrame);
  record->sZoom = 0;
  ruler.DrawScale(2);
  EXPECT_FLOAT_EQ(record->sZoom, 1) << "a zoom of 0 is stored as 1";
  // 2000 twips over 10 cm put a tick every 200 twips, 11 ticks from 1500 to 3500.
  EXPECT_EQ(TicksOf(2), (std::vector<double>{1500, 1700, 1900, 2100, 2300, 2500, 2700, 2900, 3100, 3300, 3500}));
  const auto& tick = view.scale[12 * 2 + 1];
  EXPECT_EQ(tick.y1, 3720);
  // 8 pixels at 15 twips each make 120 twips.
  EXPECT_EQ(tick.y2, 3720 - 8 * 15) << "ticks rise 8 pixels";
  EXPECT_TRUE(view.scale[24].visible);
  EXPECT_EQ(view.scale[24].x1, 1500);
  EXPECT_EQ(view.scale[24].x2, 3500);

  record->sZoom = 2;
  ruler.DrawScale(2);
  // At zoom 2 the same 2000 twips cover 5 cm, so 6 ticks 400 apart remain and the other five are
  // hidden.
  EXPECT_EQ(TicksOf(2), (std::vector<double>{1500, 1900, 2300, 2700, 3100, 3500}));
}

TEST_F(RulerDrawTest, OptionOffLeavesTheLinesAndNoSpacingHides) {
  // The first draw uses the spacing, so the lines become visible; then pane 2 gets an image
  // without spacing.
  ruler.DrawScale(2);
  option = false;
  state.SetPaneDCM(2, ImageWith({"CT"}));
  ruler.DrawScale(2);
  EXPECT_TRUE(view.scale[24].visible) << "the option off leaves what is drawn";
  option = true;
  ruler.DrawScale(2);
  for (int i = 24; i < 36; ++i) EXPECT_FALSE(view.scale[i].visible) << i;
}

TEST_F(RulerDrawTest, HidingOnePaneOrAll) {
  for (auto& line : view.scale) line.visible = true;
  ruler.HideScale(3);
  for (int i = 0; i < 288; ++i) EXPECT_EQ(view.scale[i].visible, i < 36 || i > 47) << i;
  ruler.HideScale(0);
  for (int i = 0; i < 288; ++i) EXPECT_FALSE(view.scale[i].visible) << i;
}

TEST(SampleDiscRulerTest, SampleCtRuler) {
  DCMclass image;
  // The sample CT image is read from the directory named by the sample-disc macro.
  ASSERT_EQ(image.AnalyzeDICOM(std::string(KAVRIN_SAMPLE_DISC) + "/DICOM/PAT1/STUDY1/CTAX/IM0001", false, false), 0);
  ASSERT_FLOAT_EQ(image.GetPixelSizeX(), 0.7f);
  ScaleRuler::Geometry g;
  // 512 columns of 0.7 mm: 5 cm are 14 % of the picture's width at zoom 1.
  ASSERT_TRUE(ScaleRuler::Measure(6000, 6000, image.GetPixelSizeX(), image.GetCols(), 1, g));
  EXPECT_EQ(g.centimetres, 10);
  // 100 / 0.7 = 142.9 columns, times 6000 / 512 twips per column, is about 1674 twips.
  EXPECT_NEAR(g.x2 - g.x1, 100 / 0.7 * 6000 / 512, 1);
  ASSERT_TRUE(ScaleRuler::Measure(6000, 6000, image.GetPixelSizeX(), image.GetCols(), 2, g));
  EXPECT_EQ(g.centimetres, 10) << "at zoom 2 five centimetres are still under 30 % of the pane";
  // At zoom 2.2, 5 cm is 50 / 0.7 * 2.2 * 6000 / 512, about 1842 twips or 30.7 % of 6000, so the
  // shorter ruler is chosen.
  ASSERT_TRUE(ScaleRuler::Measure(6000, 6000, image.GetPixelSizeX(), image.GetCols(), 2.2, g));
  EXPECT_EQ(g.centimetres, 5);
  EXPECT_NEAR(g.x2 - g.x1, 50 / 0.7 * 2.2 * 6000 / 512, 1);
}

// --- pane texts and frame ----------------------------------------------------------------

struct FactorCase {
  // panes and size go in, windowHeight is set on the view, and factor is the expected
  // GetLabelFontSize result.
  int panes;
  int size;
  double windowHeight;
  float factor;
};
void PrintTo(const FactorCase& c, std::ostream* os) {
  *os << "Panes" << c.panes << "Size" << c.size << "Height" << c.windowHeight;
}
// Read as examples: one pane gives 2 at size 9000 but 1 at 4000, yet at window height 14100 a size
// of 4800 already gives 2. Sixteen panes at height 10575 give 1.5.
const FactorCase kFactors[] = {
    {1, 9000, 7050, 2.0f},  {1, 4000, 7050, 1.0f},  {1, 4800, 14100, 2.0f}, {2, 2400, 7050, 0.5f},
    {4, 4800, 7050, 1.0f},  {6, 9600, 7050, 2.0f},  {9, 3600, 7050, 0.5f},  {12, 7200, 7050, 1.0f},
    {16, 80000, 7050, 2.0f}, {16, 3000, 10575, 1.5f}, {24, 3000, 7050, 1.0f},
};

class FactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorTest, FactorByPaneCount) {
  const auto& c = GetParam();
  ViewerState state;
  FakeChromeView view;
  view.windowHeight = c.windowHeight;
  OrientationLetters letters(state, view, "");
  // The lambda supplies the starting font size of 8 points.
  CornerLabels labels(state, view, letters, [] { return 8; });
  state.SetPanesCount(c.panes);
  // The pane count is read from state, so it is set before asking for the factor.
  EXPECT_FLOAT_EQ(labels.GetLabelFontSize(c.size), c.factor);
}

INSTANTIATE_TEST_SUITE_P(Formats, FactorTest, ::testing::ValuesIn(kFactors), ::testing::PrintToStringParamName());

class CornerLabelsTest : public ::testing::Test {
 protected:
  CornerLabelsTest() {
    // Every pane is a 4800-twip square, so half a pane is 2400 twips and 95 % of that is 2280.
    for (auto& p : view.panes) p = {0, 0, 4800, 4800};
  }
  EnvironmentScope env;
  ViewerState state;
  FakeChromeView view;
  OrientationLetters letters{state, view, env.Program() + "orvane.inf"};
  CornerLabels labels{state, view, letters, [] { return 8; }};
};

TEST_F(CornerLabelsTest, LabelsShrinkToHalfThePaneNotBelowSixPoints) {
  state.SetPanesCount(4);
  view.L(0, PaneLabel::TopLeft).caption = "ab";
  // Two characters at 8 points are 1600 twips, inside 2280.
  EXPECT_FLOAT_EQ(labels.SetLabelFonts(0, PaneLabel::TopLeft), 8) << "a short text keeps the start size";
  view.L(0, PaneLabel::TopLeft).caption = std::string(3, 'x');  // 2400 twips wide at 8 points
  // Three characters need 2400 twips at 8 points, more than 2280, so the size drops to about 7.6
  // points, where they fit.
  const float fitted = labels.SetLabelFonts(0, PaneLabel::TopLeft);
  EXPECT_LT(fitted, 8);
  EXPECT_GT(fitted, 6);
  EXPECT_LE(view.Label(0, PaneLabel::TopLeft).Width, 4800 / 2 * 0.95);
  view.L(0, PaneLabel::TopLeft).caption = std::string(40, 'x');
  // Forty characters would need far below 6 points; the result stops at the six-point floor.
  EXPECT_FLOAT_EQ(labels.SetLabelFonts(0, PaneLabel::TopLeft), 6.0f);

  state.SetPanesCount(9);
  view.panes[0] = {0, 0, 3600, 3600};
  view.L(0, PaneLabel::TopLeft).caption = "a";
  // Four points is below the floor yet kept, because a single character fits without shrinking.
  EXPECT_FLOAT_EQ(labels.SetLabelFonts(0, PaneLabel::TopLeft), 4) << "the floor holds only while shrinking";
}

TEST_F(CornerLabelsTest, PlacementInsideThePane) {
  state.SetPanesCount(4);
  state.SetPaneDCM(1, ImageWith({"CT", "1\\0\\0\\0\\1\\0"}));
  view.L(1, PaneLabel::TopLeft).caption = "Testowy Jan";  // wider: shrinks more
  view.L(1, PaneLabel::TopRight).caption = "CT";
  view.L(1, PaneLabel::BottomLeft).caption = "one line";
  view.L(1, PaneLabel::BottomRight).caption = "2024";
  view.L(1, PaneLabel::Window).caption = "W: 400 C: 40";
  // true lets the top labels show; the call sizes and places the corner texts with a 60-twip
  // margin and places the orientation letters.
  labels.PlaceInfoLabels(1, true);

  const float top = view.L(1, PaneLabel::TopLeft).size;
  EXPECT_LT(top, 8);
  for (PaneLabel l : {PaneLabel::TopRight, PaneLabel::BottomRight, PaneLabel::Window})
    EXPECT_FLOAT_EQ(view.L(1, l).size, top);
  EXPECT_TRUE(view.L(1, PaneLabel::TopLeft).visible && view.L(1, PaneLabel::TopRight).visible);
  EXPECT_EQ(view.L(1, PaneLabel::TopLeft).left, 60);
  EXPECT_EQ(view.L(1, PaneLabel::Window).left, 60);
  const PaneRect window = view.Label(1, PaneLabel::Window);
  // The window values sit two label heights plus 180 twips above the pane bottom, and BottomLeft
  // starts right below them.
  EXPECT_DOUBLE_EQ(window.Top, 4800 - 2 * window.Height - 180);
  EXPECT_DOUBLE_EQ(view.L(1, PaneLabel::BottomLeft).top, window.Top + window.Height);
  EXPECT_GT(view.L(1, PaneLabel::TopRight).left, 2400) << "right corner texts stand on the right";
  EXPECT_GT(view.L(1, PaneLabel::BottomRight).top, 2400);
  EXPECT_EQ(view.L(1, PaneLabel::PosLeft).caption, "R");
  // The letters are centred on the 4800-twip pane, 30 twips before its middle; PosBottom shares
  // the window label's top.
  EXPECT_EQ(view.L(1, PaneLabel::PosLeft).top, 2400 - 30);
  EXPECT_EQ(view.L(1, PaneLabel::PosBottom).left, 2400 - 30);
  EXPECT_EQ(view.L(1, PaneLabel::PosBottom).top, window.Top);

  view.L(1, PaneLabel::BottomLeft).caption = "first\r\nsecond";
  // With false and a two-line BottomLeft text, the top labels must stay hidden and the block's top
  // must lie above the window label's top.
  labels.PlaceInfoLabels(1, false);
  const PaneRect block = view.Label(1, PaneLabel::BottomLeft);
  EXPECT_FALSE(view.L(1, PaneLabel::TopLeft).visible) << "top labels wait for their texts";
  EXPECT_LT(block.Top, view.Label(1, PaneLabel::Window).Top) << "a block of lines ends above the window values";
}

// The fake measures 100 twips per character and point: ten characters at 6
// points are 6000 twips wide, already the smallest fitted size.
struct ColumnsCase {
  const char* name;
  double paneWidth;
  const char* left;   // top-left text
  const char* right;  // top-right text
  float size;         // of the four texts that share one size, afterwards
  bool apart;         // no line of one column meets a line of the other
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

const ColumnsCase kColumnCases[] = {
    // Both at 6 points fill 12000 of 9000 twips: at 4.38 points the margins
    // and a gap of two margins between them remain.
    {"ShrinkUntilApart", 9000, "abcdefghij", "klmnopqrst", 4.38f, true},
    // Even at 4 points they fill more than a 3000-twip pane: no smaller.
    {"NoSmallerThanFourPoints", 3000, "abcdefghij", "klmnopqrst", 4.0f, false},
    // The labels overlap, but each long line has a short one beside it.
    {"LongLinesOnOtherRows", 9000, "ab\r\nabcdefghij", "klmnopqrst\r\nkl", 6.0f, true},
};

class CornerColumnsTest : public CornerLabelsTest, public ::testing::WithParamInterface<ColumnsCase> {};

// One pane of the case's width, 3000 twips high; BottomRight and Window get text because they
// share the fitted size.
TEST_P(CornerColumnsTest, ColumnsMoveApartBySizeAlone) {
  const ColumnsCase& c = GetParam();
  state.SetPanesCount(1);
  view.panes[0] = {0, 0, c.paneWidth, 3000};
  view.L(0, PaneLabel::TopLeft).caption = c.left;
  view.L(0, PaneLabel::TopRight).caption = c.right;
  view.L(0, PaneLabel::BottomRight).caption = "x";
  view.L(0, PaneLabel::Window).caption = "W";
  labels.PlaceInfoLabels(0, true);

  for (PaneLabel l : {PaneLabel::TopLeft, PaneLabel::TopRight, PaneLabel::BottomRight, PaneLabel::Window})
    EXPECT_NEAR(view.L(0, l).size, c.size, 0.01) << static_cast<int>(l);
  const PaneRect left = view.Label(0, PaneLabel::TopLeft);
  const PaneRect right = view.Label(0, PaneLabel::TopRight);
  // The right column is right-aligned at the 60-twip margin, and the left one starts at it.
  EXPECT_DOUBLE_EQ(right.Left + right.Width, c.paneWidth - 60) << "the right text ends at the margin";
  EXPECT_DOUBLE_EQ(left.Left, 60);
  // Per-line widths let a long line face a short line of the other column.
  const auto leftLines = view.LabelLineWidths(0, PaneLabel::TopLeft);
  const auto rightLines = view.LabelLineWidths(0, PaneLabel::TopRight);
  bool apart = true;
  // For each row index both texts have, the left line's end plus a 120-twip gap must not pass the
  // right line's start, with half a twip of slack. For ShrinkUntilApart at 4.38 points, 60 + 4380
  // + 120 = 4560 and 9000 - 60 - 4380 = 4560, so the gap is exactly met.
  for (size_t k = 0; k < std::min(leftLines.size(), rightLines.size()); ++k)
    apart = apart && left.Left + leftLines[k] + 120 <= right.Left + right.Width - rightLines[k] + 0.5;
  EXPECT_EQ(apart, c.apart);
}

INSTANTIATE_TEST_SUITE_P(Widths, CornerColumnsTest, ::testing::ValuesIn(kColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CornerLabelsTest, EveryPaneOfTheFormatOrNone) {
  // With two panes, -1 must place panes 0 and 1, hiding their top labels since false is passed,
  // and leave pane 2 as it was.
  state.SetPanesCount(2);
  view.L(2, PaneLabel::TopLeft).visible = true;
  labels.PlaceInfoLabels(-1, false);
  EXPECT_FALSE(view.L(0, PaneLabel::TopLeft).visible);
  EXPECT_FALSE(view.L(1, PaneLabel::TopLeft).visible);
  EXPECT_TRUE(view.L(2, PaneLabel::TopLeft).visible) << "a pane outside the format was placed";
  // With no panes in the format, nothing is touched.
  state.SetPanesCount(0);
  view.L(0, PaneLabel::TopLeft).visible = true;
  labels.PlaceInfoLabels(-1, false);
  EXPECT_TRUE(view.L(0, PaneLabel::TopLeft).visible);
}

TEST_F(CornerLabelsTest, FrameAroundThePaneAndHidden) {
  // Pane 3 at left 1000 and top 2000, 3000 wide and 4000 high.
  view.panes[3] = {1000, 2000, 3000, 4000};
  labels.DrawPaneFrame(3, false);
  // The top line lies 2 twips above the pane and runs from 1000 to 4001. The bottom line lies 2
  // twips below its lower edge at 6000 and runs from 999 to 4001. The left line is at x 1000 and
  // the right line at 4001, both reaching 6001.
  const std::array<std::array<double, 4>, 4> ends = {{{1000, 1998, 4001, 1998},
                                                      {999, 6002, 4001, 6002},
                                                      {1000, 2000, 1000, 6001},
                                                      {4001, 1999, 4001, 6001}}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(view.frame[k].visible);
    EXPECT_EQ((std::array<double, 4>{view.frame[k].x1, view.frame[k].y1, view.frame[k].x2, view.frame[k].y2}),
              ends[k])
        << k;
  }
  // true hides all four frame lines, whatever the pane.
  labels.DrawPaneFrame(7, true);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(view.frame[k].visible);
}

// --- view settings --------------------------------------------------------------------------

class ViewSettingsTest : public ::testing::Test {
 protected:
  // Builds ViewSettings with callbacks that record each pane count, display format and
  // reference-image choice for checking.
  ViewSettings Make() {
    ViewSettings::Actions actions;
    actions.setPanesCount = [this](int panes) { paneCounts.push_back(panes); };
    actions.applyDisplayFormat = [this](int format) { formats.push_back(format); };
    actions.showReference = [this](bool shown) { referenceShown = shown; };
    return ViewSettings(state, view, "KavrinLite", actions);
  }
  // True when a stored probe reads back, which happens only where the key exists. The probe
  // overwrites the value, so check values before calling this.
  static bool KeyExists(const std::string& setting) {
    Utils::SaveUserSetting("View", setting, "probe", "KavrinLite");
    return Utils::GetUserSetting("View", setting, "KavrinLite", "") == "probe";
  }
  static void Store(const std::string& setting, const std::string& text) {
    // The key must exist before SaveUserSetting can store a value there.
    modRegistry::CreateRegKey("HKEY_CURRENT_User\\Software\\Norvale\\KavrinLite\\" + setting, false);
    Utils::SaveUserSetting("View", setting, text, "KavrinLite");
  }

  EnvironmentScope env;
  ViewerState state;
  FakeChromeView view;
  std::vector<int> paneCounts;
  std::vector<int> formats;
  // Starts true so a test can see LoadViewSettings switch the reference image off.
  bool referenceShown = true;
};

TEST_F(ViewSettingsTest, FirstStartCreatesEveryValueEmpty) {
  const char* const settings[] = {"Startup", "IView",    "DispPatInfo", "DispAllInfo", "LineScale",
                                  "GrayScale", "RefImage", "Filter",      "LUTtable"};
  // On a first start none of these keys exist, so the probe write does not stick.
  for (const char* s : settings) ASSERT_FALSE(KeyExists(s)) << s;
  view.checked[ChromeMenu::OffPatData] = true;
  view.windowState = 2;
  Make().LoadViewSettings();
  for (const char* s : settings) {
    // Each value must be empty, so the default comes back. This check has to precede KeyExists,
    // whose probe overwrites the value.
    EXPECT_EQ(Utils::GetUserSetting("View", s, "KavrinLite", "<empty>"), "<empty>") << s;
    EXPECT_TRUE(KeyExists(s)) << s;
  }
  // With nothing stored, the window state resets to 0, one pane is set twice with format 0,
  // OffPatData stays ticked, OffData is unticked, and there is no lookup table and no reference
  // image.
  EXPECT_EQ(view.windowState, 0);
  EXPECT_EQ(paneCounts, (std::vector<int>{1, 1}));
  EXPECT_EQ(formats, (std::vector<int>{0}));
  EXPECT_TRUE(view.MenuChecked(ChromeMenu::OffPatData));
  EXPECT_FALSE(view.MenuChecked(ChromeMenu::OffData));
  EXPECT_FALSE(state.bUseLUT);
  EXPECT_FALSE(referenceShown);
}

struct StoredCase {
  const char* setting;
  const char* text;
  int windowState;
  bool offData;
  bool offPatData;
  bool refImage;
  bool useLut;
  bool lineScale;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.setting << "_" << c.text; }
// Start: OffPatData and RefImage ticked, OffData not.
const StoredCase kStored[] = {
    {"Startup", "1", 1, false, true, true, false, false},
    {"Startup", "2", 0, false, true, true, false, false},
    {"Startup", "big", 0, false, true, true, false, false},
    {"DispAllInfo", "TRUE", 0, true, true, true, false, false},
    {"DispPatInfo", "tRuE", 0, false, false, true, false, false},
    {"DispPatInfo", "yes", 0, false, true, true, false, false},
    {"RefImage", "False", 0, false, true, false, false, false},
    {"RefImage", "0", 0, false, true, false, false, false},
    {"RefImage", "yes", 0, false, true, true, false, false},
    {"LUTtable", "False", 0, false, true, true, true, false},
    {"LUTtable", "True", 0, false, true, true, false, false},
    {"LineScale", "TRUE", 0, false, true, true, false, true},
    {"LineScale", "1", 0, false, true, true, false, false},
};

// Read kStored as examples. Startup 1 restores window state 1, and other texts give 0. DispAllInfo
// TRUE ticks OffData and DispPatInfo tRuE unticks OffPatData, while yes changes nothing. RefImage
// False or 0 unticks the reference image. LUTtable False turns the lookup table on and True turns
// it off. LineScale TRUE turns the ruler on, 1 does not.
class StoredTest : public ViewSettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredTest, StoredValueReadBack) {
  const auto& c = GetParam();
  // Only the case's own key is stored; the others stay absent.
  Store(c.setting, c.text);
  view.checked[ChromeMenu::OffPatData] = true;
  view.checked[ChromeMenu::RefImage] = true;
  Make().LoadViewSettings();
  EXPECT_EQ(view.windowState, c.windowState);
  EXPECT_EQ(view.MenuChecked(ChromeMenu::OffData), c.offData);
  EXPECT_EQ(view.MenuChecked(ChromeMenu::OffPatData), c.offPatData);
  EXPECT_EQ(view.MenuChecked(ChromeMenu::RefImage), c.refImage);
  EXPECT_EQ(state.bUseLUT, c.useLut);
  EXPECT_EQ(state.bLineScale, c.lineScale);
  EXPECT_FALSE(view.MenuChecked(ChromeMenu::NoLUT)) << "the lookup-table menu ends unticked";
}

INSTANTIATE_TEST_SUITE_P(Values, StoredTest, ::testing::ValuesIn(kStored), ::testing::PrintToStringParamName());

TEST_F(ViewSettingsTest, StoredPaneCountStillOpensWithOnePane) {
  // The stored count is applied first, then one pane, then format 0.
  Store("IView", "4");
  Make().LoadViewSettings();
  EXPECT_EQ(paneCounts, (std::vector<int>{4, 1}));
  EXPECT_EQ(formats, (std::vector<int>{0}));
}

TEST_F(ViewSettingsTest, ClosingWritesWhatTheNextStartReads) {
  auto settings = Make();
  settings.LoadViewSettings();
  // Session changes: 9 panes, window state 1, reference image off, NoLUT ticked, OffData ticked.
  state.SetPanesCount(9);
  view.windowState = 1;
  view.checked[ChromeMenu::RefImage] = false;
  view.checked[ChromeMenu::NoLUT] = true;
  view.checked[ChromeMenu::OffData] = true;
  bool sized = false;
  // The callback passed to SaveViewSettings must be called.
  settings.SaveViewSettings([&] { sized = true; });
  EXPECT_TRUE(sized);
  const std::pair<const char*, const char*> written[] = {{"IView", "9"},           {"Startup", "1"},
                                                         {"DispPatInfo", "False"}, {"DispAllInfo", "False"},
                                                         {"RefImage", "False"},    {"Filter", "0"},
                                                         {"LUTtable", "True"}};
  // NoLUT ticked is saved as LUTtable True, which loading reads as lookup table off.
  for (const auto& [s, text] : written) EXPECT_EQ(Utils::GetUserSetting("View", s, "KavrinLite", ""), text) << s;

  // Ticking RefImage before the reload shows that the stored False wins.
  view.checked[ChromeMenu::RefImage] = true;
  Make().LoadViewSettings();
  EXPECT_EQ(view.windowState, 1);
  EXPECT_FALSE(view.MenuChecked(ChromeMenu::RefImage));
  EXPECT_FALSE(state.bUseLUT);
}

// --- small services ----------------------------------------------------------------------------

TEST(SmallServicesTest, PolishLettersMadePlain) {
  // Polish letters in both cases become plain Latin ones; other accented letters such as ü and č
  // are left as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"Łódź", "Lodz"},
      {"zażółć gęślą jaźń", "zazolc gesla jazn"},
      {"ĄĆĘŁŃÓŚŻŹ ąćęłńóśżź", "ACELNOSZZ acelnoszz"},
      {"Müller č", "Müller č"},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(SmallServices::RemovePchars(text), plain) << text;
}

TEST(SmallServicesTest, CaptionBlanksCharactersUnfitForATitle) {
  // The caption is Pacjent: followed by the name with ^ turned into a space and the ID inside
  // <ID=...>. A < or > inside the ID becomes a space, so KL<1> gives KL 1 followed by a space.
  EXPECT_EQ(SmallServices::PatientCaption("", ""), "Pacjent:  <ID=>");
  EXPECT_EQ(SmallServices::PatientCaption("Testowy^Jan", "KL<1>"), "Pacjent: Testowy Jan <ID=KL 1 >");
}

}  // namespace
}  // namespace viewer
