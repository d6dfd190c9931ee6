#pragma once

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/PictureButton.h>

namespace viewer {

// The choice of the printer the image window prints on: the installed
// printers by name, the current one preselected.
class frmSelectPrinter : public platform::Form {
 public:
  frmSelectPrinter();

  // The calling window's top, left, height and width (twips): the dialog's
  // lower right corner goes to that rectangle's centre.
  void SetWindow(int top, int left, int height, int width);

  void Form_Load();
  void Form_KeyPress(int& keyAscii);
  void plcOK_Click();
  void plcRezygnuj_Click() { Unload(); }
  // Shows the selected printer's properties; nothing without a printer.
  void plcProperies_Click();

  platform::ComboBox Combo1{*this, platform::ComboStyle::DropdownList};
  platform::PictureButton plcOK{*this};
  platform::CommandButton plcProperies{*this};
  platform::PictureButton plcRezygnuj{*this};
};

}  // namespace viewer
