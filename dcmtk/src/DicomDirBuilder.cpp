#include "DicomDirBuilder.h"

#include "MessageHook.h"

#include <orvane/CLog.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcddirif.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmdata/dcvr.h>
#include <dcmtk/dcmjpeg/ddpiimpl.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>
#include <vector>

namespace dcmtklib {
namespace {

namespace fs = std::filesystem;
namespace log4 = dcmtk::log4cplus;

constexpr const char* kDescriptorCharacterSet = "ISO_IR 100";

DicomDirInterface::E_ApplicationProfile DcmtkProfile(DicomDirProfile profile) {
  switch (profile) {
    case DicomDirProfile::kGeneralPurposeDvdJpeg2000:
      return DicomDirInterface::AP_GeneralPurposeDVDJPEG2000;
    case DicomDirProfile::kGeneralPurpose:
      break;
  }
  return DicomDirInterface::AP_GeneralPurpose;
}

// DCMTK's decoders are process-wide, and the JPEG functions keep theirs
// registered with the parameters of their settings file; so a DICOMDIR call
// adds only the decoders that are missing and removes only those again.
class BorrowedDecoders {
 public:
  BorrowedDecoders() {
    if (!DcmCodecList::canChangeCoding(EXS_RLELossless, EXS_LittleEndianExplicit)) {
      DcmRLEDecoderRegistration::registerCodecs(OFFalse, OFFalse);
      rle_ = true;
    }
    if (!DcmCodecList::canChangeCoding(EXS_JPEGProcess1, EXS_LittleEndianExplicit)) {
      DJDecoderRegistration::registerCodecs();
      jpeg_ = true;
    }
  }
  ~BorrowedDecoders() {
    if (jpeg_) DJDecoderRegistration::cleanup();
    if (rle_) DcmRLEDecoderRegistration::cleanup();
  }
  BorrowedDecoders(const BorrowedDecoders&) = delete;
  BorrowedDecoders& operator=(const BorrowedDecoders&) = delete;

 private:
  bool rle_ = false;
  bool jpeg_ = false;
};

// The loggers of the modules a DICOMDIR call runs through, set from the
// call's log level for the call and put back afterwards, so the JPEG
// functions keep the levels their settings gave them.
class ScopedLogLevels {
 public:
  explicit ScopedLogLevels(std::optional<int> logLevel) {
    const log4::LogLevel level = MaskLevel(logLevel);
    for (const char* name : kLoggers) {
      // OFLog's own call first: it sets up the default configuration.
      OFLogger logger = OFLog::getLogger(name);
      log4::Logger& inner = static_cast<log4::Logger&>(logger);
      saved_.push_back(inner.getLogLevel());
      inner.setLogLevel(level);
    }
  }
  ~ScopedLogLevels() {
    for (std::size_t i = 0; i < kLoggers.size(); ++i) {
      OFLogger logger = OFLog::getLogger(kLoggers[i]);
      static_cast<log4::Logger&>(logger).setLogLevel(saved_[i]);
    }
  }
  ScopedLogLevels(const ScopedLogLevels&) = delete;
  ScopedLogLevels& operator=(const ScopedLogLevels&) = delete;

 private:
  // Without a log nothing is reported; with one, errors from level 1,
  // warnings from 3, information above 6 and debug lines above 8.
  static log4::LogLevel MaskLevel(std::optional<int> logLevel) {
    if (!logLevel || *logLevel <= 0) return log4::OFF_LOG_LEVEL;
    if (*logLevel > 8) return log4::DEBUG_LOG_LEVEL;
    if (*logLevel > 6) return log4::INFO_LOG_LEVEL;
    if (*logLevel >= 3) return log4::WARN_LOG_LEVEL;
    return log4::ERROR_LOG_LEVEL;
  }

