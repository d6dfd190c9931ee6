#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_fixtures {

// One file of the sample disc.
struct SampleDiscFile {
  std::string fileId;   // relative path with "/", e.g. "DICOM/PAT1/STUDY1/CT/IM0001"
  std::string modality;
  std::string transferSyntaxUid;
  std::string purpose;  // what the file is there to exercise
};

// Writes the synthetic sample medium into outdir: the images and a DICOMDIR.
// Same bytes on every run. outdir is created when missing; an earlier sample
// disc there is replaced; a non-empty folder without a DICOMDIR is refused
// (FixtureError), so a wrong argument never deletes anyone's files.
std::vector<SampleDiscFile> WriteSampleDisc(const std::filesystem::path& outdir);

}  // namespace testing_fixtures
