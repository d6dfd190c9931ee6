/*
 * Forwards a record's stored path, name and status to the medium path resolver; only NotChecked
 * passes false.
 */
#include "ImagePath.h"

#include "MediumImagePath.h"
#include "clsImageRecord.h"

namespace viewer {

std::string ImageFilePath(const clsImageRecord& record, const std::string& mainPath) {
  return MediumImagePath(record.FilePath, record.ObjectFile, mainPath,
                         record.FileStatus != MediumFileStatus::NotChecked);
}

}  // namespace viewer
