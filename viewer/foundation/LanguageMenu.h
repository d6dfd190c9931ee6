#pragma once

#include <functional>
#include <string>

#include <platform/Control.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Menu.h>

namespace viewer {

// The main window's controls that take their texts from the language table.
struct MainWindowTexts {
  platform::Form& Window;
  platform::Control& plcDispImages;
  platform::Control& plcDispMiniImages;
  platform::Control& plcReadNewCDx;
  platform::Control& plcOK;
  platform::Control& plcSendViaDICOM;
  platform::Control& plcSelectAll;
  platform::Control& plcHelp;
  platform::Menu& mnuCurrServer;
  platform::Menu& mnuLanguage;
  platform::Menu& mnuHelp;
  platform::Menu& mnusep1a;
  // Items 0 to 4 of the language menu.
  platform::ControlArray<platform::Menu>& mnuL;
};

// The main window's language texts: loading the table at start-up, its own
// captions, and the language menu that switches to another file at run time.
class LanguageMenu {
 public:
  static constexpr int kMaxLanguages = 5;

  // `exitProgram` is the main window's exit (it ends the program).
  LanguageMenu(MainWindowTexts controls, std::function<void()> exitProgram);

  // The two-letter code of a language file's language, from its name
  // ("orvane_polish.lang" gives "pl"); "" when the name tells none.
  static std::string ToolkitLanguage(const std::string& languageFile);

  // Loads the configured language file; a file that is missing or cannot be
  // read is reported to the user (file and line) and ends the program.
  void LoadAllTextToModules();
  void SetCaptions();
  // Lists the first five ".lang" files of the program folder, by name.
  void FillLanguageMenu();
  void mnuL_Click(int index);

  // The main window's title: version text 12, " v. ", major.minor " rev." revision.
  static std::string WindowTitle();

 private:
  MainWindowTexts c_;
  std::function<void()> exitProgram_;
};

}  // namespace viewer
