#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testing_fixtures {

// The fuzz target's own folder (mode 0700) under $TMPDIR, made on first use
// and removed with what is in it when the process ends (libFuzzer ends by
// exit, the replay driver by returning from main). The first caller's prefix
// names it. Header only, so that it builds with whatever flags the fuzz
// build uses.
inline const std::filesystem::path& FuzzFolder(const char* prefix) {
  // Never destroyed: the removal at exit still reads it.
  static const std::filesystem::path* folder = [prefix] {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzFolder(""), ignored);
    });
    return made;
  }();
  return *folder;
}

}  // namespace testing_fixtures
