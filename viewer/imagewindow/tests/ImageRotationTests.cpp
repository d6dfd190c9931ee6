// The turn and mirror buttons: pixels, orientation vector, display record.

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "DCMclass.h"
#include "ImageRotation.h"
#include "OrientationLetters.h"
#include "PaneFixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::ShowOneSeries;
using testing_fixtures::ImageSpec;
using Turn = ImageRotation::Turn;

// Three rows by five columns; kAxial is the six-value row and column direction text of tag
// (0020,0037), separated by backslashes.
constexpr int kRows = 3;
constexpr int kColumns = 5;
constexpr int kMarker = 4000;
const char* const kAxial = "1\\0\\0\\0\\1\\0";

// A 5 x 3 image, dark but for one bright marker pixel in the top-left
// corner: no turn or mirror maps it onto itself.
ImageSpec Marker(uint16_t bits = 16, const std::string& orientation = kAxial, uint32_t frames = 1) {
  // 4000 does not fit in 8 bits, so 8-bit images use 250; every other pixel is 10.
  const int32_t bright = bits == 8 ? 250 : kMarker;
  const auto marker = [bright](uint32_t, uint32_t row, uint32_t column, uint32_t) {
    return row == 0 && column == 0 ? bright : 10;
  };
  ImageSpec s = testing::WindowedImage(kRows, kColumns, "500", "1000", marker);
  s.frames = frames;
  s.bitsAllocated = bits;
  // 16-bit images keep 12 stored bits.
  s.bitsStored = bits == 8 ? 8 : 12;
  // The orientation tag is written only for a non-empty text, so "" yields an image with no
  // orientation at all.
  if (!orientation.empty()) s.attributes.push_back(testing_fixtures::Text({0x0020, 0x0037}, "DS", orientation));
  return s;
}

// Fields the parser does not fill stay 0, because the array starts zeroed.
std::array<float, 6> Parse(const std::string& text) {
  std::array<float, 6> a{};
  OrientationLetters::ParseOrientation(text, a);
  return a;
}

// The marker's place in patient space, measured from the picture's centre:
// a correct turn moves the pixels and the vector so that it stays put.
std::array<float, 3> MarkerPlace(const DCMclass& object) {
  const int rows = object.GetOrgRows();
  const int columns = object.GetOrgCols();
  std::vector<int16_t> pixels;
  object.GetDCMArray(pixels, 1);
  int markerRow = -1;
  int markerColumn = -1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (pixels[static_cast<size_t>(r * columns + c)] > 100) {
        markerRow = r;
        markerColumn = c;
      }
  // Only an EXPECT, so with no marker the place is still computed from row and column -1.
  EXPECT_GE(markerRow, 0) << "no marker in the pixels";
  const auto a = Parse(object.PositionVector());
  const float dc = markerColumn - (columns - 1) / 2.0f;
  const float dr = markerRow - (rows - 1) / 2.0f;
  // Column offset times the row direction a[0..2], plus row offset times the column direction
  // a[3..5].
  return {dc * a[0] + dr * a[3], dc * a[1] + dr * a[4], dc * a[2] + dr * a[5]};
}

class ImageRotationTest : public testing::PaneFixture<> {
 public:
  ImageRotationTest() : PaneFixture("rotation") {}

  // One file is written and listed `images` times in the first series; frames is passed to
  // ShowFirst as text.
  void Show(const ImageSpec& spec, int images = 1, const std::string& frames = "1") {
    const std::string file = Write(spec, "image.dcm");
    ShowFirst(std::vector<std::string>(static_cast<size_t>(images), file), frames);
  }

  DCMclass& Object() { return state.PaneDCM(0); }

  // The tests count the first hook as a removal of measurements and the third as a resize; the
  // second and fourth are left empty.
  int measurementRemovals = 0;
  int resizes = 0;
  ImageRotation rotation{state, renderer, view,
                         ImageRotation::Hooks{[this] { ++measurementRemovals; }, nullptr, [this] { ++resizes; }, nullptr}};
};

