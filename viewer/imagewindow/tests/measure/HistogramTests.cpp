// The histogram button: the profile along the last line of the active
// image (shown or exported), the histogram of its last region otherwise,
// and the chart's scales, bars and readout.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HistogramButton.h"
#include "HistogramChart.h"
#include "MeasureFakes.h"
#include "MeasurementDrawing.h"
#include "MouseFakes.h"
#include "PaneFixture.h"
#include "PaneMeasurements.h"
#include "PaneMouse.h"
#include "frmHistogram.h"

namespace viewer {
namespace {

using testing::FakeMouseView;
using testing::FakePaneRenderView;
using testing::FakePixels;
using testing::FakeShapes;
using testing::RecordingWorkers;

// Read in binary so that "\r\n" line ends reach the comparison unchanged; a file that cannot be
// opened gives an empty string, which fails the comparison against a golden file.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The compiler cache may hand __FILE__ over as a relative path, so the folder comes from the build.
std::string Golden(const std::string& name) {
  // The golden files are compared byte for byte, line ends included.
  return ReadFile(std::filesystem::path(KAVRIN_MEASURE_GOLDEN) / name);
}

// --- profile points ----------------------------------------------------------------------

struct ProfileCase {
  const char* name;
  int32_t x1, y1, x2, y2;
  // The expected pixels in the order the profile must return them, starting at (x1, y1); an empty
  // list means no profile at all.
  std::vector<std::pair<int32_t, int32_t>> points;
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

// The longer axis takes one step per point while the other coordinate is rounded. For (10,20) to
// (13,22), dx 3 beats dy 2, so y is 20 + 2k/3: 20.67 gives 21, 21.33 gives 21, and 22. In the
// steep case, x at the half step k = 2 (4.5) is expected as 4. Equal ends give nothing.
const ProfileCase kProfiles[] = {
    {"AlongXRoundedRows", 10, 20, 13, 22, {{10, 20}, {11, 21}, {12, 21}, {13, 22}}},
    {"RightToLeftInDrawingOrder", 13, 22, 10, 20, {{13, 22}, {12, 21}, {11, 21}, {10, 20}}},
    {"SteepAlongY", 4, 1, 5, 5, {{4, 1}, {4, 2}, {4, 3}, {5, 4}, {5, 5}}},
    {"Upwards", 2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}, {2, 0}}},
    {"OnePointIsNoProfile", 7, 7, 7, 7, {}},
};

class ProfilePoints : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfilePoints, OneAStepAlongTheLongerAxis) {
  const ProfileCase& c = GetParam();
  FakePixels pixels(32, 32);
  // Each pixel holds y*100 + x, so every returned value shows which pixel it was read from.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) pixels.values[static_cast<size_t>(y * 32 + x)] = y * 100 + x;
  // The offset is expected to be added to each stored value, as the check below shows.
  pixels.offset = -1000;
  const auto rows = HistogramButton::Profile(pixels, c.x1, c.y1, c.x2, c.y2);
  ASSERT_EQ(rows.size(), c.points.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].x, c.points[i].first) << i;
    EXPECT_EQ(rows[i].y, c.points[i].second) << i;
    EXPECT_EQ(rows[i].value, rows[i].y * 100 + rows[i].x - 1000) << "with the offset";
  }
}

INSTANTIATE_TEST_SUITE_P(Histogram, ProfilePoints, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HistogramData, APointOutsideTheImageFailsTheProfile) {
  // A 4 x 4 image: column 9 lies past the right edge and column -2 lies left of it, and both must
  // throw instead of clamping.
  FakePixels pixels(4, 4);
  EXPECT_THROW(HistogramButton::Profile(pixels, 0, 3, 9, 3), std::out_of_range);
  EXPECT_THROW(HistogramButton::Profile(pixels, -2, 0, 2, 0), std::out_of_range);
}

