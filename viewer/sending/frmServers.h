#pragma once

#include <cstdint>
#include <string>

#include <platform/CheckBox.h>
#include <platform/CommandButton.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/ScrollBar.h>
#include <platform/TextBox.h>

#include "NodeEditor.h"

namespace viewer {

// The editor of the DICOM node list: one record at a time, new, save,
// delete, and the ping and echo of the node whose values are shown.
class frmServers : public platform::Form {
 public:
  frmServers();

  // The caller's top, left, height and width (twips): the editor is centred on it.
  void SetWindow(int top, int left, int height, int width);

  void Form_Load();
  void Form_KeyUp(int& keyCode, int shift);
  void cmdAdd_Click();
  void cmdUpdate_Click();
  void cmdDelete_Click();
  void cmdClose_Click() { Unload(); }
  void plcPing_Click();
  void plcEcho_Click();
  void scrSelectDICOM_Change();

  platform::ControlArray<platform::TextBox> txtFields;
  platform::ControlArray<platform::Label> lblLabels;
  platform::CheckBox chkQR{*this};
  platform::CheckBox chkDisp{*this};
  platform::CheckBox chkJPEGLS{*this};
  platform::ScrollBar scrSelectDICOM{*this, platform::Orientation::Horizontal};
  platform::Label txtSysInfo{*this};
  platform::CommandButton cmdAdd{*this};
  platform::CommandButton cmdUpdate{*this};
  platform::CommandButton cmdDelete{*this};
  platform::CommandButton plcPing{*this};
  platform::CommandButton plcEcho{*this};
  platform::CommandButton cmdClose{*this};

  NodeEditor& Editor() { return editor_; }

 private:
  void ShowNode(int index);
  bool ValidateFields();
  NodeFields FieldsShown() const;
  std::string Text(int number, const std::string& designed = {}) const;
  void SetBusy(bool busy);

  NodeEditor editor_;
  bool showing_ = false;
};

}  // namespace viewer
