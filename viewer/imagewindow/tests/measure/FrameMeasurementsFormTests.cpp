// Measurements on the frames of a multi-frame image laid over several panes,
// in the image window as the program assembles it, offscreen, driven by
// mouse events: a pane there shows a frame, and its place numbers another
// image of the series, so the line, region and cursor tools keep nothing.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <platform/Events.h>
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

// A run of four frames and a single image, shown from the higher number
// down: the run first, and the second pane's place in four panes names the
// single image.
std::vector<testing_fixtures::ImageSpec> MixedSeries() {
  testing_fixtures::ImageSpec run;
  run.modality = "XA";
  run.rows = 64;
  run.columns = 64;
  run.frames = 4;
  run.instanceNumber = 2;
  run.pixel = [](uint32_t frame, uint32_t row, uint32_t column, uint32_t) {
    return static_cast<int32_t>(100 * frame + row + column);
  };
  testing_fixtures::ImageSpec single = run;
  single.frames = 1;
  single.instanceNumber = 1;
  return {run, single};
}

struct ToolCase {
  const char* name;
  std::function<void(FormMouseTools&)> choose;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

const ToolCase kTools[] = {
    {"Line", [](FormMouseTools& t) { Simulate::MouseUp(*t.plcLine, LeftButton); }},
    {"Region", [](FormMouseTools& t) { Simulate::Click(*t.plcROI, LeftButton); }},
    {"Cursor", [](FormMouseTools& t) { Simulate::Click(*t.plcCursor, LeftButton); }},
};

class FrameMeasurementsFormTest : public ::testing::TestWithParam<ToolCase> {
 protected:
  void SetUp() override {
    Config::SetWindowButton(RightButton);
    ASSERT_EQ(disc.Write(MixedSeries()), 0);
    assembly = std::make_unique<ImageWindowAssembly>(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    ASSERT_GE(disc.Open(*assembly), 1);
    Window().Move(0, 0, 15000, 10000);
    SampleCt::Settle(Window());
  }

  frmImageNew& Window() { return assembly->Window(); }
  ViewerState& State() { return Window().State(); }

  void Drag(Control& on, int x1, int y1, int x2, int y2) {
    Simulate::MouseDown(on, LeftButton, 0, x1, y1);
    Simulate::MouseMove(on, LeftButton, 0, (x1 + x2) / 2, (y1 + y2) / 2);
    Simulate::MouseMove(on, LeftButton, 0, x2, y2);
    Simulate::MouseUp(on, LeftButton, 0, x2, y2);
    SampleCt::Settle(Window());
  }

  int32_t Stored() {
    const clsGraphManage& store = State().GraphManage();
    return store.GetLinesCount() + store.GetROIsCount() + store.GetCursorsCount();
  }

  testing::EnvironmentScope env;
  testing::OwnDisc disc;
  std::unique_ptr<ImageWindowAssembly> assembly;
};

TEST_P(FrameMeasurementsFormTest, AFramePaneOfARunOverPanesKeepsNoMeasurement) {
  Simulate::Click(Window().Command8(2));  // four panes
  SampleCt::Settle(Window());
  ASSERT_EQ(State().GetPanesCount(), 4);
  ASSERT_EQ(State().lCurrImage, 1);
  ASSERT_GT(State().PaneDCM(0).GetFramesNo(), 1) << "the run is shown first";
  ASSERT_GT(State().PaneDCM(1).GetFramesNo(), 1) << "the second pane shows the run's second frame";

  GetParam().choose(assembly->MouseTools());
  for (int pane : {1, 0}) Drag(Window().Picture1(pane), 20, 20, 70, 60);
  EXPECT_EQ(Stored(), 0) << "kept under an image number the pane does not show";
  auto& tools = assembly->MouseTools();
  EXPECT_FALSE(tools.Line1(1).Visible());
  EXPECT_FALSE(tools.Shape1(1).Visible());
  EXPECT_FALSE(tools.Line2(1).Visible());

  // The run on one pane is its own image: measured there as anywhere.
  Simulate::Click(Window().Command8(0));
  SampleCt::Settle(Window());
  GetParam().choose(assembly->MouseTools());
  Drag(Window().Picture1(0), 20, 20, 70, 60);
  EXPECT_EQ(Stored(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tools, FrameMeasurementsFormTest, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
