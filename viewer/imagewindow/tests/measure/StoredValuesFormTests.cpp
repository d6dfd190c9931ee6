// What the region tool reads, in the image window as the program assembles
// it, offscreen, driven by mouse events: the values the image stores, not
// those of the picture drawn at the pane's size.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/KeyCode.h>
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

const RegionCase kRegions[] = {{"Shrunk", 1024, nullptr}, {"Enlarged", 300, nullptr}, {"Zoomed", 512, "2"}};

class StoredValuesFormTest : public ::testing::TestWithParam<RegionCase> {
 protected:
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
  if (GetParam().zoom != nullptr) {
    Simulate::MouseDown(Window().plcZoom, LeftButton);
    Window().txtZoom.SetText(GetParam().zoom);
    Simulate::Key(Window().txtZoom, KeyReturn);
    SampleCt::Settle(Window());
  }
  Simulate::Click(*assembly->MouseTools().plcROI, LeftButton);
  ASSERT_TRUE(State().GraphManage().isROI);
  Drag(pane, LeftButton, 120, 110, 260, 230);
  const auto& regions = State().GraphManage().ROIs();
  ASSERT_EQ(regions.size(), 1u);
  const clsROI& roi = *regions.back();
  ASSERT_GT(roi.Punkty->GetPointsCount(), 50);
  EXPECT_NEAR(roi.Average, 50, 1.0) << roi.sCaption;
  EXPECT_NEAR(roi.SD, 50, 0.5) << roi.sCaption;
  // Every sample is a stored value, and its area counts stored pixels of 0.25 mm².
  for (int32_t k = 1; k <= roi.Punkty->GetPointsCount(); ++k) {
    int32_t x = 0, y = 0, v = -1;
    roi.Punkty->GetPoint(x, y, v, k);
    ASSERT_TRUE(v == 0 || v == 100) << "sample " << k << " at " << x << "," << y << " reads " << v;
  }
  EXPECT_NEAR(roi.Area, roi.Punkty->GetPointsCount() * 0.25f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Pictures, StoredValuesFormTest, ::testing::ValuesIn(kRegions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
