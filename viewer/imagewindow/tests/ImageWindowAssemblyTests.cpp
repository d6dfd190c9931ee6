// The image window as the program assembles it, offscreen on the sample
// disc: the scroll bar moves through the CT series, the panes show the
// images and the corner texts are filled.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Screenshot.h>
#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "clsDICOMPatients.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

using namespace platform;

std::vector<std::uint8_t> Bits(const Picture& picture) {
  std::vector<std::uint8_t> bits(picture.ByteCount());
  bits.resize(picture.GetBitmapBits(bits.data(), bits.size()));
  return bits;
}

// Lets the window's deferred commands run out.
void Settle(frmImageNew& window) {
  for (int i = 0; i < 100; ++i) {
    Application::DoEvents();
    if (window.State().Deferred.Empty() && !window.State().Deferred.Enabled()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(ImageWindowAssemblyTest, ScrollBarWalksTheSampleCtWithCornerTexts) {
  testing::EnvironmentScope env;
  clsDICOMPatients list;
  modDICOMDIR_READ reader;
  const std::string disc = KAVRIN_SAMPLE_DISC;
  ASSERT_EQ(reader.ReadDICOMDIR(disc + "/DICOMDIR", "DICOMDIR", list), 0);
  // The axial CT is the longest series of the disc.
  int entry = 1, most = 0;
  std::string ct;
  for (int e = 1; e <= list.count(); ++e) {
    auto study = list.PatientData(static_cast<int16_t>(e));
    for (int s = 1; s <= study->SeriesCount(); ++s) {
      auto series = study->SeriesRecord(s);
      if (series->ImagesCount() > most) entry = e, most = series->ImagesCount(), ct = series->SeriesRec()->SeriesInst;
    }
  }
  ASSERT_FALSE(ct.empty());

  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  // The order the main window hands a selection over in.
  window.CWindowing().Create(list);
  window.Load();
  window.Load1(1);
  window.SetUp();
  ASSERT_GE(assembly.RefreshID(list, disc + "/", ct, 0, entry), 1);
  window.Show();
  window.Move(0, 0, 15000, 10000);
  Settle(window);

  auto& state = window.State();
  EXPECT_EQ(window.scrImages.Max(), most);
  EXPECT_EQ(state.lCurrImage, 1);
  const auto first = Bits(window.Picture1(0).Image());
  ASSERT_FALSE(first.empty()) << "the first CT image is rendered";
  const auto& view = assembly.Overlays().View();
  const std::string firstText = view.LabelText(0, OverlayLabel::TopLeft);
  EXPECT_FALSE(firstText.empty()) << "the corner texts are filled";
  EXPECT_TRUE(view.LabelVisible(0, OverlayLabel::TopLeft)) << "the corner texts are shown once the window settles";

  Simulate::Scroll(window.scrImages, ScrollAction::LineDown);
  Settle(window);
  EXPECT_EQ(state.lCurrImage, 2);
  const auto second = Bits(window.Picture1(0).Image());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second) << "the pane shows the next image";
  EXPECT_NE(view.LabelText(0, OverlayLabel::TopLeft), firstText) << "the image counter follows";
  EXPECT_TRUE(view.LabelVisible(0, OverlayLabel::TopLeft));
  Screenshot::Of(window).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window.png");
}

}  // namespace
}  // namespace viewer
