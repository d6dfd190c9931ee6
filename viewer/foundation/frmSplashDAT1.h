#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/PictureBox.h>
#include <platform/TextBox.h>

#include "LoginRules.h"

namespace viewer {

// The Info box: product, version, maker and links, with a login frame below
// through which a program of the suite lets a user log in as one of its
// roles. The viewer hides the login and shows the box modally.
class frmSplashDAT1 : public platform::Form {
 public:
  frmSplashDAT1();

  platform::Frame Frame1{*this};
  platform::Label lblProductName{Frame1};
  platform::PictureBox imgLogo{Frame1};
  platform::Label lblWarning{Frame1};
  platform::Label lblPlatform{Frame1};
  platform::Label lblVersion{Frame1};
  platform::Label lblMaker1{Frame1};
  platform::Label lblMaker2{Frame1};
  platform::Label lblMakerBanner{Frame1};
  platform::Label Label2{Frame1};  // web address
  platform::Label Label1{Frame1};  // e-mail address
  platform::Frame Frame2{*this};
  platform::ControlArray<platform::Label> lblLabels;
  platform::ComboBox cmbUserName{Frame2, platform::ComboStyle::DropdownList};
  platform::TextBox txtPassword{Frame2};
  platform::CommandButton cmdOK{Frame2};
  platform::CommandButton cmdCancel{Frame2};

  // 1 MD, 90 Operator, 97 SuperUser, 99 Admin, 100 + position for another
  // listed user, -1 cancelled or locked out; 0 until a login ends.
  int16_t LoginSucceeded = 0;

  void hideLogin();
  void showLogin();
  // The viewer's Info menu items: the information only, shown modally over
  // owner (nullptr: no owner).
  void ShowInformation(platform::Form* owner);
  void SetProductName(const std::string& name);
  int16_t LoginStatus() const { return LoginSucceeded; }
  std::string GetUser() const { return user_; }
  // cUsers and cPasswd are 1-based (element 0 unused); returns 0.
  int16_t LoadUsers(const std::vector<std::string>& cUsers, const std::vector<std::string>& cPasswd, bool lbRej);
  void DelCombo(platform::ComboBox& cmb);

  // Failed attempts over the box's lifetime.
  int FailedAttempts() const { return attempts_; }

 private:
  void Form_Load();
  void Form_Activate();
  // Places the texts whose width depends on the font so that none is cut off.
  void FitTexts();
  void CaptionsFromModule20();
  void cmdOK_Click();
  void cmdCancel_Click();
  void EndLogin();
  void CloseWhenInformationOnly();

  std::string user_;
  int attempts_ = 0;
  std::vector<LoginUser> users_;  // the box's own list, position 0 first
  bool lbRej_ = false;
  bool loginShown_ = true;
};

}  // namespace viewer
