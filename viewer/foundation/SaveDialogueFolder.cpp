#include "SaveDialogueFolder.h"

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
  if (last.empty() || !fs::is_directory(platform::ToSlashes(last), ec) || InTemporaryFolder(last))
    return PathText::WithTrailingSlash(platform::HomeFolder());
  return last;
}

}  // namespace viewer
