#pragma once

#include <optional>
#include <string>

namespace viewer {

// Single keys of INI files. The file is named by a file name and a folder:
// an absolute file name stands alone, any other is put directly behind the
// folder (which ends in "/"). File, section and key names match regardless
// of letter case. Values hold at most 254 characters.
class clsINI {
 public:
  // The key's value, or `sDefault` when it is missing or empty; with
  // `bStore` a missing or empty key is then written with `sDefault`.
  std::string GetFromIni(const std::string& strSectionHeader, const std::string& strVariableName,
                         const std::string& strFileName, const std::string& spath, const std::string& sDefault,
                         bool bStore) const;
  // Writes the key, creating file (when its folder exists), section and key.
  bool SaveToINI(const std::string& strSectionHeader, const std::string& strVariableName,
                 const std::string& strVariable, const std::string& strFileName, const std::string& spath) const;
  // Whether the key's value (or `bValue` for a missing or empty key) is
  // "yes" in any letter case; with `bSaveIsNotExists` a missing or empty key
  // is written with `bValue` in lower case.
  bool isTrue(const std::string& strSectionHeader, const std::string& strVariableName, const std::string& strFileName,
              const std::string& spath, bool bSaveIsNotExists, const std::string& bValue) const;

  // The file that a file name and folder name, or nothing for a drive-letter
  // or network name, which has no meaning here.
  static std::optional<std::string> FilePath(const std::string& strFileName, const std::string& spath);
};

}  // namespace viewer
