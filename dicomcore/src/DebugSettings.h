#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "LibraryState.h"

namespace dicomcore {

// The frame's debug values. Nothing in the library reads them; callers of
// the presence test and the debug setters only expect them stored.
class DebugSettings {
 public:
  static constexpr int UnloadRank = UnloadRank::DebugSettings;

  std::int32_t TestDll(std::int32_t level, const char* name);
  std::int32_t SetFlag(std::int32_t flag);
  std::int32_t SetLevel(std::int32_t level);
  std::int32_t SetFileName(const char* name);

  std::int16_t Level() const { return level_; }
  const std::optional<std::string>& TestName() const { return testName_; }
  std::string FileName() const { return fileName_.data(); }

 private:
  std::optional<std::string> testName_;
  std::int16_t level_ = 0;
  std::int32_t flag_ = 0;
  std::array<char, 1024> fileName_{};
};

}  // namespace dicomcore
