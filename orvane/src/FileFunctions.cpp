/*
 * Provides Windows-style path and folder operations on a POSIX file system. LocalPath passes a
 * path through ToLocalPath and then replaces a leading drive letter with the mount point listed
 * under Drives in orvane.inf, rereading that file on each such call. List reads one folder,
 * matching names case-insensitively with fnmatch and telling links apart from real folders. The
 * recursive helpers that delete, copy, visit and measure trees all build on List, and the exported
 * functions return the shared error codes.
 */
#include <orvane/FileFunctions.h>

#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>
#include <orvane/FlatOptions.h>
#include <orvane/VolumeLabels.h>

#include "PathText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace orvane {

namespace {

// Drive letter (upper case) to mount point.
std::map<char, std::string> ReadDriveTable() {
  std::map<char, std::string> drives;
  char folder[128] = {};
  // A missing main path, file or section gives an empty table, so LocalPath leaves drive paths
  // unchanged.
  if (!GetOrvaneMainPath(folder)) return drives;
  CConfigFile config;
  config.EnableSave(false);
  if (!config.Load(std::string(folder) + "orvane.inf")) return drives;
  const st_section* section = config.GetSection("Drives");
  if (!section) return drives;
  for (const st_key& key : section->keys) {
    // Only single-letter keys count, in either case; a later key for the same letter, such as "d"
    // after "D", replaces the earlier one.
    if (key.name.size() != 1 || !std::isalpha(static_cast<unsigned char>(key.name[0]))) continue;
    std::string mount = ToLocalPath(key.value.c_str());
    while (mount.size() > 1 && mount.back() == '/') mount.pop_back();
    // Trailing slashes were trimmed above, though a lone "/" is kept; an empty value adds no
    // entry.
    if (!mount.empty()) drives[static_cast<char>(std::toupper(static_cast<unsigned char>(key.name[0])))] = mount;
  }
  return drives;
}

// Exactly two characters with a colon second, like "C:"; the letter is not looked up.
bool IsBareDrive(const char* path) { return std::strlen(path) == 2 && path[1] == ':'; }

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Keeps a lone "/" so the root is not emptied.
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

struct Entry {
  // The name as listed; path is the folder prefix plus this name.
  std::string name;
  std::string path;
  bool folder;  // a real folder: a link to one is not
  // Both flags come from lstat and stay false when it fails, so such entries are treated as plain
  // files.
  bool link;
};

// The entries of `folder` whose names match `mask`, in the order the file
// system lists them; nothing when the folder cannot be listed.
std::optional<std::vector<Entry>> List(const std::string& folder, std::string mask) {
  // fnmatch needs a literal dot, so "*.*" would miss names without one; widening it to "*" matches
  // every name.
  if (mask == "*.*") mask = "*";
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::vector<Entry> entries;
  // An empty folder lists "." but keeps paths relative, e.g. "x.txt" rather than "./x.txt".
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    // Case-insensitive match; without FNM_PERIOD a leading '*' also matches names that start with
    // a dot.
    if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    Entry entry{name, prefix + name, false, false};
    struct stat status {};
    if (lstat(entry.path.c_str(), &status) == 0) {
      entry.link = S_ISLNK(status.st_mode);
      entry.folder = S_ISDIR(status.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  return entries;
}

// A pattern split into its folder and its last component.
std::pair<std::string, std::string> SplitPattern(const std::string& pattern) {
  const size_t slash = pattern.rfind('/');
  if (slash == std::string::npos) return {"", pattern};
  return {slash == 0 ? "/" : pattern.substr(0, slash), pattern.substr(slash + 1)};
}

// Listing a folder always finds its "." and "..": only a mask that cannot
// match them counts as finding nothing in an empty folder.
bool MaskMatchesDotEntries(std::string mask) {
  if (mask == "*.*") mask = "*";
  // "*" matches "." while "*.txt" does not, so an empty folder is kBadDir under "*.txt" but
  // success under "*".
  return fnmatch(mask.c_str(), ".", 0) == 0;
}

void MakeWritable(const std::string& path, bool folder) {
  struct stat status {};
  // Links are skipped because chmod would change their target.
  if (lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) return;
  // Adds owner read and write, plus search for folders, so their contents can then be listed and
  // removed.
  chmod(path.c_str(), status.st_mode | S_IRUSR | S_IWUSR | (folder ? S_IXUSR : 0));
}

int DeleteMatches(const std::string& pattern) {
  const auto [folder, mask] = SplitPattern(pattern);
  const auto entries = List(folder, mask);
  // Fails when the folder cannot be listed, or when a mask like "*.txt" matches nothing.
  if (!entries || (entries->empty() && !MaskMatchesDotEntries(mask))) {
    OUTPUTERRORDEBUGSTRING(kBadDir, "[DeleteSubDir],  cannot find file %s", pattern.c_str());
    return kBadDir;
  }
  for (const Entry& entry : *entries) {
    // Links to folders are not followed: they take the unlink branch, so only the link itself
    // goes.
    if (entry.folder) {
      MakeWritable(entry.path, true);
      // Inside a matched folder every name is removed, whatever the outer mask was. The first
      // failure stops the whole call, and whatever was removed before it stays removed.
      if (const int rc = DeleteMatches(entry.path + "/*.*")) return rc;
      if (rmdir(entry.path.c_str()) != 0) {
        OUTPUTERRORDEBUGSTRING(kDirDelete, "[DeleteSubDir],  cannot remove directory %s", entry.path.c_str());
        return kDirDelete;
      }
    } else {
      MakeWritable(entry.path, false);
      if (unlink(entry.path.c_str()) != 0) {
        OUTPUTERRORDEBUGSTRING(kFileDelete, "[DeleteSubDir],  cannot remove file %s", entry.path.c_str());
        return kFileDelete;
      }
    }
  }
  return kOk;
}

bool Exists(const std::string& path) {
  struct stat status {};
  // lstat: a dangling link still counts as existing.
  return lstat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  // stat follows links, so a link to a folder counts as a folder here.
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Seconds since the epoch at which the entry came into being: its birth time
// where the file system keeps one, else its last status change (never
// earlier than its birth, so nothing is taken for older than it is).
std::optional<std::time_t> CreationTime(const std::string& path) {
  struct statx status {};
  // AT_SYMLINK_NOFOLLOW reads the times of a link itself, not of its target.
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME, &status) != 0) {
    return std::nullopt;
  }
  if (status.stx_mask & STATX_BTIME) return static_cast<std::time_t>(status.stx_btime.tv_sec);
  return static_cast<std::time_t>(status.stx_ctime.tv_sec);
}

// Copies one file or link over whatever stands at `target` (a link there is
// replaced, never written through).
bool CopyEntry(const Entry& entry, const std::string& target) {
  struct stat existing {};
  // Removing any non-folder target first lets the exclusive create below succeed; a folder at
  // target makes that create fail, and the copy returns false.
  if (lstat(target.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode) && unlink(target.c_str()) != 0) {
    return false;
  }
  if (entry.link) {
    // Link text of up to 4095 bytes is recreated verbatim, so relative links stay relative.
    std::vector<char> buffer(4096);
    const ssize_t length = readlink(entry.path.c_str(), buffer.data(), buffer.size() - 1);
    if (length < 0) return false;
    buffer[static_cast<size_t>(length)] = '\0';
    return symlink(buffer.data(), target.c_str()) == 0;
  }
  const int in = open(entry.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  struct stat status {};
  if (fstat(in, &status) != 0) {
    close(in);
    return false;
  }
  // Created exclusive and owner-only; the source mode is applied only after all data has been
  // written.
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    // Calls interrupted by a signal are retried, and a short write carries on from where it
    // stopped.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  // A copy keeps the source's permissions and time of last change.
  const timespec times[2] = {status.st_atim, status.st_mtim};
  if (ok) ok = fchmod(out, status.st_mode & 07777) == 0 && futimens(out, times) == 0;
  // Saved before close and unlink so that the caller's log line still sees the error that caused
  // the failure.
  const int errorNumber = errno;
  if (close(out) != 0) ok = false;
  close(in);
  if (!ok) {
    // A failed copy leaves no partial file behind.
    unlink(target.c_str());
    errno = errorNumber;
  }
  return ok;
}

struct CopyState {
  // The byte count the caller expects in all; it is only used for the percentage.
  std::int64_t total;
  // Adds each copied entry's lstat size.
  std::int64_t copied = 0;
  // Called after each file with a percentage; a nonzero return cancels the whole copy with
  // kCancelled.
  CopyProgress progress;
};

// Copies folder contents depth first. top is true only for the first call, whose target CopyDir
// has already made.
int CopyTree(const std::string& source, const std::string& target, CopyState& state, bool top) {
  const char* where = top ? "[CopyDir]" : "[CopySubDir]";
  if (!top && CreateTree(target) != kOk) {
    OUTPUTERRORDEBUGSTRING(kDirCreate, "[CopySubDir],  cannot create directory %s", target.c_str());
    return kDirCreate;
  }
  const auto entries = List(source, "*");
  if (!entries) {
    if (top) OUTPUTERRORDEBUGSTRING(kBadDir, "[CopyDir],  direcory doesn't exists %s", source.c_str());
    return kBadDir;
  }
  // E.g. the target "out/" and the name "a" give "out/a".
  const std::string into = WithoutTrailingSeparator(target) + "/";
  for (const Entry& entry : *entries) {
    const std::string destination = into + entry.name;
    if (entry.folder) {
      // A failing subfolder is logged at each level on the way back up.
      if (const int rc = CopyTree(entry.path, destination, state, false)) {
        OUTPUTERRORDEBUGSTRING(rc, "%s,  cannot copy directory %s to %s", top ? "[CopyDir]" : "[CopySubDir]",
                               entry.path.c_str(), destination.c_str());
        return rc;
      }
      continue;
    }
    if (!CopyEntry(entry, destination)) {
      OUTPUTSYSTEMDEBUGSTRING("%s,  cannot copy file %s to %s", where, entry.path.c_str(), destination.c_str());
      return kFileCopy;
    }
    struct stat status {};
    if (lstat(entry.path.c_str(), &status) == 0) state.copied += status.st_size;
    if (state.progress) {
      // E.g. a total of 200 with 50 copied gives 25; a total of 0 always reports 0, and a total
      // set too low can go past 100.
      const int percent = state.total == 0 ? 0 : static_cast<int>(state.copied * 100 / state.total);
      if (state.progress(percent) != 0) {
        OUTPUTERRORDEBUGSTRING(kCancelled, "%s,  progress error", where);
        return kCancelled;
      }
    }
  }
  return kOk;
}

// Calls visitor on each entry before descending, so it sees a folder before its contents; its
// return value is ignored.
int OperateTree(const std::string& folder, EntryVisitor visitor, bool recurse, int userValue) {
  const auto entries = List(folder, "*");
  if (!entries) {
    OUTPUTERRORDEBUGSTRING(kBadDir, "[OperateSubDir],  invalid directory %s", folder.c_str());
    return kBadDir;
  }
  for (const Entry& entry : *entries) {
    // The visitor gets a writable copy, while recursion uses entry.path, so changes to the copy do
    // not affect the walk.
    std::string path = entry.path;
    // Flag 1 only for real folders; links to folders get 0 and are never descended into.
    if (visitor) visitor(path.data(), entry.folder ? 1 : 0, userValue);
    if (entry.folder && recurse) {
      if (const int rc = OperateTree(entry.path, visitor, recurse, userValue)) {
        OUTPUTERRORDEBUGSTRING(rc, "[OperateSubDir],  OperateSubDir return error");
        return rc;
      }
    }
  }
  return kOk;
}

// Adds to the caller's totals without resetting them; a folder that cannot be listed is logged and
// skipped.
void SizeTree(const std::string& folder, int& count, std::int64_t& bytes, std::int64_t* allocated,
              std::int64_t cluster) {
  const auto entries = List(folder, "*");
  if (!entries) {
    OUTPUTSYSTEMDEBUGSTRING("[GetSubDirSize],  file %s doesn't exists", folder.c_str());
    return;
  }
  for (const Entry& entry : *entries) {
    if (entry.folder) {
      SizeTree(entry.path, count, bytes, allocated, cluster);
      continue;
    }
    // Every non-folder entry counts, links included, each measured by lstat as the link itself.
    ++count;
    struct stat status {};
    if (lstat(entry.path.c_str(), &status) != 0) {
      OUTPUTSYSTEMDEBUGSTRING("[GetSubDirSize],  cannot stat %s", entry.path.c_str());
      continue;
    }
    bytes += status.st_size;
    // Rounds each file up to clusters, e.g. 5000 bytes with 4096-byte clusters add 8192.
    if (allocated && cluster > 0) *allocated += (status.st_size / cluster + 1) * cluster;
  }
}

// The source text of a copy or a size count with its first "*.*" cut out
// (not when it is the whole text).
std::string WithoutAllMask(std::string text) {
  const size_t mask = text.find("*.*");
  if (mask != std::string::npos && mask > 0) text.erase(mask, 3);
  return text;
}

// malloc'd copy that C callers release with free; null when the allocation fails.
char* NewText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// A ToLocalPath result of "d:/data", with D mapped to "/mnt/d", becomes "/mnt/d/data"; an unmapped
// letter leaves the text unchanged.
std::string LocalPath(const char* path) {
  std::string local = ToLocalPath(path);
  if (local.size() >= 2 && local[1] == ':' && std::isalpha(static_cast<unsigned char>(local[0]))) {
    const auto drives = ReadDriveTable();
    const auto found = drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(local[0]))));
    if (found != drives.end()) local = found->second + local.substr(2);
  }
  return local;
}

