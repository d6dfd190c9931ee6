#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_dicomdir {

// One directory record: its type ("PATIENT", "STUDY", "SERIES", "IMAGE",
// "SR DOCUMENT", ...), its attributes (tag as (group << 16) | element, value
// as stored before padding) and its lower-level records.
struct Record {
  std::string type;
  std::vector<std::pair<uint32_t, std::string>> attributes;
  std::vector<Record> children;
};

enum class Syntax { ExplicitLittle, ImplicitLittle, ExplicitBig };

enum class Order {
  DepthFirst,  // as DICOM media writers store them
  Reversed,    // stored last record first; only the offsets give the hierarchy
};

struct Encoding {
  Syntax syntax = Syntax::ExplicitLittle;
  bool undefinedLengths = false;  // the record sequence and its items
  bool offsets = true;            // false: every record link and the root offsets are 0
  bool preamble = true;           // false: a bare data set without meta information
  Order order = Order::DepthFirst;
};

// The bytes of a DICOMDIR holding `roots` (usually patient records).
std::string EncodeDicomdir(const std::vector<Record>& roots, const Encoding& encoding = {});
void WriteDicomdir(const std::filesystem::path& file, const std::vector<Record>& roots,
                   const Encoding& encoding = {});

// Shorthands for the records a test needs.
Record Patient(const std::string& name, const std::string& id, std::vector<Record> studies = {});
Record Study(const std::string& uid, std::vector<Record> series = {});
Record Series(const std::string& uid, const std::string& modality, std::vector<Record> images = {});
Record Image(const std::string& fileId, const std::string& sopUid, const std::string& number = "1");

// A small secondary-capture image file (2x2, 8 bits) that dcmmkdir accepts.
struct SmallImage {
  std::string patientName = "Test^Patient";
  std::string patientId = "P1";
  std::string studyUid;
  std::string seriesUid;
  std::string sopUid;
  int seriesNumber = 1;
  int instanceNumber = 1;
  std::string modality = "OT";
};
void WriteSmallImage(const std::filesystem::path& file, const SmallImage& image);

// Runs dcmmkdir +r over the folders of `root` with `extra` options (the
// profile among them, e.g. "-Pgp"), writing root/DICOMDIR.
// Throws std::runtime_error when it fails.
void RunDcmmkdir(const std::filesystem::path& root, const std::vector<std::string>& extra = {});

}  // namespace testing_dicomdir