TEST(HistogramData, RegionValuesCountedFromTheSmallest) {
  // Bins start at the smallest value: 100 is bin 0 with two counts and 101 is bin 1 with one.
  const HistogramTable table = HistogramButton::RegionHistogram({100, 100, 101});
  EXPECT_EQ(table.Entries, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(table.FirstX, 100);
  EXPECT_TRUE(table.Bars);
  // The 40000 copies of -5 plus one -7 give bins -7, -6 and -5 with counts 1, 0 and 40000. The
  // last count is above 32767, so counts must not be 16-bit.
  std::vector<int32_t> many(40000, -5);
  many.push_back(-7);
  const HistogramTable wide = HistogramButton::RegionHistogram(many);
  EXPECT_EQ(wide.Entries, (std::vector<int32_t>{1, 0, 40000})) << "counts beyond 16 bits";
  // A span of about four billion values cannot fit int32 counts per bin; a length_error is
  // expected before any storage is made.
  EXPECT_THROW(HistogramButton::RegionHistogram({-2000000000, 2000000000}), std::length_error)
      << "no image has such a span: nothing is allocated for it";
}

TEST(HistogramData, PixelSizesInTheHeaderByTheirSize) {
  // The separator is the character passed in. In these expectations the smaller size gets one more
  // decimal place: 0.35 gives four and 0.05 gives five.
  EXPECT_EQ(HistogramButton::SizeText(0.35f, '.'), "0.3500");
  EXPECT_EQ(HistogramButton::SizeText(0.05f, ','), "0,05000");
}

// --- the button ---------------------------------------------------------------------------

class FakeHistogramView : public IHistogramView {
 public:
  // Returned by FullResOn; when true, the button does nothing.
  bool fullRes = false;
  // Left empty, AskExportFile answers as if the question was cancelled, which sends the button to
  // the region histogram.
  std::optional<std::string> exportFile;
  // Each question as "title|filter|name". The filter itself contains a '|', so one string
  // comparison checks all three.
  std::vector<std::string> asked;
  std::string status;
  // Every table handed to ShowChart, in order; an export must leave this empty.
  std::vector<HistogramTable> charts;
  // What the window does while the file question is shown.
  std::function<void()> whileAsked;

  bool FullResOn() const override { return fullRes; }
  void SaveGeometry() override {}
  std::optional<std::string> AskExportFile(const std::string& title, const std::string&, const std::string& filter,
                                           const std::string& name) override {
    asked.push_back(title + "|" + filter + "|" + name);
    // Runs before the answer is returned, the way window events run while the question is open.
    if (whileAsked) whileAsked();
    return exportFile;
  }
  void SetStatusText(const std::string& text) override { status = text; }
  // Echoes the number, so a test can see which message was chosen (for example "text 277").
  std::string LanguageText(int number) const override { return "text " + std::to_string(number); }
  void ShowChart(const HistogramTable& table) override { charts.push_back(table); }
};

class HistogramFixture : public testing::PaneFixture<FakePaneRenderView> {
 public:
  HistogramFixture() : PaneFixture("histogram") { view.area = 32 * 15; }

  // A 32 x 32 image, 0.5 mm a pixel, of the values given, written as `name`.
  std::string WriteImage(testing_fixtures::PixelFunction pixel, const std::string& name) {
    auto spec = testing::WindowedImage(32, 32, "40", "400", std::move(pixel));
    // DICOM Pixel Spacing (0028,0030) of 0.5 mm in both directions; the zoom test expects it
    // divided to 0.25.
    spec.attributes.insert(spec.attributes.begin(), testing_fixtures::Text({0x0028, 0x0030}, "DS", "0.5\\0.5"));
    return Write(spec, name);
  }
  // Shows such an image in pane 0.
  void Load(testing_fixtures::PixelFunction pixel) { ShowFirst({WriteImage(std::move(pixel), "image.dcm")}); }
  // Image 1 is the active image after Load, so the default places the line where the button looks.
  // Study and series come from the current windowing so that the line matches the shown series.
  void StoreLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image = 1) {
    auto line = std::make_shared<clsLine>();
    line->ImageNo = image;
    line->StudyNo = state.CWindowing().CurrentStudy();
    line->SeriesNo = state.CWindowing().CurrentSeries();
    line->dcmX1 = x1;
    line->dcmY1 = y1;
    line->dcmX2 = x2;
    line->dcmY2 = y2;
    state.GraphManage().LineAdd(line);
  }
  void StoreRegion(const std::vector<int32_t>& values, int32_t image = 1) {
    auto roi = std::make_shared<clsROI>();
    roi->ImageNo = image;
    roi->StudyNo = state.CWindowing().CurrentStudy();
    roi->SeriesNo = state.CWindowing().CurrentSeries();
    roi->Punkty = std::make_shared<clsPoint>();
    // Every point sits at (0,0); only the value counts, as the region histogram expectations show.
    for (int32_t v : values) roi->Punkty->AddItem(0, 0, v);
    state.GraphManage().ROIAdd(roi);
  }

  FakeHistogramView histogramView;
  // Declared after histogramView, and members are built in declaration order, so the view already
  // exists when the button takes it.
  HistogramButton button{state, histogramView};
};

