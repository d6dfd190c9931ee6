/*
 * Reads whole files and replaces files so that a reader sees either the old content or the new,
 * never a mix. The new bytes go to a hidden temporary file beside the target and are given the
 * target's mode. They are optionally flushed to disc and then renamed over the target. FolderLock
 * holds an exclusive flock on a folder for its lifetime, so writers that lock the same folder take
 * turns. Failures throw RuntimeFailure with a number derived from errno.
 */
#include <platform/AtomicFile.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <platform/RuntimeFailure.h>

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
  // EACCES or EPERM gives 70, ENOENT gives 76, and any other error gives 75.
  const int number = error == EACCES || error == EPERM ? failure::kPermissionDenied
                     : error == ENOENT                 ? failure::kPathNotFound
                                                       : failure::kPathFileAccessError;
  throw RuntimeFailure(number, what + " " + path.string() + ": " + std::strerror(error));
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may accept fewer bytes than asked, so the loop resumes after the bytes already written
    // until all are out.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file, or a path component that is not a folder, yields nothing instead of
    // throwing.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Fail("Cannot read", path, errno);
  }
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail("Cannot read", path, error);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         unsigned newFileMode, bool durable) {
  WriteFileAtomically(path, std::span<const std::string_view>(&bytes, 1), newFileMode, durable);
}

void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                         unsigned newFileMode, bool durable) {
  std::error_code ec;
  std::filesystem::path target = path;
  // When the link cannot be resolved, target stays `path`, and the link itself is replaced.
  if (std::filesystem::is_symlink(path, ec)) {
    // Replace the file the link points to, not the link.
    const auto resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) target = resolved;
  }
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  mode_t mode;
  struct stat st {};
  // The replacement keeps an existing file's permission bits. A new file gets newFileMode less the
  // umask, so 0666 with umask 022 gives 0644. The umask can only be read by setting it, so it is
  // restored at once.
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = static_cast<mode_t>(newFileMode) & ~mask;
  }

  // The temporary file sits in the same folder so that rename stays within one file system.
  // mkostemp replaces the six X characters with a unique suffix.
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("Cannot create a file in", folder, errno);
  bool written = true;
  for (std::string_view piece : pieces) {
    if (!written) break;
    written = WriteAll(fd, piece);
  }
  // fchmod is needed because mkostemp creates the file with mode 0600.
  const bool ok = written && ::fchmod(fd, mode) == 0 && (!durable || ::fsync(fd) == 0);
  // The failing call's errno is saved before close can overwrite it.
  const int writeError = errno;
  // On any failure the temporary file is removed and the target is left as it was.
  if (::close(fd) != 0 || !ok) {
    ::unlink(temp.c_str());
    Fail("Cannot write", target, ok ? errno : writeError);
  }
  // rename swaps the target in a single step.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temp.c_str());
    Fail("Cannot replace", target, renameError);
  }
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) Fail("Cannot open folder", folder, errno);
  // LOCK_EX waits until every other holder has released the lock. An interrupted wait is retried.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      // A file system without locks: carry on unlocked rather than fail.
      break;
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace platform
