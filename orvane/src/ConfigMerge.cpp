/*
 * Merges one configuration file into another. A key from the source is added only when the target
 * section lacks it, and a section the target lacks is copied whole with its comment and keys;
 * values the target already holds are kept. Both paths must name existing regular files and the
 * source must hold at least one key, or an error code is returned before anything is written. The
 * target is saved once, explicitly, with save on destruction turned off, so a failed save surfaces
 * as kFileWrite.
 */
#include <orvane/ConfigMerge.h>

#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>

#include "PathText.h"

#include <sys/stat.h>

namespace orvane {

namespace {

bool IsExistingFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

extern "C" int MergeInfFiles(const char* target, const char* source) {
  const std::string targetPath = ToLocalPath(target);
  const std::string sourcePath = ToLocalPath(source);
  if (!IsExistingFile(targetPath) || !IsExistingFile(sourcePath)) {
    OUTPUTERRORDEBUGSTRING(kFileRead, "[MergeInfFiles] - file %s or %s", sourcePath.c_str(),
                           targetPath.c_str());
    return kFileRead;
  }
  CConfigFile merged(targetPath);
  CConfigFile from(sourcePath);
  from.EnableSave(false);
  if (from.KeyCount() == 0) {
    merged.EnableSave(false);
    OUTPUTERRORDEBUGSTRING(kFileTooShort, "[MergeInfFiles] - file %s", sourcePath.c_str());
    return kFileTooShort;
  }
  for (const st_section& section : from.GetSectionList()) {
    // Existing section: its values win and only missing keys are added.
    if (merged.GetSection(section.name)) {
      for (const st_key& key : section.keys) {
        if (!merged.GetKey(key.name, section.name)) {
          merged.CreateKey(key.name, key.value, key.comment, section.name);
        }
      }
    } else {
      merged.CreateSection(section.name, section.comment, section.keys);
    }
  }
  // The destructor would try the failed save once more.
  merged.EnableSave(false);
  if (!merged.Save()) {
    OUTPUTERRORDEBUGSTRING(kFileWrite, "[MergeInfFiles] - file %s", targetPath.c_str());
    return kFileWrite;
  }
  return kOk;
}

}  // namespace orvane
