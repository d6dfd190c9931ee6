#include "FoundationFixture.h"

#include "Config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace viewer::testing {

namespace {

// Taken once, before any test points TMPDIR into its own folder.
const std::filesystem::path& BaseFolder() {
  static const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("kavrin-foundation-" + std::to_string(getpid()));
  return base;
}

}  // namespace

void FoundationFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  root_ = BaseFolder() / name;
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "user");
  std::filesystem::create_directories(root_ / "machine");
  std::filesystem::create_directories(root_ / "tmp");
  folder_ = root_.string() + "/";
  setenv("XDG_CONFIG_HOME", (root_ / "user").c_str(), 1);
  setenv("KAVRIN_MACHINE_REGISTRY", (root_ / "machine").c_str(), 1);
  setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  // The settings record is process-wide: a test that read a file must not
  // hand its values to the next one when a whole binary runs in one process.
  Config::SetDefaults();
}

void FoundationFixture::TearDown() {
  std::filesystem::remove_all(root_);
  std::error_code ec;
  std::filesystem::remove(BaseFolder(), ec);  // the last test leaves it empty
}

std::string FoundationFixture::WriteFile(const std::string& relative, const std::string& content) const {
  const std::filesystem::path path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

std::string FoundationFixture::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WorkerPath() { return std::string(KAVRIN_BIN_DIR) + "/foundation_worker"; }

}  // namespace viewer::testing
