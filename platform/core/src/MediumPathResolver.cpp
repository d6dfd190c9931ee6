#include <platform/MediumPathResolver.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>

namespace platform {
namespace {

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

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the trailing "" of a root ending in "/"
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

Outcome Resolve(const std::filesystem::path& root, std::string_view fileId,
                std::filesystem::path& out) {
  if (!MediumPathResolver::IsAcceptableFileId(fileId)) return Outcome::Refused;
  std::filesystem::path current = root;
  for (std::string_view part : SplitComponents(TrimPadding(fileId))) {
    auto found = LookupFileIgnoringCase(current, part);
    if (!found) return Outcome::Missing;
    current = std::move(*found);
  }
  std::error_code ec;
  const auto canonical = std::filesystem::canonical(current, ec);
  if (ec) return Outcome::Missing;  // a dangling link
  if (!IsInside(canonical, root)) return Outcome::Refused;
  if (!std::filesystem::is_regular_file(canonical, ec)) return Outcome::Missing;
  out = canonical;
  return Outcome::Found;
}

}  // namespace

MediumPathResolver::MediumPathResolver(const std::filesystem::path& root) {
  std::error_code ec;
  root_ = std::filesystem::canonical(root, ec);
  if (ec || !std::filesystem::is_directory(root_, ec)) {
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

std::optional<std::filesystem::path> MediumPathResolver::Lookup(std::string_view fileId) const {
  std::filesystem::path path;
  if (Resolve(root_, fileId, path) != Outcome::Found) return std::nullopt;
  return path;
}

std::filesystem::path MediumPathResolver::Get(std::string_view fileId) const {
  std::filesystem::path path;
  switch (Resolve(root_, fileId, path)) {
    case Outcome::Found:
      return path;
    case Outcome::Refused:
      throw RuntimeFailure(failure::kBadFileName,
                           "Bad file name: " + std::string(TrimPadding(fileId)));
    case Outcome::Missing:
      break;
  }
  throw RuntimeFailure(failure::kFileNotFound,
                       "File not found: " + std::string(TrimPadding(fileId)));
}

}  // namespace platform
