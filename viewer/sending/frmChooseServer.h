#pragma once

#include <cstdint>

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>

namespace viewer {

// The choice of the current DICOM node among the nodes offered in the nodes
// file. The choice lives in memory only, until the program ends.
class frmChooseServer : public platform::Form {
 public:
  frmChooseServer();

  // The calling window's top, left, height and width (twips): the chooser's
  // lower right corner goes to that rectangle's centre.
  void SetWindow(int top, int left, int height, int width);

  void Form_Load();
  void Form_KeyPress(int& keyAscii);
  void plcOK_Click();
  void plcCancel_Click();

  platform::ComboBox cmbDICOM{*this, platform::ComboStyle::DropdownList};
  platform::CommandButton plcOK{*this};
  platform::CommandButton plcCancel{*this};
};

}  // namespace viewer
