#pragma once

#include <orvane/ElementList.h>

namespace orvane {

// Converts an Elscint CT image file into the elements of a DICOM CT image.
// 0; 13 unreadable file; 24 no memory; 25 not an Elscint file, more rows
// than the line table holds, more than 2000 columns, or rows that run past
// the image; 26 compressed rows cut short.
int ElscintCT2Elements(const char* path, ElementList& result);

extern "C" {
// Converts one file and writes the result; on failure nothing is written.
// 0, a code of ElscintCT2Elements, or 19 when the output cannot be written.
int ElscintCT2DCMFile(const char* source, const char* target, void* unused);
// Converts every file of the folder that holds `path` into results (default
// <folder>/Converted) as <title>.dcm. With tidy, converted sources are
// deleted and failed ones moved to bad (default <folder>/Bad). 0, or the
// system error of a folder that cannot be created.
int ElscintCTDir2DCM(const char* path, const char* bad, const char* results, bool tidy);
// The station name kept for the suite's programs; a blank is added to an odd length.
void GetMachineName(const char* name);
// Copies the stored name into buffer, which holds 32 bytes.
void LetMachineName(char* buffer);
}

}  // namespace orvane
