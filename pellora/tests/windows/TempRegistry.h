/*
 * Keeps a test's registry store out of the user's own settings by pointing XDG_CONFIG_HOME at a
 * new folder for the life of an instance. The destructor puts the variable back as it was and
 * removes the folder. The process id together with a per-process counter gives every instance,
 * even nested ones, its own folder.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellora::testing {

// Points the user's registry store at a fresh folder for the life of a test.
class TempRegistry {
 public:
  TempRegistry() {
    folder_ = std::filesystem::temp_directory_path() /
              ("pellora-reg-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    // The previous value is kept so that it can be restored; hadPrevious_ tells an unset variable
    // apart from one set to empty text.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old, hadPrevious_ = true;
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  ~TempRegistry() {
    // Restores exactly the earlier state, unsetting the variable when it had no value before.
    if (hadPrevious_) {
      ::setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    // The error_code overload keeps the destructor from throwing if the folder cannot be removed.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // Copying is refused so that only one destructor restores the variable and removes the folder.
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

 private:
  // Increases with every instance in the process, so no two folders share a name.
  static inline int counter_ = 0;
  std::filesystem::path folder_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace pellora::testing
