// The reference line: where the current image's plane cuts a reference image.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "modReferencja.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::Element;
using testing_fixtures::ImageSpec;
using testing_fixtures::Removed;
using testing_fixtures::ScratchDir;
using testing_fixtures::Tag;
using testing_fixtures::Text;

constexpr Tag kSpacing{0x0028, 0x0030};
constexpr Tag kPosition{0x0020, 0x0032};
constexpr Tag kOrientation{0x0020, 0x0037};

const std::string kAxial = "1\\0\\0\\0\\1\\0";
const std::string kCoronal = "1\\0\\0\\0\\0\\-1";
const std::string kSagittal = "0\\1\\0\\0\\0\\-1";

// A plane as written in a file; an empty text leaves the attribute out.
struct Plane {
  uint16_t rows;
  uint16_t columns;
  std::string spacing;
  std::string position;
  std::string orientation;
};

std::string WritePlane(const ScratchDir& dir, const std::string& name, const Plane& plane) {
  ImageSpec spec;
  spec.modality = "CT";
  spec.rows = plane.rows;
  spec.columns = plane.columns;
  spec.bitsAllocated = spec.bitsStored = 8;
  auto add = [&](Tag tag, const std::string& text) {
    spec.attributes.push_back(text.empty() ? Removed(tag) : Text(tag, text));
  };
  add(kSpacing, plane.spacing);
  add(kPosition, plane.position);
  add(kOrientation, plane.orientation);
  const fs::path file = dir / name;
  testing_fixtures::WriteImage(spec, file);
  return file.string();
}

