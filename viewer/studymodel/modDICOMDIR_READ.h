#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DirElement.h"
#include "clsDICOMPatients.h"

namespace platform {
class MediumPathResolver;
}

namespace viewer {

// Reads a disc's DICOMDIR with its own parser and builds the study model:
// one entry per patient record, holding the patient's study data (all its
// studies merged), its series and their image records.
//
// Directory records are taken in the order their offsets link them when the
// offsets are complete, else in stored order (depth-first). Every file named
// by the medium (Referenced File IDs, nested directory files) goes through
// the platform's medium path resolver; an image whose file is missing or
// refused stays in the model with its FileStatus.
class modDICOMDIR_READ {
 public:
  // Nested directory files deeper than this end their branch.
  static constexpr int kMaxNesting = 8;

  modDICOMDIR_READ();
  ~modDICOMDIR_READ();

  // Reads the file and rebuilds `list`. Gives DicomdirCode::kOk, or kFailed
  // when the file does not exist or cannot be parsed (the list is then left
  // as it was). A DICOMDIR without records gives one empty entry.
  int ReadDICOMDIR(const std::string& path, const std::string& kind, clsDICOMPatients& list);
  // The same into the program-wide list 0 (SelectedPatients); other list
  // numbers are not offered and give kFailed.
  int ReadDICOMDIR(const std::string& path, const std::string& kind, int listNo);

  // kNoFile when no file of that path exists, else ParseDICOMFile's result.
  int ParseIfExists(const std::string& path, const std::string& kind);
  // Fills Elements(): DicomdirCode kOk, kNoFile, kPastEnd or kReadFailure
  // (after the system message with the failure and " at iErr = " step).
  int ParseDICOMFile(const std::string& path, const std::string& kind);
  // Whether ReadDICOMDIR looks for every image's file (default on). Off, the
  // images keep FileStatus NotChecked and their files are looked for when
  // opened; the reading itself is then what DCMTK's DICOMDIR class does.
  void CheckFiles(bool check) { checkFiles_ = check; }

  // The elements of the last file parsed.
  const DirElementList& Elements() const { return parsed_; }

  // 0..25: the position of `vr` in the known value representations; -1 otherwise.
  static int IsKnownVR(std::string_view vr);
  // The value's bytes as code page 1250 characters (in UTF-8), nothing
  // removed; "" without a value or for a value over 32767 bytes.
  static std::string ElementText(const DirElement& element);

 private:
  struct State;

  void Walk(const DirElementList& list, int depth, const std::vector<std::string>& states);
  void Take(const DirElementList& list, const DirElement& element, int depth,
            const std::vector<std::string>& states);
  void ReadRecordType(const DirElement& element);
  void ReadRootRecord(const DirElement& element);
  void ReadPatientRecord(const DirElement& element);
  void ReadStudyRecord(const DirElement& element, int depth);
  void ReadSeriesRecord(const DirElement& element, int depth);
  void ReadImageRecord(const DirElement& element);
  void ReadNestedStudyDir(const DirElement& element, int depth);
  void ReadNestedSeriesDir(const DirElement& element, int depth);
  void ReadNestedDir(const DirElement& element, int depth, const std::vector<std::string>& states);
  void ResolveImageFiles();

  DirElementList parsed_;
  bool checkFiles_ = true;
  std::unique_ptr<State> state_;
};

}  // namespace viewer
