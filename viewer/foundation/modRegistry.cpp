/*
 * Splits full key paths into a root and a sub-key, then reads and writes text values through the
 * platform registry store, reporting failure as "Error", "" or a negative code rather than by
 * throwing. Every public read and write first runs ParseKeyPath, which also calls the refused-path
 * notifier when the caller asks for errors to be shown. Settings and machine reads both go through
 * ReadCreatingMissing, which may create an empty user value but never writes machine values. The
 * suite getters all read one machine key and turn an unreadable value into "".
 */
#include "modRegistry.h"

#include <optional>

#include <platform/RegistryStore.h>
#include <platform/Text.h>

#include "PathText.h"

namespace viewer::modRegistry {
namespace {

// Root names are matched ignoring letter case, so this mixed spelling still selects the machine
// root.
constexpr const char* kMachineRoot = "HKEY_Local_Machine";
constexpr const char* kSuiteKey = "Software\\Norvale\\Orvane";
// A read buffer of 255 bytes holds at most 254 characters and the NUL.
constexpr size_t kReadBuffer = 255;

// A function-local static is built on first use, whatever the order of static initialisation; it
// stays empty, and nothing is shown, until SetRefusedPathNotifier fills it.
std::function<void(const std::string&)>& RefusedPathNotifier() {
  static std::function<void(const std::string&)> notifier;
  return notifier;
}

// Only the user and machine hives have a store on this platform; the
// others open like missing keys.
std::optional<platform::RegistryStore> StoreOf(RootKey root) {
  switch (root) {
    case RootKey::CurrentUser: return platform::RegistryStore::ForRoot(platform::RegistryRoot::CurrentUser);
    case RootKey::LocalMachine: return platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine);
    default: return std::nullopt;
  }
}

// Matches "Error" and "error" alike, which covers the text ReadRegValue gives for an unreadable
// value.
bool IsErrorText(const std::string& text) { return platform::EqualsIgnoringCase(text, "error"); }

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && platform::EqualsIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Read, and when a user setting is missing: create it empty and read again.
// A value that exists is never written by a read (empty, reading as "error"
// or too long to read alike), and a read never writes the machine values:
// a start must leave both files as they were.
std::string ReadCreatingMissing(const std::string& keyPath, const std::string& valueName) {
  // Errors are never shown here, so a refused path gives "" without a message.
  const std::string result = ReadRegValue(keyPath, valueName, false);
  // Any readable, non-blank text is returned untouched; only "" and "Error" go on to the checks
  // below.
  if (!result.empty() && !IsErrorText(result)) return result;
  std::string subKey = keyPath;
  RootKey root = RootKey::None;
  ParseKeyPath(subKey, root, false);
  auto store = StoreOf(root);
  // A refused path, or a hive without a store, ends here with the first result. For example, a
  // settings path whose section is empty ends with "\", is refused and reads as "".
  if (!store) return result;
  try {
    // The value exists but read as blank or "Error", so a stored "error" or an all-blank text
    // comes back as "".
    if (const auto stored = store->LookupString(subKey, valueName)) {
      // What reading back an empty value would give; a value too long to
      // read stays unreadable.
      return platform::CountCharacters(*stored) >= kReadBuffer ? result : std::string();
    }
    // A number stored under the name is left as it is, and only the user hive is ever written.
    if (store->LookupDword(subKey, valueName) || root != RootKey::CurrentUser) return result;
    // CreateKey makes any missing key on the way, so the first read of a setting in a new section
    // creates both the section and the value.
    store->WriteString(subKey, valueName, "", platform::KeyCreation::CreateKey);
  } catch (const std::exception&) {
    return result;  // a file that cannot be read is left alone
  }
  return ReadRegValue(keyPath, valueName, false);
}

// GetMachineValue targets the machine root, so ReadCreatingMissing never writes for suite values.
std::string SuiteValue(const std::string& valueName) {
  std::string value = GetMachineValue(kSuiteKey, valueName, kMachineRoot);
  return IsErrorText(value) ? std::string() : value;
}

}  // namespace

RootKey GetRootKey(const std::string& rootName) {
  static const std::pair<const char*, RootKey> kRoots[] = {
      {"HKEY_CLASSES_ROOT", RootKey::ClassesRoot},       {"HKEY_CURRENT_USER", RootKey::CurrentUser},
      {"HKEY_LOCAL_MACHINE", RootKey::LocalMachine},     {"HKEY_USERS", RootKey::Users},
      {"HKEY_PERFORMANCE_DATA", RootKey::PerformanceData}, {"HKEY_CURRENT_CONFIG", RootKey::CurrentConfig},
      {"HKEY_DYN_DATA", RootKey::DynData},
  };
  // A linear scan of the seven names; an unknown root such as "HKEY_FOO" gives None.
  for (const auto& [name, root] : kRoots)
    if (platform::EqualsIgnoringCase(rootName, name)) return root;
  return RootKey::None;
}

