#include "FirstRunSetup.h"

#include <filesystem>

#include <platform/Paths.h>
#include <platform/Services.h>
#include <platform/Text.h>

#include "AppInfo.h"
#include "Config.h"
#include "Utils.h"

namespace viewer {

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

bool IsBareName(const std::string& name) {
  return name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

// A file nobody may write to, as a disc's files are (the owner's right
// counts, not the caller's: an administrator could still write it).
bool ReadOnly(const std::string& path) {
  std::error_code ec;
  const auto perms = fs::status(path, ec).permissions();
  return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

FirstRunSetup::FirstRunSetup(MainWindowState& state, std::string programFolder)
    : state_(state), programFolder_(programFolder.empty() ? platform::ProgramFolder() : std::move(programFolder)) {
  if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_ += '/';
}

std::string FirstRunSetup::FileNameOfPath(const std::string& path) {
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

void FirstRunSetup::PrepareServersFile() {
  try {
    const std::string original = Config::ArcNemaFile();
    std::error_code ec;
    if (!fs::is_regular_file(original, ec) || !ReadOnly(original)) return;
    Config::MakeDirs(Config::TempDir());
    const std::string copy = Config::TempDir() + FileNameOfPath(original);
    if (copy == original) return;
    // The user's copy may hold edits: it is replaced only by a newer original.
    const bool stale = !fs::exists(copy, ec) || fs::last_write_time(copy) < fs::last_write_time(original);
    if (stale) {
      fs::remove(copy, ec);
      fs::copy_file(original, copy);
      fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    }
    Config::SetArcNemaFile(copy);
  } catch (const std::exception&) {
    // The read-only file stays in use; the node list can still be read.
  }
}

std::vector<std::string> FirstRunSetup::ReadListItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  bool pending = false;
  auto finish = [&] {
    if (static_cast<int>(items.size()) < kMaxListItems) items.push_back(Trimmed(item));
    item.clear();
    pending = false;
  };
  for (size_t i = 0; i < text.size() && static_cast<int>(items.size()) < kMaxListItems; ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"')
        quoted = false;
      else
        item += c;
      continue;
    }
    if (c == '"') {
      quoted = true;
      pending = true;
    } else if (c == ',') {
      finish();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      finish();
    } else {
      item += c;
      pending = true;
    }
  }
  if (pending || !item.empty()) finish();
  return items;
}

std::vector<ComponentRegistration> FirstRunSetup::SelfRegisterComponents(const std::string& listFile,
                                                                         bool testFirstRun) {
  std::vector<ComponentRegistration> done;
  std::string list = Trimmed(listFile);
  if (list.empty()) return done;
  const std::string product = AppInfo::Title();
  if (testFirstRun) {
    if (!Utils::GetUserSetting("FirstTime", "StartUp", product, "").empty()) return done;
    Utils::SaveUserSetting("FirstTime", "StartUp", "1", product);
  }
  list = platform::ToSlashes(list);
  if (list.find('/') == std::string::npos) list = Config::GetMainPath() + list;
  std::error_code ec;
  if (!fs::is_regular_file(list, ec)) return done;
  std::vector<std::string> items;
  try {
    items = ReadListItems(platform::ReadLegacyTextFile(list));
  } catch (const std::exception& failure) {
    platform::MsgBox(std::string("SelfRegister error = ") + failure.what());
    return done;
  }
  state_.RegSvrDir = programFolder_;
  state_.ComponentDir = programFolder_;
  for (const std::string& item : items)
    if (!item.empty()) done.push_back(RegisterComponent(state_.ComponentDir, item));
  return done;
}

ComponentRegistration FirstRunSetup::RegisterComponent(const std::string& targetFolder, const std::string& fileName) {
  (void)targetFolder;  // components stay where they lie: nothing is copied into system folders
  ComponentRegistration result{fileName, ComponentRegistration::Outcome::Refused};
  if (!IsBareName(fileName)) return result;
  std::error_code ec;
  const std::string source = programFolder_ + fileName;
  if (!fs::is_regular_file(source, ec)) {
    result.What = ComponentRegistration::Outcome::Missing;
    return result;
  }
  try {
    // Our components need no system registration program: entering them in
    // the user's registry is all a registration does here.
    // Reading makes the key that the value goes into.
    Utils::GetUserSetting(fileName, kComponentsSection, AppInfo::Title(), "");
    Utils::SaveUserSetting(fileName, kComponentsSection, source, AppInfo::Title());
    result.What = ComponentRegistration::Outcome::Registered;
  } catch (const std::exception&) {
    result.What = ComponentRegistration::Outcome::Missing;
  }
  return result;
}

}  // namespace viewer
