/*
 * Turns failures to write a file into reasons the user can act on. Error numbers map to fixed
 * texts, and Obstacle probes a target's folder, file and free room before writing. After prefers
 * such a probe, made after the failure, over the error number, and Describe takes the number out
 * of a system_error. The probes run in a fixed order, so the first obstacle found is the one
 * reported.
 */
#include "WriteFailure.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace viewer {

namespace fs = std::filesystem;

namespace {

bool OwnerMayWrite(const fs::path& path) {
  std::error_code ec;
  const auto perms = fs::status(path, ec).permissions();
  // A status that cannot be read counts as writable, which leaves the verdict to the access()
  // check that follows.
  return ec || (perms & fs::perms::owner_write) != fs::perms::none;
}

// A disc with less room than a picture needs is as good as full.
constexpr unsigned long long kLeastRoom = 64 * 1024;

}  // namespace

std::string WriteFailure::Reason(int errorNumber) {
  switch (errorNumber) {
    case EROFS:
      return "Folder jest tylko do odczytu (nośnik chroniony przed zapisem).";
    case EACCES:
    case EPERM:
      return "Brak uprawnień do zapisu w tym folderze.";
    case ENOSPC:
    case EDQUOT:
      return "Brak miejsca na dysku.";
    case ENOENT:
    case ENOTDIR:
      return "Folder nie istnieje.";
    case ENAMETOOLONG:
      return "Nazwa pliku jest zbyt długa.";
    case EISDIR:
      return "Pod tą nazwą istnieje już folder.";
    default:
      return "Błąd zapisu (kod systemowy " + std::to_string(errorNumber) + ").";
  }
}

std::optional<std::string> WriteFailure::Obstacle(const std::string& target) {
  const fs::path file(target);
  fs::path folder = file.parent_path();
  // A bare file name lies in the current folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Reason(ENOENT);
  // The owner's write bit is tested before access(), so a folder without it reads as read-only
  // even for a user who could still write there.
  if (!OwnerMayWrite(folder)) return Reason(EROFS);
  // access() sets errno on failure, and Reason turns that number into the user's words.
  if (::access(folder.c_str(), W_OK) != 0) return Reason(errno);
  if (fs::is_directory(file, ec)) return Reason(EISDIR);
  // A file that does not exist yet needs only the folder's rights.
  if (fs::exists(file, ec)) {
    if (!OwnerMayWrite(file)) return "Plik jest tylko do odczytu.";
    if (::access(file.c_str(), W_OK) != 0) return Reason(errno);
  }
  struct statvfs room {};
  // Free blocks for unprivileged users times the fragment size, computed in 64 bits. When statvfs
  // fails, the room check is skipped.
  if (::statvfs(folder.c_str(), &room) == 0 &&
      static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < kLeastRoom)
    return Reason(ENOSPC);
  return std::nullopt;
}

std::string WriteFailure::After(const std::string& target, int errorNumber) {
  // An obstacle found now is reported even when errorNumber is set.
  if (auto obstacle = Obstacle(target)) return *obstacle;
  if (errorNumber != 0) return Reason(errorNumber);
  return "Nieznany błąd zapisu.";
}

std::string WriteFailure::Describe(const std::exception& failure) {
  // The file system's failures carry the system's error number.
  const auto* system = dynamic_cast<const std::system_error*>(&failure);
  // Other categories, such as the iostream one, carry numbers that are not errno values, so their
  // own text is kept.
  if (system != nullptr &&
      (system->code().category() == std::generic_category() || system->code().category() == std::system_category()))
    return Reason(system->code().value());
  return failure.what();
}

}  // namespace viewer
