// The magnifier button and the manual window button: what they hand to the
// two windows and what they take back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AuxWindowButtons.h"
#include "DCMclass.h"
#include "PaneFixture.h"

namespace viewer {
namespace {

using testing::FakePaneRenderView;

class FakeAuxView : public IAuxButtonsView {
 public:
  explicit FakeAuxView(PaneRenderer& r) : renderer(r) {}
  bool fullRes = false;
  std::vector<std::string> status;
  int saved = 0;
  PaneRenderer& renderer;
  bool FullResOn() const override { return fullRes; }
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  std::string LanguageText(int number) const override { return "text " + std::to_string(number); }
  void WindowRect(double& top, double& left, double& height, double& width) const override {
    top = 300;
    left = 450;
    height = 40000;  // beyond 16 bits
    width = 12000;
  }
  void SaveGeometry() override { ++saved; }
  void FocusSeriesBar() override {}
  PaneRenderer& Renderer() override { return renderer; }
};

// The magnifier logs each call, so a test can check both the calls and their order.
class FakeMagnifier : public IMagnifierWindow {
 public:
  std::vector<std::string> log;
  void LoadData(DCMclass&) override { log.push_back("load"); }
  void Place(double top, double left) override { log.push_back("at " + std::to_string(int(top)) + "," + std::to_string(int(left))); }
  void ScrollValue(float&) override { log.push_back("zoom"); }
  void ShowModal() override { log.push_back("show"); }
};

class FakeDialog : public IManualWindowDialog {
 public:
  std::string path;
  int16_t height = 0;
  int32_t centre = 0, width = 0;
  double gamma = 0, chosenGamma = 1.8;
  int shown = 0;
  void SetWindow(DCMclass&, int16_t, int16_t, int16_t h, int16_t) override { height = h; }
  void CurrImagePath(const std::string& p) override { path = p; }
  void SetValues(int, int32_t c, int32_t w, double g) override {
    centre = c;
    width = w;
    gamma = g;
  }
  void ClearLoaded() override {}
  void ShowModal() override { ++shown; }
  double GetGamma() const override { return chosenGamma; }
  void Unload() override {}
};

class AuxFixture : public testing::PaneFixture<FakePaneRenderView> {
 public:
  AuxFixture() : PaneFixture("aux-buttons") {}
  void Load() {
    // A 16x16 gradient image windowed at centre 40 and width 400, shown in pane 0 as record 1.
    ShowFirst({Write(testing::WindowedImage(16, 16, "40", "400", testing::Gradient), "image.dcm")});
  }
  FakeAuxView auxView{renderer};
  FakeMagnifier magnifier;
  FakeDialog dialog;
  AuxWindowButtons buttons{state, auxView, &magnifier, &dialog};
};

class AuxButtonsTest : public AuxFixture {};

// With four panes the magnifier is not opened and only "text 282" is shown. With one pane the
// calls are expected as load, place at the view's top and left, zoom, show. The status is set
// padded with 90 spaces, emptied after the magnifier closes, and the geometry is saved once.
TEST_F(AuxButtonsTest, TheMagnifierOpensOnOnePaneOnly) {
  Load();
  state.SetPanesCount(4);
  buttons.plcZoomGlass_Click();
  EXPECT_TRUE(magnifier.log.empty());
  EXPECT_EQ(auxView.status, (std::vector<std::string>{"text 282"}));

  state.SetPanesCount(1);
  auxView.status.clear();
  buttons.plcZoomGlass_Click();
  EXPECT_EQ(magnifier.log, (std::vector<std::string>{"load", "at 300,450", "zoom", "show"}));
  ASSERT_EQ(auxView.status.size(), 2u);
  EXPECT_EQ(auxView.status[0], "text 131" + std::string(90, ' '));
  EXPECT_EQ(auxView.status[1], "") << "emptied when the magnifier closes";
  EXPECT_EQ(auxView.saved, 1);
}

// The pane's centre 70 and width 700 are offered unchanged, and a gamma of 0 is offered as 1. The
// view's 40000 height reaches the dialog clamped to 32767. The chosen 1.8 is written to record 1,
// whose width matches the pane's.
TEST_F(AuxButtonsTest, TheDialogStartsFromTheImagesWindowAndGivesItsGammaBack) {
  Load();
  state.PaneDCM(0).GetCenter(70);
  state.PaneDCM(0).GetWidth(700);
  state.PaneDCM(0).GammaValue(0);
  buttons.plcSetWindowing_Click();
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(dialog.centre, 70);
  EXPECT_EQ(dialog.width, 700);
  EXPECT_DOUBLE_EQ(dialog.gamma, 1.0) << "a gamma of 0 is offered as 1";
  EXPECT_EQ(dialog.height, 32767) << "the rectangle is held in 16 bits";
  EXPECT_NE(dialog.path.find("image.dcm"), std::string::npos);
  EXPECT_DOUBLE_EQ(Record(1).Gamma, 1.8);
  EXPECT_EQ(Record(1).Width, state.PaneDCM(0).GetWidth());
}

// With centre and width both 0, the record is expected to keep width 0 and take only the chosen
// gamma.
TEST_F(AuxButtonsTest, ARecordNeverWindowedTakesOnlyTheGamma) {
  Load();
  state.PaneDCM(0).GetWidth(0);
  state.PaneDCM(0).GetCenter(0);
  state.PaneDCM(0).GammaValue(1);
  buttons.plcSetWindowing_Click();
  EXPECT_EQ(Record(1).Width, 0);
  EXPECT_DOUBLE_EQ(Record(1).Gamma, 1.8);
}

// In the full resolution view neither the magnifier nor the dialog is expected to open.
TEST_F(AuxButtonsTest, NothingOpensInTheFullResolutionView) {
  Load();
  auxView.fullRes = true;
  buttons.plcZoomGlass_Click();
  buttons.plcSetWindowing_Click();
  EXPECT_TRUE(magnifier.log.empty());
  EXPECT_EQ(dialog.shown, 0);
}

}  // namespace
}  // namespace viewer
