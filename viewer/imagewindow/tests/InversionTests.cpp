// The invert button: single image, whole series, all frames.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <testing/ImageSpec.h>

#include "DCMclass.h"
#include "Inversion.h"
#include "PaneFixture.h"

namespace viewer {
namespace {

using testing_fixtures::ImageSpec;

// A 32 x 32 gradient image whose window strings, 600 and 1200, are the center and width that the
// window test later expects to be restored.
ImageSpec Ct(uint32_t frames = 1) {
  ImageSpec s = testing::WindowedImage(32, 32, "600", "1200", testing::Gradient);
  s.frames = frames;
  return s;
}

// The grey value of one pixel of what a pane shows.
int PixelOf(const platform::Picture& picture, int row, int column) {
  // PixelAt takes the column first, and only the low byte is kept as the grey value.
  return static_cast<int>(picture.PixelAt(column, row) & 0xFF);
}

// The panes whose texts were shown again, in order, without repeats.
std::vector<int> Distinct(const std::vector<int>& panes) {
  // Only adjacent duplicates are dropped, so {0, 0, 1, 0} becomes {0, 1, 0}.
  std::vector<int> out;
  for (int p : panes) {
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  return out;
}

class InversionTest : public testing::PaneFixture<> {
 public:
  InversionTest() : PaneFixture("inversion") {}

  // Built after the base fixture, so the state, renderer and view it is given already exist.
  Inversion inversion{state, renderer, view};
};

class SingleButtons : public InversionTest, public ::testing::WithParamInterface<int> {};

TEST_P(SingleButtons, InvertsTheActivePaneAndASecondClickRestoresIt) {
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file, file});
  const int before = PixelOf(view.shown[0], 10, 10);
  // Set beforehand so the test can check that inverting switches masking off.
  state.bBlindMode = true;

  inversion.plcInvert_MouseDown(GetParam());
  // Record(image, frame): only image 1, frame 1 of the active pane changes, while image 2 stays as
  // it was.
  EXPECT_TRUE(Record(1, 1).Inverse);
  EXPECT_FALSE(Record(2, 1).Inverse);
  EXPECT_FALSE(state.bBlindMode);
  const int inverted = PixelOf(view.shown[0], 10, 10);
  EXPECT_EQ(inverted, 255 - before);
  EXPECT_EQ(Distinct(view.infoPanes), std::vector<int>{0});
  // Single-pane buttons redraw through the info path only and ask for no refill.
  EXPECT_EQ(view.refills.size(), 0u);

  inversion.plcInvert_MouseDown(GetParam());
  EXPECT_FALSE(Record(1, 1).Inverse);
  EXPECT_EQ(PixelOf(view.shown[0], 10, 10), before);
}

// Left, middle and any other button all act on the active pane only.
INSTANTIATE_TEST_SUITE_P(Buttons, SingleButtons, ::testing::Values(1, 4, 0),
                         [](const auto& info) { return "Button" + std::to_string(info.param); });

TEST_F(InversionTest, RecordWithoutWindowGetsTheAutomaticWindowAndAGamma) {
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file});
  clsWin& record = Record(1, 1);
  // Clearing the record forces invert to load a window for it first.
  record.bLoaded = false;
  record.Center = 0;
  record.Width = 0;
  record.Gamma = 0;

  inversion.plcInvert_MouseDown(1);
  EXPECT_TRUE(record.bLoaded);
  // The window comes from the file's own values, and the gamma becomes 1.0.
  EXPECT_EQ(record.Center, 600);
  EXPECT_EQ(record.Width, 1200);
  EXPECT_DOUBLE_EQ(record.Gamma, 1.0);

  // The second click must keep the loaded window rather than reset it.
  inversion.plcInvert_MouseDown(1);
  EXPECT_EQ(record.Center, 600);
  EXPECT_EQ(record.Width, 1200);
}

