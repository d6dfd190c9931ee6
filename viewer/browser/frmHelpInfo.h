#pragma once

#include <platform/CheckBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Label.h>

namespace viewer {

// The hint, shown once per user on the first display, that help is under F1;
// its box stops it for good.
class frmHelpInfo : public platform::Form {
 public:
  frmHelpInfo();

  // Whether the hint is still to be shown to this user.
  static bool Wanted();

  platform::Label Label1{*this};
  platform::CheckBox Check1{*this};
  platform::CommandButton plcOK{*this};

  void Form_Load();
  void plcOK_Click();
};

}  // namespace viewer
