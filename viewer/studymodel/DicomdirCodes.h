#pragma once

namespace viewer {

// Results of the DICOMDIR reader's parse and read.
namespace DicomdirCode {
inline constexpr int kOk = 0;
inline constexpr int kNoFile = -1;       // parse: no file at the path; read: any failure
inline constexpr int kPastEnd = -2;      // a header or value would end past the end of the file
inline constexpr int kReadFailure = -3;  // the file could not be read (message shown)
inline constexpr int kFailed = -1;       // ReadDICOMDIR: nothing read, the list kept as it was
}  // namespace DicomdirCode

}  // namespace viewer
