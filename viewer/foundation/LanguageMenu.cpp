/*
 * Loads the configured language table through modStrInfos, tells the user when no file was found,
 * and ends the program through the exit callback when loading fails. After a load it captions the
 * main window's controls from the main module's texts and loads toolkit translations chosen by a
 * language word in the file's name. The language menu is filled from the ".lang" files of the
 * program folder. Choosing an item stores that file in the configuration, runs the whole load
 * again (captions included) and repaints the window.
 */
#include "LanguageMenu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include <platform/Application.h>
#include <platform/Services.h>
#include <platform/Text.h>

#include "AppInfo.h"
#include "Config.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

constexpr int16_t kMainModule = 39;
constexpr const char* kExtension = ".lang";
constexpr const char* kDefaultLanguageFile = "orvane_polish.lang";

// True only when the name is longer than ".lang" and ends with it in any letter case, so a file
// named just ".lang" is not listed.
bool HasLanguageExtension(const std::string& name) {
  const std::string ext = kExtension;
  return name.size() > ext.size() &&
         platform::EqualsIgnoringCase(std::string_view(name).substr(name.size() - ext.size()), ext);
}

// The configured language file, for the message when it cannot be found.
std::string ConfiguredLanguageFile() {
  // Any exception from the configuration record is swallowed, as is an empty field; both fall back
  // to the default file in the program folder.
  try {
    const std::string& field = Config::Record().Get<std::string>("langfile");
    if (!field.empty()) return field;
  } catch (const std::exception&) {
  }
  return Config::GetMainPath() + kDefaultLanguageFile;
}

}  // namespace

LanguageMenu::LanguageMenu(MainWindowTexts controls, std::function<void()> exitProgram)
    : c_(controls), exitProgram_(std::move(exitProgram)) {}

void LanguageMenu::LoadAllTextToModules() {
  const std::string path = Config::LangFile();
  // An empty path means no language file was found; after the message, Load_StrInfos is still
  // called with that empty path.
  if (path.empty()) {
    // Ending without a word would leave the user guessing.
    platform::MsgBox("Nie znaleziono pliku językowego:\n" + ConfiguredLanguageFile() + "\n\nProgram zostanie zamknięty.",
                     platform::OkOnly | platform::Critical, AppInfo::Title());
  }
  // A nonzero result from Load_StrInfos means the table was not read. The exit callback, when one
  // was given, is called, and no captions are set.
  if (modStrInfos::Load_StrInfos(path) != 0) {
    if (exitProgram_) exitProgram_();
    return;
  }
  // The toolkit's own dialogues follow the language of the texts.
  platform::Application::LoadToolkitTranslations(ToolkitLanguage(path));
  SetCaptions();
}

std::string LanguageMenu::ToolkitLanguage(const std::string& languageFile) {
  // The language files are named after their language ("orvane_polish.lang").
  static const std::pair<const char*, const char*> kNames[] = {
      {"polish", "pl"}, {"polski", "pl"},  {"english", "en"}, {"german", "de"},  {"deutsch", "de"},
      {"czech", "cs"},  {"slovak", "sk"},  {"russian", "ru"}, {"ukrainian", "uk"}, {"french", "fr"},
  };
  // Only the file name is lowercased and searched, so a folder name holding a language word does
  // not count. The table's order breaks ties: the first word found wins, e.g.
  // "polish_english.lang" gives "pl".
  std::string name = std::filesystem::path(languageFile).filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [word, code] : kNames)
    if (name.find(word) != std::string::npos) return code;
  return {};
}

std::string LanguageMenu::WindowTitle() {
  return modStrInfos::GetVersionInfo(12) + " v. " + std::to_string(AppInfo::Major()) + "." +
         std::to_string(AppInfo::Minor()) + " rev." + std::to_string(AppInfo::Revision());
}

void LanguageMenu::SetCaptions() {
  // Texts are numbered within the main module, so SetCaptions only gives real captions once the
  // table is loaded.
  auto text = [](int16_t number) { return modStrInfos::GetStrInfo(number, kMainModule); };
  c_.Window.SetCaption(WindowTitle());
  c_.plcDispImages.SetToolTipText(text(2));
  c_.plcDispMiniImages.SetToolTipText(text(3));
  c_.plcReadNewCDx.SetToolTipText(text(4));
  c_.plcOK.SetToolTipText(text(5));
  c_.plcSendViaDICOM.SetToolTipText(text(25));
  c_.mnuCurrServer.SetCaption(text(17));
  c_.mnuLanguage.SetCaption(text(30));
  c_.mnuHelp.SetCaption(text(31));
  c_.plcSelectAll.SetToolTipText(text(34));
  c_.plcHelp.SetToolTipText(text(35));
}

void LanguageMenu::FillLanguageMenu() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code overloads, an unreadable folder ends the loop at once and an entry whose
  // type cannot be read is skipped, with no exception.
  for (const auto& entry : std::filesystem::directory_iterator(Config::GetMainPath(), ec)) {
    const std::string name = entry.path().filename().string();
    if (HasLanguageExtension(name) && entry.is_regular_file(ec)) names.push_back(name);
  }
  // Sorting comes before the cut, so the files kept are the first in byte order, where upper-case
  // letters come before lower-case ones.
  std::sort(names.begin(), names.end());
  if (names.size() > kMaxLanguages) names.resize(kMaxLanguages);
  for (size_t n = 0; n < names.size(); ++n) {
    // The separator and the menu become visible only when at least one file was found.
    c_.mnusep1a.SetVisible(true);
    c_.mnuLanguage.SetVisible(true);
    platform::Menu& item = c_.mnuL(static_cast<int>(n));
    item.SetVisible(true);
    // The caption is the file name without its extension. mnuL_Click rebuilds the path from it, so
    // the caption must stay the bare file name.
    item.SetCaption(names[n].substr(0, names[n].size() - std::string(kExtension).size()));
  }
}

void LanguageMenu::mnuL_Click(int index) {
  Config::SetLangFile(Config::GetMainPath() + c_.mnuL(index).Caption() + kExtension);
  LoadAllTextToModules();
  c_.Window.Refresh();
}

}  // namespace viewer