class HistogramButtonTest : public HistogramFixture {};

TEST_F(HistogramButtonTest, TheRightButtonWritesTheProfileFile) {
  Load(testing::Gradient);
  StoreLine(10, 20, 13, 22);
  const std::string file = env.Temp() + "histogram1.txt";
  histogramView.exportFile = file;
  // Button 2 asks for a file and exports; button 1 shows the chart.
  button.plcHistogram_MouseDown(2);
  ASSERT_EQ(histogramView.asked.size(), 1u);
  EXPECT_EQ(histogramView.asked[0], "Zapis histogramu do pliku|plik tekstowy|*.txt|histogram1.txt");
  // The exported text must match the golden profile for the same line.
  EXPECT_EQ(ReadFile(file), Golden("profile-export.txt"));
  EXPECT_TRUE(histogramView.charts.empty()) << "no window for an export";
}

// While the file question is shown the window's events go on: its deferred
// refresh reads the image into a new object of the pane's and frees the one
// it had. Read here from a file of other values, the new object shows which
// one the profile was taken from.
TEST_F(HistogramButtonTest, TheExportReadsThePanesObjectAsItIsAfterTheQuestion) {
  Load([](uint32_t, uint32_t, uint32_t, uint32_t) { return 0; });
  StoreLine(10, 20, 13, 22);
  // Kept alive here, so that reading it after the question shows as wrong
  // values and not as a read of freed memory.
  const auto before = state.SharedPaneDCM(0);
  const std::string again = WriteImage(testing::Gradient, "again.dcm");
  // Replaces the pane's object with one showing the gradient while the question is still open.
  histogramView.whileAsked = [&] { renderer.DispImage(0, again, Record(1, 1), -1, -1); };
  const std::string file = env.Temp() + "histogram1.txt";
  histogramView.exportFile = file;

  button.plcHistogram_MouseDown(2);
  // The pane now holds a new object. Because the export still equals the gradient golden, the
  // profile must have been read after the question, not from the all-zero image.
  ASSERT_NE(state.SharedPaneDCM(0), before);
  EXPECT_EQ(ReadFile(file), Golden("profile-export.txt"));
}