extern "C" bool IfFileExists(const char* path) {
  if (!path) return false;
  // A bare drive reports true without checking that it is mapped, and wildcard paths report false
  // without any lookup.
  if (IsBareDrive(path)) return true;
  if (HasWildcard(path)) return false;
  return Exists(WithoutTrailingSeparator(LocalPath(path)));
}

extern "C" bool IsDir(const char* path) {
  if (!path) return false;
  if (IsBareDrive(path)) return true;
  // Unlike List, stat follows links, so a link to a folder is a folder here.
  const std::string local = WithoutTrailingSeparator(LocalPath(path));
  struct stat status {};
  if (stat(local.c_str(), &status) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[IsDir],  file %s doesn't exists", local.c_str());
    return false;
  }
  return S_ISDIR(status.st_mode);
}

extern "C" char* ExtractPathName(const char* path) {
  if (!path) return nullptr;
  // A folder comes back whole after ToLocalPath only, so its drive letter is not mapped.
  if (IsDir(path)) return NewText(ToLocalPath(path));
  std::string text = ToLocalPath(path);
  const size_t slash = text.rfind('/');
  // No slash means no folder part, so the result is null.
  if (slash == std::string::npos) return nullptr;
  // Cut at the last slash, with extra slashes trimmed and one put back: "a/b//c.txt" gives "a/b/"
  // and "/c.txt" gives "/".
  text.resize(slash);
  while (!text.empty() && text.back() == '/') text.pop_back();
  return NewText(text + "/");
}

