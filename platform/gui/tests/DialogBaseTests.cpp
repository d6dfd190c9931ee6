/*
 * Tests a dialog base built from an in-memory template. RunWith installs a static modal observer
 * that runs a test action inside DoModal's loop and then removes it. The action drives the dialog
 * through posted messages, simulated presses and control helpers, and finally ends it. A recording
 * subclass logs every message reaching OnWindowMessage, plus command ids, so tests can check what
 * passed through window procedures and which commands were raised.
 */
#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/DialogBase.h>
#include <platform/WindowMessages.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

constexpr unsigned kPing = messages::kApp + 7;

DialogTemplate SmallTemplate() {
  DialogTemplate t;
  t.Caption = "Test";
  t.Width = 200;
  t.Height = 120;
  using K = DialogItemKind;
  // The group flag starts a new radio group, so 10 and 11 form one group and 12 stands alone. Item
  // 1 is the default button whose click ends the dialog with IDOK.
  t.Items = {
      {10, K::RadioButton, "A", 5, 5, 40, 10, item_style::kGroup},
      {11, K::RadioButton, "B", 5, 17, 40, 10, 0},
      {12, K::RadioButton, "C", 5, 29, 40, 10, item_style::kGroup},
      {20, K::ComboBox, "", 60, 5, 80, 60, item_style::kSorted},
      {30, K::Edit, "", 60, 30, 40, 14, item_style::kNumbersOnly},
      {31, K::UpDown, "", 100, 30, 10, 14, item_style::kSetBuddyInt | item_style::kAlignRight},
      {1, K::DefPushButton, "OK", 140, 100, 50, 14, 0},
  };
  return t;
}

class RecordingDialog : public DialogBase {
 public:
  RecordingDialog() : DialogBase(SmallTemplate()) {}
  std::vector<unsigned> seen;
  std::vector<int> commands;

 protected:
  bool OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    seen.push_back(message);
    // The low 16 bits of wParam carry the id of the control that raised the command.
    if (message == messages::kCommand) commands.push_back(static_cast<int>(wParam & 0xFFFF));
    // Pings are consumed here and not handed to the base.
    if (message == kPing) return true;
    return DialogBase::OnWindowMessage(message, wParam, lParam);
  }
};

// Runs the dialog with an action that drives it from inside its modal loop.
int RunWith(DialogBase& dialog, std::function<void(DialogBase&)> action) {
  DialogBase::SetModalObserver(std::move(action));
  const int result = dialog.DoModal();
  // Cleared so that a later DoModal does not run this action again.
  DialogBase::SetModalObserver(nullptr);
  return result;
}

WindowProcedure gPrevious = nullptr;
int gSwallowed = 0;
// Replacement window procedure: it eats pings with wParam 1 and forwards everything else to the
// procedure it replaced, kept in gPrevious.
std::intptr_t SwallowPings(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == kPing && wParam == 1) {
    ++gSwallowed;
    return 0;
  }
  return CallWindowProcedure(gPrevious, window, message, wParam, lParam);
}

