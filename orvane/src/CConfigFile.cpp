/*
 * Reads an INI-style file into sections of keys, each with its comment, keeps them in memory in
 * file order, and writes them back out. Load decodes the whole file, turns on section and key
 * creation for the parse, and sends each key line through SetValue into the current section.
 * Comment lines pile up until the next section or key line and are attached to it. Section and key
 * lookups ignore ASCII letter case and take the first match. Every change sets modified_, and the
 * destructor saves when both modified_ and saveEnabled_ are set.
 */
#include <orvane/CConfigFile.h>

#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>

#include <platform/Text.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

namespace orvane {

namespace {

// The characters Trim removes from both ends; "=" is among them, so "name =" yields the key
// "name".
constexpr const char* kTrimSet = " \t\n\r=";
constexpr const char* kWhiteSpace = " \t\n\r";
// Size of WriteLn's stack buffer: the longest line it writes is 65533 characters plus the line
// feed.
constexpr size_t kLineBuffer = 65535;

// strchr also finds the set's terminating zero, so the explicit test stops a zero character from
// counting as trimmable.
bool IsTrimmed(char c) { return std::strchr(kTrimSet, c) != nullptr && c != '\0'; }

// Removes only blanks, tabs and line ends and leaves "=" alone; a text of nothing but blanks
// becomes empty.
void TrimWhiteSpace(std::string& text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  // The tail is erased before the head so that `first` still points at the right character.
  text.erase(text.find_last_not_of(kWhiteSpace) + 1);
  text.erase(0, first);
}

// Keeps the process-wide debug output off while a file is parsed and puts the
// switch back on every path.
class DebugOutputPause {
 public:
  DebugOutputPause() : was_(getSwitchDebugString() != 0) { SwitchDebugString(false); }
  ~DebugOutputPause() { SwitchDebugString(was_); }
  DebugOutputPause(const DebugOutputPause&) = delete;
  DebugOutputPause& operator=(const DebugOutputPause&) = delete;

 private:
  bool was_;
};

// Splits a key line at its first "=": the trimmed key is returned and the line
// keeps the value, unchanged. Without "=" the whole line is the key.
std::string GetNextWord(std::string& line) {
  // Example: " Color = red=x" gives the key "Color" and leaves " red=x"; the value keeps its
  // leading blank, which GetString trims and GetValue does not.
  const size_t equals = line.find('=');
  std::string word = line.substr(0, equals);
  Trim(word);
  line = equals == std::string::npos ? std::string() : line.substr(equals + 1);
  return word;
}

}  // namespace

// Folds only ASCII A to Z and returns the difference of the first differing folded bytes. When one
// text is a prefix of the other, it returns the next folded byte of the longer one, negated if
// that is b: "ab" against "abc" gives -99.
int CompareNoCase(std::string a, std::string b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int{c}; };
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const int difference = lower(a[i]) - lower(b[i]);
    if (difference != 0) return difference;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -lower(b[common]) : lower(a[common]);
}

void Trim(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  text = text.substr(begin, end - begin);
}

// The in-place form of Trim: it moves the kept part to the front, and a null text is ignored.
void Trim(char* text) {
  if (!text) return;
  size_t end = std::strlen(text);
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  std::memmove(text, text + begin, end - begin);
  text[end - begin] = '\0';
}

// Formats one line, appends a line feed and writes both. It returns the bytes written, or -1 with
// nothing written when formatting fails or the line needs more than 65533 characters.
int WriteLn(std::ostream& stream, const char* format, ...) {
  char buffer[kLineBuffer];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer - 1, format, args);
  va_end(args);
  // The line feed needs its own place in the buffer, as the terminating zero does.
  if (length < 0 || static_cast<size_t>(length) > kLineBuffer - 2) return -1;
  buffer[length] = '\n';
  stream.write(buffer, length + 1);
  return length + 1;
}

