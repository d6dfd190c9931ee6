#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class MediumFolderListings;  // the folders a resolver has read

// Turns a file ID named by a medium (a DICOMDIR's Referenced File ID such as
// "IMAGES\IM1", components split on "\" or "/") into an existing regular
// file under the medium's root. IDs that are absolute, carry a drive or
// network prefix, hold "." or ".." components, or lead out of the root (a
// symlink included) are refused: the medium is outside input.
//
// Each folder of the medium is listed once per resolver and its names are
// kept, so that the thousands of IDs of one DICOMDIR cost no disc access
// beyond the first listing of their folders. A medium is read-only in
// practice: a resolver (and its copies) sees each folder as it was when it
// first looked into it; a new resolver sees the medium anew. Safe to use
// from several threads.
class MediumPathResolver {
 public:
  // `root` is the medium's folder (the DICOMDIR's folder); it must exist.
  explicit MediumPathResolver(const std::filesystem::path& root);

  const std::filesystem::path& Root() const { return root_; }

  // The canonical path of the file, or nothing when the ID is refused or
  // names no regular file.
  std::optional<std::filesystem::path> Lookup(std::string_view fileId) const;

  // As Lookup, but throws RuntimeFailure: kBadFileName for a refused ID,
  // kFileNotFound for a missing file.
  std::filesystem::path Get(std::string_view fileId) const;

  // Whether the ID has an acceptable shape, without looking at the disc.
  static bool IsAcceptableFileId(std::string_view fileId);

 private:
  std::filesystem::path root_;  // canonical
  std::shared_ptr<MediumFolderListings> listings_;  // shared by copies: same medium, same folders
};

}  // namespace platform
