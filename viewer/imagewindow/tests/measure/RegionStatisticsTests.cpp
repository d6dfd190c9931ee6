// Region statistics and cursor values: which pixels an elliptical region
// samples, what it makes of them, where a pane point falls in the image,
// and the live cross-hair.

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "FakeWindowView.h"
#include "MeasureFakes.h"
#include "PaneMeasurements.h"
#include "ViewerState.h"

namespace viewer {
namespace {

using testing::FakePixels;
using testing::FakeShapes;

// Collects the sampled (x, y) pairs from the one-based point list. The set drops both the values
// and any repeated pairs.
std::set<std::pair<int32_t, int32_t>> Sampled(const clsPoint& points) {
  std::set<std::pair<int32_t, int32_t>> out;
  for (int32_t n = 1; n <= points.GetPointsCount(); ++n) {
    int32_t x = 0, y = 0, v = 0;
    points.GetPoint(x, y, v, n);
    out.insert({x, y});
  }
  return out;
}

TEST(RegionStatisticsTest, AOnePixelBoxSamplesTheTwoColumnsItTouches) {
  FakePixels pixels(40, 40, 7);
  clsPoint points;
  // As the expected points show, the arguments after the pixels are top, left, width and height.
  // Here the box spans columns 10 to 11 at row 20.
  const RegionStats stats = PaneMeasurements::EllipseStats(pixels, 20, 10, 1, 1, points);
  EXPECT_EQ(points.GetPointsCount(), 2);
  EXPECT_EQ(Sampled(points), (std::set<std::pair<int32_t, int32_t>>{{10, 20}, {11, 20}}))
      << "the centre row 20.5 rounds to the even 20";
  // The image is filled flat with 7, so the mean is 7 and the deviation is 0.
  EXPECT_FLOAT_EQ(stats.Average, 7);
  EXPECT_FLOAT_EQ(stats.SD, 0);
}

TEST(RegionStatisticsTest, AFourByTwoBoxSamplesEachPixelOnce) {
  FakePixels pixels(10, 10);
  clsPoint points;
  PaneMeasurements::EllipseStats(pixels, 0, 0, 4, 2, points);
  // A multiset keeps repeats, so each count below shows whether a pixel was sampled twice.
  std::multiset<std::pair<int32_t, int32_t>> all;
  for (int32_t n = 1; n <= points.GetPointsCount(); ++n) {
    int32_t x = 0, y = 0, v = 0;
    points.GetPoint(x, y, v, n);
    all.insert({x, y});
  }
  EXPECT_EQ(all.count({0, 1}), 1u) << "the left edge column holds its middle row only";
  EXPECT_EQ(all.count({0, 0}), 0u);
  // The box spans columns 0 to 4 and rows 0 to 2, so column 2 is the centre column and row 1 is
  // the middle row.
  for (int32_t row = 0; row <= 2; ++row) EXPECT_EQ(all.count({2, row}), 1u) << "centre column, row " << row;
}

TEST(RegionStatisticsTest, ABoxPastTheBottomSamplesTheLastRowAgain) {
  FakePixels pixels(8, 8);
  pixels.values.back() = 1000;  // bottom-right corner
  clsPoint points;
  // Top 5 and height 6 reach row 11 of an 8-row image.
  PaneMeasurements::EllipseStats(pixels, 5, 4, 4, 6, points);
  int lastRow = 0;
  for (int32_t n = 1; n <= points.GetPointsCount(); ++n) {
    int32_t x = 0, y = 0, v = 0;
    points.GetPoint(x, y, v, n);
    // No sample lies outside the image, however far the box reaches.
    EXPECT_LT(y, 8);
    EXPECT_LT(x, 8);
    if (y == 7) ++lastRow;
  }
  EXPECT_GT(lastRow, 3) << "the rows below the image read its last row";
}

TEST(RegionStatisticsTest, ABoxAboveTheTopLeavesOutTheUpperHalfOfItsColumns) {
  FakePixels pixels(20, 20);
  clsPoint points;
  // Top -2 and height 6 put the centre row at 1. Rows above the image are dropped here, whereas
  // below the image they are read from the last row.
  PaneMeasurements::EllipseStats(pixels, -2, 2, 6, 6, points);
  for (int32_t n = 1; n <= points.GetPointsCount(); ++n) {
    int32_t x = 0, y = 0, v = 0;
    points.GetPoint(x, y, v, n);
    EXPECT_GE(y, 1) << "only rows from the centre row down";
  }
  EXPECT_GT(points.GetPointsCount(), 0);
}

struct RegionCase {
  const char* name;
  // The value every pixel holds; the offset is added to it before the mean is taken.
  int32_t fill;
  int32_t offset;
  // Pixel spacings. When either one is 0, the area is 0.
  float sizeX, sizeY;
  float average, sd;
  bool areaFromSpacing;
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

const RegionCase kRegions[] = {
    {"FlatWithOffset", 1000, -1024, 0.5f, 0.5f, -24, 0, true},
    {"NoPixelSpacingGivesNoArea", 1000, 0, 0, 0, 1000, 0, false},
    {"OnlyOneSpacingGivesNoArea", 5, 0, 0.5f, 0, 5, 0, false},
    {"AboveSixteenBits", 40000, 0, 1, 1, 40000, 0, true},
    {"AboveSixteenBitsWithOffset", 65535, -32768, 1, 1, 32767, 0, true},
};

class RegionFigures : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionFigures, MeanDeviationAndArea) {
  const RegionCase& c = GetParam();
  FakePixels pixels(64, 64, c.fill);
  pixels.offset = c.offset;
  pixels.sizeX = c.sizeX;
  pixels.sizeY = c.sizeY;
  clsPoint points;
  // The box lies well inside the 64 x 64 image, so more than 100 pixels are sampled.
  const RegionStats stats = PaneMeasurements::EllipseStats(pixels, 10, 10, 20, 20, points);
  const int32_t n = points.GetPointsCount();
  ASSERT_GT(n, 100);
  EXPECT_FLOAT_EQ(stats.Average, c.average);
  EXPECT_FLOAT_EQ(stats.SD, c.sd);
  // The area is the sample count times one pixel's area.
  EXPECT_FLOAT_EQ(stats.Area, c.areaFromSpacing ? c.sizeX * c.sizeY * static_cast<float>(n) : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Regions, RegionFigures, ::testing::ValuesIn(kRegions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionStatisticsTest, AHundredSamplesOfHalfMillimetrePixelsMakeTwentyFiveSquareMillimetres) {
  // A strip one row high: a hundred columns, one pixel each.
  FakePixels pixels(200, 4, 3);
  pixels.sizeX = pixels.sizeY = 0.5f;
  clsPoint points;
  // A height of 0.0001 keeps the box to the single row 1, and a width of 99.99 gives 100 columns.
  // The area is 100 × 0.5 × 0.5 = 25.
  const RegionStats stats = PaneMeasurements::EllipseStats(pixels, 1, 0, 99.99, 0.0001, points);
  EXPECT_EQ(points.GetPointsCount(), 100);
  EXPECT_FLOAT_EQ(stats.Area, 25.0f);
}

TEST(RegionStatisticsTest, PixelsTheImageCannotGiveAreLeftOut) {
  // A working table shorter than its rows: the last rows are not there.
  FakePixels pixels(10, 10, 50);
  // Only 50 values remain, so rows 5 to 9 of the 10-wide image have no data.
  pixels.values.resize(50);
  clsPoint points;
  const RegionStats stats = PaneMeasurements::EllipseStats(pixels, 0, 0, 10, 10, points);
  ASSERT_GT(points.GetPointsCount(), 0);
  for (int32_t n = 1; n <= points.GetPointsCount(); ++n) {
    int32_t x = 0, y = 0, v = 0;
    points.GetPoint(x, y, v, n);
    // Pixels with no data add no sample, so every kept value is the fill of 50.
    EXPECT_EQ(v, 50);
  }
  EXPECT_FLOAT_EQ(stats.Average, 50);
}

TEST(RegionStatisticsTest, AnEmptyBoxGivesZeroes) {
  FakePixels pixels(10, 10, 9);
  clsPoint points;
  // The list is not empty beforehand, so a zero count shows that EllipseStats empties it first.
  points.AddItem(1, 1, 1);
  // A width of 0 samples nothing, and the mean, deviation and area all come back as 0.
  const RegionStats stats = PaneMeasurements::EllipseStats(pixels, 2, 2, 0, 5, points);
  EXPECT_EQ(points.GetPointsCount(), 0);
  EXPECT_FLOAT_EQ(stats.Average + stats.SD + stats.Area, 0);
}

// --- pane points ---------------------------------------------------------------------

struct PointCase {
  const char* name;
  double x, y;
  int32_t column, row;
  // This is the pixel value plus the offset of -1024. An expected 0 marks a point past the image,
  // where the value is not read.
  int32_t value;  // under the cursor, offset included
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

// A 400 x 400-twip pane showing a 512 x 512 image whose pixel (c, r) holds c.
const PointCase kPoints[] = {
    {"Middle", 200, 200, 256, 256, 256 - 1024},
    {"TopLeft", 0, 0, 0, 0, -1024},
    {"LeftOfThePane", -30, 10, 0, 13, -1024},
    {"RightBorder", 400, 100, 512, 128, 0},
    {"BottomBorder", 100, 400, 128, 512, 0},
};

class PanePoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(PanePoint, MapsToAPixelAndItsValue) {
  const PointCase& c = GetParam();
  FakePixels pixels(512, 512);
  // Pixel (col, r) holds col, so the raw value under the cursor equals its column.
  for (int32_t r = 0; r < 512; ++r)
    for (int32_t col = 0; col < 512; ++col) pixels.values[static_cast<size_t>(r * 512 + col)] = col;
  pixels.offset = -1024;
  int32_t column = -1, row = -1;
  // The pane is 400 wide and the image 512, so twips scale by 1.28. For example, y 10 gives 12.8,
  // which rounds to row 13. An x of -30 is held at column 0, and x 400 gives 512, one past the
  // last column.
  PaneMeasurements::PaneToImageXY(400, 400, 512, 512, c.x, c.y, column, row);
  EXPECT_EQ(column, c.column);
  EXPECT_EQ(row, c.row);
  clsCursor cursor;
  // 4242 serves as a sentinel to show whether CursorValue overwrote the value.
  cursor.value = 4242;
  EXPECT_EQ(PaneMeasurements::CursorValue(pixels, 400, 400, cursor, c.x, c.y), c.value);
  // CursorValue also stores the mapped column and row in the cursor.
  EXPECT_EQ(cursor.dcmX1, c.column);
  EXPECT_EQ(cursor.dcmY1, c.row);
  if (c.value == 0) EXPECT_EQ(cursor.value, 4242) << "outside the image the value is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Points, PanePoint, ::testing::ValuesIn(kPoints),
                         [](const auto& info) { return std::string(info.param.name); });

// --- zoom ------------------------------------------------------------------------------

TEST(RegionAreaTest, TheRegionsOwnPaneTellsTheZoom) {
  ViewerState state;
  FakeShapes shapes;
  PaneMeasurements measurements(state, shapes);
  testing::ShowOneSeries(state, {"a", "b", "c", "d"});
  for (int pane = 0; pane < 4; ++pane) state.SetPaneDCM(pane, testing::ImageOfSize(16, 16));
  auto& tree = state.CWindowing();
  // The area is divided by the zoom squared. Pane 3 shows image 4 at zoom 2, giving 100 / 4 = 25.
  // Pane 0 shows image 1 at zoom 4, giving 100 / 16 = 6.25.
  tree.CurrentWin(1, 1)->sZoom = 4;
  tree.CurrentWin(4, 1)->sZoom = 2;
  tree.CurrentWin(2, 1)->sZoom = 0.5f;
  EXPECT_FLOAT_EQ(measurements.RegionArea(3, 100), 25) << "pane 3 shows image 4, zoomed twice";
  EXPECT_FLOAT_EQ(measurements.RegionArea(0, 100), 6.25f);
  EXPECT_FLOAT_EQ(measurements.RegionArea(1, 100), 100) << "a zoom below 1 counts as 1";
  EXPECT_FLOAT_EQ(tree.CurrentWin(2, 1)->sZoom, 1) << "and is corrected in its record";
}

// --- the cross-hair ----------------------------------------------------------------------

TEST(CrossHairTest, NearTheCornerTheLabelStaysInsideThePane) {
  ViewerState state;
  FakeShapes shapes;
  PaneMeasurements measurements(state, shapes);
  // Pane 2 has no image, so the caption is "0".
  measurements.ShowCrossCursor(2, 50, 50, 255);
  const auto& pane = shapes.panes[2];
  EXPECT_TRUE(pane.lineShown.at(ShapeLine::Line2));
  EXPECT_TRUE(pane.lineShown.at(ShapeLine::Line3));
  // The arms reach 150 twips on each side of (50, 50), giving -100 and 200, and are not kept
  // inside the pane. Only the label is moved to (0, 0).
  EXPECT_EQ(pane.lines.at(ShapeLine::Line2).X1, -100);
  EXPECT_EQ(pane.lines.at(ShapeLine::Line3).Y2, 200);
  EXPECT_EQ(pane.labels.at(ShapeLabel::labCross).Left, 0);
  EXPECT_EQ(pane.labels.at(ShapeLabel::labCross).Top, 0);
  EXPECT_TRUE(pane.labelShown.at(ShapeLabel::labCross));
  EXPECT_EQ(pane.captions.at(ShapeLabel::labCross), "0") << "an empty pane has no value";

  measurements.ShowCrossCursor(2, 1000, 1000, 255);
  // Away from the edges, the label's left side sits 300 twips left of the point, at 700.
  EXPECT_EQ(shapes.panes[2].labels.at(ShapeLabel::labCross).Left, 1000 - 150 - 150);
}

TEST(CrossHairTest, ColourZeroHidesTheArmsButNotTheValue) {
  ViewerState state;
  FakeShapes shapes;
  PaneMeasurements measurements(state, shapes);
  measurements.ShowCrossCursor(0, 500, 500, 255);
  // Colour 0 hides the arms of the cross drawn just before, but the value label stays.
  measurements.ShowCrossCursor(0, 500, 500, 0);
  EXPECT_FALSE(shapes.panes[0].lineShown.at(ShapeLine::Line2));
  EXPECT_TRUE(shapes.panes[0].labelShown.at(ShapeLabel::labCross));

  shapes.panes[5].lineShown[ShapeLine::LineAng1] = true;
  shapes.panes[5].captions[ShapeLabel::labAngle] = "90";
  shapes.panes[23].ovalShown = true;
  // The clearing reaches every listed pane, 0, 5 and 23. It hides the cross label, angle legs and
  // ovals and empties their captions.
  measurements.ClearAllGraphics();
  EXPECT_FALSE(shapes.panes[0].labelShown.at(ShapeLabel::labCross));
  EXPECT_EQ(shapes.panes[0].captions.at(ShapeLabel::labCross), "");
  EXPECT_FALSE(shapes.panes[5].lineShown.at(ShapeLine::LineAng1));
  EXPECT_EQ(shapes.panes[5].captions.at(ShapeLabel::labAngle), "");
  EXPECT_FALSE(shapes.panes[23].ovalShown);
}

}  // namespace
}  // namespace viewer
