/*
 * A folder and file picker window whose state lives in a CXFolderDialog. The form only lays out
 * its controls, copies the dialog's state into them and forwards user actions back. After each
 * navigation, Refill fills the folder, entry list and file name from the dialog. It sets filling_
 * while doing so, so that the change and click handlers this triggers do not write those values
 * back. Finish stores IDOK or IDCANCEL and hides the form.
 */
#include <ctlkit/FolderPickerForm.h>

#include <ctlkit/CXFolderDialog.h>
#include <ctlkit/WinTypes.h>

namespace ctlkit {

FolderPickerForm::FolderPickerForm(CXFolderDialog& dialog) : dialog_(dialog) {
  SetCaption(dialog_.Caption());
  Move(0, 0, 7400, 5500);
  lblFolder.SetCaption("Szukaj w:");
  lblFolder.Move(120, 160, 1150, 300);
  txtFolder.Move(1300, 120, 4600, 315);
  txtFolder.SetLocked(true);
  cmdUp.SetCaption("W górę");
  cmdUp.Move(6000, 105, 1250, 345);
  lstEntries.Move(120, 560, 7130, 3000);
  lblFileName.SetCaption("Nazwa pliku:");
  lblFileName.Move(120, 3720, 1150, 300);
  txtFileName.Move(1300, 3680, 4450, 315);
  lblType.SetCaption("Pliki typu:");
  lblType.Move(120, 4170, 1150, 300);
  cmbType.Move(1300, 4130, 4450, 315);
  cmdCancel.SetCaption("Anuluj");
  cmdCancel.SetCancel(true);
  cmdCancel.Move(6000, 4115, 1250, 345);
  // The history row stands one row below the file types, at the spacing of
  // the two rows above; "Otworz" takes the place of the dialog's OK button.
  // The template's "&Historia:" marks its access key; labels show text as it stands.
  lblHistory.SetCaption("Historia:");
  lblHistory.Move(120, 4620, 1150, 300);
  cmbHistory.Move(1300, 4580, 4450, 315);
  cmdOpen.SetCaption("Otworz");
  cmdOpen.SetDefault(true);
  cmdOpen.Move(6000, 3665, 1250, 345);

  for (const auto& f : dialog_.Filters()) cmbType.AddItem(f.description);
  // The dialog's filter index starts at 1 and the combo's list index at 0, so filter 1 selects the
  // first entry. The OnClick handler adds the 1 back.
  if (cmbType.ListCount() > 0) cmbType.SetListIndex(dialog_.FilterIndex() - 1);

  dialog_.History().Attach(cmbHistory);
  // Whatever click handler Attach left on the combo is kept and run first. The dialog hears of the
  // choice only outside a refill.
  auto historyClick = cmbHistory.OnClick;
  cmbHistory.OnClick = [this, historyClick] {
    if (historyClick) historyClick();
    if (!filling_) dialog_.OnSelendokMruCombo();
  };
  cmbType.OnClick = [this] {
    if (filling_) return;
    dialog_.OnTypeChange(cmbType.ListIndex() + 1);
    Refill();
  };
  lstEntries.OnClick = [this] {
    if (filling_) return;
    const int i = lstEntries.ListIndex();
    // No selection (index -1) is passed as nullopt. The file name is then set under filling_, so
    // its OnChange does not send the same text back.
    dialog_.OnSelectionChange(i >= 0 ? std::optional<std::string>(lstEntries.List(i)) : std::nullopt);
    filling_ = true;
    txtFileName.SetText(dialog_.FileNameText());
    filling_ = false;
  };
  lstEntries.OnDblClick = [this] {
    const int i = lstEntries.ListIndex();
    if (i < 0) return;
    const std::string label = lstEntries.List(i);
    // A folder entry is opened and the list refilled. Any other entry becomes the file name and is
    // accepted as if OK were pressed; the form closes only if OnOK agrees.
    if (dialog_.IsFolderEntry(label)) {
      dialog_.OpenFolder(CXFolderDialog::PathOfLabel(dialog_.ShownFolder(), label));
      Refill();
    } else {
      dialog_.SetFileNameText(label);
      if (dialog_.OnOK()) Finish(IDOK);
    }
  };
  cmdUp.OnClick = [this] {
    const std::string shown = dialog_.ShownFolder();
    // Cuts after the last slash: "/a/b" gives "/a/" and "/a" gives "/". A path with no slash stays
    // where it is.
    const size_t slash = shown.rfind('/');
    if (slash == std::string::npos) return;
    dialog_.OpenFolder(slash == 0 ? "/" : shown.substr(0, slash + 1));
    Refill();
  };
  txtFileName.OnChange = [this] {
    if (!filling_) dialog_.SetFileNameText(txtFileName.Text());
  };
  cmdOpen.OnClick = [this] {
    if (dialog_.OnOK()) Finish(IDOK);
  };
  cmdCancel.OnClick = [this] { Finish(IDCANCEL); };
}

void FolderPickerForm::Refill() {
  filling_ = true;
  SetCaption(dialog_.Caption());
  txtFolder.SetText(dialog_.ShownFolder());
  lstEntries.Clear();
  for (const auto& e : dialog_.ListEntries()) lstEntries.AddItem(e);
  txtFileName.SetText(dialog_.FileNameText());
  filling_ = false;
}

void FolderPickerForm::Finish(int result) {
  result_ = result;
  Hide();
}

}  // namespace ctlkit
