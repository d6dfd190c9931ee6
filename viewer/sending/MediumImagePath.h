#pragma once

#include <string>

namespace viewer {

// The file of an image record as both windows send and show it: the path
// the DICOMDIR reader found (`foundPath`), else the stored path unescaped;
// an absolute path (one the viewer made itself) is used as it stands, a
// relative one is looked up under the disc folder `mainPath` (letter case
// ignored, never leading out of it). "" when the record names no file.
std::string MediumImagePath(const std::string& foundPath, const std::string& objectFile, const std::string& mainPath);

}  // namespace viewer
