// Every image of the sample disc stepped through the assembled image window
// as a user steps through it (the entry list, the series bar, the image bar
// and the frame bar), in a fresh home whose machine values name no suite
// folder: each pane must hold a real picture with its own window.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

// The distinct grey levels of a pane's picture (through its palette).
std::size_t GreyLevels(const Picture& picture) {
  if (picture.IsEmpty()) return 0;
  const auto info = picture.GetObject();
  std::set<Color> seen;
  const int stepX = std::max(1, static_cast<int>(info.Width) / 64);
  const int stepY = std::max(1, static_cast<int>(info.Height) / 64);
  for (int y = 0; y < info.Height; y += stepY)
    for (int x = 0; x < info.Width; x += stepX) {
      seen.insert(picture.PixelAt(x, y));
    }
  return seen.size();
}

class SampleDiscTour : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SampleCt::Read(list).status, 0);
    window.Move(0, 0, 15000, 10000);
    window.CWindowing().Create(list);
    window.Load();
    window.Load1(1);
    window.SetUp();
    ASSERT_GE(assembly.RefreshID(list, SampleCt::Disc(), "", 0, 1), 1);
    window.Show();
    SampleCt::Settle(window);
  }

  void ChooseEntry(int entry) {
    assembly.Navigation().cmbPatients->SetListIndex(entry - 1);
    SampleCt::Settle(window);
  }
  void ChooseSeries(int series) {
    if (window.scrSeries.Value() != series) window.scrSeries.SetValue(series);
    SampleCt::Settle(window);
  }
  void ChooseImage(int image) {
    if (window.scrImages.Value() != image) window.scrImages.SetValue(image);
    SampleCt::Settle(window);
  }
  std::shared_ptr<clstDICOMSeries> Shown() {
    auto& state = window.State();
    return state.Studies[static_cast<size_t>(state.CWindowing().CurrentStudy() - 1)]->SeriesRecord(
        state.CWindowing().CurrentSeries());
  }
  // What the pane shows, as a name for failure messages.
  std::string Where() {
    auto& state = window.State();
    return "entry " + std::to_string(state.CWindowing().CurrentStudy()) + " series " +
           std::to_string(state.CWindowing().CurrentSeries()) + " image " + std::to_string(state.lCurrImage) +
           " frame " + std::to_string(state.lCurrFrame) + " (" + window.State().sCurrFile + ")";
  }
  void ExpectPicture() {
    EXPECT_GE(GreyLevels(window.Picture1(0).Image()), 8u) << Where() << ": the pane is empty or flat";
    // An image shown through its own lookup table has no window to tell.
    const std::string label = window.labCW(0).Caption();
    if (label.rfind("LUT (", 0) != 0)
      EXPECT_TRUE(label.find("W: 0 C: 0") == std::string::npos && label.find("xxxx") == std::string::npos)
          << Where() << ": " << label;
  }

  ::viewer::testing::EnvironmentScope env;  // no machine values: no suite folder
  clsDICOMPatients list;
  ImageWindowAssembly assembly{ImageWindowSettings("KavrinLite", env.Program(), env.Temp())};
  frmImageNew& window = assembly.Window();
};

TEST_F(SampleDiscTour, EveryImageShowsAPicture) {
  int shown = 0;
  for (int e = 1; e <= list.count(); ++e) {
    ChooseEntry(e);
    const int seriesCount = window.State().lSeriesCount;
    for (int s = 1; s <= seriesCount; ++s) {
      ChooseSeries(s);
      const int images = Shown()->ImagesCount();
      ASSERT_EQ(window.State().lImagesCount, images) << Where();
      for (int i = 1; i <= images; ++i) {
        ChooseImage(i);
        ASSERT_EQ(window.State().lCurrImage, i) << Where();
        ExpectPicture();
        ++shown;
      }
    }
  }
  EXPECT_GE(shown, 36) << "the disc's images";
}

TEST_F(SampleDiscTour, FramesOfTheAngiographyRunShowPictures) {
  int entry = 0, series = 0;
  for (int e = 1; e <= list.count() && entry == 0; ++e) {
    ChooseEntry(e);
    for (int s = 1; s <= window.State().lSeriesCount && entry == 0; ++s) {
      ChooseSeries(s);
      ChooseImage(1);
      if (window.State().PaneDCM(0).GetFramesNo() >= 10) entry = e, series = s;
    }
  }
  ASSERT_NE(entry, 0) << "the disc holds a run of 10 frames or more";
  for (int frame : {1, 10}) {
    if (window.scrFrames.Value() != frame) window.scrFrames.SetValue(frame);
    SampleCt::Settle(window);
    EXPECT_EQ(window.State().lCurrFrame, frame);
    ExpectPicture();
  }
}

}  // namespace
}  // namespace viewer
