#pragma once

namespace dcmtklib {

// Results of the library's exported functions, as callers test them.
enum Result : int {
  kOk = 0,
  kFailed = 1,             // the file was not read, converted or written; the log says which
  kNoDataDictionary = 28,  // DCMTK found no data dictionary
  kListedFileMissing = 39,  // a path of a DICOMDIR file list names no file; nothing was written
  kNoSettings = 257,       // no installation folder, so no "dcmjpeg.inf"
};

// Results of the DICOMDIR functions besides kOk, kFailed (bad arguments or
// the DICOMDIR could not be written; CreateDicomDirFromFile also when it
// could not be begun, or DCMTK has no data dictionary) and
// kListedFileMissing. When every file of a tree or list offered was refused,
// the result is minus their number.
enum DicomDirResult : int {
  kDicomDirNotBegun = -1,            // the existing DICOMDIR could not be read, or no new one begun
  kDicomDirFileRefused = -1,         // CreateDicomDirFromFile: the file was refused
  kDicomDirNoDataDictionary = -2,    // DCMTK found no data dictionary
  kDicomDirNoDescriptor = -2,        // the file-set descriptor could not be set
};

}  // namespace dcmtklib
