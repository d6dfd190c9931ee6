#pragma once

#include <cstdint>

namespace dicomcore {

// A minimal file writer (descriptors as integers) and the file and clock
// times the callers read, as 32-bit seconds since 1 January 1970 UTC.
class RawFile {
 public:
  static std::int32_t Open(const char* path);
  static std::int32_t Write(std::int32_t handle, const void* data, std::int32_t count);
  static std::int32_t Close(std::int32_t handle);
  static std::int32_t Times(const char* pattern, std::int32_t* creationTime);
  static std::int32_t Now();
};

}  // namespace dicomcore
