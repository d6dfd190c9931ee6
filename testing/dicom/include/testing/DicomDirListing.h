#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_fixtures {

// One directory record as DCMTK reads it, for checking what a DICOMDIR holds.
struct DirRecord {
  std::string type;   // "PATIENT", "STUDY", "SERIES", "IMAGE", ...
  int depth = 0;      // 0 for patients, 1 for studies, ...
  std::string fileId;  // Referenced File ID with "\" between components, "" when none
  // Every element of the record with a text value, key (group << 16) | element,
  // value as stored (trailing spaces removed).
  std::map<uint32_t, std::string> values;

  std::string Value(uint16_t group, uint16_t element) const;
};

// The records in depth-first order (each patient followed by its studies, each
// study by its series, each series by its images). Throws FixtureError.
std::vector<DirRecord> ReadDicomDir(const std::filesystem::path& dicomdir);

}  // namespace testing_fixtures