TEST_F(HistogramButtonTest, TheLeftButtonShowsTheProfileOfTheLastLineOfTheActiveImage) {
  Load(testing::Gradient);
  StoreLine(10, 20, 13, 22);
  StoreLine(0, 0, 5, 0, 2);  // on another image
  // Zoom 2 halves the 0.5 mm pixel, giving the expected SizeX of 0.25.
  Record(1).sZoom = 2;
  button.plcHistogram_MouseDown(1);
  ASSERT_EQ(histogramView.charts.size(), 1u);
  const HistogramTable& chart = histogramView.charts[0];
  // One value per profile point of (10,20)-(13,22), in drawing order; only the line on image 1 is
  // used.
  EXPECT_EQ(chart.Entries, (std::vector<int32_t>{810, 851, 852, 893}));
  EXPECT_FALSE(chart.Bars);
  EXPECT_EQ(chart.FirstX, 0);
  EXPECT_FLOAT_EQ(chart.SizeX, 0.25f) << "the pixel size by the zoom";
  EXPECT_TRUE(histogramView.asked.empty());
}

TEST_F(HistogramButtonTest, AHorizontalLineOverZerosOnlyTellsSo) {
  Load([](uint32_t, uint32_t, uint32_t, uint32_t) { return 0; });
  StoreLine(2, 5, 20, 5);
  button.plcHistogram_MouseDown(1);
  // A horizontal line over all-zero pixels gives only a status message and no chart.
  EXPECT_EQ(histogramView.status, "text 277");
  EXPECT_TRUE(histogramView.charts.empty());
}

TEST_F(HistogramButtonTest, ASteepLineOverZerosStillHasAChart) {
  Load([](uint32_t, uint32_t, uint32_t, uint32_t) { return 0; });
  StoreLine(5, 2, 5, 20);
  // A region is stored too, but the profile of the line wins, because the line is valid.
  StoreRegion({7, 7});
  button.plcHistogram_MouseDown(1);
  ASSERT_EQ(histogramView.charts.size(), 1u);
  EXPECT_FALSE(histogramView.charts[0].Bars) << "the profile, not the region";
}

TEST_F(HistogramButtonTest, ACancelledExportShowsTheRegionsHistogram) {
  Load(testing::Gradient);
  StoreLine(10, 20, 13, 22);
  // exportFile stays empty, so the file question is cancelled and the region is shown as bars.
  StoreRegion({100, 100, 101});
  button.plcHistogram_MouseDown(2);
  ASSERT_EQ(histogramView.charts.size(), 1u);
  EXPECT_TRUE(histogramView.charts[0].Bars);
  EXPECT_EQ(histogramView.charts[0].Entries, (std::vector<int32_t>{2, 1}));
}

TEST_F(HistogramButtonTest, ALineLeavingTheImageFallsBackToTheRegion) {
  Load(testing::Gradient);
  // x = 60 lies outside the 32 columns, so the profile throws (as tested above) and the region is
  // used instead.
  StoreLine(10, 5, 60, 5);
  StoreRegion({3});
  button.plcHistogram_MouseDown(1);
  ASSERT_EQ(histogramView.charts.size(), 1u);
  EXPECT_TRUE(histogramView.charts[0].Bars);
}

TEST_F(HistogramButtonTest, NothingMeasuredShowsNothingForAnyButton) {
  Load(testing::Gradient);
  // The only region belongs to image 2, so nothing on the active image is measured.
  StoreRegion({1, 2}, 2);  // another image's
  // Buttons 1, 2 and 4 all do nothing; an empty asked list shows that even the file question is
  // skipped.
  for (int b : {1, 2, 4}) button.plcHistogram_MouseDown(b);
  EXPECT_TRUE(histogramView.charts.empty());
  EXPECT_TRUE(histogramView.asked.empty());
}

