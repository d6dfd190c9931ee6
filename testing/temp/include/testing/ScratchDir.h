#pragma once

#include <filesystem>
#include <string>

namespace testing_fixtures {

// A fresh folder (mode 0700) under the system's temporary folder, removed
// with everything in it when the object goes away, also when the test that
// holds it fails.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "kavrin");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

// Removes `path` with everything in it, folders a test left unreadable or
// unwritable included; what cannot be removed stays, silently.
void RemoveTree(const std::filesystem::path& path);

}  // namespace testing_fixtures
