#include <platform/Profile.h>

#include <filesystem>
#include <optional>
#include <vector>

#include <platform/AtomicFile.h>
#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

namespace platform {
namespace {

constexpr std::size_t npos = std::string::npos;

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A profile file as lines of UTF-8 text, with what is needed to write it
// back the way it was stored.
struct ProfileText {
  std::vector<std::string> lines;
  std::string eol = "\n";
  bool cp1250 = false;
  bool byteOrderMark = false;
};

// The file's bytes; nothing when it is missing or unreadable.
std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
  try {
    return ReadWholeFile(path);
  } catch (const RuntimeFailure&) {
    return std::nullopt;
  }
}

ProfileText Parse(const std::string& bytes) {
  ProfileText text;
  text.cp1250 = !IsValidUtf8(bytes);
  text.byteOrderMark = !text.cp1250 && bytes.starts_with("\xEF\xBB\xBF");
  const std::string decoded = DecodeLegacyText(bytes);
  const std::size_t firstBreak = decoded.find('\n');
  if (firstBreak != npos && firstBreak > 0 && decoded[firstBreak - 1] == '\r') text.eol = "\r\n";
  std::size_t pos = 0;
  while (pos < decoded.size()) {
    std::size_t end = decoded.find('\n', pos);
    if (end == npos) end = decoded.size();
    std::string line = decoded.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text.lines.push_back(std::move(line));
    pos = end + 1;
  }
  return text;
}

std::string Serialise(const ProfileText& text) {
  std::string out = text.byteOrderMark ? "\xEF\xBB\xBF" : "";
  for (const auto& line : text.lines) out += line + text.eol;
  if (!text.cp1250) return out;
  // A file in code page 1250 stays so, unless a new value holds letters the
  // code page lacks: then it becomes UTF-8 rather than lose them.
  std::string encoded = FromUtf8(out, Charset::Cp1250);
  return ToUtf8(encoded, Charset::Cp1250) == out ? encoded : out;
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const std::size_t close = line.find(']');
  return Trim(close == std::string_view::npos ? line : line.substr(0, close));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1))};
}

// Lines [begin, end) of the first section of that name; begin is its header.
struct SectionRange {
  std::size_t begin = npos;
  std::size_t end = npos;
};

SectionRange FindSection(const ProfileText& text, std::string_view section) {
  const std::string wanted = FoldCase(Trim(section));
  SectionRange range;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const auto name = SectionName(text.lines[i]);
    if (!name) continue;
    if (range.begin != npos) {
      range.end = i;
      return range;
    }
    if (FoldCase(*name) == wanted) range.begin = i;
  }
  if (range.begin != npos) range.end = text.lines.size();
  return range;
}

std::size_t FindKey(const ProfileText& text, SectionRange range, std::string_view key) {
  const std::string wanted = FoldCase(Trim(key));
  for (std::size_t i = range.begin + 1; i < range.end; ++i) {
    const auto kv = ParseKeyLine(text.lines[i]);
    if (kv && FoldCase(kv->key) == wanted) return i;
  }
  return npos;
}

// The existing file regardless of letter case, or where a new one goes: the
// name as given in an existing folder (its case resolved too).
std::optional<std::filesystem::path> TargetPath(std::string_view fileName, bool forWriting) {
  const std::string slashed = ToSlashes(fileName);
  if (auto existing = LookupPathIgnoringCase(slashed)) return existing;
  if (!forWriting) return std::nullopt;
  const std::filesystem::path given(slashed);
  if (given.filename().empty()) return std::nullopt;
  const std::string parent = given.parent_path().string();
  std::filesystem::path folder = ".";
  if (!parent.empty()) {
    auto found = LookupPathIgnoringCase(parent);
    if (!found) return std::nullopt;
    folder = *found;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  return folder / given.filename();
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Re-reads the file under its folder's lock, lets `change` edit the lines
// and writes the result back atomically when `change` reports a change.
template <typename Change>
bool Modify(std::string_view fileName, bool createWhenMissing, Change change) {
  try {
    const auto path = TargetPath(fileName, createWhenMissing);
    if (!path) return !createWhenMissing;  // nothing to remove from a missing file
    std::filesystem::path folder = path->parent_path();
    if (folder.empty()) folder = ".";
    FolderLock lock(folder);
    const auto bytes = ReadBytes(*path);
    std::error_code ec;
    if (!bytes && std::filesystem::exists(*path, ec)) return false;  // unreadable
    ProfileText text = Parse(bytes.value_or(std::string()));
    if (!change(text)) return true;
    WriteFileAtomically(*path, Serialise(text));
    return true;
  } catch (const RuntimeFailure&) {
    return false;
  } catch (const std::filesystem::filesystem_error&) {
    return false;
  }
}

}  // namespace

std::string ReadProfileString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t capacity,
                              std::string_view fileName) {
  std::string_view result = defaultValue;
  std::optional<std::string> bytes;
  ProfileText text;
  if (const auto path = TargetPath(fileName, false)) bytes = ReadBytes(*path);
  if (bytes) {
    text = Parse(*bytes);
    const SectionRange range = FindSection(text, section);
    if (range.begin != npos) {
      const std::size_t line = FindKey(text, range, key);
      if (line != npos) {
        std::string_view value = ParseKeyLine(text.lines[line])->value;
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
          value = value.substr(1, value.size() - 2);
        }
        result = value;
      }
    }
  }
  if (capacity == 0) return {};
  return std::string(LeftCharacters(result, capacity - 1));
}

bool WriteProfileString(std::string_view sectionText, std::string_view keyText,
                        std::string_view valueText, std::string_view fileName) {
  // Text that is not UTF-8 is taken as code page 1250, so that the file
  // stays in one encoding.
  const std::string sectionUtf8 = DecodeLegacyText(sectionText);
  const std::string keyUtf8 = DecodeLegacyText(keyText);
  const std::string valueUtf8 = DecodeLegacyText(valueText);
  const std::string_view section = Trim(sectionUtf8);
  const std::string_view key = Trim(keyUtf8);
  const std::string_view value = valueUtf8;
  if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || section.find(']') != npos || key.find('=') != npos ||
      key.front() == ';' || key.front() == '[') {
    return false;
  }
  const std::string line = std::string(key) + "=" + std::string(value);
  return Modify(fileName, true, [&](ProfileText& text) {
    const SectionRange range = FindSection(text, section);
    if (range.begin == npos) {
      text.lines.push_back("[" + std::string(section) + "]");
      text.lines.push_back(line);
      return true;
    }
    const std::size_t existing = FindKey(text, range, key);
    if (existing != npos) {
      text.lines[existing] = line;
      return true;
    }
    // After the section's last non-blank line, so blank lines that part it
    // from the next section stay where they are.
    std::size_t at = range.end;
    while (at > range.begin + 1 && Trim(text.lines[at - 1]).empty()) --at;
    text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return true;
  });
}

bool DeleteProfileKey(std::string_view section, std::string_view key, std::string_view fileName) {
  return Modify(fileName, false, [&](ProfileText& text) {
    const SectionRange range = FindSection(text, section);
    if (range.begin == npos) return false;
    const std::size_t line = FindKey(text, range, key);
    if (line == npos) return false;
    text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
  });
}

bool DeleteProfileSection(std::string_view section, std::string_view fileName) {
  return Modify(fileName, false, [&](ProfileText& text) {
    const SectionRange range = FindSection(text, section);
    if (range.begin == npos) return false;
    text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(range.begin),
                     text.lines.begin() + static_cast<std::ptrdiff_t>(range.end));
    return true;
  });
}

}  // namespace platform