extern "C" char* ExtractFileName(const char* path) {
  if (!path) return nullptr;
  // Anything that is not a folder comes back as a malloc'd copy of the whole input.
  if (!IsFolder(WithoutTrailingSeparator(LocalPath(path)))) return NewText(path);
  const char* last = std::strrchr(path, '\\');
  const char* slash = std::strrchr(path, '/');
  if (!last || (slash && slash > last)) last = slash;
  // For a folder the result points into the caller's own text after the last '\' or '/'; only the
  // copy above is the caller's to free. "a/b/" gives an empty name.
  return const_cast<char*>(last ? last + 1 : path);
}

int CreateTree(const std::string& path) { return CreateTree(path.c_str()); }

int CreateTree(const char* path) {
  // Null or empty fails, and an existing folder succeeds at once.
  if (!path || !*path) return kDirCreate;
  const std::string local = LocalPath(path);
  if (IsFolder(local)) return kOk;
  size_t start = 0;
  // Skips a leading "//" or "/", so the root itself is never passed to mkdir; "/a/b/c" makes "/a",
  // then "/a/b", then "/a/b/c".
  if (local.compare(0, 2, "//") == 0) start = 2;
  if (start < local.size() && local[start] == '/') ++start;
  std::vector<std::string> created;
  auto make = [&](const std::string& prefix) {
    // Any existing entry, even a file, counts as present; mkdir of a deeper level then fails.
    if (prefix.empty() || Exists(prefix)) return true;
    if (mkdir(prefix.c_str(), 0777) == 0) {
      created.push_back(prefix);
      return true;
    }
    const int error = errno;
    // On failure, removes only the folders this call made, deepest first, and restores errno for
    // the log line.
    for (auto it = created.rbegin(); it != created.rend(); ++it) rmdir(it->c_str());
    errno = error;
    OUTPUTSYSTEMDEBUGSTRING("[CreateTree],  cannot create directory %s", prefix.c_str());
    return false;
  };
  for (size_t slash = local.find('/', start); slash != std::string::npos; slash = local.find('/', slash + 1)) {
    if (!make(local.substr(0, slash))) return kDirCreate;
  }
  if (!make(WithoutTrailingSeparator(local))) return kDirCreate;
  return kOk;
}

