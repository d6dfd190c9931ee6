/*
 * Holds a registry text file as a list of lines, each with its own line end, so Text() gives back
 * the input byte for byte and edits touch only the lines they change. Index() rebuilds the map of
 * keys from those lines. The map is keyed by the case-folded, normalised path, and each entry
 * records the key's header lines, its values and the last line that belongs to it. Those line
 * numbers are only valid for the current lines, so every edit first changes lines_ and then calls
 * Index() again before the map is used. The root and every key above a named key are in the map
 * even without a header line.
 */
#include <platform/RegistryText.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <platform/Text.h>

namespace platform {
namespace {

// Written as the first line when a header is appended to a document that has no lines.
constexpr const char* kNewFileComment =
    "; KavrinLite registry: [key] lines, then \"name\"=\"text\" or \"name\"=dword:hex";

// Writes backslash, quote, newline, carriage return and tab as letter escapes, and any other
// control byte or DEL as \xHH with upper-case digits; for example, byte 0x01 becomes \x01. Bytes
// from 0x80 up pass through unchanged, so UTF-8 text is kept. ReadQuoted turns each of these
// escapes back into the original byte.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          // Four characters and the terminator.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Reads a quoted, escaped text starting at line[pos] == '"'; pos ends after
// the closing quote. False when the text is malformed.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  // Each escape is a backslash and one character; any character other than n, r, t or x stands for
  // itself, which is how an escaped backslash or quote comes back as one backslash or quote.
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= line.size()) return false;
    switch (line[pos]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Both hex digits must lie on the line, at pos + 1 and pos + 2.
        if (pos + 2 >= line.size()) return false;
        const std::string hex(line.substr(pos + 1, 2));
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        // Rejects the escape unless strtol used both characters.
        if (end != hex.c_str() + 2) return false;
        out += static_cast<char>(v);
        // Skips the two digits; the loop's ++pos then moves past the second.
        pos += 2;
        break;
      }
      default: out += line[pos];
    }
  }
  // The line ended before the closing quote.
  return false;
}

struct ParsedValue {
  std::string name;
  RegistryData data;
};

// Accepts only "name"=dword:hex or "name"="text", with nothing between the name, the '=' and the
// data. Any other shape gives nullopt, and Index then ignores the line.
std::optional<ParsedValue> ParseValueLine(std::string_view line) {
  std::size_t pos = 0;
  ParsedValue value;
  if (!ReadQuoted(line, pos, value.name) || pos >= line.size() || line[pos] != '=') return std::nullopt;
  ++pos;
  const std::string_view rest = line.substr(pos);
  // For dword, everything after the prefix must be hex digits, so trailing text or spaces reject
  // the line.
  if (rest.substr(0, 6) == "dword:") {
    const std::string hex(rest.substr(6));
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    // strtoul on an empty string returns 0 and leaves end at the start, hence the explicit empty
    // check.
    if (hex.empty() || *end != '\0') return std::nullopt;
    value.data = static_cast<std::uint32_t>(v);
    return value;
  }
  std::string text;
  // pos still points just past '=', where the quoted text must start.
  if (!ReadQuoted(line, pos, text)) return std::nullopt;
  value.data = std::move(text);
  return value;
}

// Builds the line ParseValueLine reads back: a dword as eight lower-case hex digits (255 gives
// dword:000000ff), and text escaped and quoted.
std::string ValueLine(std::string_view name, const RegistryData& data) {
  std::string out = '"' + Escape(name) + "\"=";
  if (const auto* number = std::get_if<std::uint32_t>(&data)) {
    // dword: plus eight digits plus the terminator fits in 15 bytes.
    char hex[16];
    std::snprintf(hex, sizeof hex, "dword:%08x", *number);
    out += hex;
  } else {
    out += '"' + Escape(std::get<std::string>(data)) + '"';
  }
  return out;
}

// Cuts at the last backslash: A\B\C gives A\B, and a top-level A gives the root "".
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// True when `key` is `folded` or below it.
bool IsAtOrBelow(const std::string& key, const std::string& folded) {
  // The backslash check keeps a sibling that only shares a prefix out: with folded "a", a\b
  // matches and ab does not.
  return key == folded || (key.size() > folded.size() && key.compare(0, folded.size(), folded) == 0 &&
                           key[folded.size()] == '\\');
}

}  // namespace

