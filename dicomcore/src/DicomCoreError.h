#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace dicomcore {

// A failure inside the library that an export reports as its result code.
class DicomCoreError : public std::runtime_error {
 public:
  DicomCoreError(std::int32_t code, const std::string& what)
      : std::runtime_error(what), code_(code) {}

  std::int32_t Code() const noexcept { return code_; }

 private:
  std::int32_t code_;
};

}  // namespace dicomcore
