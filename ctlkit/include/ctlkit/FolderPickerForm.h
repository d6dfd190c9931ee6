#pragma once

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/ListBox.h>
#include <platform/TextBox.h>

namespace ctlkit {

class CXFolderDialog;

// The window of a CXFolderDialog: the folder shown, its list, the file-name
// box, the file types, and the history row with "Otworz".
class FolderPickerForm : public platform::Form {
 public:
  explicit FolderPickerForm(CXFolderDialog& dialog);

  platform::Label lblFolder{*this};
  platform::TextBox txtFolder{*this};
  platform::CommandButton cmdUp{*this};
  platform::ListBox lstEntries{*this};
  platform::Label lblFileName{*this};
  platform::TextBox txtFileName{*this};
  platform::Label lblType{*this};
  platform::ComboBox cmbType{*this, platform::ComboStyle::DropdownList};
  platform::CommandButton cmdCancel{*this};
  platform::Label lblHistory{*this};
  platform::ComboBox cmbHistory{*this, platform::ComboStyle::DropdownList};
  platform::CommandButton cmdOpen{*this};

  int Result() const { return result_; }
  // Shows the dialog's folder, list and file name again.
  void Refill();

 private:
  void Finish(int result);
  CXFolderDialog& dialog_;
  int result_ = 2;
  bool filling_ = false;
};

}  // namespace ctlkit