int DeleteDir(const char* folderOrPattern, bool keepFolder) {
  if (!folderOrPattern) return kDirMissing;
  const std::string text = LocalPath(folderOrPattern);
  std::string pattern = text;
  if (text.find('*') == std::string::npos) pattern += text.empty() || text.back() == '/' ? "*.*" : "/*.*";
  const std::string folder = pattern.substr(0, pattern.find('*'));
  if (!IsFolder(folder.empty() ? "." : folder)) {
    OUTPUTERRORDEBUGSTRING(kDirMissing, "[DeleteDir],  cannot find directory %s", folder.c_str());
    return kDirMissing;
  }
  MakeWritable(WithoutTrailingSeparator(folder), true);
  if (const int rc = DeleteMatches(pattern)) return rc;
  // Without keepFolder the folder itself is removed; this fails with kDirDelete if a narrower mask
  // left entries in it.
  if (!keepFolder && rmdir(WithoutTrailingSeparator(folder).c_str()) != 0) {
    OUTPUTERRORDEBUGSTRING(kDirDelete, "[DeleteDir],  cannot remove directory %s", folder.c_str());
    return kDirDelete;
  }
  return kOk;
}

int RemoveOldFiles(const char* pathOrPattern, int days) {
  if (!pathOrPattern) return kFileNotFound;
  const std::string text = LocalPath(pathOrPattern);
  // E.g. 2 days give 172800 seconds.
  const std::time_t limit = static_cast<std::time_t>(days) * 86400;
  // The fine clock: the coarse one that time() reads may still be in the
  // second before a file's fine-grained time stamp, and a file made this
  // moment would count as made in the future.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  if (text.find('*') == std::string::npos) {
    const std::string path = WithoutTrailingSeparator(text);
    if (!Exists(path)) {
      OUTPUTERRORDEBUGSTRING(kFileNotFound, "[RemoveOldFiles],  file %s doesn't exists", path.c_str());
      return kFileNotFound;
    }
    const auto created = CreationTime(path);
    if (!created) {
      OUTPUTSYSTEMDEBUGSTRING("[RemoveOldFiles],  cannot stat file %s", path.c_str());
      return kFileDelete;
    }
    // A single path is kept while it is younger than the limit; with 0 days it is removed unless
    // its time lies in the future.
    if (now < *created + limit) return kOk;
    struct stat status {};
    lstat(path.c_str(), &status);
    // A folder given by name is emptied but kept.
    if (S_ISDIR(status.st_mode)) {
      if (const int rc = DeleteDir(path.c_str(), true)) {
        OUTPUTERRORDEBUGSTRING(rc, "[RemoveOldFiles],  cannot remove directory %s", path.c_str());
        return rc;
      }
      return kOk;
    }
    MakeWritable(path, false);
    if (unlink(path.c_str()) != 0) {
      OUTPUTERRORDEBUGSTRING(kFileDelete, "[RemoveOldFiles],  cannot remove file %s", path.c_str());
      return kFileDelete;
    }
    return kOk;
  }
  const auto [folder, mask] = SplitPattern(text);
  const auto entries = List(folder, mask);
  // A pattern that matches nothing, or a folder that cannot be listed, is only logged and counts
  // as success.
  if (!entries || entries->empty()) {
    OUTPUTDEBUGSTRING("[RemoveOldFiles],  cannot find file %s", text.c_str());
    return kOk;
  }
  for (const Entry& entry : *entries) {
    const auto created = CreationTime(entry.path);
    if (!created) {
      OUTPUTSYSTEMDEBUGSTRING("[RemoveOldFiles],  cannot stat file %s", entry.path.c_str());
      return kFileDelete;
    }
    // Matched folders older than the limit are removed whole, contents of any age included.
    if (now <= *created + limit) continue;
    if (entry.folder) {
      if (const int rc = DeleteDir(entry.path.c_str(), false)) {
        OUTPUTERRORDEBUGSTRING(rc, "[RemoveOldFiles],  cannot remove directory %s", entry.path.c_str());
        return rc;
      }
      continue;
    }
    MakeWritable(entry.path, false);
    if (unlink(entry.path.c_str()) != 0) {
      OUTPUTERRORDEBUGSTRING(kFileDelete, "[RemoveOldFiles],  cannot remove file %s", entry.path.c_str());
      return kFileDelete;
    }
  }
  return kOk;
}

