#pragma once

#include <cstdint>
#include <string>

#include "clsDICOMPatients.h"

namespace viewer::DICOM {

// The program-wide list of selected entries, created empty on first use and
// kept until the program ends. The DICOMDIR reader fills it.
clsDICOMPatients& SelectedPatients();

// The study type (modality of the study record) of entry `index` of
// SelectedPatients. Throws std::out_of_range when the index names no entry.
std::string GetStudyType(int16_t index);

}  // namespace viewer::DICOM
