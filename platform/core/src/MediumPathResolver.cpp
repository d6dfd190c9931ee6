#include <platform/MediumPathResolver.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

enum class Outcome { Found, Refused, Missing };

// Padding of DICOM text values (a blank, sometimes a NUL) is not part of the ID.
std::string_view TrimPadding(std::string_view id) {
  while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.remove_suffix(1);
  return id;
}

std::vector<std::string_view> SplitComponents(std::string_view id) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (true) {
    const std::size_t next = id.find_first_of("\\/", pos);
    parts.push_back(id.substr(pos, next == std::string_view::npos ? next : next - pos));
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  return parts;
}

bool IsAcceptableComponent(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  return std::none_of(part.begin(), part.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || c == ':';  // ':' is a drive or a stream name
  });
}

bool IsInside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the trailing "" of a root ending in "/"
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// One entry of a folder: its name as stored and what it is, not following
// a link (a link is looked at again when it is met).
struct Entry {
  std::string name;
  fs::file_type type = fs::file_type::unknown;
};

// What an entry is, not following a link, from what the listing told
// (no disc access on file systems that tell the type).
fs::file_type TypeOf(const fs::directory_entry& entry) {
  std::error_code ec;
  if (entry.is_symlink(ec)) return fs::file_type::symlink;
  if (!ec && entry.is_directory(ec)) return fs::file_type::directory;
  if (!ec && entry.is_regular_file(ec)) return fs::file_type::regular;
  return fs::file_type::unknown;  // something else, or not known: looked at again when met
}

// A disc mounted without ISO 9660 name mapping shows "IM1;1" or "IM1.;1" for
// the file the DICOMDIR calls "IM1": the version and an empty extension go.
std::string_view WithoutIsoVersion(std::string_view name) {
  const std::size_t semicolon = name.rfind(';');
  if (semicolon == std::string_view::npos || semicolon + 1 == name.size()) return name;
  if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(semicolon) + 1, name.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return name;
  name = name.substr(0, semicolon);
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

// The names of one folder, found as the medium's IDs ask for them: exactly
// as written first, else regardless of letter case, the first case variant
// in byte order, else by the name without its ISO 9660 version.
class Folder {
 public:
  explicit Folder(const fs::path& path) {
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      Entry entry{it->path().filename().string(), TypeOf(*it)};
      auto [folded, added] = byFoldedName_.try_emplace(FoldCase(entry.name), entry.name);
      if (!added && entry.name < folded->second) folded->second = entry.name;
      if (const std::string_view bare = WithoutIsoVersion(entry.name); bare.size() != entry.name.size()) {
        auto [versioned, isNew] = byBareName_.try_emplace(FoldCase(bare), entry.name);
        if (!isNew && entry.name < versioned->second) versioned->second = entry.name;
      }
      byName_.emplace(entry.name, std::move(entry));
    }
    listed_ = !ec;
  }

  // False when the folder could not be read whole (it is then looked into
  // name by name).
  bool Listed() const { return listed_; }

  const Entry* Find(std::string_view name) const {
    const std::string key(name);
    if (const auto exact = byName_.find(key); exact != byName_.end()) return &exact->second;
    const std::string foldedName = FoldCase(name);
    if (const auto folded = byFoldedName_.find(foldedName); folded != byFoldedName_.end())
      return &byName_.at(folded->second);
    if (const auto bare = byBareName_.find(foldedName); bare != byBareName_.end()) return &byName_.at(bare->second);
    return nullptr;
  }

 private:
  bool listed_ = false;
  std::unordered_map<std::string, Entry> byName_;
  std::unordered_map<std::string, std::string> byFoldedName_;
  std::unordered_map<std::string, std::string> byBareName_;  // folded name without ISO version -> name
};

}  // namespace

