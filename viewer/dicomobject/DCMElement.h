#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// One data element as the image object's parser read it. Tags are kept as
// signed 16-bit numbers because callers pass them that way ((FFFE,E000) is
// (-2,-8192)). Positions are 1-based file positions.
struct DCMElement {
  int16_t grupa = 0;
  int16_t element = 0;
  std::string VR;          // two characters, or two blanks when the file gave none
  int16_t length16 = 0;    // the 2-byte length as read, -1 for an undefined length
  int32_t length32 = 0;    // value length; -1 for an undefined length
  std::vector<uint8_t> value;  // value bytes; empty when not read
  int16_t form = 0;        // 0: tag + 4-byte length; 1: VR + 2-byte length; 2: VR, reserved, 4-byte length
  int32_t totalLength = 0; // header size plus the value length stepped over
  int32_t sequenceEnd = 0; // first position after the innermost open defined-length sequence
  int16_t depth = 0;       // nesting depth; 1 or less counts as the main data set
  int32_t fileOffset = 0;  // position of the tag

  uint16_t Group() const { return static_cast<uint16_t>(grupa); }
  uint16_t Element() const { return static_cast<uint16_t>(element); }
  bool Is(uint16_t group, uint16_t elem) const { return Group() == group && Element() == elem; }
};

}  // namespace viewer
