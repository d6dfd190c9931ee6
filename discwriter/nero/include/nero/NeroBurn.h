#pragma once

#include <cstdint>

// The burning library: writes one copy of a folder onto the disc in a drive
// and, when asked, compares the disc with the folder. It burns through
// xorriso, which drives the recorders through libburn.
//
// Drives are named by letter. "nerodrives.inf", in the folder of the language
// file, maps each letter to a libburn drive address in its section [Drives]:
//   [Drives]
//   E=/dev/sr0
//   X=stdio:/srv/discs/test.iso
// A "stdio:" address is a pseudo-drive that writes the disc image into that
// file; every copy starts it afresh, as a blank disc would.

namespace nero {

// Results of NeroBurn; 0 is success.
enum NeroResult : int {
  kNeroOk = 0,
  kNeroNoDrive = 1,        // the letter names no drive in the drive table
  kNeroNoFolder = 2,       // the folder to burn is missing
  kNeroNotStarted = 3,     // xorriso could not be run
  kNeroWriteFailed = 4,    // writing the disc failed
  kNeroVerifyFailed = 5,   // the disc differs from the folder
  kNeroTimedOut = 6,       // the copy took longer than allowed
};

// Copy flags: the first and the last copy of a job; the caller's own bits
// above these are kept in the log.
inline constexpr int kNeroFirstCopy = 1;
inline constexpr int kNeroLastCopy = 2;  // the disc is ejected afterwards

extern "C" {
// One copy. `jobTag` only marks the log lines; `speed` is in CD or DVD
// speed units (0: the drive's fastest); `reserved1` and `reserved2` must be
// 0; `timeLimitSeconds` bounds the copy (0: no limit). Each call appends a
// line with its arguments and its result to `logFile` (none when empty).
int NeroBurn(std::int32_t jobTag, const char* imageDir, const char* languageFile, const char* logFile, int speed,
             int dvd, char driveLetter, const char* label, int verify, int reserved1, int reserved2, int copyFlags,
             std::int32_t timeLimitSeconds);
}

}  // namespace nero