// Splits on both backslash and slash, drops empty parts and joins the rest with single
// backslashes, so /Soft//Viewer/ becomes Soft\Viewer and a string of only separators becomes the
// root "". Throws RegistryError with kBadKeyName for control bytes, DEL or brackets, since a
// bracket would break the [key] header line.
std::string RegistryText::NormaliseKey(std::string_view key) {
  std::string out;
  std::size_t pos = 0;
  // The <= lets the part after the last separator be read; pos then passes the end.
  while (pos <= key.size()) {
    std::size_t next = key.find_first_of("\\/", pos);
    if (next == std::string_view::npos) next = key.size();
    const std::string_view part = key.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    for (char c : part) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F || c == '[' || c == ']') {
        throw RegistryError(registry::kBadKeyName, "Bad registry key name: " + std::string(key));
      }
    }
    if (!out.empty()) out += '\\';
    out += part;
  }
  return out;
}

// Splits on '\n' only. Each line keeps "\n", "\r\n" or, for a final line with no newline, an empty
// end, so mixed line ends survive. Empty text gives no lines.
RegistryText::RegistryText(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t newline = text.find('\n', pos);
    Line line;
    if (newline == std::string_view::npos) {
      line.text = std::string(text.substr(pos));
      pos = text.size();
    } else {
      line.text = std::string(text.substr(pos, newline - pos));
      line.end = "\n";
      pos = newline + 1;
    }
    // A '\r' before the line end moves into the end, so the text never ends in '\r' and Text()
    // restores it.
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.end.insert(0, "\r");
    }
    lines_.push_back(std::move(line));
  }
  Index();
}

std::string RegistryText::Text() const {
  std::string out;
  for (const Line& line : lines_) out += line.text + line.end;
  return out;
}

void RegistryText::AddKey(const std::string& path) {
  // The key and every key above it, the root ("") included.
  std::string sub = path;
  // Walks upward until it reaches a key already in the map, so each key keeps the spelling it was
  // first seen with.
  while (keys_.count(FoldCase(sub)) == 0) {
    keys_[FoldCase(sub)].path = sub;
    if (sub.empty()) break;
    sub = ParentOf(sub);
  }
}

void RegistryText::Index() {
  // Rebuilt from scratch, because every stored line number refers to lines_ as it is now.
  keys_.clear();
  AddKey("");
  // Value lines before any header belong to the root.
  KeyEntry* current = &keys_[""];
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i].text;
    // Empty lines and lines starting with ';' are comments.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The name runs to the last ']' and anything after it is ignored. A '[' line without ']' is
      // skipped and leaves the current key as it was.
      const std::size_t close = line.rfind(']');
      if (close == std::string::npos) continue;
      std::string path;
      try {
        path = NormaliseKey(std::string_view(line).substr(1, close - 1));
      } catch (const RegistryError&) {
        current = nullptr;  // the values of a key we cannot name are not read
        continue;
      }
      AddKey(path);
      current = &keys_[FoldCase(path)];
      // A key may have several header lines; their values all go into one entry.
      current->headers.push_back(i);
      current->lastLine = i;
      continue;
    }
    // Lines under a key that cannot be named, and any line not starting with a quote, stay as
    // plain text.
    if (current == nullptr || line[0] != '"') continue;
    auto parsed = ParseValueLine(line);
    if (!parsed) continue;
    // For duplicate names, the first spelling is kept and the last line's data wins. All their
    // line numbers are collected so DeleteValue can erase them all.
    ValueEntry& entry = current->values[FoldCase(parsed->name)];
    if (entry.lines.empty()) entry.name = parsed->name;
    entry.data = std::move(parsed->data);
    entry.lines.push_back(i);
    // lastLine is where SetValue inserts a new value for this key.
    current->lastLine = i;
  }
}

const RegistryText::KeyEntry* RegistryText::FindKey(std::string_view key) const {
  // NormaliseKey throws for a bad key name instead of returning null.
  const auto k = keys_.find(FoldCase(NormaliseKey(key)));
  return k == keys_.end() ? nullptr : &k->second;
}

bool RegistryText::KeyExists(std::string_view key) const { return FindKey(key) != nullptr; }

std::optional<RegistryData> RegistryText::Lookup(std::string_view key, std::string_view name) const {
  const KeyEntry* entry = FindKey(key);
  if (entry == nullptr) return std::nullopt;
  // Value names are case-folded but not normalised.
  const auto v = entry->values.find(FoldCase(name));
  if (v == entry->values.end()) return std::nullopt;
  return v->second.data;
}

// Only the first line's end decides; an empty document uses "\n".
std::string RegistryText::NewLineEnd() const {
  // New lines follow the file's own line ends.
  return !lines_.empty() && lines_.front().end == "\r\n" ? "\r\n" : "\n";
}

// at must be in 0..size; the new line gets NewLineEnd().
void RegistryText::InsertLine(std::size_t at, std::string text) {
  const std::string end = NewLineEnd();
  // A last line without a line end gets one; so does one ending in "\r" alone.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = end;
  if (at > 0 && lines_[at - 1].end == "\r") lines_[at - 1].end = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), end});
}

