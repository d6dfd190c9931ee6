#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_fixtures {

struct Tag {
  uint16_t group = 0;
  uint16_t element = 0;
};

// One attribute of a fixture's data set. Exactly one of text, words, bytes or
// items carries the value; an empty Element with remove set drops the attribute
// (to build files that lack something the builder would otherwise write).
struct Element {
  Tag tag;
  std::string vr;                           // "" = the dictionary's VR
  std::string text;                         // string and number VRs, "\" between values
  std::vector<uint16_t> words;              // US/SS/OW values (LUT descriptors and data)
  std::vector<uint8_t> bytes;               // OB/UN values
  std::vector<std::vector<Element>> items;  // SQ items
  bool isSequence = false;
  bool remove = false;
};

// Shorthands for the usual kinds of value.
Element Text(Tag tag, std::string text);
Element Text(Tag tag, std::string vr, std::string text);
Element Words(Tag tag, std::vector<uint16_t> words, std::string vr = "US");
Element Bytes(Tag tag, std::vector<uint8_t> bytes, std::string vr = "OB");
Element Sequence(Tag tag, std::vector<std::vector<Element>> items);
Element Removed(Tag tag);

}  // namespace testing_fixtures
