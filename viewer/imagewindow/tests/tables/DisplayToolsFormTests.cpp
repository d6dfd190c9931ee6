// The window's items and buttons for tables, overlays, subtraction and
// masking reach their parts; the chooser window answers as the items expect.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <platform/Events.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>

#include "../EnvironmentScope.h"
#include "../FakeWindowView.h"
#include "TableFixtures.h"
#include "frmDispLUT.h"
#include "frmImageNew.h"

namespace viewer {
namespace {

using testing::EnvironmentScope;
using testing::Parsed;
using testing::RecordingSeams;

class DisplayToolsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ImageWindowSeams parts;
    parts.renderer = &seams;
    parts.navigation = &seams;
    parts.overlay = &seams;
    parts.tools = &seams;
    parts.output = &seams;
    window = std::make_unique<frmImageNew>(parts, ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
    window->Load();
  }

  EnvironmentScope env;
  RecordingSeams seams;
  std::unique_ptr<frmImageNew> window;
};

TEST_F(DisplayToolsForm, TheDisplaySubmenuHoldsTheTableItemsAndTheButtonOpensIt) {
  const auto items = window->mnuDisplayC.Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], &window->mnuNoLUT);
  EXPECT_EQ(items[2], &window->mnutPAL);
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.AnswerPopupMenu(std::nullopt);
  window->plcVOI.OnMouseDown(platform::LeftButton, 0, 0, 0);
  ASSERT_EQ(responder.Asked().size(), 1u);
  EXPECT_EQ(responder.Asked()[0].What, platform::ScriptedResponder::Kind::PopupMenu);
}

TEST_F(DisplayToolsForm, MaskingButtonAndEscGoToTheSwitch) {
  window->State().SetPaneDCM(0, Parsed(testing::RampImage("CT")));
  window->plcBlind.PerformClick();
  EXPECT_TRUE(window->State().bBlindMode);
  EXPECT_EQ(window->plcBlind.BackColor(), platform::colors::Red);
  int key = 27;
  window->Form_KeyDown(key, 0);
  EXPECT_FALSE(window->State().bBlindMode);
  EXPECT_EQ(window->plcBlind.BackColor(), platform::colors::ButtonFace);
  for (const auto& entry : seams.log) EXPECT_NE(entry, "ToggleBlind");
}

TEST_F(DisplayToolsForm, SubtractionItemTicksForAnXaRun) {
  testing_fixtures::ImageSpec xa;
  xa.modality = "XA";
  xa.frames = 3;
  window->State().SetPaneDCM(0, Parsed(xa));
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.AnswerMessageBox(platform::Yes);
  window->mnuSubstract.PerformClick();
  EXPECT_TRUE(window->mnuSubstract.Checked());
  EXPECT_TRUE(window->isSubstract());
  window->mnuSubstract.PerformClick();
  EXPECT_FALSE(window->isSubstract());
}

struct ChooserCase {
  const char* name;
  bool confirm;
  int32_t preselect;
  int32_t number;
  std::string chosen;
};

const ChooserCase kChooserCases[] = {
    {"OkTakesTheFirstByDefault", true, 0, 1, "A"},
    {"OkTakesThePreselected", true, 3, 3, "C"},
    {"PreselectBeyondTheListIsIgnored", true, 9, 1, "A"},
    {"Cancel", false, 2, -1, ""},
};

void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }

class Chooser : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(Chooser, GivesTheChosenEntryOrNothing) {
  platform::ScriptedResponder responder;
  platform::ResponderScope scope(responder);
  responder.DriveModalForm([&](platform::Form& form) {
    auto& chooser = dynamic_cast<frmDispLUT&>(form);
    (GetParam().confirm ? chooser.cmdOK : chooser.cmdCancel).PerformClick();
  });
  frmDispLUT chooser;
  chooser.CleanUpCMB();
  for (const char* name : {"A", "B", "C"}) chooser.AddToCombo(name);
  chooser.SetCaption("Dostępne tablice LUT");
  chooser.SetIndex(GetParam().preselect);
  chooser.Show(platform::ShowMode::Modal);
  EXPECT_EQ(chooser.GetNumber(), GetParam().number);
  EXPECT_EQ(chooser.GetName(), GetParam().chosen);
  EXPECT_TRUE(responder.Errors().empty());
  EXPECT_EQ(responder.Asked()[0].Prompt, "Dostępne tablice LUT");
}

INSTANTIATE_TEST_SUITE_P(Answers, Chooser, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