int CopyDir(const char* source, const char* target, std::int64_t totalBytes, CopyProgress progress) {
  if (!source || !target) return kBadDir;
  const std::string to = LocalPath(target);
  // The target is created when missing; an existing target is written into, replacing entries of
  // the same name.
  if (!IsFolder(to) && CreateTree(to) != kOk) {
    OUTPUTERRORDEBUGSTRING(kDirCreate, "[CopyDir],  cannot create directory %s", to.c_str());
    return kDirCreate;
  }
  CopyState state{totalBytes, 0, progress};
  // A "*.*" mask on the source is dropped; any other mask stays in the folder text handed to List.
  return CopyTree(WithoutAllMask(LocalPath(source)), to, state, true);
}

extern "C" int OperateDir(const char* folder, EntryVisitor visitor, bool recurse, int userValue) {
  // IfFileExists rejects wildcard paths. An existing plain file passes this check but then fails
  // to list, which returns kBadDir.
  if (!IfFileExists(folder)) {
    OUTPUTERRORDEBUGSTRING(kDirMissing, "[OperateDir],  directory %s doesn't exists", folder ? folder : "");
    return kDirMissing;
  }
  return OperateTree(WithoutTrailingSeparator(LocalPath(folder)), visitor, recurse, userValue);
}

int GetDirSize(const char* folder, int& fileCount, std::int64_t& bytes, std::int64_t* allocated,
               int clusterSize) {
  // Outputs are zeroed first, so a null folder returns kOk with zeros.
  fileCount = 0;
  bytes = 0;
  if (allocated) *allocated = 0;
  if (!folder) return kOk;
  const std::string local = WithoutAllMask(LocalPath(folder));
  std::int64_t cluster = clusterSize;
  // A cluster size of zero or less asks for the volume's block size. If that fails, cluster stays
  // 0, and SizeTree then leaves allocated at 0.
  if (allocated && cluster <= 0) {
    struct statvfs volume {};
    if (statvfs(local.c_str(), &volume) == 0) {
      cluster = static_cast<std::int64_t>(volume.f_bsize);
    } else {
      OUTPUTSYSTEMDEBUGSTRING("[GetDirSize],  cannot get disk %s free space", local.c_str());
      cluster = 0;
    }
  }
  // Returns kOk whatever happened; folders that cannot be listed are only logged.
  SizeTree(local, fileCount, bytes, allocated, cluster);
  return kOk;
}

