/*
 * Wraps POSIX calls so that callers deal in integer handles and 32-bit second counts, with
 * Result::FileFailure for any failure. Paths and patterns first pass through Native, which turns
 * backslashes into slashes. Open returns the descriptor as the handle that Write and Close take;
 * Times reports the times of the first file a glob pattern matches, and Now reads the clock.
 */
#include "RawFile.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>

#include <dicomcore/ResultCodes.h>

namespace dicomcore {

namespace {

// Callers may still write Windows separators.
std::string Native(const char* path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

}  // namespace

std::int32_t RawFile::Open(const char* path) {
  if (path == nullptr) return Result::FileFailure;
  // Existing files are written over from the start, not truncated.
  const int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  return fd < 0 ? Result::FileFailure : fd;
}

std::int32_t RawFile::Write(std::int32_t handle, const void* data, std::int32_t count) {
  // A negative count, or a null buffer with bytes to write, is refused before write is called; a
  // null buffer with count 0 goes through.
  if (count < 0 || (data == nullptr && count > 0)) return Result::FileFailure;
  const ssize_t written = ::write(handle, data, static_cast<std::size_t>(count));
  if (written < 0) return Result::FileFailure;
  ::fsync(handle);
  return static_cast<std::int32_t>(written);
}

std::int32_t RawFile::Close(std::int32_t handle) {
  return ::close(handle) == 0 ? Result::Ok : Result::FileFailure;
}

std::int32_t RawFile::Times(const char* pattern, std::int32_t* creationTime) {
  // creationTime is set to -1 first, so it reads -1 on every failure path.
  if (creationTime != nullptr) *creationTime = -1;
  if (pattern == nullptr) return Result::FileFailure;
  glob_t found{};
  std::string first;
  // With GLOB_NOSORT the matches are not sorted, so when a pattern matches several files, the one
  // used is whichever glob listed first.
  if (::glob(Native(pattern).c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0) {
    first = found.gl_pathv[0];
  }
  ::globfree(&found);
  if (first.empty()) return Result::FileFailure;

  struct statx info {};
  if (::statx(AT_FDCWD, first.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) != 0) return Result::FileFailure;
  if (creationTime != nullptr) {
    // File systems without a birth time report the last status change instead.
    const auto created = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
    *creationTime = static_cast<std::int32_t>(created);
  }
  // Returns the modification time; both times are narrowed to 32 bits.
  return static_cast<std::int32_t>(info.stx_mtime.tv_sec);
}

std::int32_t RawFile::Now() { return static_cast<std::int32_t>(std::time(nullptr)); }

}  // namespace dicomcore
