#include <dcmtklib/DicomDirExports.h>

#include "DicomDirBuilder.h"
#include "MessageHook.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace dcmtklib {
namespace {

constexpr const char* kFileSetId = "NORVALE_MEDIA02";
constexpr const char* kSingleFileSetId = "DCMTK_MEDIA_DEMO";
constexpr std::size_t kMaxListedPath = 1023;

// Only the low byte of a flag slot is set by callers.
bool Flag(std::int32_t slot) { return (slot & 0xFF) != 0; }

// Runs one DICOMDIR call; no exception crosses the C boundary. A call with a
// log of its own has its failures there; other lines go to whatever
// receives messages outside DICOMDIR calls.
template <typename Call>
std::int32_t DicomDirGuard(const char* logFile, Call&& call) {
  std::string message;
  try {
    return call();
  } catch (const DicomDirFailure& failure) {
    // Already in the call's log, when there was one.
    if (logFile == nullptr) MessageHook::Write(failure.what());
    return failure.Code();
  } catch (const std::bad_alloc&) {
    message = "Error: out of memory";
  } catch (const std::exception& error) {
    message = std::string("Error: ") + error.what();
  } catch (...) {
    message = "Error: unexpected failure";
  }
  MessageHook::Write(message);
  return kFailed;
}

DicomDirRequest Request(const char* dicomDirPath, std::int32_t icons, std::int32_t append, const char* logFile,
                        std::int32_t logLevel, DicomDirProfile profile) {
  DicomDirRequest request;
  request.dicomDirPath = dicomDirPath;
  request.icons = Flag(icons);
  request.append = Flag(append);
  request.logFile = logFile;
  request.logLevel = logLevel;
  request.profile = profile;
  request.fileSetId = kFileSetId;
  request.iconSize = 64;
  return request;
}

// Writes unless every file offered was refused; then the result is minus
// their number (0 when none was offered) and nothing is written.
std::int32_t Finish(DicomDirBuilder& builder) {
  builder.NoteCreated();
  if (builder.Tried() == builder.Failed()) return -builder.Failed();
  builder.Write();
  return kOk;
}

}  // namespace
}  // namespace dcmtklib

using dcmtklib::DicomDirBuilder;
using dcmtklib::DicomDirFailure;
using dcmtklib::DicomDirGuard;
using dcmtklib::DicomDirProfile;

extern "C" {

__attribute__((visibility("default"))) std::int32_t CreateDicomDirFromFile(const char* dicomDirPath,
                                                                           const char* fileName, std::int32_t icons,
                                                                           std::int32_t append, const char* logFile,
                                                                           std::int32_t logLevel) {
  return DicomDirGuard(logFile, [&]() -> std::int32_t {
    dcmtklib::DicomDirRequest request =
        dcmtklib::Request(dicomDirPath, icons, append, logFile, logLevel, DicomDirProfile::kGeneralPurpose);
    request.fileSetId = dcmtklib::kSingleFileSetId;
    request.iconSize = 128;
    try {
      DicomDirBuilder builder(request);
      if (fileName == nullptr || *fileName == '\0') builder.Fail(dcmtklib::kFailed, "Error: no file given");
      builder.Begin();
      builder.AddFile(fileName);
      // A refused file leaves the DICOMDIR as it was begun; it is written all the same.
      builder.Write();
      return builder.Failed() > 0 ? dcmtklib::kDicomDirFileRefused : dcmtklib::kOk;
    } catch (const DicomDirFailure& failure) {
      // Here -1 says the file was refused; every other failure wrote nothing.
      if (failure.Code() < 0) throw DicomDirFailure(dcmtklib::kFailed, failure.what());
      throw;
    }
  });
}

__attribute__((visibility("default"))) std::int32_t CreateDicomDirFromDir(const char* dicomDirPath,
                                                                          const char* folder, std::int32_t icons,
                                                                          std::int32_t append, const char* logFile,
                                                                          std::int32_t logLevel) {
  return DicomDirGuard(logFile, [&]() -> std::int32_t {
    DicomDirBuilder builder(
        dcmtklib::Request(dicomDirPath, icons, append, logFile, logLevel, DicomDirProfile::kGeneralPurpose));
    if (folder == nullptr || *folder == '\0') builder.Fail(dcmtklib::kFailed, "Error: no folder given");
    builder.Begin();
    builder.AddTree(folder);
    return dcmtklib::Finish(builder);
  });
}

__attribute__((visibility("default"))) std::int32_t CreateDicomDirFromList(const char* dicomDirPath,
                                                                           const char* fileList, std::int32_t count,
                                                                           std::int32_t icons, std::int32_t append,
                                                                           const char* logFile,
                                                                           std::int32_t logLevel) {
  return DicomDirGuard(logFile, [&]() -> std::int32_t {
    DicomDirBuilder builder(dcmtklib::Request(dicomDirPath, icons, append, logFile, logLevel,
                                              DicomDirProfile::kGeneralPurposeDvdJpeg2000));
    if (count < 0) builder.Fail(dcmtklib::kFailed, "Error: negative number of files: " + std::to_string(count));
    if (count > 0 && fileList == nullptr) builder.Fail(dcmtklib::kFailed, "Error: no file list given");
    builder.Begin();
    const char* entry = fileList;
    for (std::int32_t i = 0; i < count; ++i) {
      // A path without its zero byte within the limit would lead the reading
      // past the caller's list.
      const std::size_t length = strnlen(entry, dcmtklib::kMaxListedPath + 1);
      if (length > dcmtklib::kMaxListedPath) {
        builder.Fail(dcmtklib::kFailed, "Error: path " + std::to_string(i + 1) + " of the file list is longer than 1023 characters");
      }
      const std::string path(entry, length);
      if (path.empty() || !builder.Exists(path)) {
        builder.Fail(dcmtklib::kListedFileMissing, "Error: listed file does not exist: " + path);
      }
      builder.AddFile(path);
      entry += length + 2;
    }
    return dcmtklib::Finish(builder);
  });
}
}
