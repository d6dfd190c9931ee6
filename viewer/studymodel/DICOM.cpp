/*
 * Keeps the selected-entry list as a function-local static and reads one entry's study type from
 * it.
 */
#include "DICOM.h"

#include <stdexcept>

namespace viewer::DICOM {

clsDICOMPatients& SelectedPatients() {
  static clsDICOMPatients list;
  return list;
}

std::string GetStudyType(int16_t index) {
  auto entry = SelectedPatients().PatientData(index);
  if (!entry) throw std::out_of_range("Object variable not set");
  return entry->DStudy()->typ;
}

}  // namespace viewer::DICOM
