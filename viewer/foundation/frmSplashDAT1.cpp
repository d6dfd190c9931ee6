/*
 * Builds the Info box in code and runs its login. The constructor lays out the information frame
 * and the login frame and wires every event. Form_Load fills the user list and the login captions,
 * Form_Activate refreshes the module texts and the version each time the box comes up, and OK or
 * Cancel set LoginSucceeded and hide the box. loginShown_, set by showLogin and hideLogin, decides
 * whether keys and clicks on the information area close the box.
 */
#include "frmSplashDAT1.h"

#include <algorithm>
#include <cstdio>

#include <platform/KeyCode.h>
#include <platform/Services.h>
#include <platform/Text.h>
#include <platform/WindowOrder.h>

#include "AppInfo.h"
#include "Utils.h"
#include "modRegistry.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

// Info texts 2 to 15 come from this module of modStrInfos; the login texts 516 to 521 come from
// kLoginModule.
constexpr int16_t kInfoModule = 20;
constexpr int16_t kLoginModule = 1;
constexpr const char* kMakerPage = "https://www.norvale.pl";
constexpr double kWidth = 7380;
// The box's heights are those of a window framed by a thin dialog border
// alone (the box has no title): 90 twips of it. The inside they leave holds
// the information area, and the login below it, whatever frame the desktop
// draws.
constexpr double kDialogBorder = 90;
// 5820 - 90 = 5730 reaches below Frame2 (4200 + 1455 = 5655); 4305 - 90 = 4215 ends just below
// Frame1 (4170).
constexpr double kHeightWithLogin = 5820 - kDialogBorder;
constexpr double kHeightWithoutLogin = 4305 - kDialogBorder;
constexpr int kAttemptsAllowed = 4;
constexpr double kTextMargin = 180;

platform::Font Arial(float size, bool bold) { return {"Arial", size, bold, false, false, 238}; }

// AutoSize is set before the caption, so an auto-sized label takes its size from its text; labels
// passed false get an explicit width and height afterwards.
void Place(platform::Label& label, double left, double top, const platform::Font& font, const std::string& caption,
           bool autoSize = true) {
  label.SetFont(font);
  label.SetAutoSize(autoSize);
  label.Move(left, top);
  label.SetCaption(caption);
}

void ShowFailure(const std::string& text) { platform::MsgBox(text, platform::OkOnly); }

}  // namespace

