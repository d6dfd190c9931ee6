#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class DcmFileFormat;

namespace testing_fixtures {

// A file as DCMTK reads it, its pixel data decompressed to stored values
// (sign taken from Pixel Representation and Bits Stored), frame by frame,
// row by row, samples in the file's planar order.
struct StoredPixels {
  std::shared_ptr<DcmFileFormat> file;
  std::string transferSyntaxUid;
  std::vector<int32_t> values;

  std::string Text(uint16_t group, uint16_t element) const;  // "" when absent
};

StoredPixels LoadStoredPixels(const std::filesystem::path& path);

}  // namespace testing_fixtures
