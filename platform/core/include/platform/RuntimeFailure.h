#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A run-time failure that a calling procedure catches like its other errors:
// a number and a description, the pair its error handler shows or logs.
class RuntimeFailure : public std::runtime_error {
 public:
  RuntimeFailure(int number, const std::string& description);

  int Number() const noexcept { return number_; }
  std::string Description() const { return what(); }

 private:
  int number_;
};

// The numbers the platform layer raises, kept to the run-time error numbers
// the viewer's handlers already know.
namespace failure {
inline constexpr int kBadCallOrArgument = 5;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDllLoadError = 48;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kEntryPointNotFound = 453;
}  // namespace failure

}  // namespace platform
