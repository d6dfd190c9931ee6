// The reference picture in the image window as the program assembles it,
// offscreen on the sample disc: a CT slice shows the coronal localizer in
// the corner of its pane with a yellow line on the slice's row.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <algorithm>

#include <platform/Application.h>
#include <platform/Clipboard.h>
#include <platform/Color.h>
#include <platform/Screen.h>
#include <platform/Screenshot.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "ReferenceImage.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

using namespace platform;

// Localizer: 512 rows of 0.7 mm from z = 178.85 down.
int LocalizerRow(double z) { return static_cast<int>(std::nearbyint((178.85 - z) / 0.7)); }

bool IsYellow(Color c) { return (c & 0xFFFFFF) == (colors::Yellow & 0xFFFFFF); }

int YellowPixels(const Picture& picture, int y) {
  int yellow = 0;
  for (int x = 0; x < picture.GetObject().Width; ++x) yellow += IsYellow(picture.PixelAt(x, y)) ? 1 : 0;
  return yellow;
}

// The row of a picture where most pixels are the line's yellow, -1 when none is.
int YellowRow(const Picture& picture) {
  const BitmapInfo info = picture.GetObject();
  for (int y = 0; y < info.Height; ++y) {
    if (YellowPixels(picture, y) > info.Width * 9 / 10) return y;
  }
  return -1;
}

// What a picture shows of the line, for a failure's message.
std::string LineSeen(const Picture& picture) {
  const BitmapInfo info = picture.GetObject();
  int best = 0;
  for (int y = 1; y < info.Height; ++y) best = YellowPixels(picture, y) > YellowPixels(picture, best) ? y : best;
  return "picture " + std::to_string(info.Width) + "x" + std::to_string(info.Height) + ", the yellowest row " +
         std::to_string(best) + " with " + std::to_string(info.Height > 0 ? YellowPixels(picture, best) : 0) +
         " yellow pixels";
}

// Runs the window's events until its deferred commands have been quiet for
// a while (a rendering re-arms the timer for the word that follows it),
// however slowly a loaded machine runs them; fails at 10 s.
void Settle(frmImageNew& window) {
  const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int quiet = 0; quiet < 25;) {
    Application::DoEvents();
    const auto& deferred = window.State().Deferred;
    const bool idle = deferred.Empty() && !deferred.Enabled() && !window.tmrRunDelay.Enabled();
    quiet = idle ? quiet + 1 : 0;
    if (std::chrono::steady_clock::now() > cap) {
      ADD_FAILURE() << "the window's deferred commands did not run out within 10 s; left: \"" << deferred.Text()
                    << "\"";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class SampleDiscWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto ct = testing::SampleCt::Read(list_);
    ASSERT_EQ(ct.status, 0);
    ASSERT_EQ(ct.images, 20);
    Clipboard::SetText("copied by the user");
    ASSERT_GE(ct.Open(assembly_, list_), 1);
    window_.Move(0, 0, 15000, 10000);
    Settle(window_);
  }

  // The z of the slice in the active pane.
  double SliceZ() {
    auto& state = window_.State();
    return std::stod(state.PaneDCM(state.iActivePane).GetBedPosition());
  }
  // The line's row in the picture for the slice shown, from the localizer's 512 rows.
  int PictureRow() { return static_cast<int>(std::nearbyint(LocalizerRow(SliceZ()) * window_.State().RefColumns / 512.0)); }

  testing::EnvironmentScope env_;
  clsDICOMPatients list_;
  ImageWindowAssembly assembly_{ImageWindowSettings("KavrinLite", env_.Program(), env_.Temp())};
  frmImageNew& window_ = assembly_.Window();
};

TEST_F(SampleDiscWindow, CtSliceShowsTheLocalizerWithItsLineInTheCorner) {
  auto& state = window_.State();
  auto& picture = window_.picReferenceImg;
  ASSERT_TRUE(state.bRefLoaded) << "the slice names the localizer";
  EXPECT_TRUE(picture.Visible());
  const auto& pane = window_.Picture1(0);
  EXPECT_DOUBLE_EQ(picture.Left(), pane.Left());
  const double onePixel = Screen::TwipsPerPixelY();
  EXPECT_LE(picture.Height(), std::min(pane.Width(), pane.Height()) / 3 + onePixel) << "a corner's share of the pane";
  EXPECT_DOUBLE_EQ(picture.Width(), picture.Height());
  EXPECT_LE(picture.Top() + picture.Height(), pane.Top() + pane.Height() - 45) << "in the pane's corner";
  const auto& windowText = window_.labCW(0);
  ASSERT_TRUE(windowText.Visible());
  EXPECT_LE(picture.Top() + picture.Height(), pane.Top() + windowText.Top()) << "above the window values";
  EXPECT_EQ(window_.lblInfo.Caption(), "") << "axial against coronal: perpendicular";

  const int row = YellowRow(picture.Image());
  EXPECT_NEAR(row, PictureRow(), 2) << "the line lies on the slice's row of the localizer; seen: "
                                    << LineSeen(picture.Image());

  // The same row seen on the window itself, in the corner of the pane.
  const Screenshot shot = Screenshot::Of(window_);
  shot.SavePng(std::string(KAVRIN_BIN_DIR) + "/reference-image.png");
  const int left = static_cast<int>(picture.Left() / Screen::TwipsPerPixelX());
  const int top = static_cast<int>(picture.Top() / Screen::TwipsPerPixelY());
  int yellow = 0;
  for (int x = 0; x < 100; ++x) yellow += IsYellow(shot.PixelAt(left + 50 + x, top + row)) ? 1 : 0;
  EXPECT_EQ(yellow, 100) << "the screenshot shows the line";

  EXPECT_EQ(Clipboard::GetText(), "copied by the user") << "opening and looking up leave the clipboard alone";
}