frmSplashDAT1::frmSplashDAT1() {
  SetCaption("");
  SetKeyPreview(true);
  SetClientSize(kWidth, 5730);

  Frame1.Move(0, 0, 7320, 4170);
  Frame1.SetBorderStyle(false);
  Place(lblProductName, 180, 1200, {"Times New Roman", 26.25f, true, false, false, 238}, AppInfo::Title());
  imgLogo.Move(180, 1800, 1995, 1905);
  imgLogo.SetBorderStyle(false);
  Place(lblWarning, 180, 3720, Arial(8.25f, false), "", false);
  lblWarning.SetWidth(4200);
  lblWarning.SetHeight(420);
  lblWarning.SetWordWrap(true);
  Place(lblPlatform, 4500, 2160, Arial(15.75f, true), "");
  lblPlatform.SetAlignment(platform::Alignment::Right);
  Place(lblVersion, 6012, 2520, Arial(12, true), "");
  lblVersion.SetAlignment(platform::Alignment::Right);
  Place(lblMaker1, 4560, 2880, Arial(8.25f, false), "Norvale sp. z o.o.", false);
  lblMaker1.SetWidth(2412);
  lblMaker1.SetHeight(252);
  Place(lblMaker2, 4560, 3120, Arial(8.25f, false), "Wszelkie prawa zastrzeżone", false);
  lblMaker2.SetWidth(2412);
  lblMaker2.SetHeight(252);
  Place(lblMakerBanner, 240, 600, Arial(18, true), "Norvale");
  for (platform::Label* link : {&Label2, &Label1}) link->SetForeColor(platform::Rgb(0, 0, 128));
  Place(Label2, 4920, 3600, Arial(8.25f, false), "www.norvale.pl");
  Place(Label1, 5160, 3840, Arial(8.25f, false), "info@norvale.pl");

  Frame2.Move(0, 4200, 7335, 1455);
  lblLabels.Load(0, Frame2).Move(120, 480, 1080, 270);
  lblLabels.Load(1, Frame2).Move(120, 960, 1080, 270);
  cmbUserName.Move(1320, 480, 2292, 315);
  txtPassword.Move(1320, 960, 2325, 345);
  txtPassword.SetPasswordChar('*');
  cmdOK.Move(5880, 360, 1140, 390);
  cmdOK.SetDefault(true);
  cmdCancel.Move(5880, 840, 1140, 390);
  cmdCancel.SetCancel(true);

  OnLoad = [this] { Form_Load(); };
  OnActivate = [this] { Form_Activate(); };
  // With the login hidden, any key is swallowed and closes the box; with it shown, keys reach the
  // controls unchanged.
  OnKeyPress = [this](int& keyAscii) {
    if (!loginShown_) {
      keyAscii = 0;
      CloseWhenInformationOnly();
    }
  };
  // Alt+U moves the focus to the user list, and Alt+H moves it to the password field.
  OnKeyUp = [this](int& key, int shift) {
    if (shift != platform::AltKey) return;
    if (key == 'U') cmbUserName.SetFocus();
    else if (key == 'H') txtPassword.SetFocus();
  };
  Frame1.OnClick = [this] { CloseWhenInformationOnly(); };
  // The texts and the logo cover most of the information area; a click on
  // them closes the box as a click beside them does.
  for (platform::Label* text : {&lblProductName, &lblWarning, &lblPlatform, &lblVersion, &lblMaker1, &lblMaker2,
                                &lblMakerBanner})
    text->OnClick = [this] { CloseWhenInformationOnly(); };
  imgLogo.OnClick = [this] { CloseWhenInformationOnly(); };
  Label1.OnClick = [] { Utils::RunHTMLPage(kMakerPage); };
  Label2.OnClick = [] { Utils::RunHTMLPage(kMakerPage); };
  cmdOK.OnClick = [this] { cmdOK_Click(); };
  cmdCancel.OnClick = [this] { cmdCancel_Click(); };
}

void frmSplashDAT1::hideLogin() {
  // Loading comes first, so that a Form_Load run by the load, which shows the login, cannot undo
  // the hiding that follows.
  if (!IsLoaded()) Load();
  Frame2.SetVisible(false);
  loginShown_ = false;
  // Enter and Esc close the information-only box instead of pressing these.
  cmdOK.SetDefault(false);
  cmdCancel.SetCancel(false);
  SetClientSize(kWidth, kHeightWithoutLogin);
}

void frmSplashDAT1::showLogin() {
  if (!IsLoaded()) Load();
  Frame2.SetVisible(true);
  loginShown_ = true;
  cmdOK.SetDefault(true);
  cmdCancel.SetCancel(true);
  SetClientSize(kWidth, kHeightWithLogin);
}

void frmSplashDAT1::ShowInformation(platform::Form* owner) {
  // hideLogin also loads the box, so it has its smaller size before it is centred on the owner.
  hideLogin();
  platform::SetOwner(*this, owner);
  platform::CentreOnOwner(*this);
  Show(platform::ShowMode::Modal);
}

void frmSplashDAT1::SetProductName(const std::string& name) { lblProductName.SetCaption(name); }

