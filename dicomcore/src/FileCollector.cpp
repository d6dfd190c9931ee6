/*
 * Turns paths into a list of files. Add converts backslashes to slashes; if stat reports a folder,
 * Walk lists it, sorts the names and feeds each child back through Add, so subfolders are handled
 * depth first. visited_ holds the device and inode of each folder walked. Because stat follows
 * links, a link to a folder already walked is skipped.
 */
#include "FileCollector.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace dicomcore {

namespace {
std::string ForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
}  // namespace

void FileCollector::Add(const std::string& path) {
  std::string normal = ForwardSlashes(path);
  struct stat status {};
  if (stat(normal.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    Walk(normal);
  } else {
    files_.push_back(normal);
  }
}

void FileCollector::Walk(const std::string& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return;
  std::pair<unsigned long, unsigned long> identity{static_cast<unsigned long>(status.st_dev),
                                                   static_cast<unsigned long>(status.st_ino)};
  if (std::find(visited_.begin(), visited_.end(), identity) != visited_.end()) return;
  visited_.push_back(identity);

  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Avoids a doubled slash when the folder already ends in one.
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const auto& name : names) Add(prefix + name);
}

}  // namespace dicomcore
