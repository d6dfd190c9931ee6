#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ModelList.h"
#include "clstDICOMStudy.h"

namespace viewer {

// A list of study entries, 1-based. Entries are shared: the same entry may
// sit in several lists, and a change through one shows in all.
class clsDICOMPatients {
 public:
  int32_t count() const { return entries_.Count(); }
  int32_t CountSeries() const;
  int32_t CountImages() const;
  void AddPATDAT() { entries_.Append(); }
  void InsertPATDAT(std::shared_ptr<clstDICOMStudy> entry) { entries_.Append(std::move(entry)); }
  void Clear() { entries_.Clear(); }
  void CreatePATDAT(int32_t n);
  // The entry in slot `index`, or none outside the slots or for an empty slot.
  std::shared_ptr<clstDICOMStudy> PatientData(int16_t index) const { return entries_.Peek(index); }
  void PatientData(int16_t index, std::shared_ptr<clstDICOMStudy> entry);
  int32_t checkPat(std::string_view studyUid) const;

  // True when the list holds nothing a user could open: no entry, or only
  // entries without series, patient or study attributes (an empty DICOMDIR
  // gives one such entry).
  bool IsEmptyMedium() const;

 private:
  ModelList<clstDICOMStudy> entries_;
};

}  // namespace viewer