  static constexpr std::array<const char*, 4> kLoggers = {"dcmtk.dcmdata", "dcmtk.dcmimgle", "dcmtk.dcmimage",
                                                          "dcmtk.dcmjpeg"};
  std::vector<log4::LogLevel> saved_;
};

bool IsBelow(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// Where a file lies relative to the DICOMDIR's folder, or nothing when it
// lies outside that tree. Folders are resolved through their links, and so
// is a file that is itself a link: DCMTK would read what it leads to. The
// file name itself is kept, as DCMTK reads the file by that name.
std::optional<fs::path> RelativeToRoot(const fs::path& root, const fs::path& file) {
  const fs::path name = file.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::error_code error;
  const fs::path folder = fs::weakly_canonical(file.parent_path(), error);
  if (error || !IsBelow(folder, root)) return std::nullopt;
  const fs::path target = fs::canonical(folder / name, error);
  // A name that leads nowhere is no member either; it is refused as no regular file.
  if (!error && !IsBelow(target, root)) return std::nullopt;
  const fs::path relative = folder.lexically_relative(root);
  return relative == "." ? name : relative / name;
}

// Callers write "\\" or "/".
fs::path LocalPath(const char* path) {
  std::string local = path;
  std::replace(local.begin(), local.end(), '\\', '/');
  return local;
}

fs::path Absolute(const fs::path& path, const fs::path& base) {
  return path.is_absolute() ? path.lexically_normal() : (base / path).lexically_normal();
}

}  // namespace

struct DicomDirBuilder::State {
  explicit State(const DicomDirRequest& r)
      : request(r), levels(r.logFile ? std::optional<int>(r.logLevel) : std::nullopt) {}
  // Here rather than in the builder, so that a constructor that throws still
  // takes the hook away from the log before the log goes.
  ~State() {
    if (savedHook) MessageHook::Restore(std::move(*savedHook));
    if (log) log->CloseLog();
  }

