/*
 * Decides logins for the four built-in roles against the machine values read through modRegistry.
 * The master password is also accepted for Admin and Operator. Any other name is checked by its
 * position in the caller's list. BuiltInUsers puts defaults in for blank settings, while Check
 * compares each role with its raw machine value, and only the master password carries a fallback
 * there. The comparison of texts is left to PasswordCheck.
 */
#include "LoginRules.h"

#include <platform/Text.h>

#include "PasswordCheck.h"
#include "modRegistry.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

// Built-in values a site may replace through the suite's settings.
constexpr const char* kMasterDefault = "Kolep47315";
constexpr const char* kAdminDefault = "Pervinak586";
constexpr const char* kSuperUserDefault = "Lumiket718";
constexpr const char* kOperatorDefault = "Zamek ok";
constexpr int16_t kOperatorDefaultText = 367;

// Only spaces are trimmed; tabs and other blanks count as content. An all-space text gives "".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A blank setting is replaced, but a non-blank one is returned untrimmed, e.g. " abc " stays " abc
// ".
std::string SettingOr(const std::string& value, const std::string& fallback) {
  return Trimmed(value).empty() ? fallback : value;
}

// Letter case is ignored, so "admin" and "ADMINISTRATOR" both count as the Admin name.
bool Is(const std::string& name, const char* wanted) { return platform::EqualsIgnoringCase(name, wanted); }

}  // namespace

std::string LoginRules::MasterPassword() { return SettingOr(modRegistry::GetMasterPWD(), kMasterDefault); }

std::string LoginRules::AdminDefault() { return SettingOr(modRegistry::GetAdminDefaultPWD(), kAdminDefault); }

bool LoginRules::IsAdminName(const std::string& name) { return Is(name, "Admin") || Is(name, "Administrator"); }

std::vector<LoginUser> LoginRules::BuiltInUsers() {
  // The language table's text in module 1; when the table gives an empty text, the built-in
  // constant is used.
  std::string operatorDefault = modStrInfos::GetStrInfo(kOperatorDefaultText, 1);
  if (operatorDefault.empty()) operatorDefault = kOperatorDefault;
  // Admin falls back to AdminDefault. Operator and SuperUser fall back first to the site's default
  // setting, then to a built-in value. MD has no fallback and may be empty.
  return {
      {"MD", modRegistry::GetMDPWD()},
      {"Admin", SettingOr(modRegistry::GetAdminPWD(), AdminDefault())},
      {"Operator",
       SettingOr(modRegistry::GetOperatorPWD(), SettingOr(modRegistry::GetOperatorDefaultPWD(), operatorDefault))},
      {"SuperUser",
       SettingOr(modRegistry::GetSuperUserPWD(), SettingOr(modRegistry::GetSuperUserDefaultPWD(), kSuperUserDefault))},
  };
}

LoginRules::Result LoginRules::Check(const std::string& name, int position, const std::string& typed,
                                     const std::vector<LoginUser>& ownList) {
  // Every candidate is checked, so the time taken does not tell which matched.
  // A built-in user whose machine value is empty has no password yet: it
  // matches nothing, so a fresh machine does not let anyone in as that role
  // with an empty password.
  auto matchesAny = [&typed](std::initializer_list<std::string> stored) {
    bool any = false;
    for (const std::string& s : stored) {
      const bool match = PasswordCheck::Matches(typed, s);
      // A match against a blank stored value is thrown away, e.g. an empty typed text against an
      // empty setting does not count.
      any = (match && !Trimmed(s).empty()) || any;
    }
    return any;
  };
  // Built-in names take precedence over the list: a listed entry named "Operator" is checked as
  // the built-in role, and `position` is ignored.
  if (IsAdminName(name)) {
    if (matchesAny({MasterPassword(), modRegistry::GetAdminPWD()})) return {true, kAdmin, "Admin"};
  } else if (Is(name, "MD")) {
    if (matchesAny({modRegistry::GetMDPWD()})) return {true, kMD, "MD"};
  } else if (Is(name, "SuperUser")) {
    if (matchesAny({modRegistry::GetSuperUserPWD()})) return {true, kSuperUser, "SuperUser"};
  } else if (Is(name, "Operator")) {
    if (matchesAny({MasterPassword(), modRegistry::GetOperatorPWD()})) return {true, kOperator, "Operator"};
  } else if (position >= 0 && static_cast<size_t>(position) < ownList.size()) {
    const LoginUser& entry = ownList[static_cast<size_t>(position)];
    // The code is kListedBase plus the position, e.g. position 3 gives 103.
    if (PasswordCheck::Matches(typed, entry.Password))
      return {true, static_cast<int16_t>(kListedBase + position), entry.Name};
  }
  // A default Result: Success false, Code 0 and an empty user.
  return {};
}

}  // namespace viewer
