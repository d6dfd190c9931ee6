#pragma once

#include <string>

namespace dicomcore {

// CTN 3.2 predates the value representations UC, UR, OD, OL, OV, SV and UV
// and cannot open a file that uses one. Walking the explicit-VR elements of
// a file first tells such files apart from damaged ones (and keeps them off
// CTN's failure paths).
class ModernVrScan {
 public:
  // True when an explicit-VR element of the file (at any depth) has one of
  // those VRs. Files that are not explicit VR, or that stop making sense
  // before one is found, give false: CTN decides about them.
  static bool Finds(const std::string& path);
};

}  // namespace dicomcore
