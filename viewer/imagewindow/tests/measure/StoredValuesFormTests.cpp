// What the region, cursor and line tools read, in the image window as the
// program assembles it, offscreen, driven by mouse events: the values the
// image stores, not those of the picture drawn at the pane's size.

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include "Config.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "OwnDisc.h"
#include "SampleCt.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

// Single pixels of 0 and 100 in turn: mean 50 and deviation 50 over any
// region, which a picture smoothed by resampling cannot show.
int32_t Stored(int32_t column, int32_t row) { return (row + column) % 2 == 0 ? 0 : 100; }

// Builds a square CT image whose pixel function repeats Stored's pattern, so any value a tool
// reads can be checked against Stored at the same column and row; the 0.5 mm spacing makes each
// stored pixel 0.25 mm² in the region test.
testing_fixtures::ImageSpec Checkerboard(uint16_t side) {
  testing_fixtures::ImageSpec s;
  s.modality = "CT";
  s.rows = side;
  s.columns = side;
  s.pixel = [](uint32_t, uint32_t row, uint32_t column, uint32_t) { return (row + column) % 2 == 0 ? 0 : 100; };
  s.attributes.push_back(testing_fixtures::Text({0x0028, 0x0030}, "DS", "0.5\\0.5"));
  s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1050}, "DS", "50"));
  s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1051}, "DS", "100"));
  return s;
}