// root is reset first, so callers can test it for None whatever value they passed in.
void ParseKeyPath(std::string& keyPath, RootKey& root, bool showErrors) {
  root = RootKey::None;
  // Only refusals reach the notifier; a well-formed path with an unknown root name gives None
  // without a message.
  if (keyPath.empty() || keyPath.back() == '\\' || keyPath.back() == '/' || !StartsWithNoCase(keyPath, "HKEY_")) {
    if (showErrors && RefusedPathNotifier()) RefusedPathNotifier()(keyPath);
    return;
  }
  // Either slash divides, so "HKEY_CURRENT_USER/Software" and "HKEY_CURRENT_USER\Software" split
  // alike.
  const size_t sep = keyPath.find_first_of("\\/");
  root = GetRootKey(keyPath.substr(0, sep));
  // A bare root such as "HKEY_CURRENT_USER" leaves an empty sub-key, which addresses the root
  // itself.
  keyPath = sep == std::string::npos ? std::string() : keyPath.substr(sep + 1);
}

std::string ReadRegValue(const std::string& keyPath, const std::string& valueName, bool showErrors) {
  std::string subKey = keyPath;
  RootKey root = RootKey::None;
  ParseKeyPath(subKey, root, showErrors);
  // "" rather than "Error" marks a path with no root, so callers can tell a refused path from an
  // unreadable value.
  if (root == RootKey::None) return {};
  try {
    auto store = StoreOf(root);
    // Hives without a store, such as the classes root, read like a missing key.
    if (!store || !store->KeyExists(subKey)) return "Error";
    auto value = store->LookupString(subKey, valueName);
    // A value of 254 characters is read, but one of 255 gives "Error", in line with kReadBuffer.
    if (!value || platform::CountCharacters(*value) >= kReadBuffer) return "Error";
    // Text after an embedded NUL is dropped.
    std::string text = value->substr(0, value->find('\0'));
    // Only spaces are stripped, and only on the left; an all-blank value becomes "".
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
  } catch (const std::exception&) {
    return "Error";
  }
}

void CreateRegKey(const std::string& keyPath, bool showErrors) {
  std::string subKey = keyPath;
  RootKey root = RootKey::None;
  ParseKeyPath(subKey, root, showErrors);
  try {
    // A refused path has root None and so no store; it and every store error pass silently.
    if (auto store = StoreOf(root)) store->CreateKey(subKey);
  } catch (const std::exception&) {
  }
}

int16_t WriteRegValue(const std::string& keyPath, const std::string& valueName, const std::string& text,
                      bool showErrors) {
  std::string subKey = keyPath;
  RootKey root = RootKey::None;
  ParseKeyPath(subKey, root, showErrors);
  // A refused path writes nothing and gives 0, not -1.
  if (root == RootKey::None) return 0;
  try {
    auto store = StoreOf(root);
    if (!store) return -1;
    // ExistingKey leaves a missing key uncreated.
    store->WriteString(subKey, valueName, text, platform::KeyCreation::ExistingKey);
    return 1;
  } catch (const std::exception&) {
    return -1;
  }
}

std::string GetAppSetting(const std::string& settingName, const std::string& section, const std::string& application) {
  return ReadCreatingMissing("HKEY_CURRENT_User\\Software\\Norvale\\" + application + "\\" + section, settingName);
}

int16_t SaveAppSetting(const std::string& settingName, const std::string& section, const std::string& text,
                       const std::string& application) {
  // The write's result is dropped, so even a failed write returns 0.
  WriteRegValue("HKEY_CURRENT_User\\Software\\Norvale\\" + application + "\\" + section, settingName, text, false);
  return 0;
}

// rootName comes first in the path; of all the roots, only the user hive can be written by this
// read.
std::string GetMachineValue(const std::string& subKey, const std::string& valueName, const std::string& rootName) {
  return ReadCreatingMissing(rootName + "\\" + subKey, valueName);
}

std::string GetLocalisation() {
  // PathText::Local decides whether the stored value is a usable folder; when it yields none, the
  // result is "".
  const auto folder = PathText::Local(SuiteValue("Localisation"));
  // A drive-letter folder names nothing here: the program folder serves.
  return folder ? PathText::WithTrailingSlash(*folder) : std::string();
}

// Each getter reads one value name under the suite key; an absent or too-long value also gives "".
std::string GetPrefixUID() { return SuiteValue("PrefixUID"); }
std::string GetAdminPWD() { return SuiteValue("AdminPWD"); }
std::string GetSuperUserPWD() { return SuiteValue("SuperUserPWD"); }
std::string GetOperatorPWD() { return SuiteValue("OperatorPWD"); }
std::string GetMDPWD() { return SuiteValue("MDPWD"); }
std::string GetMasterPWD() { return SuiteValue("MasterPWD"); }
std::string GetAdminDefaultPWD() { return SuiteValue("AdminDefaultPWD"); }
std::string GetSuperUserDefaultPWD() { return SuiteValue("SuperUserDefaultPWD"); }
std::string GetOperatorDefaultPWD() { return SuiteValue("OperatorDefaultPWD"); }

// Replaces any earlier notifier; an empty function switches notices off again.
void SetRefusedPathNotifier(std::function<void(const std::string&)> notifier) {
  RefusedPathNotifier() = std::move(notifier);
}

}  // namespace viewer::modRegistry