// Always appends at the end: a blank line, then the header, with the comment first when the
// document was empty. The caller must call Index() afterwards.
void RegistryText::AppendHeader(const std::string& path) {
  if (lines_.empty()) InsertLine(0, kNewFileComment);
  InsertLine(lines_.size(), "");
  InsertLine(lines_.size(), "[" + path + "]");
}

// Takes its own copy, sorts it and removes duplicates, then erases from the highest index down so
// the lower indices stay valid.
void RegistryText::EraseLines(std::vector<std::size_t> lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
  }
}

// Returns false when the key is already known, even when it has no header and exists only above
// another key. NormaliseKey may throw.
bool RegistryText::CreateKey(std::string_view key) {
  const std::string path = NormaliseKey(key);
  if (keys_.count(FoldCase(path)) != 0) return false;
  AppendHeader(path);
  Index();
  return true;
}

// Returns true when the text changed. A missing key is appended at the end with
// KeyCreation::CreateKey; otherwise it throws kNotFound.
bool RegistryText::SetValue(std::string_view key, std::string_view name, const RegistryData& data,
                            KeyCreation creation) {
  const std::string path = NormaliseKey(key);
  const std::string folded = FoldCase(path);
  bool changed = false;
  if (keys_.count(folded) == 0) {
    if (creation != KeyCreation::CreateKey) {
      throw RegistryError(registry::kNotFound, "Registry key not found: " + path);
    }
    AppendHeader(path);
    Index();
    changed = true;
  }
  // The Index() above made the key present even when it was just added.
  KeyEntry& entry = keys_.at(folded);
  if (const auto v = entry.values.find(FoldCase(name)); v != entry.values.end()) {
    // Same data, so nothing to rewrite; the result is true only if a header was just appended.
    if (v->second.data == data) return changed;
    // Only the last line for the name is rewritten, the one whose data Index kept, using the
    // name's stored spelling.
    lines_[v->second.lines.back()].text = ValueLine(v->second.name, data);
  } else {
    std::size_t at = lines_.size();
    // The new value goes after the key's last header or value line.
    if (entry.lastLine) {
      at = *entry.lastLine + 1;
    } else if (!path.empty()) {
      // A key that exists only as the parent of another gets its own line.
      AppendHeader(path);
      at = lines_.size();
    } else {
      // Values of the root come before the first key.
      for (std::size_t i = 0; i < lines_.size(); ++i) {
        // With no header at all, at stays at the end of the text.
        if (!lines_[i].text.empty() && lines_[i].text[0] == '[') {
          at = i;
          break;
        }
      }
    }
    InsertLine(at, ValueLine(name, data));
  }
  // InsertLine shifted every later line, so the map is rebuilt.
  Index();
  return true;
}

bool RegistryText::DeleteKey(std::string_view key) {
  const std::string path = NormaliseKey(key);
  const std::string folded = FoldCase(path);
  // The root cannot be deleted, nor can any key naming only separators.
  if (folded.empty()) {
    throw RegistryError(registry::kAccessDenied, "The root key cannot be deleted");
  }
  std::vector<std::size_t> doomed;
  bool found = false;
  // Collects the header and value lines of the key and of every key below it.
  for (const auto& [k, entry] : keys_) {
    if (!IsAtOrBelow(k, folded)) continue;
    found = true;
    doomed.insert(doomed.end(), entry.headers.begin(), entry.headers.end());
    for (const auto& [vf, value] : entry.values) doomed.insert(doomed.end(), value.lines.begin(), value.lines.end());
  }
  // Nothing is at or below the key, so nothing changes.
  if (!found) return false;
  EraseLines(std::move(doomed));
  Index();
  // The key above stays, even where only the deleted key's line named it.
  if (const std::string parent = ParentOf(path); keys_.count(FoldCase(parent)) == 0) {
    // For example, deleting A\B where A had no header of its own appends [A]. A top-level key's
    // parent is the root, which Index always adds.
    AppendHeader(parent);
    Index();
  }
  return true;
}

bool RegistryText::DeleteValue(std::string_view key, std::string_view name) {
  // NormaliseKey may throw for a bad key name.
  const auto k = keys_.find(FoldCase(NormaliseKey(key)));
  if (k == keys_.end()) return false;
  const auto v = k->second.values.find(FoldCase(name));
  if (v == k->second.values.end()) return false;
  // Erases every line of that name, duplicates included.
  EraseLines(v->second.lines);
  Index();
  return true;
}

}  // namespace platform