struct TurnCase {
  const char* name;
  Turn turn;
  // Quarter turns swap rows and columns.
  bool swapsSize;
  const char* axialAfter;  // the axial vector 1,0,0,0,1,0 after the operation
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

// For a row direction r and a column direction c, a right turn gives rows -c and columns r, a left
// turn c and -r, a half turn -r and -c, a left-right mirror -r and c, and a top-bottom mirror r
// and -c.
const TurnCase kTurns[] = {
    // A quarter turn to the right puts the anterior side (top) on the right.
    {"Right", Turn::Right, true, "0.0000\\-1.0000\\0.0000\\1.0000\\0.0000\\0.0000"},
    {"Left", Turn::Left, true, "0.0000\\1.0000\\0.0000\\-1.0000\\0.0000\\0.0000"},
    {"Half", Turn::Half, false, "-1.0000\\0.0000\\0.0000\\0.0000\\-1.0000\\0.0000"},
    {"MirrorLeftRight", Turn::MirrorLeftRight, false, "-1.0000\\0.0000\\0.0000\\0.0000\\1.0000\\0.0000"},
    {"MirrorTopBottom", Turn::MirrorTopBottom, false, "1.0000\\0.0000\\0.0000\\0.0000\\-1.0000\\0.0000"},
};

class EachTurn : public ImageRotationTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(EachTurn, VectorFollowsThePixels) {
  // An oblique plane, so that every component of the vector takes part.
  Show(Marker(16, "0.8\\0.6\\0\\0\\0\\-1"));
  const auto before = MarkerPlace(Object());
  // Set so that the test can see the turn clear it.
  state.bBlindMode = true;

  rotation.TurnActivePane(GetParam().turn);

