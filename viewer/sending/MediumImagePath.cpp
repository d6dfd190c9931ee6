#include "MediumImagePath.h"

#include <exception>

#include <platform/MediumPathResolver.h>

#include "modSQL.h"

namespace viewer {

std::string MediumImagePath(const std::string& foundPath, const std::string& objectFile, const std::string& mainPath,
                            bool fromMedium) {
  if (!foundPath.empty()) return foundPath;
  const std::string id = modSQL::UnescapeText(objectFile);
  if (!fromMedium && !id.empty() && id.front() == '/') return id;
  // A name the disc gives is outside input: only the confined lookup may turn
  // it into a file, never the name as it stands, a plain join nor a second
  // lookup past letter case. What it does not find is no file, missing or refused.
  if (id.empty() || mainPath.empty() || !platform::MediumPathResolver::IsAcceptableFileId(id)) return {};
  try {
    const platform::MediumPathResolver resolver(mainPath);
    if (auto found = resolver.Lookup(id)) return found->string();
  } catch (const std::exception&) {
    // No such disc folder: no file.
  }
  return {};
}

}  // namespace viewer