extern "C" std::int64_t GetDriveFreeSpace(const char* path) {
  const std::string local = path ? LocalPath(path) : std::string();
  struct statvfs volume {};
  if (local.empty() || statvfs(local.c_str(), &volume) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[GetDriveFreeSpace],  cannot get disk %c: free space", path && *path ? *path : ' ');
    return -1;
  }
  // Blocks available to unprivileged users times the fragment size, e.g. 1000 blocks of 4096 bytes
  // give 4096000; -1 above marks failure.
  return static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
}

extern "C" char GetDriveLetterByLabel(const char* label) {
  // A null label gives 0.
  if (!label) return 0;
  return VolumeLabels::FromSystem().LetterOf(label);
}

extern "C" int GetLabelByDriveLetter(const char* drive, char* out, int outSize) {
  if (!drive || !*drive) return -1;
  const VolumeLabels volumes = VolumeLabels::FromSystem();
  // -1 for a null, empty or unknown drive; 0 otherwise, even when no label could be read.
  if (!volumes.HasDrive(*drive)) return -1;
  const auto name = volumes.LabelOf(*drive);
  if (!name) {
    OUTPUTDEBUGSTRING("[GetLabelByDriveLetter],  cannot get GetVolumeInformation for %c:", *drive);
    if (out && outSize > 0) *out = '\0';
    return 0;
  }
  if (out && outSize > 0) {
    // The label is cut to outSize-1 bytes, so outSize 4 with "BACKUP" gives "BAC".
    const size_t length = std::min(name->size(), static_cast<size_t>(outSize - 1));
    std::memcpy(out, name->c_str(), length);
    out[length] = '\0';
  }
  return 0;
}

// Rereads orvane.inf on each call and returns a fresh copy.
std::map<char, std::string> DriveTable() { return ReadDriveTable(); }

}  // namespace orvane
