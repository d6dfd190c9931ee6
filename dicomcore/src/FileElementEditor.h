#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dicomcore {

// Changes elements of a DICOM file in one call: open, set from text, write
// to the output path, close. Nothing is written unless every element was set.
class FileElementEditor {
 public:
  struct Change {
    std::uint32_t tag;
    std::string value;
  };

  // 0 when written; -100 when the file did not open (-30 when it uses a VR
  // the toolkit does not know); -5 when an element's
  // VR takes no such text; else CTN's condition of the refused change or of
  // the write.
  static std::int32_t Apply(const char* path, const std::vector<Change>& changes, const char* outPath);

  // The NUL-separated triples (group, element, value as texts) of a buffer;
  // padValues pads odd-length values with a blank.
  static std::vector<Change> ParseTriples(const char* buffer, std::int32_t length, bool padValues);
};

}  // namespace dicomcore
