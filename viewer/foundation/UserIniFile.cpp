/*
 * Reads settings through clsINI from the user's file, then the defaults file, then the caller's
 * value, and writes only to the user's file.
 */
#include "UserIniFile.h"

#include <filesystem>
#include <system_error>

#include "clsINI.h"

namespace viewer {

UserIniFile::UserIniFile(std::string userFile, std::string defaultsFile)
    : userFile_(std::move(userFile)), defaultsFile_(std::move(defaultsFile)) {}

std::string UserIniFile::Get(const std::string& section, const std::string& key, const std::string& fallback) const {
  const clsINI ini;
  std::string value = ini.GetFromIni(section, key, userFile_, "", "", false);
  // An empty value counts as missing, so a key set to nothing in the user's file still takes the
  // administrator's value.
  if (value.empty() && !defaultsFile_.empty()) value = ini.GetFromIni(section, key, defaultsFile_, "", "", false);
  return value.empty() ? fallback : value;
}

bool UserIniFile::Save(const std::string& section, const std::string& key, const std::string& value) const {
  const auto file = clsINI::FilePath(userFile_, "");
  if (!file) return false;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(*file).parent_path();
  // A failure to make the folder is not reported here; the write that follows decides the result.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  return clsINI().SaveToINI(section, key, value, *file, "");
}

}  // namespace viewer
