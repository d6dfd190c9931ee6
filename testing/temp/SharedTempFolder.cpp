/*
 * Returns the temporary folder that all test runs share: the absolute path that OwnTempFolder
 * stored in KAVRIN_TESTS_TMPDIR, or the current temporary folder.
 */
#include <testing/SharedTempFolder.h>

#include <cstdlib>

namespace testing_fixtures {

std::filesystem::path SharedTempFolder() {
  const char* shared = std::getenv(kSharedTempVariable);
  // A relative or empty value is ignored and the current temporary folder is used instead.
  if (shared != nullptr && shared[0] == '/') return shared;
  return std::filesystem::temp_directory_path();
}

}  // namespace testing_fixtures
