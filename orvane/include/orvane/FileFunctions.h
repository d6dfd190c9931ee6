#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orvane {

// Files, folders and drives. Paths are accepted with "\" or "/" and reported
// with "/". A path starting with a drive letter ("D:\...") is looked up in the
// [Drives] section of "orvane.inf" in the installation folder, whose keys are
// drive letters and whose values are mount points ("D=/media/disc"). The
// wildcards "*" and "?" apply to a path's last component, without regard to
// case ("*.*" matches every name). A read-only entry is one without write
// permission; removing makes it writable first.
//
// Symbolic links inside a tree are entries of their own: walks, deletes and
// copies never follow them (a link is removed or recreated as a link).
//
// Results are 0 or one of the ErrorCode values; texts returned as new
// buffers are freed with std::free.

// Progress of CopyDir: the percentage done; non-zero stops the copy.
using CopyProgress = int (*)(int percent);
// An entry found by OperateDir: its full path, 1 for a folder, the user value.
using EntryVisitor = void (*)(char* path, int isFolder, int userValue);

extern "C" {
// A trailing separator is ignored; a bare drive ("Q:") always exists; a text
// with wildcards never does.
bool IfFileExists(const char* path);
// True for an existing folder and for a bare drive.
bool IsDir(const char* path);
// An existing folder: a copy of it. Otherwise the text up to its last
// separator, ending with exactly one separator; null without a separator.
char* ExtractPathName(const char* path);
// An existing folder: the part behind its last separator (a pointer into
// the text). Anything else: a new copy of the whole text.
char* ExtractFileName(const char* path);

// Walks a folder, reporting each entry (a folder before its contents).
// 39 when the folder does not exist, 37 when a folder cannot be listed.
int OperateDir(const char* folder, EntryVisitor visitor, bool recurse, int userValue);

// Bytes free for the calling user on the path's volume, -1 on failure.
std::int64_t GetDriveFreeSpace(const char* path);
// The letter of the one drive whose volume label equals the label (case
// ignored), 1 when several bear it, 0 when none does.
char GetDriveLetterByLabel(const char* label);
// The volume label of the drive named by the text's first letter: 0 when
// read, -1 when no drive has that letter.
int GetLabelByDriveLetter(const char* drive, char* out, int outSize);
}

// Creates the folder and any missing folders above it; on failure removes
// what it created and returns 35.
int CreateTree(const char* path);
int CreateTree(const std::string& path);
// Deletes what matches a pattern (a folder alone means everything in it),
// then the folder itself unless keepFolder.
int DeleteDir(const char* folderOrPattern, bool keepFolder);
// Removes files and folders whose creation lies at least `days` days back;
// a pattern removes matching entries of one folder.
int RemoveOldFiles(const char* pathOrPattern, int days);
// Copies the tree of `source` into `target`, calling `progress` after every
// file with the bytes copied against `totalBytes`.
int CopyDir(const char* source, const char* target, std::int64_t totalBytes, CopyProgress progress);
// Counts the files of a tree, their bytes and (when `allocated` is given) the
// space they take in clusters of `clusterSize` bytes (0: the volume's own).
int GetDirSize(const char* folder, int& fileCount, std::int64_t& bytes, std::int64_t* allocated,
               int clusterSize);

// The local form of a path: "/" separators, drive letter mapped.
std::string LocalPath(const char* path);
// The drive table: upper-case letter to mount point.
std::map<char, std::string> DriveTable();

}  // namespace orvane