TEST_F(SampleDiscWindow, TheLineFollowsTheSliceShown) {
  const double firstZ = SliceZ();
  window_.scrImages.SetValue(20);
  Settle(window_);
  ASSERT_EQ(window_.State().lCurrImage, 20);
  EXPECT_NEAR(std::fabs(SliceZ() - firstZ), 95.0, 0.01) << "the other end of the series";
  EXPECT_NEAR(YellowRow(window_.picReferenceImg.Image()), PictureRow(), 2) << LineSeen(window_.picReferenceImg.Image());
}

// A window resized after the localizer was shown: the corner's picture takes
// a new side, which the box rounds to whole pixels, and the localizer is
// fitted to it again, so that it fills the picture and its line crosses it.
struct ResizeCase {
  const char* name;
  double width, height;  // twips
};
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

const ResizeCase kResizes[] = {
    {"Smaller", 12000, 7700},
    {"Larger", 16000, 10720},
};

class ResizedSampleDiscWindow : public SampleDiscWindow, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizedSampleDiscWindow, LocalizerFillsItsPictureAgain) {
  const auto& picture = window_.picReferenceImg;
  ASSERT_TRUE(window_.State().bRefLoaded);
  const double before = picture.Height();
  window_.Move(0, 0, GetParam().width, GetParam().height);
  Settle(window_);
  ASSERT_NE(picture.Height(), before) << "the resize gives the picture another side";
  const auto& pane = window_.Picture1(0);
  const double asked = ReferenceImage::CornerSide({pane.Left(), pane.Top(), pane.Width(), pane.Height()});
  ASSERT_NE(std::fmod(asked, Screen::TwipsPerPixelY()), 0) << "the case wants a side of no whole number of pixels";
  const BitmapInfo shown = picture.Image().GetObject();
  EXPECT_EQ(window_.State().RefColumns, shown.Width) << "the localizer was fitted to the old side";
  const int row = YellowRow(picture.Image());
  EXPECT_NEAR(row, PictureRow(), 2) << LineSeen(picture.Image());
  if (row >= 0) {
    EXPECT_EQ(YellowPixels(picture.Image(), row), shown.Width) << "the line crosses the whole picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizedSampleDiscWindow, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleDiscWindow, DoubleClickShowsTheLargeViewWithTheLine) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  std::string caption;
  int row = -1;
  responder.DriveModalForm([&](Form& form) {
    caption = form.Caption();
    auto& large = assembly_.Reference().LargeView();
    row = YellowRow(large.picReference.Image());
    form.Hide();
  });
  const double z = SliceZ();
  Simulate::DoubleClick(window_.picReferenceImg);
  EXPECT_TRUE(responder.Errors().empty());
  char position[32];
  std::snprintf(position, sizeof position, " Pos: %.1fmm", z);
  EXPECT_EQ(caption, "Reference: Testowy^Jan" + std::string(position));
  const double rows = assembly_.Reference().LargeView().picReference.ScaleHeight();
  EXPECT_NEAR(row, LocalizerRow(z) * rows / 512.0, 3);
  EXPECT_FALSE(window_.State().RefLargeDCM);
}

TEST_F(SampleDiscWindow, ReferenceMenuTurnsThePictureOffAndOn) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  responder.AnswerPopupMenu("Wyświetl obraz referencyjny");
  Simulate::Click(*assembly_.Reference().plcRefImage);
  EXPECT_FALSE(window_.picReferenceImg.Visible());
  EXPECT_FALSE(window_.mnuRefImage.Checked());
  Simulate::ChooseMenu(window_.mnuRefImage);
  EXPECT_TRUE(window_.mnuRefImage.Checked());
  EXPECT_TRUE(window_.picReferenceImg.Visible());
  EXPECT_TRUE(responder.Errors().empty());
}

// Beside the panes the picture lies on the tool panel below its tools; the
// panel reaches the window's bottom, on a laptop's 800 lines and on a
// maximised window of 1080.
class PanelHeight : public SampleDiscWindow, public ::testing::WithParamInterface<int> {};

TEST_P(PanelHeight, PanelReachesTheBottomAndHoldsThePictureWhole) {
  ScriptedResponder responder;
  ResponderScope scope(responder);
  if (window_.mnuDispOnImage.Checked()) Simulate::ChooseMenu(window_.mnuDispOnImage);
  ASSERT_FALSE(window_.mnuDispOnImage.Checked());
  if (!window_.Picture3.Visible()) window_.mnuHideGraphics_Click();
  window_.Move(0, 0, 19200, GetParam() * Screen::TwipsPerPixelY());
  Settle(window_);
  const auto& panel = window_.Picture3;
  const auto& picture = window_.picReferenceImg;
  ASSERT_TRUE(panel.Visible());
  EXPECT_NEAR(panel.Top() + panel.Height(), window_.ScaleHeight(), Screen::TwipsPerPixelY());
  ASSERT_TRUE(picture.Visible());
  EXPECT_LE(picture.Top() + picture.Height(), window_.ScaleHeight()) << "cut at the bottom";
  EXPECT_GE(picture.Height(), 1500);
  for (Control* control : window_.Controls()) {
    if (&control->Parent() != static_cast<const Container*>(&panel) || !control->Visible()) continue;
    EXPECT_LE(panel.Top() + control->Top() + control->Height(), picture.Top()) << "over a tool of the panel";
  }
  EXPECT_TRUE(responder.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, PanelHeight, ::testing::Values(800, 1080));

}  // namespace
}  // namespace viewer
