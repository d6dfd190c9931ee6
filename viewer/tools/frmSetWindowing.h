/*
 * Declares the preset editor form, which shows the rows of one modality group, reads and writes
 * them through its store and hands the shown values back through the editor interface. A caller
 * passes presets and a modality to SetNames, opens the form with ShowModal and then calls
 * GetValues, which returns false unless OK closed the form last; the controls and their handlers
 * are public members.
 */
#pragma once

#include <string>

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/TextBox.h>

#include "IPresetEditor.h"
#include "WindowPresetStore.h"

namespace viewer {

// The preset editor: seven rows of name, centre and width for one modality
// group. It stays loaded between openings; OK and Cancel only hide it.
class frmSetWindowing : public platform::Form, public IPresetEditor {
 public:
  explicit frmSetWindowing(std::string application = {});

  // IPresetEditor
  bool GetValuesFromReg(PresetList& presets, const std::string& modality) override;
  void SetNames(const PresetList& presets, std::string& modality) override;
  void ShowModal(platform::Form* owner) override;
  bool GetValues(PresetList& presets) override;

  void Form_Load();
  void cmb1_Click();
  void plcSaveWindowing_MouseDown(int Button);
  void plcOK_Click();
  void plcCancel_Click();

  platform::ControlArray<platform::TextBox> txtName;
  platform::ControlArray<platform::TextBox> txtCenter;
  platform::ControlArray<platform::TextBox> txtWidth;
  platform::Label lblName{*this};
  platform::Label lblCenter{*this};
  platform::Label lblWidth{*this};
  platform::ComboBox cmb1{*this, platform::ComboStyle::DropdownList};
  platform::CommandButton plcSaveWindowing{*this};
  platform::CommandButton plcOK{*this};
  platform::CommandButton plcCancel{*this};

 private:
  void LoadRows(const std::string& entry);
  void StoreRows();
  void ShowRows(const PresetRows& rows);
  void ShowBuiltInCt();
  PresetRows Rows() const;
  void SelectEntry(const std::string& entry);

  WindowPresetStore store_;
  // Set only by OK and Cancel; starting at "CANCEL" makes GetValues refuse until OK has been
  // pressed once.
  std::string result_ = "CANCEL";
  std::string loadedEntry_;
};

}  // namespace viewer
