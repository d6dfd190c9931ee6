#include "SaveDialogueFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <platform/Paths.h>

#include "Config.h"
#include "PathText.h"
#include "Utils.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The folder as the file system names it, ending in "/": links and "..", so
// that another spelling of a temporary folder is still seen as one.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(platform::ToSlashes(path), ec);
  return PathText::WithTrailingSlash(ec ? platform::ToSlashes(path) : canonical.string());
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return PathText::WithTrailingSlash(home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return PathText::WithTrailingSlash(pw->pw_dir);
  return "/";
}

}  // namespace

bool SaveDialogueFolder::InTemporaryFolder(const std::string& path) {
  if (path.empty()) return false;
  const std::string folder = Canonical(path);
  for (const std::string& temporary : {Utils::GetTempPath(), Config::TempDir()}) {
    if (!temporary.empty() && folder.starts_with(Canonical(temporary))) return true;
  }
  return false;
}

std::string SaveDialogueFolder::Start(const std::string& last) {
  std::error_code ec;
  if (last.empty() || !fs::is_directory(platform::ToSlashes(last), ec) || InTemporaryFolder(last)) return HomeFolder();
  return last;
}

}  // namespace viewer
