/*
 * Tests a modal dialog with one edit field. RunWith installs an observer that acts from inside
 * DoModal and removes it afterwards, so later dialogs run undriven. OK, id 1, stays disabled while
 * the field is empty, and DoModal returns the id clicked. GetText gives the accepted text, or the
 * initial one after Cancel, id 2.
 */
#include <ctlkit/CSingleEditDialog.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ctlkit {
namespace {

int RunWith(CSingleEditDialog& dialog, std::function<void(platform::DialogBase&)> action) {
  platform::DialogBase::SetModalObserver(std::move(action));
  const int result = dialog.DoModal();
  platform::DialogBase::SetModalObserver(nullptr);
  return result;
}

TEST(SingleEditDialog, OkFollowsTheField) {
  CSingleEditDialog dialog("", "Nazwa serii:");
  std::vector<bool> okEnabled;
  const int result = RunWith(dialog, [&](platform::DialogBase& d) {
    EXPECT_EQ(d.GetWindowText(), "Wprowadź wartość");
    okEnabled.push_back(d.IsItemEnabled(1));
    d.SetItemText(CSingleEditDialog::kFieldId, "a");
    okEnabled.push_back(d.IsItemEnabled(1));
    d.SetItemText(CSingleEditDialog::kFieldId, "");
    okEnabled.push_back(d.IsItemEnabled(1));
    d.SetItemText(CSingleEditDialog::kFieldId, "Seria 2");
    d.ClickItem(1);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, false}));
  std::string text;
  dialog.GetText(text);
  EXPECT_EQ(text, "Seria 2");
}

TEST(SingleEditDialog, CancelKeepsTheInitialText) {
  CSingleEditDialog dialog("stary", "Nazwa:");
  const int result = RunWith(dialog, [](platform::DialogBase& d) {
    EXPECT_EQ(d.GetItemText(CSingleEditDialog::kFieldId), "stary");
    d.SetItemText(CSingleEditDialog::kFieldId, "nowy");
    d.ClickItem(2);
  });
  EXPECT_EQ(result, 2);
  std::string text;
  dialog.GetText(text);
  EXPECT_EQ(text, "stary");
}

TEST(SingleEditDialog, SetTextWithoutAnOpenDialogDoesNothing) {
  CSingleEditDialog dialog("a", "b");
  // With no dialog open, SetText leaves the initial text, as GetText shows.
  dialog.SetText("c");
  std::string text;
  dialog.GetText(text);
  EXPECT_EQ(text, "a");
}

}  // namespace
}  // namespace ctlkit
