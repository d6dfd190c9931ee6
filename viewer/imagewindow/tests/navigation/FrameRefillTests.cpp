// The following panes filled with the frames of a multi-frame image, through
// the real pane renderer: the image object already loaded stays, and each
// frame keeps the window its record computed.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "../EnvironmentScope.h"
#include "../FakeWindowView.h"
#include "NavigationFakes.h"
#include "PaneRenderer.h"
#include "SeriesNavigation.h"
#include "tables/FakeTableViews.h"

namespace viewer {
namespace {

using testing_fixtures::ImageSpec;

// Twelve axial frames of 16 x 16 without a window in the file, frame f holding
// 100 * f + (row + column) * 8.
ImageSpec TwelveFrames() {
  ImageSpec s;
  s.modality = "XA";
  s.rows = 16;
  s.columns = 16;
  s.bitsAllocated = 16;
  s.bitsStored = 12;
  s.frames = 12;
  s.attributes.push_back(testing_fixtures::Text({0x0020, 0x0037}, "DS", "1\\0\\0\\0\\1\\0"));
  s.pixel = [](uint32_t frame, uint32_t row, uint32_t column, uint32_t) {
    return static_cast<int32_t>(100 * (frame + 1) + (row + column) * 8);
  };
  return s;
}

struct RefillCase {
  std::string name;
  int fromFrame;  // the frame pane 0 shows
};

void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class FrameRefill : public ::testing::TestWithParam<RefillCase> {
 public:
  void SetUp() override {
    state.sTempPrefix = env.Temp() + "frmImageNew";
    file = (dir.Path() / "frames.dcm").string();
    testing_fixtures::WriteImage(TwelveFrames(), file);
    testing::ShowOneSeries(state, {file}, "12");
    state.lCurrImage = 1;
    state.lCurrFrame = 1;
    state.SetPanesCount(4);
    // The image shown in pane 0 as opening the study shows it.
    renderer.DispImage(0, file, *state.CWindowing().CurrentWin(1, 1), -1, -1);
  }

  testing::EnvironmentScope env;
  testing_fixtures::ScratchDir dir{"framerefill"};
  std::string file;
  ViewerState state;
  testing::WiredWindowView view;
  testing::FakeNavigationView nav;
  testing::NavigationSeams seams;
  testing::FakePaneRenderView renderView;
  PaneRenderer renderer{state, renderView};
  SeriesNavigation navigation{state, view, nav, renderer, seams, seams, testing::Text};
};

TEST_P(FrameRefill, TheLoadedImageStaysAndEachFrameKeepsItsComputedWindow) {
  const int from = GetParam().fromFrame;
  state.lCurrFrame = from;
  const DCMclass* loaded = state.SharedPaneDCM(0).get();
  ASSERT_EQ(loaded->GetFramesNo(), 12);
  // What a quarter turn and the expansion filter leave on the pane's object:
  // a file read again would lose both, the letters and the picture changing.
  const std::string turned = "0\\1\\0\\-1\\0\\0";
  state.PaneDCM(0).PositionVector(turned);
  state.PaneDCM(0).isExpansion(true);

  navigation.PutNextImages(true, from, true);

  EXPECT_TRUE(state.SharedPaneDCM(0).get() == loaded) << "the multi-frame image is not read again";
  EXPECT_EQ(state.PaneDCM(0).PositionVector(), turned);
  EXPECT_TRUE(state.PaneDCM(0).isExpansion());
  for (int pane = 0; pane < 4; ++pane) {
    const int frame = from + pane;
    ASSERT_FALSE(state.PanePicture(pane).IsEmpty()) << "pane " << pane;
    const clsWin& record = *state.CWindowing().CurrentWin(1, frame);
    // No window in the file: the record keeps the window computed from the
    // pixels, not the object's empty one.
    EXPECT_GT(record.Width, 0) << "frame " << frame;
    EXPECT_EQ(renderView.labels[pane].find("W: 0 "), std::string::npos)
        << "frame " << frame << ": " << renderView.labels[pane];
  }
}

TEST_F(FrameRefill, APaneHoldingAnotherMultiFrameImageReadsTheCurrentOne) {
  // Pane 0 left with another image of twelve frames (its object kept, as
  // the frame refill keeps it).
  ImageSpec otherSpec = TwelveFrames();
  otherSpec.modality = "US";
  const std::string other = (dir.Path() / "other.dcm").string();
  testing_fixtures::WriteImage(otherSpec, other);
  clsWin scratch;
  renderer.DispImage(0, other, scratch, -1, -1);
  ASSERT_EQ(state.PaneDCM(0).GetModality(), "US");

  navigation.PutNextImages(true, 1, true);

  EXPECT_EQ(state.PaneDCM(0).GetModality(), "XA") << "pane 0 shows frame 1 of the current image";
  EXPECT_EQ(state.PaneDCM(1).GetModality(), "XA");
}

INSTANTIATE_TEST_SUITE_P(Starts, FrameRefill,
                         ::testing::Values(RefillCase{"FromTheFirstFrame", 1}, RefillCase{"FromALaterFrame", 5}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace viewer
