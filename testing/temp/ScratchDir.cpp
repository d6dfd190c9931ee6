#include <testing/ScratchDir.h>

#include <testing/FixtureError.h>

#include <stdlib.h>

#include <system_error>
#include <vector>

namespace testing_fixtures {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw FixtureError("cannot create a scratch folder from " + pattern);
  path_ = buf.data();
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

void RemoveTree(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (!error) return;
  // A folder a test took the rights from (to show a refusal) is given them
  // back, its own and its subfolders', and the removal tried again.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
  for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path, error);
}

}  // namespace testing_fixtures