TEST(DialogBaseTest, PostedMessagesGoThroughTheWindowsPresentProcedure) {
  RecordingDialog dialog;
  gSwallowed = 0;
  const int result = RunWith(dialog, [](DialogBase& d) {
    // Swapped in while the window exists, so only messages delivered from here on pass through
    // SwallowPings.
    gPrevious = SetWindowProcedure(d.GetSafeHwnd(), &SwallowPings);
    d.PostMessage(kPing, 1);
    d.PostMessage(kPing, 2);
    // Pumps the loop for 50 ms with a condition that is never met, giving both posted pings time
    // to be dispatched.
    Application::RunUntil([] { return false; }, 50);
    SetWindowProcedure(d.GetSafeHwnd(), gPrevious);
    d.ClickItem(1);
  });
  EXPECT_EQ(result, DialogBase::IDOK);
  EXPECT_EQ(gSwallowed, 1);
  // Only the ping with wParam 2 got past SwallowPings to the dialog's own handler.
  EXPECT_EQ(std::count(dialog.seen.begin(), dialog.seen.end(), kPing), 1);
  // The window is destroyed once DoModal returns.
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(DialogBaseTest, EscapeAndCloseBoxCancel) {
  for (bool closeBox : {false, true}) {
    RecordingDialog dialog;
    const int result = RunWith(dialog, [closeBox](DialogBase& d) {
      if (closeBox) {
        d.PressCloseBox();
      } else {
        d.PressEscape();
      }
    });
    EXPECT_EQ(result, DialogBase::IDCANCEL) << closeBox;
    if (closeBox) {
      // The close request reaches the map before the framework turns it into a cancel.
      ASSERT_FALSE(dialog.seen.empty());
      EXPECT_EQ(dialog.seen.front(), messages::kClose);
    }
    EXPECT_EQ(dialog.commands, std::vector<int>{DialogBase::IDCANCEL});
  }
}

TEST(DialogBaseTest, ControlsKeepWindowsSemantics) {
  RecordingDialog dialog;
  RunWith(dialog, [](DialogBase& d) {
    // Radio groups end at the next button that starts a group.
    EXPECT_EQ(d.GetCheckedRadio(10), -1);
    // Checks B, the second button of the group that starts at 10.
    d.CheckRadio(10, 1);
    d.CheckRadio(12, 0);
    EXPECT_EQ(d.GetCheckedRadio(10), 1);
    d.ClickItem(10);
    // Clicking A moves the check within its group, while C in the separate group keeps its own.
    EXPECT_EQ(d.GetCheckedRadio(10), 0);
    EXPECT_EQ(d.GetCheckedRadio(12), 0);
    // A sorted list places entries by text regardless of case and selects nothing by itself.
    EXPECT_EQ(d.ComboAddString(20, "b"), 0);
    EXPECT_EQ(d.ComboAddString(20, "C"), 1);
    // Sorted insertion returns the new position: "a" goes before "b", and "C" sorts after "b"
    // despite its capital, leaving a, b, C.
    EXPECT_EQ(d.ComboAddString(20, "a"), 0);
    EXPECT_EQ(d.ComboGetCurSel(20), -1);
    // Index 5 is past the three entries, so the call fails with -1.
    EXPECT_EQ(d.ComboSetCurSel(20, 5), -1);
    d.ChooseComboItem(20, 2);
    EXPECT_EQ(d.ComboText(20, d.ComboGetCurSel(20)), "C");
    // The up-down writes into its buddy and reads the buddy back.
    d.UpDownSetBuddy(31, 30);
    d.UpDownSetPos(31, 100);
    EXPECT_EQ(d.GetItemText(30), "100");
    d.SetItemText(30, "42");
    // The position comes from the buddy's text, not from the value set before.
    EXPECT_EQ(d.UpDownGetPos(31), 42);
    d.ClickItem(1);
  });
  EXPECT_EQ(dialog.commands.back(), DialogBase::IDOK);
  // Choosing in the list and clicking a radio button are commands too.
  EXPECT_NE(std::find(dialog.commands.begin(), dialog.commands.end(), 20), dialog.commands.end());
  EXPECT_NE(std::find(dialog.commands.begin(), dialog.commands.end(), 10), dialog.commands.end());
}

class HiddenDialog : public DialogBase {
 public:
  HiddenDialog() : DialogBase(SmallTemplate()) {}

 protected:
  bool OnInitDialog() override {
    ShowWindow(false);
    return true;
  }
};

TEST(DialogBaseTest, HiddenWhileInitialisingNeverAppears) {
  HiddenDialog dialog;
  bool visible = true;
  RunWith(dialog, [&visible](DialogBase& d) {
    visible = d.IsWindowVisible();
    d.ShowWindow(true);
    EXPECT_TRUE(d.IsWindowVisible()) << "shown when asked later";
    d.EndDialog(5);
  });
  EXPECT_FALSE(visible);
}

}  // namespace
}  // namespace platform
