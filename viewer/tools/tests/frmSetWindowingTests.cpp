// The preset editor: group choice, what it stores, OK and cancel.

#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "PresetStoreScope.h"
#include "Utils.h"
#include "WindowDialogRules.h"
#include "frmSetWindowing.h"
#include "frmWindowing.h"

namespace viewer {
namespace {

constexpr const char* kApp = "KavrinLite";

// Reads the stored preset text of a group from section "View" of this application's settings. A
// group with nothing stored reads as "", so the tests compare with "" to check that nothing was
// written.
std::string Value(const std::string& group) { return Utils::GetUserSetting("View", group, kApp, ""); }

// Builds the caller's list: entry n gets the name "M" + (n + 1), centre 10 * n and width 100 + n.
// For example, entry 6 is "M7", 60, 106, which the CT test reads back.
PresetList Menu() {
  PresetList list;
  for (size_t n = 0; n < list.names.size(); ++n) {
    list.names[n] = "M" + std::to_string(n + 1);
    list.centres[n] = static_cast<int16_t>(10 * n);
    list.widths[n] = static_cast<int16_t>(100 + n);
  }
  return list;
}

class SetWindowingTest : public ::testing::Test {
 public:
  void SetUp() override { platform::Application::Ensure(); }

  // Text of the selected item in the group list, i.e. the group the editor settled on for the
  // modality.
  std::string Entry() const { return editor.cmb1.List(editor.cmb1.ListIndex()); }

  // Opens the editor for the modality; `action` runs while it is shown.
  // `messages` message boxes shown while it is open are answered with OK.
  PresetList Open(std::string& modality, std::function<void(frmSetWindowing&)> action, bool* confirmed = nullptr,
                  int messages = 0) {
    // A fresh list from Menu on each call, so every opening starts from the same known values.
    PresetList list = Menu();
    editor.SetNames(list, modality);
    // The action is registered before ShowModal because ShowModal blocks; the responder runs it
    // once the form is up.
    responder.DriveModalForm([this, action](platform::Form&) { action(editor); });
    // Answers are queued before the form opens, one per message box the action is expected to
    // raise.
    for (int m = 0; m < messages; ++m) responder.AnswerMessageBox(platform::Ok);
    editor.ShowModal(nullptr);
    // GetValues writes into a copy, so after Cancel the tests can see that the Menu values came
    // back untouched.
    PresetList out = list;
    const bool ok = editor.GetValues(out);
    if (confirmed) *confirmed = ok;
    return out;
  }

