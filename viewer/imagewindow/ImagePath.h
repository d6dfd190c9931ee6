#pragma once

#include <string>

namespace viewer {

class clsImageRecord;

// The file of an image record: the path the DICOMDIR reader found for it,
// else its stored path unescaped; a relative path is looked up under the
// disc folder mainPath (letter case ignored, never leading out of it).
// "" when the record names no file.
std::string ImageFilePath(const clsImageRecord& record, const std::string& mainPath);

}  // namespace viewer
