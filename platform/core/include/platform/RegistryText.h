#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <platform/RegistryStore.h>

namespace platform {

// A registry value: a text or a 32-bit number.
using RegistryData = std::variant<std::string, std::uint32_t>;

// The text of one registry file: "[key]" lines, then "name"="text" or
// "name"=dword:hex lines. Administrators edit these files by hand, so an edit
// touches only the lines of what it changes; comments, blank lines, lines that
// do not read, their order and their line ends stay byte for byte.
// Key paths are normalised ("/" or "\" separated, empty parts dropped) and,
// like value names, compared without regard to case.
class RegistryText {
 public:
  explicit RegistryText(std::string_view text = {});

  std::string Text() const;

  bool KeyExists(std::string_view key) const;
  std::optional<RegistryData> Lookup(std::string_view key, std::string_view name) const;

  // Each returns whether the text changed. A write of what is stored already
  // changes nothing.
  bool CreateKey(std::string_view key);
  // Throws RegistryError kNotFound when the key is missing and ExistingKey is asked.
  bool SetValue(std::string_view key, std::string_view name, const RegistryData& data,
                KeyCreation creation);
  bool DeleteKey(std::string_view key);
  bool DeleteValue(std::string_view key, std::string_view name);

  // "A\\B/C\" -> "A\B\C". Throws RegistryError kBadKeyName on control
  // characters or brackets, which a "[key]" line cannot hold.
  static std::string NormaliseKey(std::string_view key);

 private:
  struct Line {
    std::string text;
    std::string end;  // "\n", "\r\n", or "" for a last line without one
  };
  struct ValueEntry {
    std::string name;  // as first written
    RegistryData data;
    std::vector<std::size_t> lines;  // every line naming it; the last one holds
  };
  struct KeyEntry {
    std::string path;
    std::vector<std::size_t> headers;
    std::map<std::string, ValueEntry> values;  // by folded name
    std::optional<std::size_t> lastLine;  // last header or value line
  };

  void Index();
  void AddKey(const std::string& path);
  const KeyEntry* FindKey(std::string_view key) const;
  void InsertLine(std::size_t at, std::string text);
  void AppendHeader(const std::string& path);
  void EraseLines(std::vector<std::size_t> lines);
  std::string NewLineEnd() const;

  std::vector<Line> lines_;
  std::map<std::string, KeyEntry> keys_;  // by folded path; every key's parents too
};

}  // namespace platform