  DicomDirRequest request;
  fs::path dicomDirPath;
  std::unique_ptr<orvane::CLog> log;
  std::optional<MessageHook::Saved> savedHook;
  BorrowedDecoders decoders;
  ScopedLogLevels levels;
  // Destroyed after the interface that uses it.
  DicomDirImageImplementation iconSupport;
  DicomDirInterface directory;
};

DicomDirBuilder::DicomDirBuilder(const DicomDirRequest& request) : state_(std::make_unique<State>(request)) {
  try {
    Setup();
  } catch (const DicomDirFailure& failure) {
    Log(1, failure.what());
    throw;
  }
}

void DicomDirBuilder::Setup() {
  State& s = *state_;
  const DicomDirRequest& request = s.request;
  if (request.logFile != nullptr) {
    s.log = std::make_unique<orvane::CLog>(request.logFile, request.logLevel);
    s.savedHook = MessageHook::Save();
    MessageHook::Install(
        [log = s.log.get()](const char* line) {
          if (line != nullptr && *line != '\0') log->AddLogEntry(line);
        },
        this);
  }

  DicomDirInterface& d = s.directory;
  d.enableInventMode(OFFalse);
  d.enableMapFilenamesMode(OFTrue);
  d.disableConsistencyCheck(OFFalse);
  d.enableAbortMode(OFFalse);
  d.enableInventPatientIDMode(OFTrue);
  if (request.icons) {
    d.disableResolutionCheck(OFFalse);
    d.disableTransferSyntaxCheck(OFFalse);
    d.enableIconImageMode(OFTrue);
    d.setIconSize(request.iconSize);
  } else {
    d.disableEncodingCheck(OFFalse);
  }
  d.disableBackupMode(OFFalse);
  dcmEnableUnknownVRGeneration.set(OFTrue);
  dcmEnableUnlimitedTextVRGeneration.set(OFTrue);

  if (!dcmDataDict.isDictionaryLoaded()) {
    throw DicomDirFailure(kDicomDirNoDataDictionary,
                          "no data dictionary loaded, check environment variable: " DCM_DICT_ENVIRONMENT_VARIABLE);
  }
  if (request.icons) d.addImageSupport(&s.iconSupport);

  if (request.dicomDirPath == nullptr || *request.dicomDirPath == '\0') {
    throw DicomDirFailure(kFailed, "Error: no DICOMDIR path given");
  }
  std::error_code error;
  const fs::path given = LocalPath(request.dicomDirPath);
  const fs::path path = Absolute(given, fs::current_path(error));
  if (!path.has_filename() || given.string().back() == '/') {
    throw DicomDirFailure(kFailed, "Error: the DICOMDIR path names a folder: " + std::string(request.dicomDirPath));
  }
  root_ = fs::canonical(path.parent_path(), error);
  if (error || !fs::is_directory(root_)) {
    throw DicomDirFailure(kFailed, "Error: the folder of the DICOMDIR does not exist: " + path.parent_path().string());
  }
  s.dicomDirPath = root_ / path.filename();
}

DicomDirBuilder::~DicomDirBuilder() = default;

void DicomDirBuilder::Fail(std::int32_t code, const std::string& message) {
  Log(1, message);
  throw DicomDirFailure(code, message);
}

void DicomDirBuilder::Log(int level, const std::string& line) {
  if (state_->log) state_->log->AddLog(level, "%s", line.c_str());
}

void DicomDirBuilder::Begin() {
  State& s = *state_;
  const DicomDirInterface::E_ApplicationProfile profile = DcmtkProfile(s.request.profile);
  const std::string path = s.dicomDirPath.string();
  std::error_code error;
  const bool exists = fs::exists(s.dicomDirPath, error);
  OFCondition status;
  if (exists && s.request.append) {
    status = s.directory.appendToDicomDir(profile, path.c_str());
  } else if (exists && fs::is_directory(s.dicomDirPath, error)) {
    // DCMTK would replace it only at the end, and then fail.
    Fail(kDicomDirNotBegun, "Error: the DICOMDIR path names a folder: " + path);
  } else {
    status = s.directory.createNewDicomDir(profile, path.c_str(), s.request.fileSetId);
  }
  if (status.bad()) {
    Fail(kDicomDirNotBegun, std::string("Error ") + status.text() + " during opening dicom dir " + path);
  }
  status = s.directory.setFilesetDescriptor(nullptr, kDescriptorCharacterSet);
  if (status.bad()) {
    Fail(kDicomDirNoDescriptor, std::string("Error ") + status.text() + " during setting the file-set descriptor of " + path);
  }
}

void DicomDirBuilder::Refuse(const std::string& file, const std::string& why) {
  ++failed_;
  const std::string line = "Error " + why + " during adding file " + file + " to dicom dir";
  Log(1, line);
}

bool DicomDirBuilder::Exists(const std::string& file) const {
  std::error_code error;
  return fs::exists(Absolute(LocalPath(file.c_str()), root_), error);
}

void DicomDirBuilder::AddFile(const std::string& file) {
  ++tried_;
  const std::optional<fs::path> relative = RelativeToRoot(root_, Absolute(LocalPath(file.c_str()), root_));
  if (!relative) {
    Refuse(file, "file lies outside the folder of the DICOMDIR");
    return;
  }
  // A pipe or device would keep DCMTK reading for ever.
  std::error_code error;
  if (!fs::is_regular_file(root_ / *relative, error)) {
    Refuse(file, "not a regular file");
    return;
  }
  // The File ID is the path below the DICOMDIR's folder, without a leading
  // separator; DCMTK finds the file under the folder given with it.
  const OFCondition status = state_->directory.addDicomFile(relative->generic_string().c_str(), root_.c_str());
  if (status.bad()) {
    Refuse(file, status.text());
  } else {
    Log(4, "File " + file + " was added to dicom dir");
  }
}

bool DicomDirBuilder::AddTree(const std::string& folder) {
  const fs::path start = Absolute(LocalPath(folder.c_str()), root_);
  std::error_code error;
  if (!fs::is_directory(start, error)) {
    Log(1, "Error: folder does not exist: " + folder);
    return false;
  }
  const fs::path canonical = fs::canonical(start, error);
  const fs::path relative = canonical.lexically_relative(root_);
  if (error || relative.empty() || *relative.begin() == "..") {
    Fail(kFailed, "Error: folder lies outside the folder of the DICOMDIR: " + folder);
  }
  // Name order, so that the same tree always gives the same DICOMDIR.
  std::vector<fs::path> files;
  fs::recursive_directory_iterator walk(canonical, fs::directory_options::skip_permission_denied, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code entryError;
    if (!walk->is_directory(entryError)) files.push_back(walk->path());
  }
  std::sort(files.begin(), files.end());
  const fs::path dicomDir = state_->dicomDirPath;
  for (const fs::path& file : files) {
    // The DICOMDIR being appended to, and its backups, are no members of the set.
    if (file == dicomDir || file == fs::path(dicomDir.string() + ".BAK") ||
        file == fs::path(dicomDir.string() + ".$$$")) {
      continue;
    }
    AddFile(file.string());
  }
  return true;
}

void DicomDirBuilder::NoteCreated() { Log(1, "Dicom dir was created"); }

void DicomDirBuilder::Write() {
  const OFCondition status = state_->directory.writeDicomDir(EET_ExplicitLength, EGL_withoutGL);
  if (status.bad()) {
    Fail(kFailed, std::string("Error ") + status.text() + " during writing dicom dir " + state_->dicomDirPath.string());
  }
}

}  // namespace dcmtklib
