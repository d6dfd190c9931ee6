#pragma once

#include <string>

namespace viewer {

// An INI file of settings that each user changes for himself. A key is read
// from the user's own file, else from the administrator's file of the same
// name (beside the program), else the caller's default takes its place; a
// change is written to the user's file only. So one user's choices never
// reach another user, and the program's folder may be read-only.
class UserIniFile {
 public:
  // A plain path (no administrator's file) reads and writes that file alone.
  UserIniFile(std::string userFile, std::string defaultsFile = {});
  UserIniFile(const char* userFile) : UserIniFile(std::string(userFile)) {}

  // The key's value, or `fallback` when neither file holds a non-empty one.
  // Nothing is written: a missing key stays missing.
  std::string Get(const std::string& section, const std::string& key, const std::string& fallback) const;
  // Writes the key into the user's file, making its folder when missing.
  bool Save(const std::string& section, const std::string& key, const std::string& value) const;

  const std::string& UserFile() const { return userFile_; }
  const std::string& DefaultsFile() const { return defaultsFile_; }

 private:
  std::string userFile_;
  std::string defaultsFile_;
};

}  // namespace viewer
