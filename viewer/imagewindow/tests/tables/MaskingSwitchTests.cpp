// The masking tool's button: the conditions, the pane texts and the pointer.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <testing/ScratchDir.h>

#include "MaskingSwitch.h"
#include "TableFixtures.h"
#include "ViewerState.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::Parsed;
using testing_fixtures::ImageSpec;

// Records each call from the masking switch in plain fields the tests check.
class FakeMaskingView : public IMaskingView {
 public:
  bool fullRes = false;
  bool pan = false;
  bool zoom = false;
  int beeps = 0;
  int status = 0;
  bool red = false;
  int bandPlacements = 0;
  bool dataOff = false;
  bool patientOff = false;
  int dataOffClicks = 0;
  bool windowLabelShown = false;
  int textsShownFor = -1;
  std::string pointer = "default";

  bool FullResOn() const override { return fullRes; }
  bool PanToolOn() const override { return pan; }
  void SwitchPanOff() override { pan = false; }
  bool ZoomToolOn() const override { return zoom; }
  void SwitchZoomOff() override { zoom = false; }
  void Beep() override { ++beeps; }
  void SetStatusText(int number) override { status = number; }
  void SetBlindButtonRed(bool r) override { red = r; }
  void PlaceRubberBand() override { ++bandPlacements; }
  bool DataOffChecked() const override { return dataOff; }
  void SetDataOffChecked(bool checked) override { dataOff = checked; }
  // The item's own click ticks it and hides every text.
  void ClickDataOff() override {
    ++dataOffClicks;
    dataOff = !dataOff;
  }
  bool PatientDataOffChecked() const override { return patientOff; }
  void ShowWindowLabel(int) override { windowLabelShown = true; }
  void ShowPaneTexts(int pane) override { textsShownFor = pane; }
  // An empty icon path shows as "size-all", which the tests read as "no cursor file found".
  void SetMaskPointer(const std::string& icon) override { pointer = icon.empty() ? "size-all" : icon; }
  void ResetPointers() override { pointer = "default"; }
};

// 16 allocated bits get 12 stored; any other width gets 8 stored.
ImageSpec Image(uint16_t bits, uint32_t frames = 1) {
  ImageSpec s;
  s.bitsAllocated = bits;
  s.bitsStored = bits == 16 ? 12 : 8;
  s.frames = frames;
  return s;
}

class MaskingTest : public ::testing::Test {
 public:
  // Each test starts with a 16-bit, single-frame image in pane 0.
  void SetUp() override { state.SetPaneDCM(0, Parsed(Image(16))); }
  testing_fixtures::ScratchDir folder{"masking"};
  ViewerState state;
  FakeMaskingView view;
  // The folder is passed with a trailing slash; the cursor file blenda.ico is looked up there.
  MaskingSwitch masking{state, view, folder.Path().string() + "/"};
};

struct StepCase {
  const char* name;
  bool dataOff;
  bool patientOff;
  int16_t step;
};

// The remembered step follows both ticks: neither gives 2, patient only 3, all texts off 0, both
// 1.
const StepCase kStepCases[] = {
    {"TextsShown", false, false, 2},
    {"PatientDataOff", false, true, 3},
    {"AllTextsOff", true, false, 0},
    {"AllOffAndPatientOff", true, true, 1},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class MaskingOn : public MaskingTest, public ::testing::WithParamInterface<StepCase> {};

// The first click switches masking on and hides every text. The second switches it off and shows
// the texts again, whatever they were before.
TEST_P(MaskingOn, RemembersTheTextsAndHidesThemAll) {
  view.dataOff = GetParam().dataOff;
  view.patientOff = GetParam().patientOff;
  masking.plcBlind_Click();
  EXPECT_TRUE(state.bBlindMode);
  EXPECT_EQ(state.iBlindStep, GetParam().step);
  EXPECT_EQ(view.status, 133);
  EXPECT_TRUE(view.red);
  EXPECT_TRUE(view.dataOff) << "all texts hidden";
  EXPECT_EQ(view.dataOffClicks, 1);
  EXPECT_EQ(view.bandPlacements, 1);
  EXPECT_EQ(view.pointer, "size-all") << "no cursor file";

  masking.plcBlind_Click();
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_FALSE(view.dataOff) << "texts shown again whatever they were before";
  EXPECT_TRUE(view.windowLabelShown);
  EXPECT_EQ(view.textsShownFor, 0);
  EXPECT_FALSE(view.red);
  EXPECT_EQ(view.pointer, "default");
}

INSTANTIATE_TEST_SUITE_P(Texts, MaskingOn, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  int16_t panes;
  uint32_t frames;
};

// Four panes or a two-frame image are refused. A state already on is switched off and the button
// loses its red.
const RefusedCase kRefusedCases[] = {{"FourPanes", 4, 1}, {"MultiFrameImage", 1, 2}};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class MaskingRefused : public MaskingTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MaskingRefused, BeepsShowsWhyAndStaysOff) {
  state.SetPanesCount(GetParam().panes);
  state.SetPaneDCM(0, Parsed(Image(16, GetParam().frames)));
  state.bBlindMode = true;
  view.red = true;
  masking.plcBlind_Click();
  EXPECT_EQ(view.beeps, 1);
  EXPECT_EQ(view.status, 271);
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_FALSE(view.red);
  EXPECT_EQ(view.dataOffClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, MaskingRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An 8-bit image, or the full-resolution view, leaves everything alone, including the zoom tool.
TEST_F(MaskingTest, EightBitImagesAndTheFullResolutionViewChangeNothing) {
  state.SetPaneDCM(0, Parsed(Image(8)));
  masking.plcBlind_Click();
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_EQ(view.status, 0);
  EXPECT_EQ(view.beeps, 0);

  state.SetPaneDCM(0, Parsed(Image(16)));
  view.fullRes = true;
  view.zoom = true;
  masking.plcBlind_Click();
  EXPECT_FALSE(state.bBlindMode);
  EXPECT_TRUE(view.zoom);
}

// Turning masking on switches pan and zoom off and uses the cursor file found in the folder.
TEST_F(MaskingTest, SwitchesPanAndZoomOffAndUsesTheCursorFile) {
  std::ofstream(folder.Path() / "blenda.ico") << "icon";
  view.pan = true;
  view.zoom = true;
  masking.plcBlind_Click();
  EXPECT_FALSE(view.pan);
  EXPECT_FALSE(view.zoom);
  EXPECT_EQ(view.pointer, (folder.Path() / "blenda.ico").string());
}

// MaskingTools sends ToggleBlind to its callback only and passes UnsetGraphics on to the wrapped
// tools.
TEST(MaskingTools, TheMaskingButtonGoesToTheSwitchAndTheRestToTheTools) {
  struct Tools : IMouseTools {
    int toggles = 0;
    int unsets = 0;
    void ToggleBlind() override { ++toggles; }
    void UnsetGraphics() override { ++unsets; }
  } tools;
  int switched = 0;
  MaskingTools masking(tools, [&] { ++switched; });
  masking.ToggleBlind();
  masking.UnsetGraphics();
  EXPECT_EQ(switched, 1);
  EXPECT_EQ(tools.toggles, 0);
  EXPECT_EQ(tools.unsets, 1);
}

}  // namespace
}  // namespace viewer