// Levels 0 to 5 pick a tag and a log level from the two tables (level 3 gives "<error> " and log
// level 3); any other level is ignored.
void ReportLevelTagged(int level, const char* format, ...) {
  static constexpr const char* kTags[] = {"<debug> ", "<info> ",  "<warn> ",
                                          "<error> ", "<fatal> ", "<critical> "};
  static constexpr int kLogLevels[] = {9, 7, 5, 3, 1, 0};
  if (level < 0 || level > 5) return;
  platform::CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  const std::string tagged = std::string(kTags[level]) + text.Str();
  OUTPUTDEBUGSTRING("%s", tagged.c_str());
  WriteToLog(kLogLevels[level], tagged.c_str());
}

CConfigFile::CConfigFile() = default;

// A file that cannot be opened leaves the object empty but still named.
CConfigFile::CConfigFile(std::string fileName) : fileName_(std::move(fileName)) { Load(fileName_); }

CConfigFile::~CConfigFile() {
  if (modified_ && saveEnabled_) Save();
}

// Only the name and the modified flag are reset; the sections and keys stay.
void CConfigFile::Clear() {
  fileName_.clear();
  modified_ = false;
}

// A change to a different name (case ignored) marks the content modified, so the destructor writes
// it to the new file; setting the first name does not.
void CConfigFile::SetFileName(std::string name) {
  if (!fileName_.empty() && CompareNoCase(fileName_, name) != 0) {
    modified_ = true;
    OUTPUTDEBUGSTRING("[CConfigFile::SetFileName] The filename has changed from <%s> to <%s>.",
                      fileName_.c_str(), name.c_str());
  }
  fileName_ = std::move(name);
}

bool CConfigFile::Load(std::string fileName) {
  // Binary mode lets "\r" reach the parser, where TrimWhiteSpace strips it from each line.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    OUTPUTDEBUGSTRING("[CConfigFile::Load] Unable to open file %s. Does it exist?", fileName.c_str());
    return false;
  }
  // The lookups made while parsing would trace every new key.
  DebugOutputPause pause;
  std::ostringstream raw;
  raw << in.rdbuf();
  const std::string text = platform::DecodeLegacyText(raw.str());

  // Both are put back after the parse, so a load is not counted as a change and the caller's
  // creation flags return.
  const int savedFlags = flags_;
  const bool savedModified = modified_;
  flags_ |= kCreateSection | kCreateKey;

  std::string pendingComment;
  std::string currentSection;  // the unnamed section, made on its first key
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;

    // Blanks and line ends go from both ends, "=" only from the front: a value
    // may end with "=" (padding of encoded data) and must read back whole.
    TrimWhiteSpace(line);
    line.erase(0, line.find_first_not_of(" \t\r\n="));
    if (line.empty()) continue;
    // Each comment line is stored after a "\n"; CommentStr's Trim later drops the leading one.
    if (line[0] == ';' || line[0] == '#') {
      pendingComment += '\n';
      pendingComment += line;
    } else if (line[0] == '[') {
      // The name is the text after "[" with its last "]" removed, untrimmed: "[Main] x" becomes
      // "Main x". A repeated header is refused by CreateSection, so its keys join the earlier
      // section and its comment is lost.
      std::string name = line.substr(1);
      const size_t close = name.rfind(']');
      if (close != std::string::npos) name.erase(close, 1);
      CreateSection(name, pendingComment);
      currentSection = name;
      pendingComment.clear();
    } else {
      // A repeated key replaces the earlier value; the earlier comment stays unless the new one is
      // non-empty.
      std::string key = GetNextWord(line);
      SetValue(key, line, pendingComment, currentSection);
      pendingComment.clear();
    }
  }

  flags_ = savedFlags;
  modified_ = savedModified;
  return true;
}