void frmSplashDAT1::Form_Load() {
  // step marks where a failure happened in the message: 0 while captions are set, 1 and up while
  // built-in users are copied, then 6 to 9.
  int step = 0;
  try {
    CaptionsFromModule20();
    lblPlatform.SetCaption("Win98Se/Me/2000/XP/2003");
    lblProductName.SetCaption(AppInfo::Title());
    showLogin();
    step = 1;
    const std::vector<LoginUser> builtIn = LoginRules::BuiltInUsers();
    // Element 0 is a placeholder, because LoadUsers reads both lists from index 1.
    std::vector<std::string> names{""};
    std::vector<std::string> passwords{""};
    for (const LoginUser& u : builtIn) {
      names.push_back(u.Name);
      passwords.push_back(u.Password);
      ++step;
    }
    attempts_ = 0;
    step = 6;
    LoadUsers(names, passwords, false);
    step = 7;
    lblLabels(0).SetCaption(modStrInfos::GetStrInfo(518, kLoginModule));
    lblLabels(1).SetCaption(modStrInfos::GetStrInfo(519, kLoginModule));
    step = 8;
    cmdOK.SetCaption(modStrInfos::GetStrInfo(520, kLoginModule));
    step = 9;
    cmdCancel.SetCaption(modStrInfos::GetStrInfo(521, kLoginModule));
  } catch (const std::exception& e) {
    ShowFailure(std::string("frmLogin_Load/") + e.what() + " at step = " + std::to_string(step));
  }
}

void frmSplashDAT1::CaptionsFromModule20() {
  const std::pair<int16_t, platform::Label*> kTexts[] = {
      {2, &lblWarning}, {4, &lblMaker1}, {5, &lblMaker2}, {6, &lblMakerBanner}, {13, &lblWarning}};
  for (const auto& [number, label] : kTexts) {
    const std::string text = modStrInfos::GetStrInfo(number, kInfoModule);
    if (!text.empty()) label->SetCaption(text);
  }
  Frame2.SetCaption(modStrInfos::GetStrInfo(15, kInfoModule));
}

void frmSplashDAT1::Form_Activate() {
  CaptionsFromModule20();
  char revision[16];
  // The revision is padded to two digits: major 3, minor 1 and revision 5 read "3.1.05" after text
  // 14.
  std::snprintf(revision, sizeof revision, "%02d", AppInfo::Revision());
  lblVersion.SetCaption(modStrInfos::GetStrInfo(14, kInfoModule) + " " + std::to_string(AppInfo::Major()) + "." +
                        std::to_string(AppInfo::Minor()) + "." + revision);
  FitTexts();
  if (loginShown_) txtPassword.SetFocus();
}

void frmSplashDAT1::FitTexts() {
  // The right-aligned texts end inside the box, however wide their font
  // draws them.
  const double right = Frame1.Width() - kTextMargin;
  // Frame1 is 7320 wide as the constructor sets it, so right is 7140. A label 2000 wide moves to
  // 5140; one wider than 6960 stops at the left margin and runs past the right edge instead.
  for (platform::Label* label : {&lblPlatform, &lblVersion})
    label->SetLeft(std::max(kTextMargin, right - label->Width()));
  // The warning wraps within its width; all of its lines stay in the frame.
  lblWarning.SetAutoSize(true);
  // With a frame height of 4170 the limit is 4110. A warning at 3720 that wraps to a height of 480
  // would end at 4200, so it is lifted to 3630.
  const double bottom = Frame1.Height() - kTextMargin / 3;
  if (lblWarning.Top() + lblWarning.Height() > bottom) lblWarning.SetTop(bottom - lblWarning.Height());
}

