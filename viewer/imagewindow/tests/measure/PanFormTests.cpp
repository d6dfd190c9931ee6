// A panned image in the image window as the program assembles it, offscreen
// on the sample CT, driven through the window's own controls: whatever draws
// the pane again afterwards (removing all measurements, a display-format
// button, the inversion, the wheel) shows the picture where the pan left it,
// and taking the pan back shows it unpanned.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/Simulate.h>

#include "Config.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "SampleCtWindow.h"
#include "clsDICOMPatients.h"

namespace viewer {
namespace {

using namespace platform;
using testing::SampleCt;

// How many bytes of two pictures of one size differ; all of them when the
// sizes differ.
size_t Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

struct RedrawCase {
  const char* name;
  int format;  // display-format button: 0 one pane, 2 four panes
  std::function<void(frmImageNew&, ImageWindowAssembly&)> redraw;
  bool unpanned;  // the redraw takes the pan back
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

void RemoveAllMeasurements(frmImageNew& w, ImageWindowAssembly&) {
  Simulate::Click(w.CommandGraph);
  Simulate::Click(w.SelGraphMenu.LBLmenu(8));  // "Usuń wszystkie pomiary"
}

const RedrawCase kRedraws[] = {
    {"RemoveAllMeasurements", 0, RemoveAllMeasurements, false},
    {"RemoveAllMeasurementsInFourPanes", 2, RemoveAllMeasurements, false},
    {"OnePaneButton", 0, [](frmImageNew& w, ImageWindowAssembly&) { Simulate::Click(w.Command8(0)); }, false},
    {"FourPaneButton", 2, [](frmImageNew& w, ImageWindowAssembly&) { Simulate::Click(w.Command8(2)); }, false},
    {"InversionTwice", 0,
     [](frmImageNew& w, ImageWindowAssembly&) {
       Simulate::MouseDown(w.plcInvert, LeftButton);
       Simulate::MouseDown(w.plcInvert, LeftButton);
     },
     false},
    {"WheelToTheNextImageAndBack", 0,
     [](frmImageNew& w, ImageWindowAssembly&) {
       Simulate::Wheel(w.Picture1(0), -120);
       Simulate::Wheel(w.Picture1(0), 120);
     },
     false},
    {"RightPressOnThePanButton", 0,
     [](frmImageNew&, ImageWindowAssembly& a) { Simulate::MouseDown(*a.MouseTools().plcMoveEdit, RightButton); },
     true},
};

class PanRedraw : public testing::SampleCtWindow, public ::testing::WithParamInterface<RedrawCase> {
 protected:
  Picture Shown() { return Window().Picture1(0).Image(); }

  // The pan tool from the menu, a drag of 60 pixels right and 20 down.
  void Pan() {
    Simulate::ChooseMenu(*assembly->MouseTools().mnuM1);
    ASSERT_EQ(assembly->MouseTools().plcMoveEdit->Tag(), "R");
    auto& pane = Window().Picture1(0);
    Simulate::MouseDown(pane, LeftButton, 0, 150, 150);
    for (int step = 1; step <= 10; ++step) Simulate::MouseMove(pane, LeftButton, 0, 150 + 6 * step, 150 + 2 * step);
    Simulate::MouseUp(pane, LeftButton, 0, 210, 170);
    SampleCt::Settle(Window());
  }

};

TEST_P(PanRedraw, ThePaneShowsThePictureWhereThePanLeftIt) {
  const RedrawCase& c = GetParam();
  Simulate::Click(Window().Command8(c.format));
  SampleCt::Settle(Window());
  const auto unpanned = SampleCt::Bits(Shown());
  ASSERT_FALSE(unpanned.empty());

  ASSERT_NO_FATAL_FAILURE(Pan());
  const auto panned = SampleCt::Bits(Shown());
  ASSERT_GT(Differing(panned, unpanned), panned.size() / 4) << "the drag moved the picture";

  c.redraw(Window(), *assembly);
  SampleCt::Settle(Window());

  const auto after = SampleCt::Bits(Shown());
  EXPECT_EQ(Differing(after, c.unpanned ? unpanned : panned), 0u)
      << Differing(after, panned) << " of " << panned.size() << " bytes differ from the panned picture, "
      << Differing(after, unpanned) << " from the unpanned one";
}

// Panned in one pane and shown in four, the picture is drawn smaller about
// the same point; every later redraw keeps it where the four panes drew it.
TEST_F(PanRedraw, AfterAFormatChangeRedrawsKeepWhereTheNewFormatDrewThePicture) {
  Simulate::Click(Window().Command8(0));
  SampleCt::Settle(Window());
  ASSERT_NO_FATAL_FAILURE(Pan());
  Simulate::Click(Window().Command8(2));
  SampleCt::Settle(Window());
  const auto fourPanes = SampleCt::Bits(Shown());

  RemoveAllMeasurements(Window(), *assembly);
  SampleCt::Settle(Window());
  EXPECT_EQ(Differing(SampleCt::Bits(Shown()), fourPanes), 0u) << "removing all measurements";
  Simulate::MouseDown(Window().plcInvert, LeftButton);
  Simulate::MouseDown(Window().plcInvert, LeftButton);
  SampleCt::Settle(Window());
  EXPECT_EQ(Differing(SampleCt::Bits(Shown()), fourPanes), 0u) << "inverting twice";
}

INSTANTIATE_TEST_SUITE_P(Roads, PanRedraw, ::testing::ValuesIn(kRedraws),
                         [](const ::testing::TestParamInfo<RedrawCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace viewer
