// Subtraction on the sample disc's XA run, in the image window as the
// program assembles it, offscreen, through its menu item: the picture
// follows the tick at once, and a new opening starts with neither.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  std::vector<std::uint8_t> Shown() { return Bits(Window().Picture1(0).Image()); }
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

}  // namespace
}  // namespace viewer
