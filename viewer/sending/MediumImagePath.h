#pragma once

#include <string>

namespace viewer {

// The file of an image record as every window shows, sends, prints and saves
// it: the path found for it (`foundPath`: by the DICOMDIR reader through the
// medium path resolver, or a file the viewer chose or made itself), else the
// stored name looked up under the disc folder `mainPath` through the medium
// path resolver: letter case ignored, never leading out of the folder (an
// absolute, drive or share name, "..", or a link to a file or folder outside
// it is refused). "" when the record names no file there, missing or refused:
// nothing else looks for it.
// `fromMedium` is false only for a record the viewer made itself (never
// looked for on a medium): its full path is taken as it stands.
std::string MediumImagePath(const std::string& foundPath, const std::string& objectFile, const std::string& mainPath,
                            bool fromMedium = true);

}  // namespace viewer
