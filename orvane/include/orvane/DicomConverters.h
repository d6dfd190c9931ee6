#pragma once

#include <orvane/DICOM.h>
#include <orvane/ElementList.h>
#include <orvane/OrexConverter.h>

#include <memory>

namespace orvane {

// A DICOM object holding the elements (top level, implicit form), marked as
// loaded and analysed. Throws the integer 24 when memory runs out.
std::unique_ptr<DICOM> ToDICOM(const ElementList& elements);

// Orex2DCMInt with the reader's folder and starter given (tests).
int Orex2DCMInt(const OrexSetup& setup, DICOM** result, const OrexPatient& patient, OrexProgress progress,
                bool startScanner);

extern "C" {
// Converts an Elscint CT file into a new DICOM object in *result, which the
// caller deletes. 0, or the codes of ElscintCT2Elements; *result is set only
// on success.
int ElscintCT2DCM(const char* file, DICOM** result, void* unused);
// Reads a plate through the Orex reader into a new DICOM object in *result
// (deleted by the caller). 0, 14 when no Orex folder is set, or the codes of
// Orex2Elements; *result is set only on success.
int Orex2DCMInt(DICOM** result, const char* institution, const char* name, const char* id, const char* birthDate,
                char sex, OrexProgress progress, bool startScanner);
}

}  // namespace orvane
