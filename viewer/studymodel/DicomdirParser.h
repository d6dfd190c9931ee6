#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "DirElement.h"

namespace viewer {

// Turns the bytes of a DICOMDIR-like file into its elements in file order,
// stepping into sequences and items instead of over them, so that every
// element of every directory record is in the list.
//
// Whether an element has a VR is decided element by element from the two
// bytes after its tag, except where the file meta information names the
// transfer syntax: Implicit VR Little Endian reads every data set element
// without VR, Explicit VR Big Endian reads the data set's numbers big-endian.
// Item and delimiter tags never carry a VR.
class DicomdirParser {
 public:
  // Gives a DicomdirCode: kOk, or kPastEnd when a header or a value would end
  // past the end of the bytes (the list then holds the elements before it).
  // `kind` "DICOMDIR" steps into items of defined length read without VR.
  static int Parse(std::shared_ptr<const std::string> bytes, std::string_view kind, DirElementList& out);

  // A number from the value of a UL element of `list` (0 when it has no 4 bytes).
  static uint32_t ValueUL(const DirElementList& list, const DirElement& element);
};

}  // namespace viewer
