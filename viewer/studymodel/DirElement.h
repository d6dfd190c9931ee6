#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// One element met in a DICOMDIR-like file, in file order.
struct DirElement {
  static constexpr uint32_t kUndefinedLength = 0xFFFFFFFFu;

  uint16_t Group = 0;
  uint16_t Element = 0;
  std::array<char, 2> VR{' ', ' '};  // two spaces: read without one
  uint32_t Length = 0;
  bool HasValue = false;
  std::string_view Value;  // the value's bytes, inside the list's buffer
  uint64_t Offset = 0;     // of the tag, from the first byte of the file
  int32_t Parent = -1;     // index of the enclosing sequence or item, -1 at the top

  bool Is(uint16_t group, uint16_t element) const { return Group == group && Element == element; }
};

// The elements of one parsed file; copies share the file's bytes.
struct DirElementList {
  std::shared_ptr<const std::string> Bytes;
  std::vector<DirElement> Elements;
  bool BigEndian = false;  // numbers of the data set (Explicit VR Big Endian)
};

}  // namespace viewer