  // After a quarter turn the image has five rows.
  EXPECT_EQ(Object().GetOrgRows(), GetParam().swapsSize ? kColumns : kRows);
  const auto after = MarkerPlace(Object());
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(after[axis], before[axis], 1e-4) << axis;
  // A turn clears blind mode, calls each counted hook once, clears bObrot and leaves the view idle
  // with its info panes filled.
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_EQ(measurementRemovals, 1);
  EXPECT_EQ(resizes, 1);
  EXPECT_FALSE(Record(1, 1).bObrot);
  EXPECT_FALSE(view.busy);
  EXPECT_FALSE(view.infoPanes.empty());
}

// The third argument true selects the point; every component is written with four decimals.
TEST_P(EachTurn, AxialVectorIsWrittenWithFourDecimals) {
  EXPECT_EQ(ImageRotation::TurnOrientation(kAxial, GetParam().turn, true), GetParam().axialAfter);
}

TEST_P(EachTurn, EightBitGreyImagesTurnToo) {
  Show(Marker(8));
  const auto before = MarkerPlace(Object());
  rotation.TurnActivePane(GetParam().turn);
  const auto after = MarkerPlace(Object());
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(after[axis], before[axis], 1e-4) << axis;
}

INSTANTIATE_TEST_SUITE_P(Turns, EachTurn, ::testing::ValuesIn(kTurns),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundTripCase {
  const char* name;
  std::vector<Turn> turns;
  // lRotate is compared modulo 4; a half turn adds two quarter turns, so the last case expects 2.
  int turnsRecorded = 0;  // quarter turns the record keeps (mirrors are not counted)
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

const RoundTripCase kRoundTrips[] = {
    {"FourRight", {Turn::Right, Turn::Right, Turn::Right, Turn::Right}},
    {"FourLeft", {Turn::Left, Turn::Left, Turn::Left, Turn::Left}},
    {"LeftThenRight", {Turn::Left, Turn::Right}},
    {"TwoHalves", {Turn::Half, Turn::Half}},
    {"RightHalfRight", {Turn::Right, Turn::Half, Turn::Right}},
    {"MirrorLeftRightTwice", {Turn::MirrorLeftRight, Turn::MirrorLeftRight}},
    {"MirrorTopBottomTwice", {Turn::MirrorTopBottom, Turn::MirrorTopBottom}},
    {"BothMirrorsAndAHalfTurn", {Turn::MirrorLeftRight, Turn::MirrorTopBottom, Turn::Half}, 2},
};

class RoundTrips : public ImageRotationTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrips, GiveBackPixelsAndVector) {
  Show(Marker());
  std::vector<int16_t> start;
  Object().GetDCMArray(start, 1);

  for (Turn turn : GetParam().turns) rotation.TurnActivePane(turn);

  std::vector<int16_t> end;
  Object().GetDCMArray(end, 1);
  // Pixels must match exactly, and the vector comes back as the four-decimal text, not the
  // original "1\0\0\0\1\0".
  EXPECT_EQ(end, start);
  EXPECT_EQ(Object().GetOrgRows(), kRows);
  EXPECT_EQ(Object().PositionVector(), "1.0000\\0.0000\\0.0000\\0.0000\\1.0000\\0.0000");
  // Modulo 4, so four quarter turns in a row compare as 0.
  EXPECT_EQ(Record(1, 1).lRotate % 4, GetParam().turnsRecorded);
}

INSTANTIATE_TEST_SUITE_P(Sequences, RoundTrips, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// False selects commas; left-turning rows (0.8, 0.6, 0) and columns (0, 0, -1) gives rows (0, 0,
// -1) and columns (-0.8, -0.6, 0), and the comma text must parse back to those values.
TEST_F(ImageRotationTest, CommaSystemsGetCommasThatReadBack) {
  const std::string text = ImageRotation::TurnOrientation("0.8\\0.6\\0\\0\\0\\-1", Turn::Left, false);
  EXPECT_EQ(text, "0,0000\\0,0000\\-1,0000\\-0,8000\\-0,6000\\0,0000");
  const auto a = Parse(text);
  EXPECT_FLOAT_EQ(a[2], -1.0f);
  EXPECT_FLOAT_EQ(a[4], -0.6f);
}

TEST_F(ImageRotationTest, MalformedVectorKeepsWhatWasReadAndZeroForTheRest) {
  // Five fields: the sixth reads as 0.
  EXPECT_EQ(ImageRotation::TurnOrientation("1\\0\\0\\0\\1", Turn::Half, true),
            "-1.0000\\0.0000\\0.0000\\0.0000\\-1.0000\\0.0000");
  // Reading stops at the first field that is not a number: the "x" and every field after it read
  // as 0, so only the leading 1 survives the half turn, as -1.
  EXPECT_EQ(ImageRotation::TurnOrientation("1\\x\\0\\0\\1\\0", Turn::Half, true),
            "-1.0000\\0.0000\\0.0000\\0.0000\\0.0000\\0.0000");
}

// A damaged header: a huge component must not wipe out the small ones by
// rounding, and a value no float holds is written as 0 (a decimal string has
// no infinity), so a right and a left turn still give the vector back.
TEST_F(ImageRotationTest, DamagedComponentsSurviveATurnAndBack) {
  for (const auto& [vector, expected] : std::vector<std::pair<std::string, std::string>>{
           {"0.8\\0.6\\0\\17592186044416\\0\\-1", "0.8000\\0.6000\\0.0000\\17592186044416.0000\\0.0000\\-1.0000"},
           {"0.8\\0.6\\0\\0\\0\\-1e60", "0.8000\\0.6000\\0.0000\\0.0000\\0.0000\\0.0000"},
       }) {
    // A right turn followed by a left turn must give the vector back, written with four decimals.
    const std::string right = ImageRotation::TurnOrientation(vector, Turn::Right, true);
    EXPECT_EQ(ImageRotation::TurnOrientation(right, Turn::Left, true), expected) << vector;
  }
}

// With no orientation the pixels still turn and lRotate counts the turn, but the vector stays
// empty.
TEST_F(ImageRotationTest, ImageWithoutOrientationIsStillTurned) {
  Show(Marker(16, ""));
  rotation.TurnActivePane(Turn::Right);
  EXPECT_EQ(Object().GetOrgRows(), kColumns);
  EXPECT_EQ(Object().PositionVector(), "");
  EXPECT_EQ(Record(1, 1).lRotate, 1);
}

// Even a mirror raises a gamma of 0 and a zoom of 0.5 to 1.
TEST_F(ImageRotationTest, GammaAndZoomBelowOneAreMadeOne) {
  Show(Marker());
  Record(1, 1).Gamma = 0;
  Record(1, 1).sZoom = 0.5f;
  rotation.TurnActivePane(Turn::MirrorTopBottom);
  EXPECT_DOUBLE_EQ(Record(1, 1).Gamma, 1.0);
  EXPECT_FLOAT_EQ(Record(1, 1).sZoom, 1.0f);
}

// The shown picture is compared by shape and by the lowest byte of two corner pixels.
TEST_F(ImageRotationTest, TurnedPictureIsShownInThePane) {
  Show(Marker());
  const platform::BitmapInfo before = view.shown[0].GetObject();
  rotation.TurnActivePane(Turn::Right);
  const platform::Picture after = view.shown[0];
  ASSERT_FALSE(after.IsEmpty());
  const platform::BitmapInfo turned = after.GetObject();
  // The picture is fitted to the pane: a 5 x 3 image turned stands upright.
  EXPECT_GT(before.Width, before.Height);
  EXPECT_GT(turned.Height, turned.Width);
  // The marker went from the top-left to the top-right corner.
  EXPECT_GT(after.PixelAt(turned.Width - 1, 0) & 0xFF, after.PixelAt(0, 0) & 0xFF);
}

// The record claims one quarter turn while RotPos is 0 and the pixels are unturned; the marker
// must still stay put, and after lRotate is set to 4 a further right turn must bring the rows back
// to three.
TEST_F(ImageRotationTest, CopiedOrReloadedTurnDoesNotUnsettleTheVector) {
  Show(Marker());
  // A record that says one turn while the pixels were loaded unturned (a
  // copied record, or the image read again from its file).
  Record(1, 1).lRotate = 1;
  Record(1, 1).RotPos = 0;
  const auto before = MarkerPlace(Object());
  rotation.TurnActivePane(Turn::Right);
  const auto after = MarkerPlace(Object());
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(after[axis], before[axis], 1e-4) << axis;
  EXPECT_EQ(Object().GetOrgRows(), kColumns);

  Record(1, 1).lRotate = 4;
  rotation.TurnActivePane(Turn::Right);
  EXPECT_EQ(Object().GetOrgRows(), kRows);
}

// Three images from one file; only the active image's record changes, and a left turn is stored as
// 3.
TEST_F(ImageRotationTest, OtherImagesKeepTheirRecords) {
  Show(Marker(), 3);
  rotation.TurnActivePane(Turn::Left);
  EXPECT_EQ(Record(1, 1).lRotate, 3);
  EXPECT_EQ(Record(2, 1).lRotate, 0);
  EXPECT_EQ(Record(3, 1).lRotate, 0);
}

// Pane 1 shares pane 0's three-frame object; turning it as the active pane changes record (1, 2)
// and leaves (1, 1) alone.
TEST_F(ImageRotationTest, MultiFramePaneTurnsTheRecordOfItsFrame) {
  Show(Marker(16, kAxial, 3), 1, "3");
  ASSERT_EQ(Object().GetFramesNo(), 3);
  state.SetPanesCount(2);
  state.SetPaneDCM(1, state.SharedPaneDCM(0));
  state.iActivePane = 1;
  rotation.TurnActivePane(Turn::Right);
  EXPECT_EQ(Record(1, 2).lRotate, 1);
  EXPECT_EQ(Record(1, 1).lRotate, 0);
  EXPECT_EQ(state.PaneDCM(1).GetOrgRows(), kColumns);
}

struct RefusedCase {
  const char* name;
  std::string photometric;
  uint16_t samples;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"Rgb", "RGB", 3},
    {"Palette", "PALETTE COLOR", 1},
};

class RefusedImages : public ImageRotationTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImages, ChangeNothing) {
  ImageSpec spec = Marker(8);
  spec.photometric = GetParam().photometric;
  spec.samplesPerPixel = GetParam().samples;
  // A palette image needs the three lookup table descriptors (0028,1101-1103), here 256 entries
  // starting at 0 with 8 bits, and the three tables (0028,1201-1203) of 256 words each.
  if (GetParam().photometric == "PALETTE COLOR") {
    for (uint16_t d : {uint16_t{0x1101}, uint16_t{0x1102}, uint16_t{0x1103}})
      spec.attributes.push_back(testing_fixtures::Words({0x0028, d}, {256, 0, 8}));
    for (uint16_t d : {uint16_t{0x1201}, uint16_t{0x1202}, uint16_t{0x1203}})
      spec.attributes.push_back(testing_fixtures::Words({0x0028, d}, std::vector<uint16_t>(256, 0x5A00), "OW"));
  }
  const fs::path file = dir / "colour.dcm";
  testing_fixtures::WriteImage(spec, file);
  ShowOneSeries(state, {file.string()});
  std::string path = file.string();
  std::string pathout;
  clsWin record;
  bool useLut = false;
  bool loadPixels = true;
  int32_t size = -1;
  int32_t w = 9000;
  int32_t h = 9000;
  // Loads the colour file into pane 0's object; the asserts below check that it arrived with the
  // given photometric and 8 bits, with the read status shown on failure.
  Object().dLoadPicture1(path, state.sTempPrefix, record, true, true, 1, true, useLut, true, size, w, h, false, 1,
                         loadPixels);
  ASSERT_EQ(Object().GetPhotometric(), GetParam().photometric) << Object().ReadStatus();
  ASSERT_EQ(Object().GetBitsAllocated(), 8);
  state.bBlindMode = true;
  const std::string vector = Object().PositionVector();

