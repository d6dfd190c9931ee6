/*
 * Reads and writes single INI keys through the platform's profile functions, after FilePath has
 * made one local path from the file name and folder. Each public method swallows exceptions:
 * GetFromIni then returns its default, and SaveToINI and isTrue return false. Reads use "" as
 * their default, so an empty stored value counts as a missing key.
 */
#include "clsINI.h"

#include <platform/Profile.h>
#include <platform/Text.h>

#include "PathText.h"

namespace viewer {
namespace {

// This buffer size is why a value holds at most 254 characters.
constexpr size_t kReadBuffer = 255;

std::string ReadValue(const std::string& section, const std::string& key, const std::string& file) {
  return platform::ReadProfileString(section, key, "", kReadBuffer, file);
}

}  // namespace

std::optional<std::string> clsINI::FilePath(const std::string& strFileName, const std::string& spath) {
  const auto name = PathText::Local(strFileName);
  if (!name) return std::nullopt;
  if (name->starts_with('/')) return name;
  const auto folder = PathText::Local(spath);
  if (!folder) return std::nullopt;
  // No separator is added: "app.ini" in "/opt/app/" gives "/opt/app/app.ini", so the folder must
  // end in "/".
  return *folder + *name;
}

std::string clsINI::GetFromIni(const std::string& strSectionHeader, const std::string& strVariableName,
                               const std::string& strFileName, const std::string& spath, const std::string& sDefault,
                               bool bStore) const {
  std::string result = sDefault;
  try {
    const auto file = FilePath(strFileName, spath);
    if (!file) return result;
    const std::string value = ReadValue(strSectionHeader, strVariableName, *file);
    // Only a missing or empty key is written back, only with bStore, and always with sDefault.
    if (!value.empty()) result = value;
    else if (bStore) platform::WriteProfileString(strSectionHeader, strVariableName, sDefault, *file);
  } catch (const std::exception&) {
  }
  return result;
}

bool clsINI::SaveToINI(const std::string& strSectionHeader, const std::string& strVariableName,
                       const std::string& strVariable, const std::string& strFileName, const std::string& spath) const {
  try {
    const auto file = FilePath(strFileName, spath);
    return file && platform::WriteProfileString(strSectionHeader, strVariableName, strVariable, *file);
  } catch (const std::exception&) {
    return false;
  }
}

bool clsINI::isTrue(const std::string& strSectionHeader, const std::string& strVariableName,
                    const std::string& strFileName, const std::string& spath, bool bSaveIsNotExists,
                    const std::string& bValue) const {
  try {
    const auto file = FilePath(strFileName, spath);
    if (!file) return platform::FoldCase(bValue) == "yes";  // a file that is nowhere: a missing key
    std::string value = ReadValue(strSectionHeader, strVariableName, *file);
    if (!value.empty()) {
      value = platform::FoldCase(value);
    } else {
      value = platform::FoldCase(bValue);
      // The lower-cased default is what gets stored: a missing key with bValue "YES" is written as
      // "yes" and gives true.
      if (bSaveIsNotExists) SaveToINI(strSectionHeader, strVariableName, value, strFileName, spath);
    }
    return value == "yes";
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace viewer
