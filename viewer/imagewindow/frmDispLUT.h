#pragma once

#include <cstdint>
#include <string>

#include <platform/ComboBox.h>
#include <platform/PictureButton.h>
#include <platform/Form.h>

namespace viewer {

// The modal chooser of one entry of a drop-down list (lookup tables and
// palettes). After it was shown, GetName and GetNumber give the chosen entry
// (1-based), or "" and -1 when the user cancelled; the caller unloads it.
class frmDispLUT : public platform::Form {
 public:
  frmDispLUT();

  void CleanUpCMB();
  // Appends one entry and selects the first.
  void AddToCombo(const std::string& name);
  void SetCaption(const std::string& text) {
    Loaded();
    platform::Form::SetCaption(text);
  }
  // Selects entry n (1-based) when the list has that many.
  void SetIndex(int32_t n);
  const std::string& GetName() const { return name_; }
  int32_t GetNumber() const { return number_; }

  platform::ComboBox cmbLista{*this, platform::ComboStyle::DropdownList};
  platform::PictureButton plcOK{*this};
  platform::PictureButton plcCancel{*this};

 private:
  void Form_Load();
  // Filling the chooser loads it first, so that loading does not undo the
  // caller's caption.
  void Loaded() {
    if (!IsLoaded()) Load();
  }
  void plcOK_Click();
  void plcCancel_Click();

  std::string name_;
  int32_t number_ = -1;
};

}  // namespace viewer
