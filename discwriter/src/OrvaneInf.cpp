/*
 * Finds orvane.inf: first as a file in the working directory, then in the folder from
 * GetOrvaneMainPath, adding a separator when the folder lacks one. Returns nothing and writes a
 * debug line naming the caller given as reader when neither location holds the file.
 */
#include "discwriter/OrvaneInf.h"

#include <orvane/DebugOutput.h>
#include <orvane/FileFunctions.h>
#include <orvane/FlatOptions.h>

namespace discwriter {

std::optional<std::string> FindOrvaneInf(const char* reader) {
  static constexpr char kName[] = "orvane.inf";
  if (orvane::IfFileExists(kName)) return std::string(kName);
  char folder[260] = {};
  if (!orvane::GetOrvaneMainPath(folder)) {
    orvane::OUTPUTDEBUGSTRING("%s: Brak zdefinowanej ścieżki do orvane.inf w rejestrach", reader);
    return std::nullopt;
  }
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += kName;
  if (!orvane::IfFileExists(path.c_str())) {
    orvane::OUTPUTDEBUGSTRING("%s: Nie ma pliku konfiguracyjnego orvane", reader);
    return std::nullopt;
  }
  return path;
}

}  // namespace discwriter
