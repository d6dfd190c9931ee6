#pragma once

#include <stdexcept>
#include <string>

namespace testing_fixtures {

// Thrown by the fixture builders when DCMTK refuses a description or a file
// cannot be written; the text names what failed and DCMTK's reason.
class FixtureError : public std::runtime_error {
 public:
  explicit FixtureError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace testing_fixtures
