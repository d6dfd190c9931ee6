/*
 * Shows the hint that help is under F1, and remembers in the user's settings, under section "View"
 * and key "ShowHelp", whether to show it again. The built-in captions stand until Form_Load
 * replaces them with language texts.
 */
#include "frmHelpInfo.h"

#include "AppInfo.h"
#include "Utils.h"
#include "modStrInfos.h"

namespace viewer {

namespace {
constexpr int16_t kModule = 9;
constexpr const char* kSetting = "ShowHelp";
constexpr const char* kSection = "View";
}  // namespace

frmHelpInfo::frmHelpInfo() {
  SetCaption("Info");
  SetClientSize(7980, 1485);
  Label1.Move(120, 120, 7740, 600);
  Label1.SetAlignment(platform::Alignment::Center);
  Label1.SetWordWrap(true);
  Label1.SetFontName("Times New Roman");
  Label1.SetFontSize(12);
  Label1.SetFontBold(true);
  Label1.SetForeColor(platform::Rgb(0, 0, 128));
  Label1.SetCaption("Pomoc (instrukcja obsługi) dla przeglądarki jest dostępna pod klawiszem <F1>");
  Check1.Move(120, 780, 5400, 300);
  Check1.SetCaption("Nie wyświetkaj więcej tego komunikatu");
  plcOK.Move(6600, 720, 1200, 360);
  plcOK.SetCaption("OK");
  plcOK.SetDefault(true);
  plcOK.OnClick = [this] { plcOK_Click(); };
  OnLoad = [this] { Form_Load(); };
}

// A missing setting reads as "0", so the hint is wanted until "1", or any other value, is stored.
bool frmHelpInfo::Wanted() { return Utils::GetUserSetting(kSetting, kSection, AppInfo::ExeName(), "0") == "0"; }

void frmHelpInfo::Form_Load() {
  const std::string label = modStrInfos::GetStrInfo(260, kModule);
  const std::string check = modStrInfos::GetStrInfo(261, kModule);
  // An empty language text keeps the built-in caption.
  if (!label.empty()) Label1.SetCaption(label);
  if (!check.empty()) Check1.SetCaption(check);
}

void frmHelpInfo::plcOK_Click() {
  // The setting is written only when the box is checked; otherwise it stays as it was. Hide keeps
  // the form loaded.
  if (Check1.Value() == 1) Utils::SaveUserSetting(kSetting, kSection, "1", AppInfo::ExeName());
  Hide();
}

}  // namespace viewer
