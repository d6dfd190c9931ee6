#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A small archive of two patients and three studies that the query and
// retrieve tests load into their peers:
//   PAT001 Alpha^Anna: study 1 (CT, series 1 of 2 images, series 2 of 1),
//                      study 2 (MR, one series of 1 image)
//   PAT002 Beta^Bob:   study 3 (CT, one series of 2 images)
namespace network_tests {

struct ArchiveSeries {
  std::string uid;
  std::vector<std::string> instanceUids;
};

struct ArchiveStudy {
  std::string uid;
  std::string patientId;
  std::string patientName;
  std::string date;
  std::string modality;
  std::string description;
  std::vector<ArchiveSeries> series;
};

struct QueryArchive {
  std::vector<ArchiveStudy> studies;
  std::vector<std::filesystem::path> files;
};

QueryArchive WriteQueryArchive(const std::filesystem::path& folder);

}  // namespace network_tests
