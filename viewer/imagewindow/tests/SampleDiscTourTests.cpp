// Every image of the sample disc stepped through the assembled image window
// as a user steps through it (the entry list, the series bar, the image bar
// and the frame bar), in a fresh home whose machine values name no suite
// folder: each pane must hold a real picture with its own window.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Simulate.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "EnvironmentScope.h"
#include "DCMclass.h"
#include "ImageWindowAssembly.h"
#include "PaneRenderer.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsStudyRecord.h"
#include "clsWin.h"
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

// The window an image comes with: what a fresh image object shows for it.
std::string OwnWindow(const std::string& file, const std::string& temp) {
  DCMclass object;
  clsWin record;
  bool useLut = false, loadPixels = true;
  int32_t size = -1, width = 10000, height = 10000;
  object.dLoadPicture1(file, temp + "own", record, true, true, 1, true, useLut, true, size, width, height, false, 1,
                       loadPixels);
  return PaneRenderer::WindowCaption(object.GetWidth(), object.GetCenter(), false);
}

struct Stop {
  int entry, series, image;
};

// Orders in which a user meets the images: each image must show its own
// window whatever was shown before it.
TEST_F(SampleDiscTour, EveryImageOpensWithItsOwnWindowWhateverCameBefore) {
  std::vector<Stop> stops;
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s)
      for (int i = 1; i <= study->SeriesRecord(s)->ImagesCount(); ++i) stops.push_back({e, s, i});
  }
  std::vector<Stop> backwards(stops.rbegin(), stops.rend());
  // Each entry's last image, then the next entry's first: the windows of
  // one patient meet the next patient's images.
  std::vector<Stop> hopping;
  for (size_t k = 0; k < stops.size(); ++k)
    if (k + 1 == stops.size() || stops[k + 1].entry != stops[k].entry || stops[k + 1].series != stops[k].series)
      hopping.push_back(stops[k]);
  for (const auto& order : {stops, backwards, hopping, stops}) {
    for (const Stop& stop : order) {
      ChooseEntry(stop.entry);
      ChooseSeries(stop.series);
      ChooseImage(stop.image);
      const std::string label = window.labCW(0).Caption();
      if (label.rfind("LUT (", 0) == 0) continue;
      EXPECT_EQ(label, OwnWindow(window.State().sCurrFile, env.Temp())) << Where();
    }
  }
}

// The main window hands each patient over anew, as the tree's selection.
TEST_F(SampleDiscTour, APatientHandedOverAfterAnotherShowsItsOwnWindows) {
  for (int from = 1; from <= list.count(); ++from) {
    for (int to = 1; to <= list.count(); ++to) {
      if (to == from) continue;
      for (int e : {from, to}) {
        clsDICOMPatients one;
        one.InsertPATDAT(list.PatientData(static_cast<int16_t>(e)));
        window.CWindowing().Create(one);
        window.Load1(1);
        window.SetUp();
        assembly.RefreshID(one, SampleCt::Disc(), "", 0, 1);
        SampleCt::Settle(window);
        // Through every series, so that the last window shown is a late one.
        for (int s = 1; s <= window.State().lSeriesCount; ++s) {
          ChooseSeries(s);
          for (int i : {1, Shown()->ImagesCount()}) {
            ChooseImage(i);
            const std::string label = window.labCW(0).Caption();
            if (label.rfind("LUT (", 0) != 0)
              EXPECT_EQ(label, OwnWindow(window.State().sCurrFile, env.Temp())) << "after entry " << from << ": " << Where();
          }
        }
      }
    }
  }
}

TEST_F(SampleDiscTour, OneGroupReachesEveryImageOfTheDisc) {
  int total = 0;
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s) total += study->SeriesRecord(s)->ImagesCount();
  }
  // From the middle of the disc's longest series.
  ChooseSeries(2);
  ASSERT_EQ(Shown()->ImagesCount(), 20);
  ChooseImage(5);
  Simulate::ChooseMenu(window.mnuDispAsOneGroup);
  SampleCt::Settle(window);
  EXPECT_EQ(window.State().lImagesCount, total);
  EXPECT_EQ(window.scrImages.Max(), total);
  EXPECT_EQ(window.scrImages.Value(), 1);
  EXPECT_EQ(window.State().lCurrImage, 1);
  EXPECT_NE(assembly.Navigation().txtImageInfo->Text().find("1 {ID:"), std::string::npos)
      << assembly.Navigation().txtImageInfo->Text();
  for (int i : {2, total - 1, total}) {
    ChooseImage(i);
    EXPECT_EQ(window.State().lCurrImage, i);
    ExpectPicture();
  }
}

// A JPEG file that cannot be decoded says so in its pane and shows no
// picture, through the whole road of the window.
TEST(BrokenJpegInTheWindow, ShowsTheFailureNotABlackPicture) {
  ::viewer::testing::EnvironmentScope env;
  testing_fixtures::ImageSpec spec;
  spec.modality = "CT";
  spec.rows = spec.columns = 32;
  spec.transferSyntax = testing_fixtures::TransferSyntax::JpegLossless;
  const std::string folder = env.Temp() + "disc/";
  testing_fixtures::WriteImage(spec, folder + "IM1");
  {
    std::fstream file(folder + "IM1", std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const auto start = bytes.find("\xFF\xD8");
    ASSERT_NE(start, std::string::npos);
    file.seekp(static_cast<std::streamoff>(start + 2));
    const std::string noise(std::min<size_t>(64, bytes.size() - start - 4), '\x5A');
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  clsDICOMPatients list;
  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  SampleCt::OpenOneImage(assembly, list, folder, "IM1");
  EXPECT_TRUE(window.Picture1(0).Picture().IsEmpty()) << "no picture of the undecoded data";
  EXPECT_LE(GreyLevels(window.Picture1(0).Image()), 1u) << "the pane's own background only";
  EXPECT_EQ(window.labCW(0).Caption(), "W: xxxx C: xxxx");
  EXPECT_EQ(assembly.Overlays().View().LabelText(0, OverlayLabel::TopLeft).find("Plik DCM skompresowany"), 0u)
      << assembly.Overlays().View().LabelText(0, OverlayLabel::TopLeft);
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
  // The wheel steps the run's frames, from the first to the last and back.
  Simulate::Wheel(window.Picture1(0), 120, CtrlKey);
  SampleCt::Settle(window);
  EXPECT_EQ(window.State().lCurrFrame, 1);
  Simulate::Wheel(window.Picture1(0), -120);
  SampleCt::Settle(window);
  EXPECT_EQ(window.State().lCurrFrame, 2);
  ExpectPicture();
  Simulate::Wheel(window.Picture1(0), -120, CtrlKey);
  SampleCt::Settle(window);
  EXPECT_EQ(window.State().lCurrFrame, 10);
}

}  // namespace
}  // namespace viewer
