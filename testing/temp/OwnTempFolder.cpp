// Linked into every test program and fuzz replay (see SharedTempFolder.h):
// gives the program a temporary folder of its own before anything else runs.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <testing/ScratchDir.h>
#include <testing/SharedTempFolder.h>

namespace {

namespace fs = std::filesystem;

// Never destroyed: the removal at exit, which runs after every static
// object's destructor, still reads it.
const fs::path* own = nullptr;

void RemoveOwnFolder() { testing_fixtures::RemoveTree(*own); }

// Runs before the program's static objects are made, so none of them sees
// the TMPDIR it was started with.
[[gnu::constructor(101)]] void EnterOwnFolder() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) return;  // no usable temporary folder: the tests say so themselves
  std::string pattern = (base / "kavrin-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  // The database tests' server runs as another user when the tests run as
  // root: it must pass through to its folder here, but list nothing.
  ::chmod(pattern.c_str(), 0711);
  own = new fs::path(pattern);
  ::setenv(testing_fixtures::kSharedTempVariable, base.c_str(), 0);
  ::setenv("TMPDIR", pattern.c_str(), 1);
  std::atexit(RemoveOwnFolder);
}

}  // namespace
