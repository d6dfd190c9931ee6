#pragma once

#include <sys/stat.h>

#include <string>

namespace orvane {

// Whether the open lock file `fd` is still the one `name` gives. A lock file
// goes with its last holder; one that waited on a removed file must take the
// file made after it, or two holders would each hold a lock of their own.
inline bool IsCurrentLockFile(int fd, const std::string& name) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace orvane
