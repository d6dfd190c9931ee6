// Images that store no window, opened in the assembled image window as a
// user opens them: each pane's picture must run from black to white over the
// image's own values, whatever their sign and rescale.

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

using platform::Picture;

struct WindowlessCase {
  const char* name;
  const char* modality;
  const char* photometric;
  bool pixelSigned;
  uint16_t bitsStored;
  int32_t lowest, highest;  // stored values of the first and the last row
  const char* intercept;    // nullptr: no rescale elements at all
  const char* caption;      // the window the pane shows, in modality values
};

void PrintTo(const WindowlessCase& c, std::ostream* os) { *os << c.name; }

const WindowlessCase kWindowless[] = {
    // Air at -1000 stored, -2024 HU; bone up to 476 HU.
    {"SignedCtWithIntercept", "CT", "MONOCHROME2", true, 16, -1000, 1500, "-1024", "W: 2500 C:-774"},
    {"UnsignedWithIntercept", "CT", "MONOCHROME2", false, 12, 0, 3000, "-1024", "W: 3000 C: 476"},
    {"MrWithoutRescale", "MR", "MONOCHROME2", false, 12, 0, 800, nullptr, "W: 800 C: 400"},
    {"Monochrome1Cr", "CR", "MONOCHROME1", false, 12, 100, 4000, nullptr, "W: 3900 C: 2050"},
};

class AutomaticWindow : public ::testing::TestWithParam<WindowlessCase> {};

// The darkest and brightest grey of a picture, through its palette.
std::pair<int, int> GreyExtremes(const Picture& picture) {
  int darkest = 255, brightest = 0;
  const auto info = picture.GetObject();
  for (int y = 0; y < info.Height; ++y)
    for (int x = 0; x < info.Width; ++x) {
      const int grey = platform::GreenOf(picture.PixelAt(x, y));
      darkest = std::min(darkest, grey);
      brightest = std::max(brightest, grey);
    }
  return {darkest, brightest};
}

TEST_P(AutomaticWindow, ThePaneSpansTheImagesValues) {
  const WindowlessCase& c = GetParam();
  ::viewer::testing::EnvironmentScope env;
  testing_fixtures::ImageSpec spec;
  spec.modality = c.modality;
  spec.photometric = c.photometric;
  spec.pixelSigned = c.pixelSigned;
  spec.bitsStored = c.bitsStored;
  spec.rows = spec.columns = 64;
  spec.pixel = [&c](uint32_t, uint32_t row, uint32_t, uint32_t) {
    return c.lowest + (c.highest - c.lowest) * static_cast<int32_t>(row) / 63;
  };
  if (c.intercept != nullptr) {
    spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x1052}, "DS", c.intercept));
    spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x1053}, "DS", "1"));
  }
  const std::string folder = env.Temp() + "disc/";
  testing_fixtures::WriteImage(spec, folder + "IM1");

  clsDICOMPatients list;
  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  ASSERT_GE(::viewer::testing::SampleCt::OpenOneImage(assembly, list, folder, "IM1"), 1);

  const Picture& picture = window.Picture1(0).Picture();
  ASSERT_FALSE(picture.IsEmpty());
  const auto [darkest, brightest] = GreyExtremes(picture);
  EXPECT_LE(darkest, 8) << "the lowest values are not black";
  EXPECT_GE(brightest, 247) << "the highest values are not white";
  EXPECT_EQ(window.labCW(0).Caption(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(NoStoredWindow, AutomaticWindow, ::testing::ValuesIn(kWindowless),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