// The bins of a region drawn on diagonal stripes, against the file.
TEST_F(HistogramButtonTest, TheBinsOfADrawnRegion) {
  // Values along each diagonal are (row+column) mod 7 times 10, so only 0, 10, ..., 60 can appear
  // in the bins.
  Load([](uint32_t, uint32_t row, uint32_t column, uint32_t) { return static_cast<int32_t>((row + column) % 7) * 10; });
  FakeMouseView mouseView{renderer, view};
  FakeShapes shapes;
  shapes.pane = {0, 0, 3200, 3200};
  RecordingWorkers workers;
  PaneMeasurements measurements{state, shapes};
  PaneMouse mouse{state, mouseView, shapes, measurements, workers};
  struct NoView : IMeasurementDrawingView {
    void CriticalBox(const std::string&, const std::string&) override {}
    std::string LanguageText(int) const override { return {}; }
  } noView;
  MeasurementDrawing drawing{state, shapes, measurements, mouse, noView, {env.Temp() + "a.inf", env.Temp() + "b.inf"}};
  // Selects the region tool, so the drag below draws a region.
  state.GraphManage().isROI = true;
  state.GraphManage().isNothing = false;
  // A press at (400,500) and a release at (1000,900) span the region that the mouse and drawing
  // objects store.
  mouse.Picture1_MouseDown(0, 1, 0, 400, 500);
  drawing.MM_Graphics(0, 1000, 900);
  drawing.MU_Graphics(0, 1000, 900);
  ASSERT_EQ(state.GraphManage().GetROIsCount(), 1);

  button.plcHistogram_MouseDown(1);
  ASSERT_EQ(histogramView.charts.size(), 1u);
  const HistogramTable& chart = histogramView.charts[0];
  std::string bins;
  // Only non-zero bins are written, as "value\tcount\r\n", the format of the golden file.
  for (size_t i = 0; i < chart.Entries.size(); ++i)
    if (chart.Entries[i] != 0) bins += std::to_string(chart.FirstX + static_cast<int32_t>(i)) + "\t" +
                                       std::to_string(chart.Entries[i]) + "\r\n";
  EXPECT_EQ(bins, Golden("region-bins.txt"));
}

TEST_F(HistogramButtonTest, TheFullResolutionViewLeavesTheButtonDead) {
  Load(testing::Gradient);
  StoreLine(10, 20, 13, 22);
  // With the full-resolution view on, even a valid line gives no chart.
  histogramView.fullRes = true;
  button.plcHistogram_MouseDown(1);
  EXPECT_TRUE(histogramView.charts.empty());
}

// --- the chart ----------------------------------------------------------------------------

class RecordingSurface : public IChartSurface {
 public:
  // The default size matches the CalcScales(400, 200) call in the scale test.
  double w = 400, h = 200;
  std::vector<std::vector<double>> boxes, lines;
  std::vector<std::string> texts;
  double ScaleWidth() const override { return w; }
  double ScaleHeight() const override { return h; }
  void Line(double x1, double y1, double x2, double y2, int32_t) override { lines.push_back({x1, y1, x2, y2}); }
  void FilledBox(double x1, double y1, double x2, double y2, int32_t) override { boxes.push_back({x1, y1, x2, y2}); }
  void Text(double, double, const std::string& text, int32_t, float) override { texts.push_back(text); }
  // Fixed sizes, 6 units per character and 12 high, so that label placement does not depend on
  // fonts.
  double TextWidth(const std::string& text) const override { return 6.0 * static_cast<double>(text.size()); }
  double TextHeight(const std::string&) const override { return 12; }
};

struct ScaleCase {
  const char* name;
  std::vector<int32_t> entries;
  bool bars;
  double span;  // value units over the height
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

// With bars, a maximum count of 2 is widened to 20 and 45 to 60, while 70 is used as it is. A
// profile spans max minus min (300 - -100 = 400). Equal entries keep a span of 1, so ScaleY is 200
// and not a division by zero.
const ScaleCase kScales[] = {
    {"SmallCountRangeWidenedToTwenty", {2, 1}, true, 20},
    {"CountRangeFortyFiveToSixty", {0, 45}, true, 60},
    {"WideCountsAsThey", {0, 70}, true, 70},
    {"ProfileAsIs", {-100, 300}, false, 400},
    {"EqualEntriesKeepOneUnit", {5, 5, 5}, false, 1},
};

class ChartScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartScale, OverTheHeight) {
  const ScaleCase& c = GetParam();
  HistogramChart chart;
  HistogramTable table;
  table.Entries = c.entries;
  table.Bars = c.bars;
  chart.GetPixTab(table);
  chart.CalcScales(400, 200);
  // For the first case this is 200 / 20 = 10 units per count.
  EXPECT_DOUBLE_EQ(chart.ScaleY(), 200 / c.span);
  // Each entry gets an equal share of the width, for example 400 / 2 = 200.
  EXPECT_DOUBLE_EQ(chart.ScaleX(), 400.0 / static_cast<double>(c.entries.size()));
}

