// The image window as the program assembles it, offscreen on the sample
// disc: the scroll bar moves through the CT series, the panes show the
// images and the corner texts are filled.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Screenshot.h>
#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

using namespace platform;

// Sized by ByteCount, then cut to the bytes GetBitmapBits copied, so an empty picture gives an
// empty vector.
std::vector<std::uint8_t> Bits(const Picture& picture) {
  std::vector<std::uint8_t> bits(picture.ByteCount());
  bits.resize(picture.GetBitmapBits(bits.data(), bits.size()));
  return bits;
}

using testing::SampleCt;

TEST(ImageWindowAssemblyTest, ScrollBarWalksTheSampleCtWithCornerTexts) {
  testing::EnvironmentScope env;
  clsDICOMPatients list;
  const auto ct = SampleCt::Read(list);
  ASSERT_EQ(ct.status, 0);
  ASSERT_FALSE(ct.uid.empty());

  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  ASSERT_GE(ct.Open(assembly, list), 1);
  window.Move(0, 0, 15000, 10000);
  // Waits until the window has drawn before anything is checked.
  SampleCt::Settle(window);

  auto& state = window.State();
  // The scroll bar's maximum equals the number of CT images, and the first image is current.
  EXPECT_EQ(window.scrImages.Max(), ct.images);
  EXPECT_EQ(state.lCurrImage, 1);
  const auto first = Bits(window.Picture1(0).Image());
  ASSERT_FALSE(first.empty()) << "the first CT image is rendered";
  const auto& view = assembly.Overlays().View();
  const std::string firstText = view.LabelText(0, OverlayLabel::TopLeft);
  EXPECT_FALSE(firstText.empty()) << "the corner texts are filled";
  EXPECT_TRUE(view.LabelVisible(0, OverlayLabel::TopLeft)) << "the corner texts are shown once the window settles";

  // One line down moves to image 2; the pane's bytes and its top-left corner text must both
  // change.
  Simulate::Scroll(window.scrImages, ScrollAction::LineDown);
  SampleCt::Settle(window);
  EXPECT_EQ(state.lCurrImage, 2);
  const auto second = Bits(window.Picture1(0).Image());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second) << "the pane shows the next image";
  EXPECT_NE(view.LabelText(0, OverlayLabel::TopLeft), firstText) << "the image counter follows";
  EXPECT_TRUE(view.LabelVisible(0, OverlayLabel::TopLeft));
  // Keeps a screenshot in the build's binary directory.
  Screenshot::Of(window).SavePng(std::string(KAVRIN_BIN_DIR) + "/image-window.png");
}

}  // namespace
}  // namespace viewer