  // Members are built in declaration order (store scope, responder, its scope, then the editor)
  // and torn down in reverse, so the editor goes first.
  testing::PresetStoreScope scope;
  platform::ScriptedResponder responder;
  platform::ResponderScope responderScope{responder};
  frmSetWindowing editor{kApp};
};

TEST_F(SetWindowingTest, CtShowsTheMenusPresetsAndStoresNothing) {
  std::string modality = "CT";
  bool confirmed = false;
  const PresetList out = Open(modality, [](frmSetWindowing& e) { e.plcOK.PerformClick(); }, &confirmed);
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(Entry(), "CT");
  EXPECT_EQ(out.names[0], "M1");
  EXPECT_EQ(out.centres[6], 60);
  EXPECT_EQ(out.widths[6], 106);
  EXPECT_EQ(Value("CT"), "");
}

// The modality is passed by reference and comes back as "CR". The CR group holds a value even
// though Cancel was pressed, so writing there does not wait for OK.
TEST_F(SetWindowingTest, DxSelectsCrAndStoresThere) {
  std::string modality = "DX";
  Open(modality, [](frmSetWindowing& e) { e.plcCancel.PerformClick(); });
  EXPECT_EQ(modality, "CR");
  EXPECT_EQ(Entry(), "CR");
  EXPECT_EQ(Value("CR").substr(0, 15), "Name1\t1000\t2000");
  EXPECT_EQ(Value("DX"), "");
}

// US has no group of its own in the list. The editor selects "Other" and writes there, and nothing
// lands under "US".
TEST_F(SetWindowingTest, UnknownModalityReadsItsOwnGroupAndStoresUnderOther) {
  std::string modality = "US";
  Open(modality, [](frmSetWindowing& e) { e.plcCancel.PerformClick(); });
  EXPECT_EQ(Entry(), "Other");
  EXPECT_FALSE(Value("Other").empty());
  EXPECT_EQ(Value("US"), "");
}

// The same editor is opened twice with XA. The list still has 6 items, so XA is added once and not
// on every opening.
TEST_F(SetWindowingTest, XaIsAppendedOnce) {
  for (int opening = 0; opening < 2; ++opening) {
    std::string modality = "XA";
    Open(modality, [](frmSetWindowing& e) { e.plcOK.PerformClick(); });
    EXPECT_EQ(Entry(), "XA");
  }
  EXPECT_EQ(editor.cmb1.ListCount(), 6);
}

TEST_F(SetWindowingTest, CancelLeavesTheCallersList) {
  std::string modality = "CT";
  bool confirmed = true;
  const PresetList out = Open(
      modality,
      [](frmSetWindowing& e) {
        e.txtName(0).SetText("Changed");
        e.plcCancel.PerformClick();
      },
      &confirmed);
  EXPECT_FALSE(confirmed);
  // The name was edited to "Changed" before Cancel, yet the caller's first name is still Menu's
  // "M1".
  EXPECT_EQ(out.names[0], "M1");
}

TEST_F(SetWindowingTest, EscCancelsLikeTheCancelButton) {
  std::string modality = "CT";
  bool confirmed = true;
  Open(
      modality,
      [](frmSetWindowing& e) {
        e.txtName(0).SetText("Changed");
        platform::Simulate::Key(e.txtName(0), platform::KeyEscape);
      },
      &confirmed);
  EXPECT_FALSE(confirmed);
  EXPECT_FALSE(editor.Visible());
}

// Text typed into a row's centre and width fields, and the numbers the list should receive from
// it.
struct TypedCase {
  const char* name;
  const char* centre;
  const char* width;
  int readCentre;
  int readWidth;
};

// Gives gtest the case name for its failure messages.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

// Only the leading number counts ("12abc" gives 12). Empty gives 0. Both '.' and ',' work as
// separators, and halves round to even: 2.5 gives 2 and 3.5 gives 4.
const TypedCase kTyped[] = {
    {"Plain", "-600", "1600", -600, 1600},
    {"TrailingLetters", "12abc", "40x", 12, 40},
    {"Empty", "", "", 0, 0},
    {"PointOrComma", "2.5", "3,5", 2, 4},
};

class TypedNumbers : public SetWindowingTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNumbers, ReachTheMenuAsTheNumberAtTheirStart) {
  std::string modality = "CT";
  const PresetList out = Open(modality, [](frmSetWindowing& e) {
    e.txtName(2).SetText("Typed");
    e.txtCenter(2).SetText(GetParam().centre);
    e.txtWidth(2).SetText(GetParam().width);
    e.plcOK.PerformClick();
  });
  EXPECT_EQ(out.names[2], "Typed");
  EXPECT_EQ(out.centres[2], GetParam().readCentre);
  EXPECT_EQ(out.widths[2], GetParam().readWidth);
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedNumbers, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

// 99999 does not fit the 16-bit fields (largest 32767), so OK leaves the form shown and raises the
// single message box answered by the last argument. 9999 then goes through.
TEST_F(SetWindowingTest, OkRefusesANumberOutside16Bits) {
  std::string modality = "CT";
  bool stillShown = false;
  const PresetList out = Open(
      modality,
      [&stillShown](frmSetWindowing& e) {
        e.txtWidth(4).SetText("99999");
        e.plcOK.PerformClick();
        stillShown = e.Visible();
        e.txtWidth(4).SetText("9999");
        e.plcOK.PerformClick();
      },
      nullptr, 1);
  EXPECT_TRUE(stillShown);
  // Two interactions are recorded; the second is the message box raised by the refused OK.
  ASSERT_EQ(responder.Asked().size(), 2u);
  EXPECT_EQ(responder.Asked()[1].What, platform::ScriptedResponder::Kind::MessageBox);
  EXPECT_TRUE(responder.Errors().empty());
  EXPECT_EQ(out.widths[4], 9999);
}

// The left button (1) saves the rows into the store. The right button (2) then fills the rows with
// the built-in CT list.
TEST_F(SetWindowingTest, SaveButtonStoresLeftAndFillsTheCtListRight) {
  std::string modality = "MR";
  Open(modality, [](frmSetWindowing& e) {
    e.txtName(1).SetText("");
    e.txtWidth(1).SetText("0");
    e.plcSaveWindowing_MouseDown(1);
    e.plcSaveWindowing_MouseDown(2);
    e.plcOK.PerformClick();
  });
  const std::string stored = Value("MR");
  // The stored MR text contains this entry after row 1's name was cleared and its width set to 0.
  EXPECT_NE(stored.find("Name_MR2\t1000\t2000\t"), std::string::npos) << stored;
  // After the right button the fields show the CT list, e.g. "P.F." in row 0 and -600 as row 5's
  // centre.
  EXPECT_EQ(editor.txtName(0).Text(), "P.F.");
  EXPECT_EQ(editor.txtCenter(5).Text(), "-600");
  // The right button stored nothing.
  EXPECT_EQ(Value("MR"), stored);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// A click on the save button right after opening stores the rows on
// screen: the focus does not start in the group list, whose leaving would
// reload the rows from the store first.
TEST_F(SetWindowingTest, SaveRightAfterOpeningStoresTheRowsShown) {
  std::string modality = "CT";
  Open(modality, [](frmSetWindowing& e) {
    platform::Simulate::Click(e.plcSaveWindowing);
    e.plcOK.PerformClick();
  });
  EXPECT_EQ(editor.txtName(0).Text(), "M1");
  // The stored text starts with Menu's row 0 (M1, 0, 100), so the rows on screen were saved and
  // not reloaded first.
  EXPECT_EQ(Value("CT").substr(0, 9), "M1\t0\t100\t");
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Ignores every call, so a window dialog can be built without an image window.
class NoWindowTarget : public IWindowDialogTarget {
 public:
  void ValueCenter(int, int32_t) override {}
  void ValueWidth(int, int32_t) override {}
  void ValueGamma(int, double) override {}
  void ReloadImage() override {}
  void PutInfo(int) override {}
  void PutNextImages1() override {}
  void DispImageCall(int, const std::string&, float) override {}
  void SetBusy(bool) override {}
  void Focus() override {}
};

// Fractions typed into the editor are stored as typed; the image window's
// menu and its window dialog read them back as the same rounded numbers
// whichever separator was typed and whatever the desktop's locale.
TEST_F(SetWindowingTest, TypedFractionsSurviveSaveAndReload) {
  std::string modality = "CT";
  Open(modality, [](frmSetWindowing& e) {
    e.txtCenter(0).SetText("40.7");
    e.txtWidth(0).SetText("350,6");
    e.plcSaveWindowing_MouseDown(1);
    e.plcOK.PerformClick();
  });
  // The store keeps exactly what was typed, each separator included.
  EXPECT_EQ(Value("CT").substr(0, 14), "M1\t40.7\t350,6\t");

  PresetList menu;
  // A second editor reads the store into an empty list, the way the image window's menu does: 40.7
  // becomes 41 and 350,6 becomes 351.
  frmSetWindowing reread{kApp};
  reread.GetValuesFromReg(menu, "CT");
  EXPECT_EQ(menu.centres[0], 41);
  EXPECT_EQ(menu.widths[0], 351);

  NoWindowTarget target;
  frmWindowing dialog(target, kApp);
  WindowImageFacts image;
  image.modality = "CT";
  image.bitsStored = 12;
  image.maxValue = 4095;
  image.rows = image.cols = 512;
  dialog.SetWindow(image, 0, 0, 6000, 8000);
  // Called after filling, as in the window dialog tests, so that choosing the entry fills the
  // fields.
  dialog.ClearLoaded();
  platform::Simulate::ChooseItem(dialog.cmbWPresets, 0);
  EXPECT_EQ(dialog.txtCenter.Text(), "41");
  EXPECT_EQ(dialog.txtWidth.Text(), "351");
}

}  // namespace
}  // namespace viewer
