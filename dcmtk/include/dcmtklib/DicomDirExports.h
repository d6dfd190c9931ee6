#pragma once

#include <cstdint>

// DICOMDIR functions for the suite's programs, bound by name. Texts are
// zero-terminated, "\" or "/" separated; nothing handed in is kept or freed.
// icons and append count by their low byte (non-zero is true). When logFile
// is not null, the call keeps a log there at logLevel (1 refused files, 4
// added files too), into which DCMTK's messages of the call also go.
// Files must lie in the tree of the DICOMDIR's folder; their File IDs are
// their paths below that folder. Results are dcmtklib::Result and
// dcmtklib::DicomDirResult values.
extern "C" {

// Adds one file, given relative to the DICOMDIR's folder (or as a full path
// in its tree). -1 when the file was refused; the DICOMDIR is written all
// the same. kFailed when nothing could be written.
std::int32_t CreateDicomDirFromFile(const char* dicomDirPath, const char* fileName, std::int32_t icons,
                                    std::int32_t append, const char* logFile, std::int32_t logLevel);

// Adds every file of the folder tree (a new DICOMDIR, or the existing one
// when append is set). 0 also when the folder holds no file or does not
// exist (nothing is written then); minus n when all n files were refused.
std::int32_t CreateDicomDirFromDir(const char* dicomDirPath, const char* folder, std::int32_t icons,
                                   std::int32_t append, const char* logFile, std::int32_t logLevel);

// Adds count paths packed one after another, each followed by its zero byte
// and one separator byte (a path of length L takes L + 2 bytes; at most 1023
// characters). Relative paths begin at the DICOMDIR's folder. A path that
// names nothing ends the call with kListedFileMissing, writing nothing.
std::int32_t CreateDicomDirFromList(const char* dicomDirPath, const char* fileList, std::int32_t count,
                                    std::int32_t icons, std::int32_t append, const char* logFile,
                                    std::int32_t logLevel);
}
