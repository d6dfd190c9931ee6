#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace viewer::testing {

// A private folder per test, with the user and machine registry stores and
// the temporary folder moved into it, so tests never touch the real ones.
class FoundationFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file with `content` (bytes as given) at `relative` below the folder.
  std::string WriteFile(const std::string& relative, const std::string& content) const;
  std::string ReadFile(const std::string& path) const;

  std::filesystem::path root_;
  std::string folder_;  // root_ as text, ending in "/"
};

// The path of the helper program that plays a second copy of the viewer.
std::string WorkerPath();

}  // namespace viewer::testing
