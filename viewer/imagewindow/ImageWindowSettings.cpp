/*
 * Reads and stores the image window's settings. Per-user values are kept under the application
 * name, which defaults to the running executable's stem. Ini files are opened through
 * `UserIniFile` with a copy in the user's folder and one in the program folder. The window size is
 * stored as four semicolon-separated numbers and read back with minimum sizes applied. Display
 * colours and yes/no flags are read from the display ini into `ViewerState`, lowercased, and each
 * falls back to a default.
 */
#include "ImageWindowSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <platform/Paths.h>

#include "SettingText.h"
#include "Utils.h"
#include "ViewerState.h"
#include "modRegistry.h"

namespace viewer {

namespace {
constexpr const char* kValueName = "View";
constexpr const char* kIniName = "Orvane.inf";
constexpr const char* kSection = "Display";

std::string WithSlash(std::string folder) {
  folder = platform::ToSlashes(folder);
  // Ensures a trailing slash so file names can be appended directly; an empty folder stays empty.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

using SettingText::Lower;
using SettingText::ParseNumber;

// Writes a per-user value, making its key first: a value is never lost
// because nothing had read the setting before.
void SaveSetting(const std::string& application, const std::string& section, const std::string& text) {
  modRegistry::CreateRegKey("HKEY_CURRENT_User\\Software\\Norvale\\" + application + "\\" + section, false);
  Utils::SaveUserSetting(kValueName, section, text, application);
}

std::string NumberText(double value) {
  char text[32];
  // `%.10g` keeps up to ten significant digits without trailing zeros; for example, 1234.5 is
  // written as "1234.5".
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}
}  // namespace

std::string ImageWindowSettings::ProgramFileName() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the executable's link cannot be read, a fixed name is used.
  return ec ? std::string("KavrinLite") : exe.stem().string();
}

int32_t ImageWindowSettings::ProcessNumber() const { return Utils::FindProcess(application_ + ".exe"); }

ImageWindowSettings::ImageWindowSettings(std::string application, std::string programFolder, std::string userFolder)
    : application_(application.empty() ? ProgramFileName() : std::move(application)),
      programFolder_(WithSlash(programFolder.empty() ? platform::ProgramFolder() : programFolder)),
      userFolder_(userFolder.empty() ? std::string() : WithSlash(userFolder)) {}

bool ImageWindowSettings::PanelHidden() const {
  // Only the exact text "True" counts as hidden; any other stored value shows the panel.
  return Utils::GetUserSetting(kValueName, "HideGraphics", application_, "False") == "True";
}

void ImageWindowSettings::SavePanelHidden(bool hidden) const {
  SaveSetting(application_, "HideGraphics", hidden ? "True" : "False");
}

void ImageWindowSettings::LoadWindowSize(ViewerState& state) const {
  ApplyStoredSize(Utils::GetUserSetting(kValueName, "Size", application_, ""), state);
}

void ImageWindowSettings::ApplyStoredSize(const std::string& stored, ViewerState& state) {
  if (stored.empty()) return;
  // The order top, left, height, width matches the order `SaveWindowSize` writes.
  int32_t* fields[] = {&state.lSavedTop, &state.lSavedLeft, &state.lSavedHeight, &state.lSavedWidth};
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    size_t semicolon = stored.find(';', start);
    std::string text = stored.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
    double value = 0;
    // A part that does not parse, or that lies outside the int32 range, ends the read: earlier
    // fields keep their new values and later ones stay as they were.
    if (!ParseNumber(text, value) || std::fabs(value) > 2147483647.0) return;
    auto number = static_cast<int32_t>(std::nearbyint(value));
    if (part == 2 && number < 7050) number = 7050;
    // Height and width are raised to their minimums; for example, "10;20;5000;12000" gives height
    // 7050 and width 12000.
    if (part == 3 && number < 9520) number = 9520;
    *fields[part] = number;
    // A missing semicolon ends the read after this part, so a shorter text sets only its leading
    // fields.
    if (semicolon == std::string::npos) return;
    start = semicolon + 1;
  }
}

void ImageWindowSettings::SaveWindowSize(double top, double left, double height, double width) const {
  // Each number, including the last, is followed by a semicolon.
  std::string text = NumberText(top) + ";" + NumberText(left) + ";" + NumberText(height) + ";" + NumberText(width) + ";";
  SaveSetting(application_, "Size", text);
}

bool ImageWindowSettings::ParseColour(const std::string& text, int32_t& colour) {
  std::string lower = Lower(text);
  // Accepts "0x" followed by one to eight characters; the size limit of 10 rejects more than eight
  // hex digits.
  if (lower.rfind("0x", 0) != 0 || lower.size() == 2 || lower.size() > 10) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(lower.c_str() + 2, &end, 16);
  // Any character that is not a hex digit before the end rejects the text.
  if (end == nullptr || *end != '\0') return false;
  // For example, "0xFF" is lowered to "0xff" and gives 255.
  colour = static_cast<int32_t>(value);
  return true;
}

UserIniFile ImageWindowSettings::DisplayIni() const { return Ini(kIniName); }

UserIniFile ImageWindowSettings::ViewerIni() const { return Ini("KavrinLite.inf"); }

UserIniFile ImageWindowSettings::Ini(const std::string& name) const {
  // The user's folder is looked up at each use: it follows the environment.
  const std::string user = userFolder_.empty() ? Utils::UserSettingsFolder() : userFolder_;
  return UserIniFile(user + name, programFolder_ + name);
}

void ImageWindowSettings::ReadDisplaySettings(ViewerState& state) const {
  const UserIniFile ini = DisplayIni();
  auto read = [&](const char* key, const std::string& fallback) {
    // A failing `Get` is treated like a missing key, so the default is used.
    try {
      return Lower(ini.Get(kSection, key, fallback));
    } catch (const std::exception&) {
      return Lower(fallback);
    }
  };
  int32_t colour = 0;
  // An unparsable colour leaves the current value in `state` unchanged.
  if (ParseColour(read("FontColor", "0xffff"), colour)) state.lFontColor = colour;
  if (ParseColour(read("ActiveGColor", "0xFFFF"), colour)) state.lActiveGColor = colour;
  if (ParseColour(read("GraphicColor", "0xFF"), colour)) state.lGraphicColor = colour;
  // Values are compared after lowercasing, so "Yes" counts as yes; any other text is false.
  state.bRefInCorner = read("RefInCorner", "yes") == "yes";
  state.bShowReference = read("ShowReference", "yes") == "yes";
  state.bSortReverse = read("SortReverse", "no") == "yes";
}

}  // namespace viewer