bool CConfigFile::Save() {
  // With no sections there is nothing to write, and the file on disk is left as it is.
  if (KeyCount() == 0 && SectionCount() == 0) {
    OUTPUTDEBUGSTRING("[CConfigFile::Save] Nothing to save.");
    return false;
  }
  if (fileName_.empty()) {
    OUTPUTDEBUGSTRING("[CConfigFile::Save] No filename has been set.");
    return false;
  }
  std::string out;
  for (const st_section& section : sections_) {
    bool commentWritten = false;
    if (!section.comment.empty()) {
      out += '\n' + CommentStr(section.comment) + '\n';
      commentWritten = true;
    }
    // The unnamed section gets no header, so its keys, if written after a named section, would
    // read back into that section.
    if (!section.name.empty()) out += (commentWritten ? "" : "\n") + ("[" + section.name + "]\n");
    for (const st_key& key : section.keys) {
      if (key.name.empty()) continue;
      const char* gap = key.comment.empty() ? "" : "\n";
      // Example: a key with the comment "note" is written as "\n# note\nname=value\n".
      out += gap + CommentStr(key.comment) + gap + key.name + '=' + key.value + '\n';
    }
  }
  // The whole text is built before the file is opened and truncated.
  std::ofstream file(fileName_, std::ios::binary | std::ios::trunc);
  if (!file) {
    OUTPUTDEBUGSTRING("[CConfigFile::Save] Unable to save file.");
    return false;
  }
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.flush();
  if (!file) {
    OUTPUTDEBUGSTRING("[CConfigFile::Save] Unable to save file.");
    return false;
  }
  // On a failed write modified_ stays set, so the destructor tries again.
  modified_ = false;
  return true;
}

// Prefixes "# " to every non-blank line that does not already start with ";" or "#". Example:
// "\n;a\nb" becomes ";a\n# b".
std::string CConfigFile::CommentStr(std::string comment) const {
  Trim(comment);
  if (comment.empty()) return comment;
  std::string out;
  size_t begin = 0;
  while (begin <= comment.size()) {
    size_t end = comment.find('\n', begin);
    if (end == std::string::npos) end = comment.size();
    const std::string line = comment.substr(begin, end - begin);
    if (begin > 0) out += '\n';
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] != ';' && line[first] != '#') out += "# ";
    out += line;
    begin = end + 1;
  }
  return out;
}

// The key is looked up before the section is checked. A missing section is created only under
// kCreateSection; then an existing key is updated, otherwise a new key is appended only under
// kCreateKey.
bool CConfigFile::SetValue(std::string key, std::string value, std::string comment, std::string section) {
  st_key* existing = GetKey(key, section);
  st_section* target = GetSection(section);
  if (!target) {
    if ((flags_ & kCreateSection) && CreateSection(section, "")) {
      target = GetSection(section);
    }
    if (!target) {
      OUTPUTDEBUGSTRING("[CConfigFile::SetValue] Section <%s> doesn't exists and couldn't create.",
                        section.c_str());
      return false;
    }
  }
  if (existing) {
    existing->value = std::move(value);
    if (!comment.empty()) existing->comment = std::move(comment);
    modified_ = true;
    return true;
  }
  if (flags_ & kCreateKey) {
    target->keys.push_back(st_key{std::move(key), std::move(value), std::move(comment)});
    modified_ = true;
    return true;
  }
  OUTPUTDEBUGSTRING("[CConfigFile::SetValue] Key <%s> in section <%s> doesn't exists.", key.c_str(),
                    section.c_str());
  return false;
}

bool CConfigFile::SetString(std::string key, std::string value, std::string comment, std::string section) {
  return SetValue(std::move(key), std::move(value), std::move(comment), std::move(section));
}

bool CConfigFile::SetInt(std::string key, int value, std::string comment, std::string section) {
  return SetValue(std::move(key), std::to_string(value), std::move(comment), std::move(section));
}

bool CConfigFile::SetFloat(std::string key, float value, std::string comment, std::string section) {
  char text[512];
  // "%f" writes six decimals, so 1.5 is stored as "1.500000"; GetFloat reads the value back with
  // "." as the decimal point.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return SetValue(std::move(key), text, std::move(comment), std::move(section));
}

bool CConfigFile::SetBool(std::string key, bool value, std::string comment, std::string section) {
  // GetBool reads these back through its case-ignoring comparison with "true".
  return SetValue(std::move(key), value ? "True" : "False", std::move(comment), std::move(section));
}

// Returns the value exactly as stored, including any leading blank kept from "name = value".
std::string CConfigFile::GetValue(std::string key, std::string section) {
  if (const st_key* found = GetKey(key, section)) return found->value;
  OUTPUTDEBUGSTRING("[CConfigFile::GetValue] Key <%s> in section <%s> doesn't exists, return \"\" value.",
                    key.c_str(), section.c_str());
  return std::string();
}

