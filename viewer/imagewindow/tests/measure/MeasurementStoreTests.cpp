// The measurement store: which press deletes which measurement, the hit
// codes of labels, where labels are placed, the measurements of one image,
// and the mean and deviation of a region's samples.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "MeasureFakes.h"
#include "clsGraphManage.h"

namespace viewer {
namespace {

using testing::FakeSurface;

// Builds a line on study 1, series 1 and the given image, with its label box left at its defaults.
std::shared_ptr<clsLine> MakeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image = 1) {
  auto line = std::make_shared<clsLine>();
  line->x1 = x1;
  line->y1 = y1;
  line->x2 = x2;
  line->y2 = y2;
  line->StudyNo = line->SeriesNo = 1;
  line->ImageNo = image;
  return line;
}

std::shared_ptr<clsCursor> MakeCursor(int32_t x, int32_t y, int32_t image = 1) {
  auto cursor = std::make_shared<clsCursor>();
  cursor->x1 = x;
  cursor->y1 = y;
  cursor->StudyNo = cursor->SeriesNo = 1;
  cursor->ImageNo = image;
  return cursor;
}

// With the default aspect of 1 the region is a circle of the given radius.
std::shared_ptr<clsROI> MakeRegion(int32_t x, int32_t y, float radius, float aspect = 1, int32_t image = 1) {
  auto roi = std::make_shared<clsROI>();
  roi->x1 = x;
  roi->y1 = y;
  roi->Radius = radius;
  roi->Aspect = aspect;
  roi->StudyNo = roi->SeriesNo = 1;
  roi->ImageNo = image;
  return roi;
}

// --- deleting near a point -------------------------------------------------------

enum class Kind { Line, Cursor, Region };

// The field deleted is both the expected return of the delete call and the number of measurements
// it should remove.
struct DeleteCase {
  const char* name;
  Kind kind;
  int32_t x, y;  // the press, with the measurement near (1000, 1000)
  int32_t deleted;
};

// Makes gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

// The line runs from (1000, 1000) to (3000, 3000). A press within 74 twips of an end on each axis
// deletes it, and 75 on one axis misses. Its far end counts too: (3050, 3000) is 50 across. The
// midpoint (2000, 2000) misses because only the ends are tested. A cursor reaches 149 twips. The
// region, with a radius of 300, takes its whole square of half-side 300, corner (1300, 700)
// included, while 1301 misses.
const DeleteCase kDeletes[] = {
    {"LineEndWithin74", Kind::Line, 1074, 1074, 1},
    {"LineEndWithin74Below", Kind::Line, 926, 926, 1},
    {"LineEnd75AcrossMisses", Kind::Line, 1075, 1000, 0},
    {"LineEnd75DownMisses", Kind::Line, 1000, 925, 0},
    {"LineFarEndHits", Kind::Line, 3050, 3000, 1},
    {"LineMiddleMisses", Kind::Line, 2000, 2000, 0},
    {"Cursor149Right", Kind::Cursor, 1149, 1000, 1},
    {"Cursor150RightMisses", Kind::Cursor, 1150, 1000, 0},
    {"Cursor149Up", Kind::Cursor, 1000, 851, 1},
    {"RegionCornerOfSquare", Kind::Region, 1300, 700, 1},
    {"RegionPastTheSquare", Kind::Region, 1301, 1000, 0},
    {"RegionCentre", Kind::Region, 1000, 1000, 1},
};

class DeleteNearPoint : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteNearPoint, DeletesOnlyWithinItsReach) {
  const DeleteCase& c = GetParam();
  clsGraphManage store;
  // Starts at -1, so a kind the switch does not handle fails the final check instead of passing by
  // chance.
  int32_t result = -1;
  switch (c.kind) {
    case Kind::Line:
      store.LineAdd(MakeLine(1000, 1000, 3000, 3000));
      result = store.LineDelete(c.x, c.y);
      EXPECT_EQ(store.GetLinesCount(), 1 - c.deleted);
      break;
    case Kind::Cursor:
      store.CursorAdd(MakeCursor(1000, 1000));
      result = store.CursorDelete(c.x, c.y);
      EXPECT_EQ(store.GetCursorsCount(), 1 - c.deleted);
      break;
    case Kind::Region:
      // A flat ellipse: the square of half-side Radius counts, whatever the aspect.
      store.ROIAdd(MakeRegion(1000, 1000, 300, 0.2f));
      result = store.ROIDelete(c.x, c.y);
      EXPECT_EQ(store.GetROIsCount(), 1 - c.deleted);
      break;
  }
  EXPECT_EQ(result, c.deleted);
}

