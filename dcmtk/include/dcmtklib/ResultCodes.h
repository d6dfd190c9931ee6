#pragma once

namespace dcmtklib {

// Results of the library's exported functions, as callers test them.
enum Result : int {
  kOk = 0,
  kFailed = 1,             // the file was not read, converted or written; the log says which
  kNoDataDictionary = 28,  // DCMTK found no data dictionary
  kNoSettings = 257,       // no installation folder, so no "dcmjpeg.inf"
};

}  // namespace dcmtklib
