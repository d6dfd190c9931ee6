/*
 * Creates a uniquely named folder under the system temp directory on construction, and removes it
 * with everything in it on destruction.
 */
#include <testing/ScratchDir.h>

#include <testing/FixtureError.h>

#include <stdlib.h>

#include <system_error>
#include <vector>

namespace testing_fixtures {

ScratchDir::ScratchDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp rewrites the six X's in place, so it needs a writable, NUL-terminated copy of the
  // pattern; path_ then takes the rewritten name.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw FixtureError("cannot create a scratch folder from " + pattern);
  path_ = buf.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_fixtures
