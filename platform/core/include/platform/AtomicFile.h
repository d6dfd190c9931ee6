#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The whole content of a file, or nothing when there is no file at `path`.
// Throws RuntimeFailure when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces `path` with `bytes` through a temporary file in the same folder
// and a rename, so a reader sees the old or the new file, never a torn one.
// A symlink at `path` is followed: the file it points to is replaced. The
// mode of an existing file is kept; a new file gets `newFileMode` less the
// umask. Throws RuntimeFailure on failure (the old file is then untouched).
// With durable false the bytes are not forced to the disk first: for
// scratch files read back at once, where a flush per file costs more than
// the rest of the work.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         unsigned newFileMode = 0666, bool durable = true);
// The same for a file made of pieces written one after another, so a
// caller holding them apart need not join them first.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                         unsigned newFileMode = 0666, bool durable = true);

// An exclusive advisory lock (flock) on a folder, held for the object's life.
// Writers of the files in a folder take it around read-modify-write, so two
// processes (or threads) writing at once lose nothing.
class FolderLock {
 public:
  // Throws RuntimeFailure when the folder cannot be opened.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform
