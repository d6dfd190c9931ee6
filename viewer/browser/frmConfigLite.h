#pragma once

#include <platform/ComboBox.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/PictureButton.h>
#include <platform/TextBox.h>

#include "ConfigLiteSettings.h"

namespace viewer {

// The small configuration dialog: six settings, applied for the run or
// written into the per-user configuration file.
class frmConfigLite : public platform::Form {
 public:
  explicit frmConfigLite(LocaleConventions locale = LocaleConventions::FromSystem());

  platform::ControlArray<platform::Label> Label1;
  platform::ControlArray<platform::TextBox> Text1;
  platform::ComboBox Combo1{*this, platform::ComboStyle::DropdownList};
  platform::PictureButton plcOK{*this};
  platform::PictureButton plcSaveConfig{*this};

  void Form_Load();
  void plcOK_Click();
  void plcSaveConfig_Click();

 private:
  ConfigLiteFields Fields() const;
  void ShowFields(const ConfigLiteFields& fields);
  ConfigLiteSettings settings_;
};

}  // namespace viewer
