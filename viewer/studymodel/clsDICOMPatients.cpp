/*
 * Aggregates over a 1-based list of shared study entries. Every loop runs from 1 to Count and
 * skips slots where Peek gives no entry, so empty slots add nothing and match nothing.
 */
#include "clsDICOMPatients.h"

namespace viewer {

// Sums the series of each entry: entries with 2 and 3 series give 5.
int32_t clsDICOMPatients::CountSeries() const {
  int32_t total = 0;
  for (int32_t i = 1; i <= entries_.Count(); ++i) {
    if (auto entry = entries_.Peek(i)) total += entry->SeriesCount();
  }
  return total;
}

int32_t clsDICOMPatients::CountImages() const {
  int32_t total = 0;
  for (int32_t i = 1; i <= entries_.Count(); ++i) {
    if (auto entry = entries_.Peek(i)) total += entry->ImagesTotalCount();
  }
  return total;
}

// An n of 0 or less appends nothing.
void clsDICOMPatients::CreatePATDAT(int32_t n) {
  for (int32_t i = 0; i < n; ++i) entries_.Append();
}

void clsDICOMPatients::PatientData(int16_t index, std::shared_ptr<clstDICOMStudy> entry) {
  entries_.WriteSlot(index) = std::move(entry);
}

// Gives the 1-based position of the first entry whose study UID matches exactly, so with
// duplicates the lowest position wins, and -1 when none matches.
int32_t clsDICOMPatients::checkPat(std::string_view studyUid) const {
  for (int32_t i = 1; i <= entries_.Count(); ++i) {
    auto entry = entries_.Peek(i);
    if (entry && entry->DStudy()->StudyInsta == studyUid) return i;
  }
  return -1;
}

// Any entry with series, or with any of these six attributes non-empty, makes the list openable. A
// list of only empty slots counts as empty.
bool clsDICOMPatients::IsEmptyMedium() const {
  for (int32_t i = 1; i <= entries_.Count(); ++i) {
    auto entry = entries_.Peek(i);
    if (!entry) continue;
    if (entry->SeriesCount() > 0) return false;
    const auto& pat = *entry->DPAT();
    const auto& study = *entry->DStudy();
    if (!pat.PatientID.empty() || !pat.PatientNam.empty() || !study.StudyInsta.empty() ||
        !study.PatientNam.empty() || !study.PatientID.empty() || !study.StudyDate.empty()) {
      return false;
    }
  }
  return true;
}

}  // namespace viewer