  // Every turn and mirror is tried, and none may change the vector, the record, blind mode or the
  // hooks.
  for (Turn turn : {Turn::Left, Turn::Right, Turn::Half, Turn::MirrorLeftRight, Turn::MirrorTopBottom})
    rotation.TurnActivePane(turn);

  EXPECT_EQ(Object().PositionVector(), vector);
  EXPECT_EQ(Record(1, 1).lRotate, 0);
  EXPECT_EQ(Record(1, 1).hFlip, 0);
  EXPECT_EQ(Record(1, 1).vFlip, 0);
  EXPECT_TRUE(state.bBlindMode);
  EXPECT_EQ(measurementRemovals, 0);
  EXPECT_EQ(resizes, 0);
}

INSTANTIATE_TEST_SUITE_P(Colour, RefusedImages, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// With no image in the pane, a turn calls no hook.
TEST_F(ImageRotationTest, EmptyPaneAndFullResolutionViewDoNothing) {
  rotation.TurnActivePane(Turn::Right);
  EXPECT_EQ(measurementRemovals, 0);

  Show(Marker());
  // In the full resolution view a turn changes neither the record nor the vector.
  view.fullRes = true;
  rotation.TurnActivePane(Turn::Right);
  EXPECT_EQ(Record(1, 1).lRotate, 0);
  EXPECT_EQ(Object().PositionVector(), kAxial);
  EXPECT_EQ(measurementRemovals, 0);
}

struct MenuCase {
  int item;
  // Place of the marker after the item, in the object's own rows and columns.
  int markerRow;  // where the top-left marker ends up
  int markerColumn;
};
// Names the cases Item1 to Item6, and Item0 for -1.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << "Item" << c.item + 1; }

// Rotated pictures are 3 wide and 5 high.
const MenuCase kMenuItems[] = {
    {0, 4, 0}, {1, 0, 2}, {2, 2, 4}, {3, 2, 0}, {4, 0, 4}, {5, 0, 0}, {-1, 0, 0},
};

class MenuItems : public ImageRotationTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuItems, RunTheirButtons) {
  Show(Marker());
  rotation.SelRotMenu_Click(GetParam().item);
  std::vector<int16_t> pixels;
  Object().GetDCMArray(pixels, 1);
  const int columns = Object().GetOrgCols();
  // The index uses the object's column count, which is 3 after a quarter turn and 5 otherwise.
  const size_t marker = static_cast<size_t>(GetParam().markerRow * columns + GetParam().markerColumn);
  ASSERT_LT(marker, pixels.size());
  EXPECT_EQ(pixels[marker], kMarker);
}

INSTANTIATE_TEST_SUITE_P(Items, MenuItems, ::testing::ValuesIn(kMenuItems), ::testing::PrintToStringParamName());

}  // namespace
}  // namespace viewer