int16_t frmSplashDAT1::LoadUsers(const std::vector<std::string>& cUsers, const std::vector<std::string>& cPasswd,
                                 bool lbRej) {
  int32_t step = 1;
  try {
    lbRej_ = lbRej;
    if (lbRej_) SetCaption("Logowanie do modułu rejestracji");
    Refresh();
    // n counts the entries after placeholder 0. With none, the box's list is emptied but the combo
    // box keeps its old items.
    const int n = static_cast<int>(cUsers.size()) - 1;
    step = 1001;
    users_.clear();
    if (n <= 0) return 0;
    for (int i = 1; i <= n; ++i) {
      step = 1000 + i;
      users_.push_back({cUsers[static_cast<size_t>(i)],
                        static_cast<size_t>(i) < cPasswd.size() ? cPasswd[static_cast<size_t>(i)] : std::string()});
    }
    step = 3;
    bool hasAdmin = false;
    // LoginRules decides which names count as admin. Without one, an Admin entry is added last,
    // with the registry's password or, when that is blank, LoginRules' default.
    for (const LoginUser& u : users_) hasAdmin = hasAdmin || LoginRules::IsAdminName(u.Name);
    if (!hasAdmin) {
      step = 4;
      std::string admin = modRegistry::GetAdminPWD();
      if (admin.find_first_not_of(' ') == std::string::npos) admin = LoginRules::AdminDefault();
      step = 5;
      users_.push_back({"Admin", admin});
    }
    step = 6;
    DelCombo(cmbUserName);
    for (size_t i = 0; i < users_.size(); ++i) {
      step = 2000 + static_cast<int32_t>(i) + 1;
      cmbUserName.AddItem(users_[i].Name);
    }
    step = 8;
    cmbUserName.SetListIndex(0);
    step = 9;
    const std::string last = modRegistry::GetAppSetting("LastLoginName", "StartUp", AppInfo::ExeName());
    if (!last.empty()) {
      // Positions match because users_ follows cUsers from index 1 and any added Admin comes after
      // them. With cUsers {"", "MD", "Operator"} and last "Operator", index 1 is chosen. A name
      // listed twice selects its later position, and an added Admin is never preselected.
      for (int i = 1; i <= n; ++i) {
        step = 3000 + i;
        if (cUsers[static_cast<size_t>(i)] == last) cmbUserName.SetListIndex(i - 1);
      }
    }
  } catch (const std::exception& e) {
    ShowFailure(std::string("frmLogin/LoadUsers ") + e.what() + " (iErr = " + std::to_string(step) + ")");
  }
  return 0;
}

void frmSplashDAT1::DelCombo(platform::ComboBox& cmb) {
  int32_t step = 1;
  try {
    step = 2;
    // Removing from the end keeps every remaining index valid.
    for (int n = cmb.ListCount() - 1; n >= 0; --n) {
      step = 1000 + n;
      cmb.RemoveItem(n);
    }
    step = 3;
    cmb.Refresh();
  } catch (const std::exception& e) {
    ShowFailure(std::string("frmLogin/DelCombo ") + e.what() + " (iErr = " + std::to_string(step) + ")");
  }
}

void frmSplashDAT1::cmdOK_Click() {
  const LoginRules::Result result =
      LoginRules::Check(cmbUserName.Text(), cmbUserName.ListIndex(), txtPassword.Text(), users_);
  if (result.Success) {
    LoginSucceeded = result.Code;
    user_ = result.User;
    // Only a successful login is remembered, under the program's own settings.
    modRegistry::SaveAppSetting("LastLoginName", "StartUp", user_, AppInfo::ExeName());
    EndLogin();
    return;
  }
  ++attempts_;
  platform::Beep();
  // attempts_ starts at 0 after each load, so failures 1 to 3 show the message and allow a retry;
  // the 4th ends the login as cancelled, with no message.
  if (attempts_ >= kAttemptsAllowed) {
    LoginSucceeded = LoginRules::kCancelled;
    EndLogin();
    return;
  }
  platform::MsgBox(modStrInfos::GetStrInfo(517, kLoginModule), platform::OkOnly,
                   modStrInfos::GetStrInfo(516, kLoginModule));
  txtPassword.SetFocus();
  // The whole password is selected, so the next typing replaces it.
  txtPassword.SetSelStart(0);
  txtPassword.SetSelLength(static_cast<int>(platform::CountCharacters(txtPassword.Text())));
}

void frmSplashDAT1::cmdCancel_Click() {
  LoginSucceeded = LoginRules::kCancelled;
  EndLogin();
}

void frmSplashDAT1::EndLogin() {
  // The typed password is not kept in the hidden box.
  txtPassword.SetText("");
  // The box is hidden rather than unloaded, so LoginStatus and GetUser stay readable for the
  // caller.
  Hide();
}

void frmSplashDAT1::CloseWhenInformationOnly() {
  // With the login shown, clicks on the information area do nothing.
  if (!loginShown_) Hide();
}

}  // namespace viewer
