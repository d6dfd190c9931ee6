#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_fixtures {

struct DicomDirOptions {
  std::string fileSetId = "KAVRIN_TEST";
  // Files to list, relative to the root with "/" between components, in this
  // order. Empty: every regular file under the root except DICOMDIR, sorted by
  // path. Each component must be a valid File ID component (upper case, digits,
  // "_", at most 8 characters).
  std::vector<std::string> files;
  bool undefinedLengths = true;  // sequences and items of undefined length, else explicit lengths
  std::string fileSetUid;        // "" = MakeUid("fileset/" + fileSetId)
};

// Writes <root>/DICOMDIR with DCMTK's DICOMDIR interface, General Purpose CD-R
// profile (files in a JPEG transfer syntax are checked against the DVD JPEG
// profile, whose records are the same). Deterministic: the same files give the
// same bytes. Throws FixtureError when DCMTK refuses a file.
void WriteDicomDir(const std::filesystem::path& root, const DicomDirOptions& options = {});

}  // namespace testing_fixtures
