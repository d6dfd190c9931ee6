#pragma once

// Another patient's file opened with the image window's "DCM" button over
// the sample CT shown in some format, with either mouse button: the cases
// the offscreen and the framed tests of that opening share.

#include <ostream>

#include <platform/Events.h>

namespace viewer::testing {

struct OpeningCase {
  const char* name;
  int format;  // the format button pressed first
  int button;  // the mouse button on "DCM"
};

inline void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

inline constexpr OpeningCase kOpenings[] = {
    {"From1x1WithTheLeftButton", 0, platform::LeftButton},  {"From1x1WithTheRightButton", 0, platform::RightButton},
    {"From2x2WithTheLeftButton", 2, platform::LeftButton},  {"From2x2WithTheRightButton", 2, platform::RightButton},
    {"From4x6WithTheLeftButton", 9, platform::LeftButton},  {"From4x6WithTheRightButton", 9, platform::RightButton},
};

}  // namespace viewer::testing
