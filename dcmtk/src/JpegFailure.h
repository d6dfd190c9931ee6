#pragma once

#include <dcmtklib/ResultCodes.h>

#include <stdexcept>
#include <string>

namespace dcmtklib {

// A failed JPEG call: the result code for the caller and the line for the
// log (empty when nothing is to be logged).
class JpegFailure : public std::runtime_error {
 public:
  JpegFailure(Result code, const std::string& message) : std::runtime_error(message), code_(code) {}
  Result Code() const { return code_; }

 private:
  Result code_;
};

}  // namespace dcmtklib
