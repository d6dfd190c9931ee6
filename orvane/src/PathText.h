#pragma once

#include <string>

namespace orvane {

// A path as given by a caller, "\" or "/" separated, in the form the system
// opens ("/" separated); null is the empty path.
inline std::string ToLocalPath(const char* path) {
  std::string local = path ? path : "";
  for (char& c : local) {
    if (c == '\\') c = '/';
  }
  return local;
}

}  // namespace orvane