std::string CConfigFile::GetString(std::string key, std::string section, std::string defaultValue) {
  std::string value = GetValue(key, section);
  // An empty stored value counts as missing, and the default is trimmed as well.
  if (value.empty()) {
    OUTPUTDEBUGSTRING(
        "[CConfigFile::GetString] Key <%s> in section <%s> doesn't exists, return default value.",
        key.c_str(), section.c_str());
    value = std::move(defaultValue);
  }
  TrimWhiteSpace(value);
  return value;
}

int CConfigFile::GetInt(std::string key, std::string section, int defaultValue) {
  const std::string value = GetValue(key, section);
  if (value.empty()) {
    OUTPUTDEBUGSTRING("[CConfigFile::GetInt] Key <%s> in section <%s> doesn't exists, return default value.",
                      key.c_str(), section.c_str());
    return defaultValue;
  }
  errno = 0;
  // strtol reads only the leading number: "12abc" gives 12 and a text without digits gives 0. The
  // clamp keeps a wider long within int.
  const long number = std::strtol(value.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

float CConfigFile::GetFloat(std::string key, std::string section, float defaultValue) {
  const std::string value = GetValue(key, section);
  if (value.empty()) {
    OUTPUTDEBUGSTRING(
        "[CConfigFile::GetFloat] Key <%s> in section <%s> doesn't exists, return default value.",
        key.c_str(), section.c_str());
    return defaultValue;
  }
  // from_chars reads "." whatever the process locale says.
  const char* first = value.c_str();
  const char* last = first + value.size();
  while (first < last && std::strchr(" \t\n\v\f\r", *first)) ++first;
  if (first < last && *first == '+') ++first;
  float number = 0.0f;
  const auto result = std::from_chars(first, last, number);
  if (result.ec == std::errc::result_out_of_range) return 0.0f;
  return result.ec == std::errc() ? number : 0.0f;
}

bool CConfigFile::GetBool(std::string key, std::string section, bool defaultValue) {
  std::string value = GetValue(key, section);
  if (value.empty()) {
    OUTPUTDEBUGSTRING(
        "[CConfigFile::GetBool] Key <%s> in section <%s> doesn't exists, return default value.",
        key.c_str(), section.c_str());
    return defaultValue;
  }
  Trim(value);
  // A "1" anywhere makes the value true, so "10" and "0.1" are true. "true" and "yes" must match
  // whole, case ignored; anything else, such as "on", is false.
  return value.find('1') != std::string::npos || CompareNoCase(value, "true") == 0 ||
         CompareNoCase(value, "yes") == 0;
}

// Unlike SetValue, this never creates the section or the key.
bool CConfigFile::SetKeyComment(std::string key, std::string comment, std::string section) {
  if (!GetSection(section)) {
    OUTPUTDEBUGSTRING("[CConfigFile::SetKeyComment] Section <%s> doesn't exists.", section.c_str());
    return false;
  }
  st_key* found = GetKey(key, section);
  if (!found) {
    OUTPUTDEBUGSTRING("[CConfigFile::SetKeyComment] Key <%s> in section <%s> doesn't exists.", key.c_str(),
                      section.c_str());
    return false;
  }
  found->comment = std::move(comment);
  modified_ = true;
  return true;
}

bool CConfigFile::SetSectionComment(std::string section, std::string comment) {
  st_section* found = GetSection(section);
  if (!found) {
    OUTPUTDEBUGSTRING("[CConfigFile::SetSectionComment] Section <%s> doesn't exists.", section.c_str());
    return false;
  }
  found->comment = std::move(comment);
  modified_ = true;
  return true;
}

// Refuses a name that already exists, case ignored; the name is stored as given. push_back may
// move sections_, so earlier section and key pointers become invalid.
bool CConfigFile::CreateSection(std::string name, std::string comment) {
  for (const st_section& section : sections_) {
    if (CompareNoCase(section.name, name) == 0) {
      OUTPUTDEBUGSTRING("[CConfigFile::CreateSection] Section <%s> already exists. Aborting.", name.c_str());
      return false;
    }
  }
  sections_.push_back(st_section{std::move(name), std::move(comment), {}});
  modified_ = true;
  return true;
}

// The given keys replace the new section's empty list without checks for duplicate names.
bool CConfigFile::CreateSection(std::string name, std::string comment, std::vector<st_key> keys) {
  if (!CreateSection(name, std::move(comment))) {
    OUTPUTDEBUGSTRING("[CConfigFile::CreateSection] Error during creating section <%s>.", name.c_str());
    return false;
  }
  sections_.back().keys = std::move(keys);
  modified_ = true;
  return true;
}

// Turns on key creation for this call only; a missing section is still created only when
// kCreateSection is already set.
bool CConfigFile::CreateKey(std::string key, std::string value, std::string comment, std::string section) {
  const int saved = flags_;
  flags_ |= kCreateKey;
  const bool result = SetValue(std::move(key), std::move(value), std::move(comment), std::move(section));
  flags_ = saved;
  return result;
}

// Removes the first matching section together with all its keys; earlier pointers into sections_
// become invalid.
bool CConfigFile::DeleteSection(std::string name) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (CompareNoCase(it->name, name) == 0) {
      sections_.erase(it);
      modified_ = true;
      return true;
    }
  }
  OUTPUTDEBUGSTRING("[CConfigFile::DeleteSection] Section <%s> doesn't exists.", name.c_str());
  return false;
}

