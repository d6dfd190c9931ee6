#include <orvane/DicomTools.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>
#include <orvane/FileFunctions.h>
#include <orvane/FlatOptions.h>
#include <orvane/ProcessFunctions.h>

#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace orvane {

namespace {

constexpr const char* kDefaultCompressor = "/usr/bin/dcmcjpeg";

// The paths of the entries of a folder that are not folders, in listing order.
std::vector<std::string> FilesOf(const std::string& folder) {
  // An unreadable folder yields an empty list. An entry whose stat fails still counts as a file,
  // and a link to a folder is skipped because stat follows it.
  std::vector<std::string> files;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return files;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    const std::string path = prefix + name;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    files.push_back(path);
  }
  closedir(dir);
  return files;
}

std::string Compressor() {
  char value[128] = {};
  // The configured name goes through LocalPath; an empty or missing option falls back to the
  // default program.
  if (GetOptionsFromOrvaneInf("Dcmcjpeg", value, sizeof value) && value[0]) return LocalPath(value);
  return kDefaultCompressor;
}

}  // namespace

extern "C" int DecodeDCMHeader(char* path) {
  if (!path || !*path) return 0;
  const std::string local = LocalPath(path);
  const size_t slash = local.rfind('/');
  // The folder keeps its trailing slash. A path without any slash means the current folder, and
  // then the listed names carry no folder part.
  const std::string folder = slash == std::string::npos ? std::string() : local.substr(0, slash + 1);
  char mainPath[128] = {};
  GetOrvaneMainPath(mainPath);
  // The main path and the program name are joined with no separator added.
  const std::string reader = std::string(mainPath) + "readdicomdir";
  // Every file in the named file's folder is passed to the reader, not just that file.
  for (const std::string& file : FilesOf(folder)) {
    int exitCode = 0;
    // A reader that cannot start describes nothing; the next file would fail alike.
    if (!RunProgramAndWait(reader, {"/i", file, "/o", file + ".txt"}, exitCode)) {
      OUTPUTERRORDEBUGSTRING(kProcessCreate, "[DecodeDCMHeader] - CreateProcessEx \"%s\"", reader.c_str());
      return kProcessCreate;
    }
  }
  return 0;
}

int CompressDCMJPEG(char* source, char* output) {
  if (!output) return EINVAL;
  // No source folder named: nothing to compress, rather than the current folder.
  if (!source || !*source) return 0;
  const std::string from = LocalPath(source);
  const std::string to = LocalPath(output);
  // An existing output folder is accepted; any other failure returns its errno.
  if (mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) {
    const int error = errno;
    OUTPUTSYSTEMDEBUGSTRING("[CompressDCMJPEG] - CreateDirectory %s", to.c_str());
    return error;
  }
  const std::string compressor = Compressor();
  const std::string into = to.empty() || to.back() == '/' ? to : to + "/";
  for (const std::string& file : FilesOf(from)) {
    const std::string target = into + file.substr(file.rfind('/') + 1);
    int exitCode = 0;
    // A compressor that fails to start is only logged and the loop goes on; the function still
    // returns 0.
    if (!RunProgramAndWait(compressor, {file, target}, exitCode)) {
      OUTPUTDEBUGSTRING("[CompressDCMJPEG] - CreateProcessEx \"%s\" %s %s", compressor.c_str(), file.c_str(),
                        target.c_str());
    }
  }
  return 0;
}

}  // namespace orvane
