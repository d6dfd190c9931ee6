#include <platform/RegistryStore.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include <platform/AtomicFile.h>
#include <platform/Text.h>

namespace platform {
namespace {

constexpr const char* kFileName = "registry.txt";

struct Value {
  std::string name;
  bool isDword = false;
  std::string text;
  std::uint32_t number = 0;
};

struct Key {
  std::string path;                    // as first written, "\" separated
  std::map<std::string, Value> values; // by folded name
};

// The whole hive, keys by folded path. Every key's parents are present.
using Hive = std::map<std::string, Key>;

// "A\\B/C\" -> "A\B\C"; empty components are dropped.
std::string NormaliseKey(std::string_view key) {
  std::string out;
  std::size_t pos = 0;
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

void AddKey(Hive& hive, const std::string& path) {
  // The key and every key above it, the root ("") included.
  std::string sub = path;
  while (hive.count(FoldCase(sub)) == 0) {
    hive[FoldCase(sub)].path = sub;
    if (sub.empty()) break;
    const std::size_t slash = sub.rfind('\\');
    sub.resize(slash == std::string::npos ? 0 : slash);
  }
}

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
        if (pos + 2 >= line.size()) return false;
        const std::string hex(line.substr(pos + 1, 2));
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 2) return false;
        out += static_cast<char>(v);
        pos += 2;
        break;
      }
      default: out += line[pos];
    }
  }
  return false;
}

Hive Parse(const std::string& text) {
  Hive hive;
  AddKey(hive, "");
  Key* current = &hive[""];
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.rfind(']');
      if (close == std::string::npos) continue;
      std::string path;
      try {
        path = NormaliseKey(std::string_view(line).substr(1, close - 1));
      } catch (const RegistryError&) {
        current = nullptr;  // skip the values of a key we could not name
        continue;
      }
      AddKey(hive, path);
      current = &hive[FoldCase(path)];
      continue;
    }
    if (current == nullptr || line[0] != '"') continue;
    std::size_t pos = 0;
    Value value;
    if (!ReadQuoted(line, pos, value.name) || pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    const std::string_view rest = std::string_view(line).substr(pos);
    if (rest.substr(0, 6) == "dword:") {
      const std::string hex(rest.substr(6));
      char* end = nullptr;
      const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
      if (hex.empty() || *end != '\0') continue;
      value.isDword = true;
      value.number = static_cast<std::uint32_t>(v);
    } else if (!ReadQuoted(line, pos, value.text)) {
      continue;
    }
    current->values[FoldCase(value.name)] = std::move(value);
  }
  return hive;
}

std::string Serialise(const Hive& hive) {
  std::string out = "; KavrinLite registry: [key] lines, then \"name\"=\"text\" or \"name\"=dword:hex\n";
  for (const auto& [folded, key] : hive) {
    if (folded.empty() && key.values.empty()) continue;
    out += "\n[" + key.path + "]\n";
    for (const auto& [vf, value] : key.values) {
      out += '"' + Escape(value.name) + "\"=";
      if (value.isDword) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", value.number);
        out += hex;
      } else {
        out += '"' + Escape(value.text) + '"';
      }
      out += '\n';
    }
  }
  return out;
}

Hive Load(const std::filesystem::path& folder) {
  try {
    return Parse(ReadWholeFile(folder / kFileName).value_or(std::string()));
  } catch (const RegistryError&) {
    throw;
  } catch (const RuntimeFailure& e) {
    throw RegistryError(registry::kAccessDenied, e.what());
  }
}

// Re-reads the hive under the folder lock, lets `change` edit it and, when it
// reports a change, replaces the file atomically.
void Modify(const std::filesystem::path& folder, const std::function<bool(Hive&)>& change) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      throw RegistryError(registry::kAccessDenied, "Cannot create " + folder.string() + ": " +
                                                       std::strerror(errno));
    }
  }
  try {
    FolderLock lock(folder);
    Hive hive = Load(folder);
    if (change(hive)) WriteFileAtomically(folder / kFileName, Serialise(hive), 0600);
  } catch (const RegistryError&) {
    throw;
  } catch (const RuntimeFailure& e) {
    throw RegistryError(registry::kAccessDenied, e.what());
  }
}

