/*
 * Stores the frame's debug values. TestDll clears the level and the name, keeps them only when the
 * low 16 bits of the level are nonzero, and always returns the library version.
 */
#include "DebugSettings.h"

#include <cstring>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

std::int32_t DebugSettings::TestDll(std::int32_t level, const char* name) {
  level_ = 0;
  testName_.reset();
  // For example, 0x00010000 gives a low half of 0, so nothing is stored.
  const auto low = static_cast<std::int16_t>(level & 0xFFFF);
  if (low == 0) return Result::LibraryVersion;
  level_ = low;
  testName_ = std::string(name != nullptr ? name : "");
  return Result::LibraryVersion;
}

std::int32_t DebugSettings::SetFlag(std::int32_t flag) {
  flag_ = flag;
  return flag_;
}

std::int32_t DebugSettings::SetLevel(std::int32_t level) {
  level_ = static_cast<std::int16_t>(level & 0xFFFF);
  return level_;
}

std::int32_t DebugSettings::SetFileName(const char* name) {
  fileName_.fill('\0');
  if (name != nullptr) {
    // Longer names are cut to the buffer instead of running past it.
    std::strncpy(fileName_.data(), name, fileName_.size() - 1);
  }
  return Result::Ok;
}

}  // namespace dicomcore
