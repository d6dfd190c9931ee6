#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The viewer's way into the registry: text values addressed by a full key
// path ("HKEY_CURRENT_USER\Software\..."), the per-user settings of an
// application and the suite's machine values. Failures come back as
// results: "Error" or "" from reads, -1 or 0 from writes.
namespace viewer::modRegistry {

enum class RootKey : int {
  None = 0,
  ClassesRoot,
  CurrentUser,
  LocalMachine,
  Users,
  PerformanceData,
  CurrentConfig,
  DynData,
};

// The root of a root name ("HKEY_LOCAL_MACHINE", any letter case), or None.
RootKey GetRootKey(const std::string& rootName);

// Splits `keyPath` at its first "\": `root` becomes the root of the name
// before it and `keyPath` the sub-key. A path that ends with "\" or does not
// begin with "HKEY_" is refused: no root, `keyPath` unchanged.
void ParseKeyPath(std::string& keyPath, RootKey& root, bool showErrors);

// The value's text, leading blanks removed; "Error" when the key or value
// cannot be read (a value of 255 characters or more included); "" when the
// path has no root.
std::string ReadRegValue(const std::string& keyPath, const std::string& valueName, bool showErrors);
void CreateRegKey(const std::string& keyPath, bool showErrors);
// 1 written; -1 when the key is missing or cannot be written; 0 without root.
int16_t WriteRegValue(const std::string& keyPath, const std::string& valueName, const std::string& text,
                      bool showErrors);

// The user setting under "HKEY_CURRENT_User\Software\Norvale\<application>\<section>".
// A missing one is created empty, then read again.
std::string GetAppSetting(const std::string& settingName, const std::string& section, const std::string& application);
// Writes only into a key that exists (reading a setting creates it); returns 0.
int16_t SaveAppSetting(const std::string& settingName, const std::string& section, const std::string& text,
                       const std::string& application);
std::string GetMachineValue(const std::string& subKey, const std::string& valueName, const std::string& rootName);

// The suite's machine values under "HKEY_Local_Machine\Software\Norvale\Orvane";
// "" when unreadable. Passwords are secrets: callers never log or show them.
std::string GetLocalisation();  // the installation folder, ending in "/"
std::string GetPrefixUID();
std::string GetAdminPWD();
std::string GetSuperUserPWD();
std::string GetOperatorPWD();
std::string GetMDPWD();
// The login's built-in passwords, kept as suite values beside the ones above
// so that a site can change them (clear text or hashed); "" when unset, and
// the login then uses its built-in default.
std::string GetMasterPWD();
std::string GetAdminDefaultPWD();
std::string GetSuperUserDefaultPWD();
std::string GetOperatorDefaultPWD();

// Shows a refused key path when a caller asks for errors to be shown (the
// message box is wired by the program; without it nothing is shown).
void SetRefusedPathNotifier(std::function<void(const std::string& keyPath)> notifier);

}  // namespace viewer::modRegistry
