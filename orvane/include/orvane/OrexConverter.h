#pragma once

#include <orvane/ElementList.h>

#include <functional>
#include <string>

namespace orvane {

using OrexProgress = void (*)(int percent);

// Where the Orex reader's interface program and its status file live, and
// how the program is started (tests replace it). The starter returns false
// when the program could not be run.
struct OrexSetup {
  std::string folder;  // holds "digident.ini" and "scanner_interface.exe"
  std::function<bool(const std::string& program)> startScanner;
};

// The patient data as the caller gives it.
struct OrexPatient {
  const char* institution;
  const char* name;
  const char* id;
  const char* birthDate;
  char sex;
};

// Runs the scanner when asked, reads its status file and raw image, and
// builds the elements of a DICOM CR image. 0; 13 raw image or status file
// unreadable or of the wrong size; 15 status file missing or empty; 16 a key
// missing or out of range; 17 scan failed, or the scanner run left the
// status of an earlier scan; 18 reader not closed, or the scanner could not
// be started; 24 no memory.
int Orex2Elements(const OrexSetup& setup, const OrexPatient& patient, OrexProgress progress, bool startScanner,
                  ElementList& result);

// The folder named by "OrexFolder" in orvane.inf, ending with "/"; empty
// when not set.
std::string OrexFolder();

extern "C" {
// 0 when the status file exists and is not empty; 15 when missing or empty;
// 14 when no Orex folder is set.
int IsOREX();
// Converts and writes the file; 14 when no Orex folder is set, otherwise the
// result of Orex2Elements, or 19 when the file cannot be written.
int Orex2DCM(const char* file, const char* institution, const char* name, const char* id, const char* birthDate,
             char sex, OrexProgress progress, bool startScanner);
}

}  // namespace orvane
