#pragma once

#include <string>

namespace dicomcore {

// CTN 3.2 predates the value representations UC, UR, OD, OL, OV, SV and UV
// and cannot open a file that uses one. Walking the explicit-VR elements of
// a file first tells such files apart from damaged ones (and keeps them off
// CTN's failure paths); walking its elements in the syntax CTN will read them
// in keeps from CTN the files with values it would read or write outside.
class ModernVrScan {
 public:
  enum class Verdict {
    Readable,    // as far as VRs go: CTN decides
    ModernVr,    // an element (at any depth) has one of those VRs
    BrokenVr,    // a Part 10 file in an explicit-VR syntax with bytes where a
                 // VR belongs (CTN refuses it, and leaks on the way), or with
                 // compressed fragments that run past the file, never end or
                 // end in a delimiter with a length (CTN crashes on them, in a
                 // data set without preamble too)
    Deflated,    // a Part 10 file in Deflated Explicit VR Little Endian,
                 // whose data set CTN cannot inflate
    UnreadableValue,  // a value CTN would read, swap or copy past its end as it
                      // reads the file (CtnValueRules)
  };
  static Verdict Scan(const std::string& path);
};

}  // namespace dicomcore
