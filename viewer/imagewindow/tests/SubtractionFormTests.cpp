// Subtraction on the sample disc's XA run, in the image window as the
// program assembles it, offscreen, through its menu item: the picture
// follows the tick at once, subtracted frames get the window of their
// differences whichever frame was shown at the tick, a zoom drag keeps the
// difference, and a new opening, however the last one was closed, starts
// with neither tick nor mode.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

using testing::SampleCt;

std::vector<std::uint8_t> Bits(const platform::Picture& picture) {
  std::vector<std::uint8_t> bits(picture.ByteCount());
  bits.resize(picture.GetBitmapBits(bits.data(), bits.size()));
  return bits;
}

// The sample disc's XA run: where it is in the list.
SampleCt FindXa(clsDICOMPatients& list) {
  SampleCt found = SampleCt::Read(list);
  found.uid.clear();
  for (int e = 1; e <= list.count() && found.uid.empty(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount() && found.uid.empty(); ++s) {
      auto series = study->SeriesRecord(s);
      if (series->SeriesRec()->Modality != "XA") continue;
      found.entry = e;
      found.uid = series->SeriesRec()->SeriesInst;
    }
  }
  return found;
}

class SubtractionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xa = FindXa(list);
    ASSERT_EQ(xa.status, 0);
    ASSERT_FALSE(xa.uid.empty()) << "the sample disc has an XA run";
    Open();
  }
  void Open() {
    ASSERT_GE(xa.Open(assembly, list), 1);
    Window().Move(0, 0, 15000, 10000);
    SampleCt::Settle(Window());
  }
  frmImageNew& Window() { return assembly.Window(); }
  std::vector<std::uint8_t> Shown(int pane = 0) { return Bits(Window().Picture1(pane).Image()); }
  void GoToFrame(int frame) {
    Window().scrFrames.SetValue(frame);
    SampleCt::Settle(Window());
    ASSERT_EQ(Window().State().lCurrFrame, frame);
  }
  void Choose() {
    // Without a mask sequence the item asks first.
    responder.AnswerMessageBox(platform::Yes);
    platform::Simulate::ChooseMenu(Window().mnuSubstract);
    SampleCt::Settle(Window());
  }

  // Plays the run's frames with the cine button; the pictures of the loop
  // once every frame is rendered, then a second click stops it.
  std::vector<std::vector<std::uint8_t>> PlayedFrames() {
    std::vector<std::vector<std::uint8_t>> played;
    auto& state = Window().State();
    platform::Timer poll(Window());
    poll.OnTimer = [&] {
      if (!state.bCineRunning || state.CinePictures.size() < 2) return;
      for (size_t f = 1; f < state.CinePictures.size(); ++f)
        if (state.CinePictures[f].IsEmpty()) return;
      poll.SetEnabled(false);
      for (const auto& picture : state.CinePictures)
        played.push_back(picture.IsEmpty() ? std::vector<std::uint8_t>{} : Bits(picture));
      platform::Simulate::Click(Window().plcCine);
    };
    poll.SetInterval(5);
    poll.SetEnabled(true);
    // Never left playing, whatever happens.
    platform::Timer guard(Window());
    guard.OnTimer = [&] {
      guard.SetEnabled(false);
      if (state.bCineRunning) platform::Simulate::Click(Window().plcCine);
    };
    guard.SetInterval(60000);
    guard.SetEnabled(true);
    platform::Simulate::Click(Window().plcCine);
    poll.SetEnabled(false);
    guard.SetEnabled(false);
    SampleCt::Settle(Window());
    return played;
  }

  testing::EnvironmentScope env;
  clsDICOMPatients list;
  SampleCt xa;
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

TEST_F(SubtractionFormTest, TheShownFrameFollowsTheTickAndANewOpeningStartsWithout) {
  ASSERT_GT(Window().State().PaneDCM(0).GetFramesNo(), 3);
  Window().scrFrames.SetValue(3);
  SampleCt::Settle(Window());
  ASSERT_EQ(Window().State().lCurrFrame, 3);
  const auto plain = Shown();

  Choose();
  ASSERT_TRUE(Window().mnuSubstract.Checked());
  ASSERT_TRUE(Window().isSubstract());
  EXPECT_NE(Shown(), plain) << "the frame is shown subtracted as soon as the item is ticked";

  Choose();
  ASSERT_FALSE(Window().mnuSubstract.Checked());
  EXPECT_EQ(Shown(), plain) << "and plain again when it is unticked";

  Choose();
  ASSERT_TRUE(Window().mnuSubstract.Checked());
  Window().Unload();
  Open();
  EXPECT_FALSE(Window().mnuSubstract.Checked()) << "the tick does not outlive the opening";
  EXPECT_FALSE(Window().isSubstract());
}

// The loop renders every frame in the mode the tick sets: subtracted while
// it is ticked, plain again once it is not.
TEST_F(SubtractionFormTest, CinePlaysTheFramesSubtractedWhileTicked) {
  const auto plain = PlayedFrames();
  ASSERT_GT(plain.size(), 3u) << "the loop played the run's frames";
  Choose();
  ASSERT_TRUE(Window().isSubstract());
  const auto subtracted = PlayedFrames();
  ASSERT_EQ(subtracted.size(), plain.size());
  for (size_t frame = 2; frame < plain.size(); ++frame)
    EXPECT_NE(subtracted[frame], plain[frame]) << "frame " << frame << " played without subtraction";
  EXPECT_TRUE(Window().mnuSubstract.Checked()) << "the loop leaves the tick as it was";
  EXPECT_FALSE(Window().State().bCineRunning);

  Choose();
  ASSERT_FALSE(Window().isSubstract());
  EXPECT_EQ(PlayedFrames(), plain);
}

