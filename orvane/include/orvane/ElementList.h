#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

// The elements a converter builds, written as a bare implicit-VR
// little-endian stream in tag order. A group length element (xxxx,0000)
// added with any value is written with the real size of its group.
class ElementList {
 public:
  void AddText(std::uint16_t group, std::uint16_t element, const std::string& value);
  void AddBytes(std::uint16_t group, std::uint16_t element, std::vector<unsigned char> value);
  void AddUint16(std::uint16_t group, std::uint16_t element, std::uint16_t value);
  void AddUint32(std::uint16_t group, std::uint16_t element, std::uint32_t value);

  // Null when absent.
  const std::vector<unsigned char>* Find(std::uint16_t group, std::uint16_t element) const;
  // The value as text, or empty when absent.
  std::string Text(std::uint16_t group, std::uint16_t element) const;

  // 0, or 19 when the file cannot be created or written.
  int Save(const std::string& path) const;
  std::vector<unsigned char> Serialise() const;

  // Every element in tag order, as (group, element, value).
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& [tag, value] : elements_) visit(tag.first, tag.second, value);
  }

 private:
  using Tag = std::pair<std::uint16_t, std::uint16_t>;
  // The first element added under a tag is the one kept.
  std::map<Tag, std::vector<unsigned char>> elements_;
};

}  // namespace orvane