const Value* FindValue(const Hive& hive, std::string_view key, std::string_view name) {
  const auto k = hive.find(FoldCase(NormaliseKey(key)));
  if (k == hive.end()) return nullptr;
  const auto v = k->second.values.find(FoldCase(name));
  return v == k->second.values.end() ? nullptr : &v->second;
}

void SetValue(const std::filesystem::path& folder, std::string_view key, KeyCreation creation,
              Value value) {
  const std::string path = NormaliseKey(key);
  Modify(folder, [&](Hive& hive) {
    if (creation == KeyCreation::CreateKey) AddKey(hive, path);
    const auto k = hive.find(FoldCase(path));
    if (k == hive.end()) {
      throw RegistryError(registry::kNotFound, "Registry key not found: " + path);
    }
    auto& slot = k->second.values[FoldCase(value.name)];
    if (!slot.name.empty()) value.name = slot.name;  // keep the name as first written
    slot = std::move(value);
    return true;
  });
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/";
}

}  // namespace

RegistryStore::RegistryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path RegistryStore::FolderOf(RegistryRoot root) {
  if (root == RegistryRoot::LocalMachine) {
    if (const char* dir = std::getenv("KAVRIN_MACHINE_REGISTRY"); dir != nullptr && dir[0] != 0) {
      return dir;
    }
    return KAVRIN_MACHINE_REGISTRY_DIR;
  }
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "kavrin";
  }
  return std::filesystem::path(HomeFolder()) / ".config" / "kavrin";
}

RegistryStore RegistryStore::ForRoot(RegistryRoot root) { return RegistryStore(FolderOf(root)); }

bool RegistryStore::KeyExists(std::string_view key) const {
  const Hive hive = Load(folder_);
  return hive.count(FoldCase(NormaliseKey(key))) != 0;
}

void RegistryStore::CreateKey(std::string_view key) {
  const std::string path = NormaliseKey(key);
  Modify(folder_, [&](Hive& hive) {
    if (hive.count(FoldCase(path)) != 0) return false;
    AddKey(hive, path);
    return true;
  });
}

bool RegistryStore::DeleteKey(std::string_view key) {
  const std::string folded = FoldCase(NormaliseKey(key));
  if (folded.empty()) {
    throw RegistryError(registry::kAccessDenied, "The root key cannot be deleted");
  }
  bool found = false;
  Modify(folder_, [&](Hive& hive) {
    for (auto it = hive.begin(); it != hive.end();) {
      const std::string& k = it->first;
      if (k == folded || (k.size() > folded.size() && k.compare(0, folded.size(), folded) == 0 &&
                          k[folded.size()] == '\\')) {
        it = hive.erase(it);
        found = true;
      } else {
        ++it;
      }
    }
    return found;
  });
  return found;
}

std::optional<std::string> RegistryStore::LookupString(std::string_view key,
                                                       std::string_view name) const {
  const Hive hive = Load(folder_);
  const Value* value = FindValue(hive, key, name);
  if (value == nullptr || value->isDword) return std::nullopt;
  return value->text;
}

std::optional<std::uint32_t> RegistryStore::LookupDword(std::string_view key,
                                                        std::string_view name) const {
  const Hive hive = Load(folder_);
  const Value* value = FindValue(hive, key, name);
  if (value == nullptr || !value->isDword) return std::nullopt;
  return value->number;
}

void RegistryStore::WriteString(std::string_view key, std::string_view name,
                                std::string_view value, KeyCreation creation) {
  SetValue(folder_, key, creation, Value{std::string(name), false, std::string(value), 0});
}

void RegistryStore::WriteDword(std::string_view key, std::string_view name, std::uint32_t value,
                               KeyCreation creation) {
  SetValue(folder_, key, creation, Value{std::string(name), true, {}, value});
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  const std::string folded = FoldCase(NormaliseKey(key));
  bool found = false;
  Modify(folder_, [&](Hive& hive) {
    const auto k = hive.find(folded);
    found = k != hive.end() && k->second.values.erase(FoldCase(name)) != 0;
    return found;
  });
  return found;
}

}  // namespace platform
