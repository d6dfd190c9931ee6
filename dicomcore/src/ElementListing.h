#pragma once

#include <cstdint>
#include <string>

#include "CtnDataSet.h"

namespace dicomcore {

// The readable listing of a data set: a header, a line per group and a line
// per element with its tag, length, description and a short rendering of its
// value; sequences are listed item by item.
class ElementListing {
 public:
  // The listing with "\n" line ends; vm is the most values listed for a
  // multi-valued number element.
  static std::string List(const CtnDataSet& dataSet, long vm);
  // Writes the listing as a text file with CR LF line ends: 0, or -6 when
  // the file cannot be created.
  static std::int32_t WriteFile(const CtnDataSet& dataSet, const char* path);
};

}  // namespace dicomcore