INSTANTIATE_TEST_SUITE_P(Histogram, ChartScale, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HistogramChartTest, EveryBinHasItsBarAndTheLinesTheirLabels) {
  HistogramChart chart;
  HistogramTable table;
  table.Entries = {3, 0, 7, 1500};
  table.Bars = true;
  table.FirstX = -1200;
  chart.GetPixTab(table);
  RecordingSurface surface;
  chart.Draw(surface);
  ASSERT_EQ(surface.boxes.size(), 4u);
  // Four bins of 100 each, so the fourth bar ends at x = 400.
  EXPECT_DOUBLE_EQ(surface.boxes[3][2], 400) << "the last bar reaches the right edge";
  EXPECT_EQ(surface.texts, (std::vector<std::string>{"1000", "Średnia", "1/2 Max"}));
  // The mean of the counts, not of the values: (3+0+7+1500)/4 = 377.5, which is expected as 378.
  EXPECT_EQ(chart.CalcMean(), 378);
}

TEST(HistogramChartTest, TheReadoutTellsTheEntryUnderThePointer) {
  HistogramChart chart;
  HistogramTable table;
  table.Entries = {10, 20, 30, 40};
  table.FirstX = 100;
  table.Bars = true;
  chart.GetPixTab(table);
  RecordingSurface surface;
  chart.Draw(surface);
  // Cleared so that back() below is the readout's own text.
  surface.texts.clear();
  // With 100 units per entry, x = 0 is entry 1 (1-based) with X = FirstX = 100, and x = 399 is
  // entry 4 with X = 100 + 3.
  EXPECT_EQ(chart.Readout(surface, 0), 1);
  EXPECT_EQ(surface.texts.back(), "W = 10, X = 100");
  EXPECT_EQ(chart.Readout(surface, 399), 4);
  EXPECT_EQ(surface.texts.back(), "W = 40, X = 103");
  // Positions outside the chart clamp to the first and last entries.
  EXPECT_EQ(chart.EntryAt(-50), 1);
  EXPECT_EQ(chart.EntryAt(5000), 4);
}

TEST(HistogramWindowTest, ShiftWithCtrlGivesTheNegative) {
  frmHistogram window;
  window.Load();
  HistogramTable table;
  table.Entries = {1, 5, 2};
  table.Bars = true;
  window.GetPixTab(table);
  window.Show();
  // The same chart is drawn twice, plain and negative.
  const platform::Picture normal = window.ChartPicture(false);
  const platform::Picture negative = window.ChartPicture(true);
  std::vector<uint8_t> a(normal.ByteCount()), b(negative.ByteCount());
  // Trimmed to the number of bytes actually copied, so that the sizes compared below are real.
  a.resize(normal.GetBitmapBits(a.data(), a.size()));
  b.resize(negative.GetBitmapBits(b.data(), b.size()));
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  // Every byte of the negative must be the bitwise inverse of the plain picture's byte.
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(static_cast<uint8_t>(~a[i]), b[i]) << i;
  EXPECT_NE(window.Caption().find("Histogram / Xs = "), std::string::npos);
  // Paired with Load above.
  window.Unload();
}

}  // namespace
}  // namespace viewer