// The middle grey level of a picture; the run's background, the same in the
// mask and in every frame, lies at 1024 once subtracted.
int Median(std::vector<std::uint8_t> bits) {
  std::nth_element(bits.begin(), bits.begin() + bits.size() / 2, bits.end());
  return bits.empty() ? -1 : bits[bits.size() / 2];
}

// Ticked on the mask, or on any frame after it, the subtracted frames look
// as they do when ticked on the frame itself: in the run the window opened
// on, and in the one the series bar goes to (its display records made then,
// not from the DICOMDIR, which states no frame count).
struct TickCase {
  const char* name;
  int series;  // 1 the run shown at the opening, 2 its JPEG copy
  int tickedAt;
};

const TickCase kTicks[] = {
    {"OpenedRunTickedAtTheMask", 1, 1},
    {"OpenedRunTickedAtFrame2", 1, 2},
    {"RunOfTheSeriesBarTickedAtTheMask", 2, 1},
    {"RunOfTheSeriesBarTickedAtFrame5", 2, 5},
};

class SubtractionTickedAt : public SubtractionFormTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(SubtractionTickedAt, FrameSixShowsItsDifferenceInTheirWindow) {
  if (GetParam().series != 1) {
    Window().scrSeries.SetValue(GetParam().series);
    SampleCt::Settle(Window());
    ASSERT_EQ(Window().State().CWindowing().CurrentSeries(), GetParam().series);
    ASSERT_GT(Window().State().PaneDCM(0).GetFramesNo(), 6);
  }
  GoToFrame(6);
  Choose();
  ASSERT_TRUE(Window().isSubstract());
  const auto tickedThere = Shown();
  const std::string label = Window().labCW(0).Caption();
  EXPECT_EQ(label, "W: 256 C: 1024");
  EXPECT_NEAR(Median(tickedThere), 128, 16) << "the unchanged background is mid grey";
  Choose();
  ASSERT_FALSE(Window().isSubstract());

  GoToFrame(GetParam().tickedAt);
  Choose();
  ASSERT_TRUE(Window().isSubstract());
  GoToFrame(6);
  EXPECT_EQ(Window().labCW(0).Caption(), label);
  EXPECT_NEAR(Median(Shown()), 128, 16) << "grey, not white";
  EXPECT_EQ(Shown(), tickedThere);
}

INSTANTIATE_TEST_SUITE_P(Runs, SubtractionTickedAt, ::testing::ValuesIn(kTicks),
                         [](const auto& info) { return std::string(info.param.name); });

// Closed by its button, its menu or Esc, the window is only hidden; the next
// opening still starts without subtraction.
struct CloseRoad {
  const char* name;
  void (*close)(frmImageNew&);
};

const CloseRoad kCloses[] = {
    {"Button", [](frmImageNew& w) { platform::Simulate::Click(w.plcOK); }},
    {"Menu", [](frmImageNew& w) { platform::Simulate::ChooseMenu(w.mnuExit); }},
    {"Esc", [](frmImageNew& w) { platform::Simulate::Key(w, platform::KeyEscape); }},
};

class SubtractionClosed : public SubtractionFormTest, public ::testing::WithParamInterface<CloseRoad> {};

TEST_P(SubtractionClosed, TheNextOpeningShowsThePlainFrames) {
  GoToFrame(3);
  const auto plain = Shown();
  Choose();
  ASSERT_NE(Shown(), plain);
  GetParam().close(Window());
  ASSERT_FALSE(Window().Visible());

  Open();
  EXPECT_FALSE(Window().mnuSubstract.Checked());
  EXPECT_FALSE(Window().isSubstract());
  GoToFrame(3);
  EXPECT_EQ(Shown(), plain) << "frame 3 shown as a difference after a new opening";
}

INSTANTIATE_TEST_SUITE_P(Ways, SubtractionClosed, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return std::string(info.param.name); });

// The zoom tool, switched on while a CT was shown, stays on when the run is
// chosen: a zoom drag draws the frame again from the frame the file stores,
// and must draw it as the difference it showed.
TEST_F(SubtractionFormTest, AZoomDragOnASubtractedFrameKeepsItsDifference) {
  auto& patients = *assembly.Navigation().cmbPatients;
  const SampleCt ct = SampleCt::Read(list);
  ASSERT_NE(ct.entry, xa.entry);
  platform::Simulate::ChooseItem(patients, ct.entry - 1);
  SampleCt::Settle(Window());
  platform::Simulate::MouseDown(Window().plcZoom, platform::LeftButton);
  ASSERT_TRUE(Window().txtZoom.Visible()) << "the zoom tool is on";
  platform::Simulate::ChooseItem(patients, xa.entry - 1);
  SampleCt::Settle(Window());
  ASSERT_GT(Window().State().PaneDCM(0).GetFramesNo(), 3);
  Choose();
  GoToFrame(3);
  ASSERT_NEAR(Median(Shown()), 128, 16);

  // Upwards: the picture grows.
  auto& pane = Window().Picture1(0);
  platform::Simulate::MouseDown(pane, platform::LeftButton, 0, 200, 300);
  platform::Simulate::MouseMove(pane, platform::LeftButton, 0, 200, 200);
  platform::Simulate::MouseMove(pane, platform::LeftButton, 0, 200, 100);
  platform::Simulate::MouseUp(pane, platform::LeftButton, 0, 200, 100);
  SampleCt::Settle(Window());
  ASSERT_GT(Window().State().CWindowing().CurrentWin(1, 3)->sZoom, 1.0f);
  EXPECT_TRUE(Window().mnuSubstract.Checked());
  EXPECT_NEAR(Median(Shown()), 128, 16) << "the stored frame drawn in the differences' window is black";
}

}  // namespace
}  // namespace viewer