INSTANTIATE_TEST_SUITE_P(Store, DeleteNearPoint, ::testing::ValuesIn(kDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

// The codes from inLabel are 1-based positions in the line list, so deleting an earlier line
// renumbers the lines after it.
TEST(MeasurementStoreTest, DeletingMovesTheLaterLinesDownAndTheirCodesWithThem) {
  clsGraphManage store;
  store.LineAdd(MakeLine(5000, 5000, 6000, 6000));
  store.LineAdd(MakeLine(100, 100, 2000, 2000));
  auto third = MakeLine(7000, 100, 7000, 900);
  third->LabelLeft = 7000;
  third->LabelTop = 100;
  third->LabelWidth = 500;
  third->LabelHeight = 200;
  store.LineAdd(third);
  // The point (7100, 150) lies inside the third line's label box, 7000..7500 across and 100..300
  // down.
  EXPECT_EQ(store.inLabel(0, 7100, 150), 3);

  EXPECT_EQ(store.LineDelete(1926, 1926), 1) << "the second line's far end, 74 twips away";
  EXPECT_EQ(store.GetLinesCount(), 2);
  EXPECT_EQ(store.inLabel(0, 7100, 150), 2) << "the third line is line 2 now";
  EXPECT_EQ(store.Lines()[0]->x1, 5000) << "the first line stays first";
}

TEST(MeasurementStoreTest, DeletingAllOfOneKindLeavesTheOthers) {
  clsGraphManage store;
  store.ROIAdd(MakeRegion(1000, 1000, 100));
  store.ROIAdd(MakeRegion(3000, 1000, 100));
  for (int i = 0; i < 3; ++i) store.LineAdd(MakeLine(i * 100, 0, i * 100, 500));
  // A press at (-1, -1) removes every region and returns 1. Lines are not touched, and once no
  // regions are left the call returns 0.
  EXPECT_EQ(store.ROIDelete(-1, -1), 1);
  EXPECT_EQ(store.GetROIsCount(), 0);
  EXPECT_EQ(store.GetLinesCount(), 3);
  EXPECT_EQ(store.ROIDelete(-1, -1), 0) << "nothing left to delete";
}

TEST(MeasurementStoreTest, ANewLineAfterTheOnlyOneWasDeletedIsLineOne) {
  clsGraphManage store;
  store.LineAdd(MakeLine(0, 0, 100, 100));
  // The press lands on the line's first end.
  ASSERT_EQ(store.LineDelete(0, 0), 1);
  EXPECT_EQ(store.GetLinesCount(), 0);
  auto line = MakeLine(3000, 3000, 4000, 4000);
  line->LabelLeft = 10;
  line->LabelTop = 10;
  line->LabelWidth = 100;
  line->LabelHeight = 100;
  store.LineAdd(line);
  EXPECT_EQ(store.inLabel(0, 50, 50), 1);
}

// A fresh store has no measurements and no tool. GetLineDCM_XY returns 0 and leaves all its output
// arguments unchanged.
TEST(MeasurementStoreTest, ANewStoreIsEmptyWithNoTool) {
  clsGraphManage store;
  EXPECT_EQ(store.GetLinesCount() + store.GetROIsCount() + store.GetCursorsCount(), 0);
  EXPECT_TRUE(store.isNothing);
  int32_t n = -1, a = 7, b = 7, c = 7, d = 7;
  EXPECT_EQ(store.GetLineDCM_XY(n, a, b, c, d), 0);
  EXPECT_EQ(a, 7) << "the outputs are left alone";
  EXPECT_EQ(store.ROIElementCount(1), 0);
  EXPECT_EQ(store.ROIElementValue(1, 1), 0);
}

// Passing -1 as the line number selects the last line and writes its number, 2, back into n. The
// outputs are that line's image points, 3, 4, 5 and 6, which sum to 18.
TEST(MeasurementStoreTest, LineNumberMinusOneMeansTheLastLine) {
  clsGraphManage store;
  store.LineAdd(MakeLine(0, 0, 1, 1));
  auto last = MakeLine(0, 0, 1, 1);
  last->dcmX1 = 3;
  last->dcmY1 = 4;
  last->dcmX2 = 5;
  last->dcmY2 = 6;
  store.LineAdd(last);
  int32_t n = -1, a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(store.GetLineDCM_XY(n, a, b, c, d), 2);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(a + b + c + d, 18);
}

// ROIElementValue takes a region number and a sample number, both 1-based. Sample 3 of a region
// with two samples, or any sample of a region 2 that does not exist, reads 0.
TEST(MeasurementStoreTest, AStoredRegionGivesItsSamples) {
  clsGraphManage store;
  auto roi = MakeRegion(0, 0, 10);
  auto points = std::make_shared<clsPoint>();
  points->AddItem(1, 2, 40000);
  points->AddItem(1, 3, -5);
  roi->ROIsetPoints(points);
  store.ROIAdd(roi);
  EXPECT_EQ(store.ROIElementCount(1), 2);
  EXPECT_EQ(store.ROIElementValue(1, 1), 40000) << "a value above 16 bits is kept";
  EXPECT_EQ(store.ROIElementValue(1, 3), 0);
  EXPECT_EQ(store.ROIElementValue(2, 1), 0);
}

// --- angles ------------------------------------------------------------------------

struct AngleCase {
  // One press against a fixed angle, with hit as the expected return of AngleDelete.
  const char* name;
  int32_t x, y;
  int32_t hit;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

const AngleCase kAngles[] = {
    {"NearVertex", 1074, 1000, 1},     {"NearFreeEnd", 2000, 1074, 1},
    {"VertexAt75Misses", 1075, 1000, 0}, {"MiddleOfLegMisses", 1500, 1000, 0},
};

class AngleHit : public ::testing::TestWithParam<AngleCase> {};

// AngleDelete is static and tests the press against the two ends of the first leg, (1000, 1000)
// and (2000, 1000), with the same 74-twip reach as lines. (2000, 1074) at the free end hits, and
// the midpoint (1500, 1000) misses.
TEST_P(AngleHit, EndsOfTheFirstLegOnly) {
  const AngleCase& c = GetParam();
  EXPECT_EQ(clsGraphManage::AngleDelete(1000, 1000, 2000, 1000, c.x, c.y), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Store, AngleHit, ::testing::ValuesIn(kAngles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- labels ------------------------------------------------------------------------

TEST(MeasurementStoreTest, ALineLabelWinsOverARegionLabelAtTheSamePoint) {
  // The line label (1000..1300 across) and the region label (1000..1600 across) overlap at (1100,
  // 1100). The line's code 1 is returned, LineInLabel is set to 1 and the line label's left is
  // moved to the press.
  clsGraphManage store;
  auto roi = MakeRegion(0, 0, 10);
  roi->LabelLeft = 1000;
  roi->LabelTop = 1000;
  roi->LabelWidth = 600;
  roi->LabelHeight = 200;
  store.ROIAdd(roi);
  auto line = MakeLine(0, 0, 1, 1);
  line->LabelLeft = 1000;
  line->LabelTop = 1000;
  line->LabelWidth = 300;
  line->LabelHeight = 200;
  store.LineAdd(line);

  EXPECT_EQ(store.inLabel(0, 1100, 1100), 1);
  EXPECT_EQ(store.LineInLabel, 1);
  EXPECT_EQ(line->LabelLeft, 1100) << "the grabbed label comes to the point";

  // Moving the line label away lets the region's label be found. Its code is 1000000 plus its
  // position. A press 150 twips above its top still counts, and its top is moved to 850.
  line->LabelLeft = 5000;
  EXPECT_EQ(store.inLabel(0, 1100, 850), 1000001) << "150 twips above the region's label is in its band";
  EXPECT_EQ(roi->LabelTop, 850);
  // A press on no label returns 0 and clears LineInLabel.
  EXPECT_EQ(store.inLabel(0, 9000, 9000), 0);
  EXPECT_EQ(store.LineInLabel, 0);
}

struct MoveCase {
  const char* name;
  int32_t code;
  Kind moved;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Codes 1.. name lines, 1000001.. name regions and 2000001.. name cursors.
const MoveCase kMoves[] = {
    {"LineOne", 1, Kind::Line}, {"RegionOne", 1000001, Kind::Region}, {"CursorOne", 2000001, Kind::Cursor}};

class MoveLabel : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveLabel, TheCodeNamesTheMeasurement) {
  const MoveCase& c = GetParam();
  clsGraphManage store;
  auto line = MakeLine(0, 0, 1, 1);
  auto roi = MakeRegion(0, 0, 1);
  auto cursor = MakeCursor(0, 0);
  store.LineAdd(line);
  store.ROIAdd(roi);
  store.CursorAdd(cursor);
  // The coordinates are rounded to the nearest twip: 500.4 gives 500 and 599.6 gives 600.
  store.MoveLabel(c.code, 500.4f, 599.6f);
  const int32_t left = c.moved == Kind::Line ? line->LabelLeft : c.moved == Kind::Region ? roi->LabelLeft : cursor->LabelLeft;
  const int32_t top = c.moved == Kind::Line ? line->LabelTop : c.moved == Kind::Region ? roi->LabelTop : cursor->LabelTop;
  EXPECT_EQ(left, 500);
  EXPECT_EQ(top, 600);
  // The sum is 500 only if the two labels that were not named still have a left of 0.
  EXPECT_EQ(line->LabelLeft + roi->LabelLeft + cursor->LabelLeft, 500) << "no other label moves";
  // No expectation here: the call only has to return without touching any label.
  store.MoveLabel(c.code + 5, 1, 1);  // a code past the list moves nothing
}

INSTANTIATE_TEST_SUITE_P(Store, MoveLabel, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  Kind kind;
  int32_t x, y;
  int32_t left, top;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// A line label is placed at the line's x1 and 240 twips above it (1000 gives 760), and is held to
// 0 near the top and at the left edge (x -50 gives 0). A cursor label goes 60 twips right of the
// cross and 180 above it (300, 1000 gives 360, 820).
const PlaceCase kPlaces[] = {
    {"LineNearTheTop", Kind::Line, 300, 100, 300, 0},
    {"LineLower", Kind::Line, 300, 1000, 300, 760},
    {"LineLeftOfThePane", Kind::Line, -50, 1000, 0, 760},
    {"CursorNearTheTop", Kind::Cursor, 300, 100, 360, 0},
    {"CursorLower", Kind::Cursor, 300, 1000, 360, 820},
};

class LabelPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(LabelPlacement, AnUnplacedLabelGoesAboveTheMeasurement) {
  const PlaceCase& c = GetParam();
  clsGraphManage store;
  FakeSurface surface;
  int32_t left = 0, top = 0;
  if (c.kind == Kind::Line) {
    auto line = MakeLine(c.x, c.y, c.x + 1000, c.y);
    line->sCaption = "12.3mm";
    store.LineAdd(line);
    store.Disp(surface, 1, 1, 1, 255);
    left = line->LabelLeft;
    top = line->LabelTop;
    // The six characters of "12.3mm" at 100 twips each in FakeSurface give a width of 600.
    EXPECT_EQ(line->LabelWidth, 600);
    EXPECT_FLOAT_EQ(surface.printed.at(0).size, 12);
  } else {
    auto cursor = MakeCursor(c.x, c.y);
    // The cursor's caption is its value printed as a whole number, "-24".
    cursor->value = -24;
    store.CursorAdd(cursor);
    store.Disp(surface, 1, 1, 1, 255);
    left = cursor->LabelLeft;
    top = cursor->LabelTop;
    EXPECT_EQ(cursor->sCaption, "-24");
    EXPECT_EQ(surface.lines.size(), 2u) << "the two arms of the cross";
  }
  EXPECT_EQ(left, c.left);
  EXPECT_EQ(top, c.top);
  ASSERT_EQ(surface.printed.size(), 1u);
  EXPECT_EQ(surface.printed[0].x, c.left);
  EXPECT_EQ(surface.printed[0].y, c.top);
  // The last argument of Disp is the colour the label is printed in.
  EXPECT_EQ(surface.printed[0].colour, 255);
  EXPECT_EQ(surface.colour, 0) << "the surface's text colour is given back";
  EXPECT_FLOAT_EQ(surface.size, 8) << "and its font size";
}

INSTANTIATE_TEST_SUITE_P(Store, LabelPlacement, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// A label position that was set beforehand is printed as it stands, with no new placement.
TEST(MeasurementStoreTest, APlacedLabelStaysWhereItWasPut) {
  clsGraphManage store;
  auto line = MakeLine(300, 1000, 900, 1000);
  line->LabelLeft = 2000;
  line->LabelTop = 3000;
  store.LineAdd(line);
  FakeSurface surface;
  store.Disp(surface, 1, 1, 1, 255);
  EXPECT_EQ(surface.printed.at(0).x, 2000);
  EXPECT_EQ(surface.printed.at(0).y, 3000);
}

// A region caption is split on CRLF. Each line is printed at the label's left, going down 200
// twips per line in FakeSurface, at font size 10. The space after each break is not part of the
// printed text.
TEST(MeasurementStoreTest, ARegionCaptionPrintsLineByLineFromTheLabelsLeftEdge) {
  clsGraphManage store;
  auto roi = MakeRegion(2000, 2000, 300);
  roi->LabelLeft = 700;
  roi->LabelTop = 400;
  roi->sCaption = "Av:-24.0\r\n Ar:25.0\r\n SD:0.0";
  store.ROIAdd(roi);
  auto single = MakeRegion(2000, 2000, 300);
  single->LabelLeft = 100;
  single->LabelTop = 100;
  single->sCaption = "Av:xxxx";
  store.ROIAdd(single);
  FakeSurface surface;
  store.Disp(surface, 1, 1, 1, 255);

  ASSERT_EQ(surface.printed.size(), 4u);
  const char* starts[] = {"Av:", "Ar:", "SD:"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(surface.printed[i].text.substr(0, 3), starts[i]) << surface.printed[i].text;
    EXPECT_EQ(surface.printed[i].x, 700);
    EXPECT_EQ(surface.printed[i].y, 400 + 200 * i);
    EXPECT_FLOAT_EQ(surface.printed[i].size, 10);
  }
  EXPECT_EQ(surface.printed[3].text, "Av:xxxx");
  // Both "Av:-24.0" and " Ar:25.0" are 8 characters, so the width is 800, and three lines of 200
  // give a height of 600.
  EXPECT_EQ(roi->LabelWidth, 800) << "the widest line";
  EXPECT_EQ(roi->LabelHeight, 600) << "all three lines";
  // One ellipse per region, each with the region's own radius.
  ASSERT_EQ(surface.ellipses.size(), 2u);
  EXPECT_EQ(surface.ellipses[0].radius, 300);
}

// --- one image's measurements --------------------------------------------------------

TEST(MeasurementStoreTest, DrawingAndClearingPickOutOneImage) {
  clsGraphManage store;
  // The other image's line lies at the same place and comes first.
  store.LineAdd(MakeLine(100, 100, 900, 900, 2));
  store.LineAdd(MakeLine(100, 100, 900, 900, 1));
  store.CursorAdd(MakeCursor(500, 500, 1));
  store.ROIAdd(MakeRegion(500, 500, 50, 1, 2));
  auto otherSeries = MakeLine(0, 0, 5, 5, 1);
  otherSeries->SeriesNo = 2;
  store.LineAdd(otherSeries);

  FakeSurface surface;
  store.Disp(surface, 1, 1, 1, 255);
  // Only series 1, image 1 is drawn: its line and the two arms of the cursor give three lines, and
  // the region on image 2 draws no ellipse.
  EXPECT_EQ(surface.lines.size(), 3u) << "image 1's line and the cursor's two arms";
  EXPECT_TRUE(surface.ellipses.empty());

  // Removes the line and the cursor on series 1, image 1. The image 2 line, the region on image 2
  // and the series 2 line with the same image number remain.
  store.ClearOnImage(1, 1, 1);
  ASSERT_EQ(store.GetLinesCount(), 2);
  EXPECT_EQ(store.Lines()[0]->ImageNo, 2);
  EXPECT_EQ(store.Lines()[1]->SeriesNo, 2) << "the same image number of another series stays";
  EXPECT_EQ(store.GetCursorsCount(), 0);
  EXPECT_EQ(store.GetROIsCount(), 1);
}

// ClearAll resets the tool flags and LineInLabel as well as emptying the lists.
TEST(MeasurementStoreTest, ClearAllGoesBackToANewStore) {
  clsGraphManage store;
  store.LineAdd(MakeLine(0, 0, 1, 1));
  store.isLine = true;
  store.isNothing = false;
  store.LineInLabel = 3;
  store.ClearAll();
  EXPECT_EQ(store.GetLinesCount(), 0);
  EXPECT_FALSE(store.isLine);
  EXPECT_TRUE(store.isNothing);
  EXPECT_EQ(store.LineInLabel, 0);
}

// --- mean and deviation ------------------------------------------------------------------

struct StatsCase {
  const char* name;
  std::vector<int32_t> values;
  int32_t offset;
  float mean, sd;
};

void PrintTo(const StatsCase& c, std::ostream* os) { *os << c.name; }

// The mean is the average of value plus offset, and the deviation divides by the sample count. For
// example, 1024 and 1026 with offset -1024 become 0 and 2, giving a mean of 1 and a deviation of
// 1. An empty list gives 0 for both.
const StatsCase kStats[] = {
    {"TwoValuesWithOffset", {1024, 1026}, -1024, 1.0f, 1.0f},
    {"Flat", {1000, 1000, 1000, 1000}, -1024, -24.0f, 0.0f},
    {"OneSample", {77}, 3, 80.0f, 0.0f},
    {"Above16Bits", {40000, 40002}, 0, 40001.0f, 1.0f},
    {"NegativeAndLarge", {-30000, 30000}, 0, 0.0f, 30000.0f},
    {"Empty", {}, 5, 0.0f, 0.0f},
};

class SampleStats : public ::testing::TestWithParam<StatsCase> {};

TEST_P(SampleStats, PopulationMeanAndDeviation) {
  const StatsCase& c = GetParam();
  clsPoint points;
  // Every sample is added at (0, 0), since only the values enter the statistics.
  for (int32_t v : c.values) points.AddItem(0, 0, v);
  const float mean = points.CalcAVG(c.offset);
  EXPECT_FLOAT_EQ(mean, c.mean);
  EXPECT_FLOAT_EQ(points.CalcSD(mean, c.offset), c.sd);
}

INSTANTIATE_TEST_SUITE_P(Store, SampleStats, ::testing::ValuesIn(kStats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
