// The table chooser and the reference popup: what they answer and when they
// close.

#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/Picture.h>
#include <platform/ScriptedResponder.h>
#include <platform/Simulate.h>

#include "frmDispLUT.h"
#include "frmPicReference.h"

namespace viewer {
namespace {

// Parameterized cases drive the table chooser and the reference popup through the scripted
// responder. Each chooser case fills a chooser with the entries A, B and C and may call SetIndex.
// While the modal showing runs, it clicks OK or sends a key to the list, then reads the answer
// back with GetName and GetNumber. The cases show that SetIndex counts from 1: 3 picks C, and 4,
// past the three entries, leaves A chosen. Escape answers an empty name and the number -1. Each
// popup case shows a 20 by 20 picture and sends Escape with a shift state; only state 0 must hide
// the popup and empty its picture.
struct ChooserCase {
  const char* name;
  int setIndex;  // 0: not called
  int key;       // 0: OK button
  const char* chosen;
  int number;
};

void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }

const ChooserCase kChoosers[] = {
    {"FirstSelectedAfterAdding", 0, 0, "A", 1},
    {"IndexPastTheListIgnored", 4, 0, "A", 1},
    {"IndexSelectsLast", 3, 0, "C", 3},
    {"EnterIsOk", 2, platform::KeyReturn, "B", 2},
    {"EscCancels", 3, platform::KeyEscape, "", -1},
};

class Chooser : public ::testing::TestWithParam<ChooserCase> {
 public:
  void SetUp() override { platform::Application::Ensure(); }
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

TEST_P(Chooser, AnswersTheChosenEntry) {
  const ChooserCase& c = GetParam();
  frmDispLUT chooser;
  chooser.CleanUpCMB();
  for (const char* name : {"A", "B", "C"}) chooser.AddToCombo(name);
  chooser.SetCaption("Dostępne tablice LUT");
  if (c.setIndex > 0) chooser.SetIndex(c.setIndex);
  // The callback runs while the Show call below is modal, so the click or the key is what ends
  // that call.
  responder.DriveModalForm([&](platform::Form&) {
    if (c.key == 0) {
      chooser.plcOK.PerformClick();
    } else {
      platform::Simulate::Key(chooser.cmbLista, c.key);
    }
  });
  chooser.Show(platform::ShowMode::Modal);
  EXPECT_EQ(chooser.GetName(), c.chosen);
  EXPECT_EQ(chooser.GetNumber(), c.number);
  // Loading for the show keeps the caller's caption.
  EXPECT_EQ(chooser.Caption(), "Dostępne tablice LUT");
  EXPECT_TRUE(responder.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(TableChooser, Chooser, ::testing::ValuesIn(kChoosers),
                         [](const auto& info) { return std::string(info.param.name); });

struct PopupCase {
  const char* name;
  int shift;
  bool closes;
};

void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }

const PopupCase kPopups[] = {
    {"PlainEsc", 0, true},
    {"ShiftEsc", 1, false},
    {"CtrlEsc", 2, false},
};

class Popup : public ::testing::TestWithParam<PopupCase> {
 public:
  void SetUp() override { platform::Application::Ensure(); }
};

TEST_P(Popup, ClosesOnPlainEscOnlyAndForgetsItsPicture) {
  frmPicReference popup;
  popup.Show();
  popup.picReference.SetPicture(platform::Picture::Create24Bit(20, 20));
  platform::Simulate::Key(popup, platform::KeyEscape, GetParam().shift);
  EXPECT_EQ(!popup.Visible(), GetParam().closes);
  EXPECT_EQ(popup.picReference.Picture().IsEmpty(), GetParam().closes);
  popup.Hide();
}

INSTANTIATE_TEST_SUITE_P(ReferencePopup, Popup, ::testing::ValuesIn(kPopups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
