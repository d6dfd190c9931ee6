#pragma once

#include <string>

namespace viewer {

class clsImageRecord;

// The file of an image record: the path the DICOMDIR reader found for it,
// else its stored name looked up under the disc folder mainPath through the
// medium path resolver (letter case ignored, never leading out of it); the
// full path of a record the viewer made itself stands as it is. "" when the
// record names no file.
std::string ImageFilePath(const clsImageRecord& record, const std::string& mainPath);

}  // namespace viewer