struct LineCase {
  std::string name;
  Plane current;
  Plane reference;
  int32_t width;  // 0 = the reference's own Columns
  int16_t status;
  ReferencePoint first;
  ReferencePoint second;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReferenceLineCases : public ::testing::TestWithParam<LineCase> {
 protected:
  ScratchDir dir_{"reference-line"};
};

TEST_P(ReferenceLineCases, GivesTheExpectedEndPoints) {
  const LineCase& c = GetParam();
  const std::string current = WritePlane(dir_, "current.dcm", c.current);
  const std::string reference = WritePlane(dir_, "reference.dcm", c.reference);
  ReferencePoint first{-7, -7}, second{-8, -8};
  modReferencja line;
  const int32_t width = c.width == 0 ? c.reference.columns : c.width;
  ASSERT_EQ(line.CalcReferenceLine(current, reference, width, first, second), c.status);
  if (c.status == -1) {
    // No line: the caller's points stay as they were.
    EXPECT_EQ(first.Row, -7);
    EXPECT_EQ(first.Column, -7);
    EXPECT_EQ(second.Row, -8);
    EXPECT_EQ(second.Column, -8);
    return;
  }
  EXPECT_EQ(first.Row, c.first.Row);
  EXPECT_EQ(first.Column, c.first.Column);
  EXPECT_EQ(second.Row, c.second.Row);
  EXPECT_EQ(second.Column, c.second.Column);
}

const Plane kCoronalReference{512, 512, "1\\1", "-250\\0\\300", kCoronal};
const Plane kAxialReference{512, 512, "1\\1", "0\\0\\0", kAxial};

INSTANTIATE_TEST_SUITE_P(
    Geometry, ReferenceLineCases,
    ::testing::Values(
        // An axial slice at z = 50 on a coronal localizer whose first row is at z = 300.
        LineCase{"AxialOnCoronal", {16, 16, "1\\1", "0\\0\\50", kAxial}, kCoronalReference, 0, 0, {250, 1}, {250, 512}},
        LineCase{"AxialOnCoronalAnyXY", {16, 16, "1\\1", "-80\\35\\50", kAxial}, kCoronalReference, 0, 0, {250, 1},
                 {250, 512}},
        // Half the caller's width: every end coordinate but the constant 1 halves.
        LineCase{"ScaledToWidth", {16, 16, "1\\1", "0\\0\\50", kAxial}, kCoronalReference, 256, 0, {125, 1}, {125, 256}},
        // A sagittal slice at x = 10 on an axial reference whose columns are 0.5 mm
        // apart (second Pixel Spacing value) and rows 2 mm: column 20.
        LineCase{"ColumnSpacingIsTheSecondValue", {64, 64, "1\\1", "10\\0\\0", kSagittal},
                 {100, 100, "2\\0.5", "0\\0\\0", kAxial}, 0, 0, {1, 20}, {100, 20}},
        LineCase{"DecimalCommas", {64, 64, "1\\1", "10\\0\\0", kSagittal},
                 {100, 100, "2,0\\0,5", "0\\0\\0", kAxial}, 0, 0, {1, 20}, {100, 20}},
        // Parallel planes: the line joins the projections of the centre and the first pixel.
        LineCase{"ParallelShallowLine", {20, 80, "1\\1", "0\\100\\7", kAxial}, kAxialReference, 0, 1, {100, 1},
                 {228, 512}},
        LineCase{"ParallelSteepLine", {80, 20, "1\\1", "100\\0\\7", kAxial}, kAxialReference, 0, 1, {1, 100},
                 {512, 228}},
        LineCase{"SteepLineScaled", {80, 20, "1\\1", "100\\0\\7", kAxial}, kAxialReference, 256, 1, {1, 50},
                 {256, 114}},
        // The line cuts off the top right corner: through neither pair of opposite sides.
        LineCase{"CornerCut", {40, 40, "1\\1", "500\\0\\7", kAxial}, kAxialReference, 0, -1, {}, {}},
        // A one-pixel image: centre and first pixel fall on one reference pixel.
        LineCase{"OnePoint", {1, 1, "1\\1", "40\\40\\7", kAxial}, kAxialReference, 0, -1, {}, {}},
        // A position far beyond any picture projects nowhere.
        LineCase{"HugePosition", {16, 16, "1\\1", "1e300\\0\\1e300", kAxial}, kCoronalReference, 0, -1, {}, {}},
        // No usable plane on the reference.
        LineCase{"DegenerateReference", {16, 16, "1\\1", "0\\0\\50", kAxial},
                 {512, 512, "1\\1", "0\\0\\0", "0\\0\\0\\0\\0\\0"}, 0, -1, {}, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Files whose geometry cannot be read give no line, whichever of the two it is.
struct BrokenCase {
  std::string name;
  Plane broken;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenGeometry : public ::testing::TestWithParam<BrokenCase> {
 protected:
  ScratchDir dir_{"reference-broken"};
};

TEST_P(BrokenGeometry, GivesNoLineAsCurrentOrReference) {
  const BrokenCase& c = GetParam();
  const Plane good{16, 16, "1\\1", "0\\0\\50", kAxial};
  const std::string goodCurrent = WritePlane(dir_, "good.dcm", good);
  const std::string goodReference = WritePlane(dir_, "reference.dcm", kCoronalReference);
  const std::string broken = WritePlane(dir_, "broken.dcm", c.broken);

  modReferencja line;
  ReferencePoint first, second;
  // A good computation first: the next one must not fall back on its records.
  ASSERT_EQ(line.CalcReferenceLine(goodCurrent, goodReference, 512, first, second), 0);
  const ReferencePoint keptFirst = first, keptSecond = second;

  EXPECT_EQ(line.CalcReferenceLine(broken, goodReference, 512, first, second), -1);
  EXPECT_EQ(line.Current().DominantPlane, 0);
  EXPECT_EQ(line.CalcReferenceLine(goodCurrent, broken, 512, first, second), -1);
  EXPECT_EQ(line.Reference().DominantPlane, 0);
  EXPECT_EQ(first.Row, keptFirst.Row);
  EXPECT_EQ(first.Column, keptFirst.Column);
  EXPECT_EQ(second.Row, keptSecond.Row);
  EXPECT_EQ(second.Column, keptSecond.Column);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, BrokenGeometry,
    ::testing::Values(BrokenCase{"NoPixelSpacing", {16, 16, "", "0\\0\\50", kAxial}},
                      BrokenCase{"OneSpacingValue", {16, 16, "1", "0\\0\\50", kAxial}},
                      BrokenCase{"NoPosition", {16, 16, "1\\1", "", kAxial}},
                      BrokenCase{"TwoPositionValues", {16, 16, "1\\1", "0\\50", kAxial}},
                      BrokenCase{"PositionNotANumber", {16, 16, "1\\1", "0\\abc\\50", kAxial}},
                      BrokenCase{"NoOrientation", {16, 16, "1\\1", "0\\0\\50", ""}},
                      BrokenCase{"FiveOrientationValues", {16, 16, "1\\1", "0\\0\\50", "1\\0\\0\\0\\1"}},
                      BrokenCase{"SevenOrientationValues", {16, 16, "1\\1", "0\\0\\50", "1\\0\\0\\0\\1\\0\\0"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(ReferenceLineFiles, MissingFileGivesNoLine) {
  ScratchDir dir{"reference-missing"};
  const std::string reference = WritePlane(dir, "reference.dcm", kCoronalReference);
  modReferencja line;
  ReferencePoint first{3, 4}, second{5, 6};
  EXPECT_EQ(line.CalcReferenceLine((dir / "absent.dcm").string(), reference, 512, first, second), -1);
  EXPECT_EQ(first.Row, 3);
  EXPECT_EQ(second.Column, 6);
}

// The sample disc: axial CT slices against the coronal localizer they reference.
// The localizer's first row lies at z = 178.85 mm and its rows step 0.7 mm down in z.
class SampleCtSlices : public ::testing::TestWithParam<int> {};

TEST_P(SampleCtSlices, LineFallsOnTheLocalizerRowOfTheSliceZ) {
  const int slice = GetParam();
  const fs::path disc = KAVRIN_SAMPLE_DISC;
  char name[16];
  std::snprintf(name, sizeof name, "IM%04d", slice + 1);
  const std::string current = (disc / "DICOM/PAT1/STUDY1/CTAX" / name).string();
  const std::string localizer = (disc / "DICOM/PAT1/STUDY1/CTLOC/IM0001").string();
  const double z = -47.5 + 5.0 * slice;
  const int32_t row = static_cast<int32_t>(std::nearbyint((178.85 - z) / 0.7));

  modReferencja line;
  ReferencePoint first, second;
  ASSERT_EQ(line.CalcReferenceLine(current, localizer, 512, first, second), 0);
  EXPECT_EQ(first.Row, row);
  EXPECT_EQ(first.Column, 1);
  EXPECT_EQ(second.Row, row);
  EXPECT_EQ(second.Column, 512);

  // The slice against itself: parallel, the diagonal through its centre.
  ASSERT_EQ(line.CalcReferenceLine(current, current, 512, first, second), 1);
  EXPECT_EQ(first.Row, 1);
  EXPECT_EQ(first.Column, 1);
  EXPECT_EQ(second.Row, 512);
  EXPECT_EQ(second.Column, 512);
}

INSTANTIATE_TEST_SUITE_P(Disc, SampleCtSlices, ::testing::Values(0, 7, 19),
                         [](const auto& info) { return "Slice" + std::to_string(info.param + 1); });

}  // namespace
}  // namespace viewer
