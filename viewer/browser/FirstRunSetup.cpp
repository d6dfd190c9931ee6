#include "FirstRunSetup.h"

#include <filesystem>
#include <optional>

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

// A copy of the node file that earlier versions kept in the temporary
// folder (the default list, or the copy of a read-only one), the newest
// first; nothing when none is left.
std::optional<std::string> OldCopy(const std::string& name) {
  std::optional<std::string> newest;
  fs::file_time_type newestTime;
  for (const std::string& folder : {Utils::GetSpecialFolder(2) + "/", Config::TempDir()}) {
    if (folder.size() < 2) continue;
    const std::string candidate = folder + name;
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    const auto time = fs::last_write_time(candidate, ec);
    if (!ec && (!newest || time > newestTime)) {
      newest = candidate;
      newestTime = time;
    }
  }
  return newest;
}

// The user's own copy, readable and writable by him alone, as the node
// editor saves it. It keeps the time of its source, which tells later
// starts whether the original has changed since.
void CopyForTheUser(const std::string& from, const std::string& to) {
  Config::MakeDirs(fs::path(to).parent_path().string() + "/");
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  fs::last_write_time(to, fs::last_write_time(from));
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
  const std::string original = Config::ArcNemaFile();
  const std::string settings = Utils::UserSettingsFolder();
  std::error_code ec;
  if (!fs::is_regular_file(original, ec)) {
    // The user's own list, where earlier versions left it in the temporary
    // folder: taken over, and the old file is left as it was.
    if (!original.starts_with(settings)) return;
    const auto old = OldCopy(FileNameOfPath(original));
    if (!old) return;
    try {
      CopyForTheUser(*old, original);
    } catch (const std::exception&) {
      Config::SetArcNemaFile(*old);  // the nodes stay in reach, at the old place
    }
    return;
  }
  try {
    if (!ReadOnly(original)) return;
    const std::string copy = settings + FileNameOfPath(original);
    if (copy == original) return;
    // The user's copy may hold edits: it is replaced only by a newer original.
    if (!fs::exists(copy, ec)) {
      if (const auto old = OldCopy(FileNameOfPath(original))) CopyForTheUser(*old, copy);
    }
    const bool stale = !fs::exists(copy, ec) || fs::last_write_time(copy) < fs::last_write_time(original);
    if (stale) {
      fs::remove(copy, ec);
      CopyForTheUser(original, copy);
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
