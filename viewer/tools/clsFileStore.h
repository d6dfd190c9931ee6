#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace viewer {

class clsStudyRecord;
class clstDICOMStudy;

// The study store: moves the DICOM files of one study entry between a
// source and a target root folder, JPEG-coding or decoding them through
// dcmtk on the way, and keeps the entry's records in step. Each image's
// ObjectFile is a path below a root; one that leads out of it (a "..", a
// drive, a share, an absolute path) is refused and counted as a failure.
// Roots may be written with "\" or "/"; paths are written with "/".
class clsFileStore {
 public:
  // Receives the progress text ("Wykonano n z m. Proszę czekać ...").
  using ProgressSink = std::function<void(const std::string&)>;

  clsFileStore();

  // Stores the entry from sOrgPath into sNewPath (empty: in place, and then
  // set to sOrgPath). The sum of the stored files' sizes, -3 after a fatal
  // failure (missing source or name, bad copy), -2 when an error stopped it.
  double DoIt1(clstDICOMStudy& OnePatient, const std::string& sOrgPath, std::string& sNewPath, int32_t& lTotal,
               int32_t& lConverted, int32_t& lFailure, int32_t& lFatal, bool isJPEGLS, bool isAnonymize,
               bool isShortNames, const std::string& SeriesInsta, const std::string& ImageSOPInsta,
               const ProgressSink* labInfo, bool isDeleteOrg, bool isModify, const clsStudyRecord& StudyRecord,
               const std::string& sExtension);
  // -1 FileIn missing; 0 coded; 1 copied instead.
  int16_t CompressOne(const std::string& FileIn, const std::string& FileOut);
  // -1 FileIn missing or an error (shown); 0 decoded; 1 copied instead.
  int16_t DeCompressOne(const std::string& FileIn, const std::string& FileOut);
  // Deletes the entry's files below sOrgPath; the number deleted.
  // isDeletefolder in: also remove the emptied study folder; out: removed.
  int32_t DeleteFiles(clstDICOMStudy& OnePatient, std::string sOrgPath, int32_t& TotalFiles, bool& isDeletefolder,
                      int32_t& iFailure, int32_t& lMissed);
  bool isAnyFolder(const std::string& spom);
  bool isAnyFile(const std::string& spom);
  // Restores a stored entry (decoding when isJPEGLS); the sum of the
  // restored files' sizes, or -1 after an error (shown).
  double DoItBack(clstDICOMStudy& OnePatient, const std::string& sOrgPath, std::string sNewPath, int32_t& lTotal,
                  int32_t& lConverted, int32_t& lFailure, bool isJPEGLS, const ProgressSink* labInfo);

  // --- helpers ---------------------------------------------------------------
  // Creates every missing folder of path: 1 when one was made, 0 when none
  // was needed, -1 on an error.
  static int16_t MakeFolders(const std::string& path);
  // path up to and including its last separator; "" without one.
  static std::string GetFolderPart(const std::string& path);
  static bool RemoveFolder(const std::string& path);
  // root joined with a relative ObjectFile, "/" separated; nothing when the
  // file would lie outside the root.
  static std::optional<std::string> Below(const std::string& root, const std::string& objectFile);
  static std::string ToBase36(double n);
  static std::string MakeShortName(const std::string& patientName, const std::string& patientId,
                                   const std::string& studyDate, const std::string& studyUid, int32_t s, int32_t i,
                                   const std::string& extension, int32_t counter);

 private:
  struct Run;
};

}  // namespace viewer
