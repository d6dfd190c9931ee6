#include "MediumImagePath.h"

#include <platform/MediumPathResolver.h>
#include <platform/Paths.h>

#include "modSQL.h"

namespace viewer {

std::string MediumImagePath(const std::string& foundPath, const std::string& objectFile, const std::string& mainPath) {
  if (!foundPath.empty()) return foundPath;
  std::string path = modSQL::UnescapeText(objectFile);
  if (path.empty()) return path;
  const bool absolute = path.find(":\\") != std::string::npos || path.rfind("\\\\", 0) == 0 || path.front() == '/';
  if (absolute || mainPath.empty()) return platform::ToSlashes(path);
  try {
    platform::MediumPathResolver resolver(mainPath);
    if (auto found = resolver.Lookup(path)) return found->string();
  } catch (const std::exception&) {
    // No such folder: the plain joined path below lets the loader say so.
  }
  if (!platform::MediumPathResolver::IsAcceptableFileId(path)) return std::string();
  std::string folder = platform::ToSlashes(mainPath);
  if (folder.back() != '/') folder += '/';
  return folder + platform::ToSlashes(path);
}

}  // namespace viewer