struct RegionCase {
  const char* name;
  uint16_t side;   // image columns and rows
  const char* zoom;  // typed into the zoom box before the region is drawn
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

// Three pictures of the same pattern: sides of 1024 and 300 at the window's own fitting, and 512
// with 2 typed into the zoom box, so the same checks run on differently resampled pictures.
const RegionCase kRegions[] = {{"Shrunk", 1024, nullptr}, {"Enlarged", 300, nullptr}, {"Zoomed", 512, "2"}};

class StoredValuesFormTest : public ::testing::TestWithParam<RegionCase> {
 protected:
  // Builds the same window as SampleCtWindow, but over a disc holding only the checkerboard. Open
  // must report at least one image, and Settle runs the queued commands before any test step.
  void SetUp() override {
    Config::SetWindowButton(RightButton);
    ASSERT_EQ(disc.Write({Checkerboard(GetParam().side)}), 0);
    assembly = std::make_unique<ImageWindowAssembly>(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    ASSERT_GE(disc.Open(*assembly), 1);
    Window().Move(0, 0, 15000, 10000);
    SampleCt::Settle(Window());
  }

  frmImageNew& Window() { return assembly->Window(); }
  ViewerState& State() { return Window().State(); }
  FormMouseTools& Tools() { return assembly->MouseTools(); }

  // With no zoom the case keeps the window's fitting; otherwise the zoom button is pressed, the
  // factor typed, and Return commits it before settling.
  void ZoomAsTheCaseSays() {
    if (GetParam().zoom == nullptr) return;
    Simulate::MouseDown(Window().plcZoom, LeftButton);
    Window().txtZoom.SetText(GetParam().zoom);
    Simulate::Key(Window().txtZoom, KeyReturn);
    SampleCt::Settle(Window());
  }

  // Sends a press, a move to the midpoint, a move to the end and a release, so the handlers see an
  // intermediate move; from 120,110 to 260,230 the midpoint is 190,170.
  void Drag(Control& on, int button, int x1, int y1, int x2, int y2) {
    Simulate::MouseDown(on, button, 0, x1, y1);
    Simulate::MouseMove(on, button, 0, (x1 + x2) / 2, (y1 + y2) / 2);
    Simulate::MouseMove(on, button, 0, x2, y2);
    Simulate::MouseUp(on, button, 0, x2, y2);
    SampleCt::Settle(Window());
  }

  testing::EnvironmentScope env;
  testing::OwnDisc disc;
  std::unique_ptr<ImageWindowAssembly> assembly;
};

TEST_P(StoredValuesFormTest, ARegionOnACheckerboardHasMeanAndDeviationFifty) {
  auto& pane = Window().Picture1(0);
  ZoomAsTheCaseSays();
  Simulate::Click(*Tools().plcROI, LeftButton);
  ASSERT_TRUE(State().GraphManage().isROI);
  Drag(pane, LeftButton, 120, 110, 260, 230);
  const auto& regions = State().GraphManage().ROIs();
  ASSERT_EQ(regions.size(), 1u);
  const clsROI& roi = *regions.back();
  // More than 50 samples make the mean and deviation describe many pixels, not a handful that
  // could happen to balance.
  ASSERT_GT(roi.Punkty->GetPointsCount(), 50);
  // With equal shares of 0 and 100 the mean is 50 and every sample lies 50 from it, so the
  // deviation is 50. With 51 samples, 26 against 25, the mean moves only to about 49.0 or 51.0.
  EXPECT_NEAR(roi.Average, 50, 1.0) << roi.sCaption;
  EXPECT_NEAR(roi.SD, 50, 0.5) << roi.sCaption;
  // Every sample is a stored value, and its area counts stored pixels of 0.25 mm².
  for (int32_t k = 1; k <= roi.Punkty->GetPointsCount(); ++k) {
    // v starts at -1, so a sample that GetPoint leaves unwritten fails the check.
    int32_t x = 0, y = 0, v = -1;
    roi.Punkty->GetPoint(x, y, v, k);
    ASSERT_TRUE(v == 0 || v == 100) << "sample " << k << " at " << x << "," << y << " reads " << v;
  }
  // The area is the sample count times 0.25 mm², one stored pixel each, whatever the picture's
  // scale.
  EXPECT_NEAR(roi.Area, roi.Punkty->GetPointsCount() * 0.25f, 0.01f);
}

TEST_P(StoredValuesFormTest, ThePointValueIsTheStoredValueUnderTheCursor) {
  auto& pane = Window().Picture1(0);
  ZoomAsTheCaseSays();
  Simulate::Click(*Tools().plcCursor, LeftButton);
  ASSERT_TRUE(State().GraphManage().isCursor);
  for (int k = 0; k < 12; ++k) {
    // Twelve clicks start at 101,93 and step by 17 and 11 pixels, ending at 288,214. Each click
    // leaves one cursor.
    const int x = 101 + 17 * k, y = 93 + 11 * k;
    Simulate::MouseDown(pane, LeftButton, 0, x, y);
    Simulate::MouseUp(pane, LeftButton, 0, x, y);
  }
  SampleCt::Settle(Window());
  const auto& cursors = State().GraphManage().Cursors();
  ASSERT_EQ(cursors.size(), 12u);
  for (const auto& cursor : cursors) {
    // The stored image holds only 0 and 100, so any other value comes from interpolating between
    // neighbours.
    ASSERT_TRUE(cursor->value == 0 || cursor->value == 100) << "a picture's interpolated value: " << cursor->value;
    EXPECT_EQ(cursor->value, Stored(cursor->dcmX1, cursor->dcmY1))
        << "the value of the stored pixel the cursor names, " << cursor->dcmX1 << "," << cursor->dcmY1;
  }
}

// The export file of the histogram button's right press.
std::string ExportedProfile(platform::ScriptedResponder& responder, Control& button, const std::string& file) {
  // The file dialog's answer is queued before the right press that opens it. The file is read in
  // binary so its line endings reach the caller unchanged.
  responder.AnswerFileDialog(file);
  Simulate::MouseDown(button, RightButton);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_P(StoredValuesFormTest, ALinesProfileStaysOnItsStoredPixelsThroughAResizeAndAPan) {
  auto& pane = Window().Picture1(0);
  ZoomAsTheCaseSays();
  Simulate::MouseUp(*Tools().plcLine, LeftButton);
  Drag(pane, LeftButton, 80, 150, 280, 190);
  ASSERT_EQ(State().GraphManage().GetLinesCount(), 1);

  ScriptedResponder responder;
  ResponderScope scope(responder);
  const std::string drawn = ExportedProfile(responder, *Tools().plcHistogram, env.Temp() + "drawn.txt");
  std::istringstream lines(drawn);
  std::string line;
  // The first three lines are the header; each later line holds a column, a row and a value.
  for (int header = 0; header < 3; ++header) std::getline(lines, line);
  EXPECT_NE(drawn.find("5000\tmm\r\n"), std::string::npos) << "a step is a stored pixel of 0.5 mm: " << drawn;
  int rows = 0;
  while (std::getline(lines, line)) {
    int32_t x = -1, y = -1, v = -1;
    std::istringstream(line) >> x >> y >> v;
    // Each row must name a stored pixel inside the image and carry the value the pattern puts
    // there.
    ASSERT_TRUE(x >= 0 && y >= 0 && x < GetParam().side && y < GetParam().side) << line;
    ASSERT_EQ(v, Stored(x, y)) << "row " << rows << ": " << line;
    ++rows;
  }
  EXPECT_GT(rows, 40);

  // Resizing refits the picture, but the profile follows stored pixels and must come out byte for
  // byte the same.
  Window().Move(0, 0, 12000, 8500);
  SampleCt::Settle(Window());
  EXPECT_EQ(ExportedProfile(responder, *Tools().plcHistogram, env.Temp() + "resized.txt"), drawn);

  // A left press on the move button switches the pan tool on, which its tag R shows. The drag then
  // shifts the image before the third export.
  Simulate::MouseDown(*Tools().plcMoveEdit, LeftButton);
  ASSERT_EQ(Tools().plcMoveEdit->Tag(), "R");
  Drag(pane, LeftButton, 250, 250, 290, 275);
  ASSERT_NE(State().CWindowing().CurrentWin(State().lCurrImage, 1)->offsetX, 0) << "the image was panned";
  EXPECT_EQ(ExportedProfile(responder, *Tools().plcHistogram, env.Temp() + "panned.txt"), drawn);
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Pictures, StoredValuesFormTest, ::testing::ValuesIn(kRegions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
