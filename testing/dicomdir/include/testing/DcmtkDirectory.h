#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_dicomdir {

// What DCMTK's DcmDicomDir (the reading dcmdump shows) finds in a DICOMDIR:
// per patient record its studies' series in order, per series its image
// records. Throws std::runtime_error when DCMTK cannot read the file.
struct DcmtkImage {
  std::string fileId;  // Referenced File ID, "\" between components
  std::string sopUid;
};
struct DcmtkSeries {
  std::string uid;
  std::string modality;
  std::vector<DcmtkImage> images;
};
struct DcmtkPatient {
  std::string name;
  std::string id;
  std::vector<DcmtkSeries> series;  // of all its studies
};
std::vector<DcmtkPatient> ReadWithDcmtk(const std::filesystem::path& dicomdir);

}  // namespace testing_dicomdir
