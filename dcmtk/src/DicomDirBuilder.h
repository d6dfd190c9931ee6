#pragma once

#include <dcmtklib/ResultCodes.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace dcmtklib {

// Media application profiles a DICOMDIR is built for. The list variant asks
// for the profile DCMTK 3.6.7 numbers 2: general purpose DVD with JPEG 2000,
// which still takes uncompressed images.
enum class DicomDirProfile { kGeneralPurpose, kGeneralPurposeDvdJpeg2000 };

// What differs between the exported functions.
struct DicomDirRequest {
  const char* dicomDirPath = nullptr;
  bool icons = false;
  bool append = false;
  const char* logFile = nullptr;  // null: no log of the call
  int logLevel = 0;
  DicomDirProfile profile = DicomDirProfile::kGeneralPurpose;
  const char* fileSetId = "";
  unsigned iconSize = 64;
};

// A call that ends before anything is written: the result for the caller
// and the line for the log.
class DicomDirFailure : public std::runtime_error {
 public:
  DicomDirFailure(std::int32_t code, const std::string& message) : std::runtime_error(message), code_(code) {}
  std::int32_t Code() const { return code_; }

 private:
  std::int32_t code_;
};

// One DICOMDIR call: begins a new DICOMDIR or adds to the existing one, takes
// files that lie in the DICOMDIR's folder tree, and writes it. While it
// lives, DCMTK's messages go to the call's own log (when one is given).
// DCMTK's DICOMDIR state is process-wide: one object at a time.
class DicomDirBuilder {
 public:
  // Throws DicomDirFailure for a path that names no DICOMDIR in an existing
  // folder and when DCMTK has no data dictionary.
  explicit DicomDirBuilder(const DicomDirRequest& request);
  ~DicomDirBuilder();
  DicomDirBuilder(const DicomDirBuilder&) = delete;
  DicomDirBuilder& operator=(const DicomDirBuilder&) = delete;

  // Opens the existing DICOMDIR (when asked to append) or begins a new one,
  // and sets the file-set descriptor.
  void Begin();
  // Offers every file of the tree, in name order; the folder must lie in the
  // DICOMDIR's tree. False when the folder does not exist.
  bool AddTree(const std::string& folder);
  // Whether something exists at the path (relative paths begin at Root()).
  bool Exists(const std::string& file) const;
  // Offers one file; one outside the DICOMDIR's tree is refused unread.
  void AddFile(const std::string& file);
  // Throws DicomDirFailure when DCMTK cannot write the DICOMDIR.
  void Write();
  // The line written after every file was offered.
  void NoteCreated();

  int Tried() const { return tried_; }
  int Failed() const { return failed_; }
  // The DICOMDIR's folder, where relative paths of a list begin.
  const std::filesystem::path& Root() const { return root_; }
  // Writes to the call's log at the level, when there is a log.
  void Log(int level, const std::string& line);
  // Ends the call: the line goes to the call's log, then a DicomDirFailure.
  [[noreturn]] void Fail(std::int32_t code, const std::string& message);

 private:
  struct State;
  void Refuse(const std::string& file, const std::string& why);
  void Setup();

  std::unique_ptr<State> state_;
  std::filesystem::path root_;
  int tried_ = 0;
  int failed_ = 0;
};

}  // namespace dcmtklib