bool CConfigFile::DeleteKey(std::string key, std::string section) {
  st_section* found = GetSection(section);
  if (!found) {
    OUTPUTDEBUGSTRING("[CConfigFile::DeleteKey] Section <%s> doesn't exists.", section.c_str());
    return false;
  }
  for (auto it = found->keys.begin(); it != found->keys.end(); ++it) {
    if (CompareNoCase(it->name, key) == 0) {
      found->keys.erase(it);
      modified_ = true;
      return true;
    }
  }
  OUTPUTDEBUGSTRING("[CConfigFile::DeleteKey] Key <%s> in section <%s> doesn't exists.", key.c_str(),
                    section.c_str());
  return false;
}

int CConfigFile::SectionCount() const { return static_cast<int>(sections_.size()); }

int CConfigFile::KeyCount() const {
  size_t count = 0;
  for (const st_section& section : sections_) count += section.keys.size();
  return static_cast<int>(count);
}

// Returns the first case-ignoring match; the pointer stays valid until sections_ changes.
st_section* CConfigFile::GetSection(std::string name) {
  for (st_section& section : sections_) {
    if (CompareNoCase(section.name, name) == 0) return &section;
  }
  OUTPUTDEBUGSTRING("[CConfigFile::GetKey] Section <%s> doesn't exists.", name.c_str());
  return nullptr;
}

st_key* CConfigFile::GetKey(std::string key, std::string section) {
  st_section* found = GetSection(section);
  if (!found) return nullptr;
  for (st_key& entry : found->keys) {
    if (CompareNoCase(entry.name, key) == 0) return &entry;
  }
  OUTPUTDEBUGSTRING("[CConfigFile::GetKey] Key <%s> in section <%s> doesn't exists.", key.c_str(),
                    section.c_str());
  return nullptr;
}

// The index counts keys in the section's stored order, starting at 0.
st_key* CConfigFile::GetKey(int index, std::string section) {
  st_section* found = GetSection(section);
  if (!found) return nullptr;
  if (index < 0 || static_cast<size_t>(index) >= found->keys.size()) {
    OUTPUTDEBUGSTRING(
        "[CConfigFile::GetKey] Couldn't find key with index number %d in section <%s> doesn't exists.", index,
        section.c_str());
    return nullptr;
  }
  return &found->keys[static_cast<size_t>(index)];
}

st_section* CConfigFile::GetFirstSection() { return sections_.empty() ? nullptr : &sections_.front(); }

// Null both when the named section is the last one and when no section has that name.
st_section* CConfigFile::GetNextSection(std::string name) {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (CompareNoCase(sections_[i].name, name) == 0) {
      if (i + 1 < sections_.size()) return &sections_[i + 1];
      break;
    }
  }
  OUTPUTDEBUGSTRING(
      "[CConfigFile::GetNextSection] Couldn't find next section, section <%s> doesn't is the last.",
      name.c_str());
  return nullptr;
}

// Returns a copy; changes to it do not reach the file.
std::vector<st_section> CConfigFile::GetSectionList() const { return sections_; }

}  // namespace orvane
