/*
 * Modal dialog with one text field. Its OK button is enabled only while the field is not empty.
 * Confirming stores the field in text_ and ends the dialog with IDOK.
 */
#include <ctlkit/CSingleEditDialog.h>

#include <ctlkit/DialogLayout.h>

#include <platform/WindowMessages.h>

namespace ctlkit {

CSingleEditDialog::CSingleEditDialog(const std::string& text, const std::string& prompt)
    : DialogBase(PlatformTemplate(425, prompt)), text_(text), prompt_(prompt) {}

void CSingleEditDialog::SetText(const std::string& text) {
  // Before the window exists this does nothing; the initial text comes from text_ as set by the
  // constructor.
  if (GetSafeHwnd()) SetItemText(kFieldId, text);
}

bool CSingleEditDialog::OnInitDialog() {
  DialogBase::OnInitDialog();
  SetItemText(kFieldId, text_);
  SetWindowText("Wprowadź wartość");
  OnEditChange();
  return false;
}

bool CSingleEditDialog::OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The low word of wParam is the control id and the high word the notification.
  if (message == platform::messages::kCommand && static_cast<int>(wParam & 0xFFFF) == kFieldId &&
      (wParam >> 16) == platform::messages::kEditChange) {
    OnEditChange();
    return true;
  }
  return DialogBase::OnWindowMessage(message, wParam, lParam);
}

void CSingleEditDialog::OnEditChange() { EnableItem(IDOK, !GetItemText(kFieldId).empty()); }

void CSingleEditDialog::OnOK() { OnBnClickedOk(); }

void CSingleEditDialog::OnBnClickedOk() {
  const std::string text = GetItemText(kFieldId);
  // Enter reaches OK even while the button is disabled; an empty field
  // cannot be confirmed.
  if (text.empty()) return;
  text_ = text;
  EndDialog(IDOK);
}

}  // namespace ctlkit
