#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace viewer {

// The data dictionary "DICOMTags.txt": one entry per record, group in
// columns 1-4, element in 6-9 (hexadecimal), VR in 11-12, name from 14.
// A comma ends a record as well as a line end.
class DicomDictionary {
 public:
  struct Entry {
    int16_t group = 0;
    int16_t element = 0;
    std::string VR;
    std::string name;
  };

  // Reads the file; true when it was read to its end. Entries read before a
  // failure stay.
  bool Load(const std::filesystem::path& file);
  // The dictionary of `file` for the whole process: read at the first
  // request and never changed afterwards, so image objects on any thread
  // share it. Null when the file does not exist; a missing file is looked
  // for again at the next request.
  static std::shared_ptr<const DicomDictionary> Shared(const std::filesystem::path& file);
  // True when the file was read to its end.
  bool Complete() const { return complete_; }
  // Builds one entry from a record of the file.
  static Entry ParseRecord(const std::string& record);

  // VR of the first entry for (group, element), with its name; empty text
  // (name untouched) when none. Overlay, curve and 7Fxx groups are looked up
  // folded to 6000, 5000 and 7F00. Entries must be sorted by group as signed
  // 16-bit numbers: the scan stops at a greater group, except for FFFE.
  std::string LookupDictionary(std::string& name, int16_t group, int16_t element) const;

  size_t Size() const { return entries_.size(); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  bool complete_ = false;
};

}  // namespace viewer