class MediumFolderListings {
 public:
  // The folder's listing, read on first use. Entries are never removed, so
  // the reference stays valid for the resolver's life.
  const Folder& Of(const std::string& folder) {
    const std::lock_guard lock(mutex_);
    auto found = folders_.find(folder);
    if (found == folders_.end()) found = folders_.emplace(folder, Folder(folder)).first;
    return found->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, Folder> folders_;
};

namespace {

// A link, or an entry of a kind not known yet, is resolved and confined to
// the root where it is met, before anything looks into it: a link on a disc
// may lead to any folder (an automounted or network one too), which must not
// be opened or listed. `current` becomes the canonical path.
Outcome Confine(const fs::path& root, std::string& current) {
  std::error_code ec;
  const auto canonical = fs::canonical(current, ec);
  if (ec) return Outcome::Missing;  // a dangling link
  if (!IsInside(canonical, root)) return Outcome::Refused;
  current = canonical.native();
  return Outcome::Found;
}

// The path by the listings, built as text (a medium names thousands of files).
// `plain` stays true while every component is a real folder or file (no
// link): the path is then canonical as it stands.
Outcome Walk(MediumFolderListings& listings, const fs::path& root, const std::vector<std::string_view>& parts,
             fs::path& out, bool& plain) {
  std::string current = root.native();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Folder& folder = listings.Of(current);
    if (!current.empty() && current.back() != '/') current += '/';
    const bool last = i + 1 == parts.size();
    if (!folder.Listed()) {
      // Unreadable as a whole (or not a folder): by name, as a lookup would.
      auto found = LookupFileIgnoringCase(fs::path(current), parts[i]);
      if (!found) return Outcome::Missing;
      current = found->native();
      plain = false;
      if (!last) {
        if (const Outcome confined = Confine(root, current); confined != Outcome::Found) return confined;
      }
      continue;
    }
    const Entry* entry = folder.Find(parts[i]);
    if (entry == nullptr) return Outcome::Missing;
    current += entry->name;
    if (entry->type == fs::file_type::symlink || entry->type == fs::file_type::unknown) {
      plain = false;
      if (!last) {
        if (const Outcome confined = Confine(root, current); confined != Outcome::Found) return confined;
      }
    } else if (plain && (last ? entry->type != fs::file_type::regular : entry->type != fs::file_type::directory)) {
      return Outcome::Missing;  // a folder named as a file, or a file as a folder
    }
  }
  out = std::move(current);
  return Outcome::Found;
}

Outcome Resolve(MediumFolderListings& listings, const fs::path& root, std::string_view fileId, fs::path& out) {
  if (!MediumPathResolver::IsAcceptableFileId(fileId)) return Outcome::Refused;
  fs::path current;
  bool plain = true;
  if (const Outcome walked = Walk(listings, root, SplitComponents(TrimPadding(fileId)), current, plain);
      walked != Outcome::Found)
    return walked;
  if (plain) {
    // Real folders down from the canonical root and a regular file: the path
    // is canonical and inside the root as it stands.
    out = std::move(current);
    return Outcome::Found;
  }
  std::error_code ec;
  const auto canonical = fs::canonical(current, ec);
  if (ec) return Outcome::Missing;  // a dangling link
  if (!IsInside(canonical, root)) return Outcome::Refused;
  if (!fs::is_regular_file(canonical, ec)) return Outcome::Missing;
  out = canonical;
  return Outcome::Found;
}

}  // namespace

MediumPathResolver::MediumPathResolver(const fs::path& root) : listings_(std::make_shared<MediumFolderListings>()) {
  std::error_code ec;
  root_ = fs::canonical(root, ec);
  if (ec || !fs::is_directory(root_, ec)) {
    throw RuntimeFailure(failure::kPathNotFound, "Path not found: " + root.string());
  }
}

bool MediumPathResolver::IsAcceptableFileId(std::string_view fileId) {
  fileId = TrimPadding(fileId);
  if (fileId.empty()) return false;
  // A leading separator is an absolute path or, doubled, a network share.
  if (fileId.front() == '\\' || fileId.front() == '/') return false;
  const auto parts = SplitComponents(fileId);
  return std::all_of(parts.begin(), parts.end(), IsAcceptableComponent);
}

std::optional<fs::path> MediumPathResolver::Lookup(std::string_view fileId) const {
  fs::path path;
  if (Resolve(*listings_, root_, fileId, path) != Outcome::Found) return std::nullopt;
  return path;
}

fs::path MediumPathResolver::Get(std::string_view fileId) const {
  fs::path path;
  switch (Resolve(*listings_, root_, fileId, path)) {
    case Outcome::Found:
      return path;
    case Outcome::Refused:
      throw RuntimeFailure(failure::kBadFileName, "Bad file name: " + std::string(TrimPadding(fileId)));
    case Outcome::Missing:
      break;
  }
  throw RuntimeFailure(failure::kFileNotFound, "File not found: " + std::string(TrimPadding(fileId)));
}

}  // namespace platform
