#include "MediumImagePath.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include <platform/MediumPathResolver.h>
#include <platform/Paths.h>

#include "modSQL.h"

namespace viewer {

std::string MediumImagePath(const std::string& foundPath, const std::string& objectFile, const std::string& mainPath,
                            bool fromMedium) {
  if (!foundPath.empty()) return foundPath;
  const std::string id = modSQL::UnescapeText(objectFile);
  if (!fromMedium && !id.empty() && id.front() == '/') return id;
  // A name the disc gives is outside input: only the confined lookup may turn
  // it into a file, never the name as it stands nor a plain join.
  if (id.empty() || mainPath.empty() || !platform::MediumPathResolver::IsAcceptableFileId(id)) return {};
  try {
    const platform::MediumPathResolver resolver(mainPath);
    if (auto found = resolver.Lookup(id)) return found->string();
  } catch (const std::exception&) {
    // No such disc folder: the joined name below, which names nothing.
  }
  // A file the disc lacks keeps its joined name, so that the loader says
  // which one; anything that is there but was refused (a link leading out)
  // gives no file.
  std::string folder = platform::ToSlashes(mainPath);
  if (folder.back() != '/') folder += '/';
  const std::string joined = folder + platform::ToSlashes(id);
  std::error_code error;
  if (std::filesystem::symlink_status(joined, error).type() == std::filesystem::file_type::not_found) return joined;
  return {};
}

}  // namespace viewer