TEST_F(InversionTest, RightButtonInvertsTheWholeSeries) {
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file, file, file});
  inversion.plcInvert_MouseDown(2);
  for (int32_t image = 1; image <= 3; ++image) EXPECT_TRUE(Record(image, 1).Inverse) << image;
  // One pane: the others show it when they are next displayed.
  EXPECT_EQ(view.refills.size(), 0u);

  state.SetPanesCount(4);
  // Cleared so that only the panes redrawn by the second click are counted.
  view.infoPanes.clear();
  inversion.plcInvert_MouseDown(2);
  for (int32_t image = 1; image <= 3; ++image) EXPECT_FALSE(Record(image, 1).Inverse) << image;
  EXPECT_EQ(view.refills.size(), 1u);
  // Series inversion refills by image, not by frame.
  EXPECT_FALSE(view.LastRefillByFrames());
  EXPECT_EQ(Distinct(view.infoPanes), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(InversionTest, RightButtonOnMultiFrameInvertsEveryFrame) {
  const std::string file = Write(Ct(4), "multi.dcm");
  ShowFirst({file}, "4");
  ASSERT_EQ(state.PaneDCM(0).GetFramesNo(), 4);
  state.SetPanesCount(2);
  inversion.plcInvert_MouseDown(2);
  for (int32_t frame = 1; frame <= 4; ++frame) EXPECT_TRUE(Record(1, frame).Inverse) << frame;
  EXPECT_EQ(view.refills.size(), 1u);
  // The multi-frame case refills by frame instead of by image.
  EXPECT_TRUE(view.LastRefillByFrames());
}

TEST_F(InversionTest, NothingHappensInTheFullResolutionView) {
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file});
  view.fullRes = true;
  inversion.plcInvert_MouseDown(1);
  EXPECT_FALSE(Record(1, 1).Inverse);
  // Neither the record nor any pane's text changes.
  EXPECT_TRUE(view.infoPanes.empty());
}

// Ultrasound pictures are laid out again and reloaded through the queue.
struct QueueCase {
  const char* name;
  std::string windowTag;
  std::string before;
  std::string after;
};

// PICREFRESH is appended to the "|"-joined queue unless it is already last. When the window tag is
// "True" the queue is left as it is.
const QueueCase kQueueCases[] = {
    {"EmptyQueue", "False", "", "PICREFRESH"},
    {"AlreadyLast", "False", "PUTINFO|PICREFRESH", "PUTINFO|PICREFRESH"},
    {"OtherCommandLast", "False", "PICREFRESH|PUTINFO", "PICREFRESH|PUTINFO|PICREFRESH"},
    {"WhileTheWindowLoads", "True", "PUTINFO", "PUTINFO"},
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

class UltrasoundInversion : public InversionTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(UltrasoundInversion, LaysThePanesOutAndQueuesARefresh) {
  ImageSpec us = Ct();
  us.modality = "US";
  const std::string file = Write(us, "us.dcm");
  ShowFirst({file, file});
  state.SetPanesCount(2);
  view.windowTag = GetParam().windowTag;
  state.Deferred.SetText(GetParam().before);
  view.layouts.clear();
  inversion.plcInvert_MouseDown(1);
  EXPECT_TRUE(Record(1, 1).Inverse);
  // Both panes are laid out again, and the tools are reset once, before the refresh is queued.
  EXPECT_EQ(view.layouts, (std::vector<int>{0, 1}));
  EXPECT_EQ(view.toolResets, 1);
  EXPECT_EQ(state.Deferred.Text(), GetParam().after);
  EXPECT_EQ(view.framesDrawn, 1);
  EXPECT_EQ(view.refPlacements, 1);
}

INSTANTIATE_TEST_SUITE_P(Queue, UltrasoundInversion, ::testing::ValuesIn(kQueueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A CT inversion leaves the layouts, the tool state and the queue untouched.
TEST_F(InversionTest, OtherModalitiesAreNotLaidOutAgain) {
  const std::string file = Write(Ct(), "ct.dcm");
  ShowFirst({file});
  view.layouts.clear();
  inversion.plcInvert_MouseDown(1);
  EXPECT_TRUE(view.layouts.empty());
  EXPECT_EQ(view.toolResets, 0);
  EXPECT_TRUE(state.Deferred.Text().empty());
}

}  // namespace
}  // namespace viewer
