#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DCMElement.h"

namespace viewer {

// Bytes of the small explicit VR little endian Part 10 files the image
// object writes: the fixed file meta header and single element records.
class DicomElementWriter {
 public:
  // The suite's own UID root, derived from a UUID (2.25), as orvane names
  // its files by; every UID these files carry is minted under it. Below it:
  // .1 private SOP classes, .2 implementations, .3 instances.
  static constexpr const char* kUidRoot = "2.25.302550405908743091297849018732740312879";
  // Lookup-table and palette files have no SOP class of the standard's.
  static constexpr const char* kSopClassUid = "2.25.302550405908743091297849018732740312879.1.1";
  static constexpr const char* kTransferSyntaxUid = "1.2.840.10008.1.2.1";
  static constexpr const char* kImplementationClassUid = "2.25.302550405908743091297849018732740312879.2.1";
  static constexpr const char* kImplementationVersionName = "KAVRINLITE_DICOM_VIEWER_1";

  // Preamble, "DICM" and the meta group.
  static std::vector<uint8_t> MetaHeader(const std::string& sopInstanceUid);
  // A new instance UID under the root: 63 characters, the last 16 random.
  static std::string NewInstanceUid();
  // Appends one record; its VR must be set, or blank for the implicit form.
  // Throws std::runtime_error when the record holds fewer value bytes than
  // its length.
  static void AppendElement(std::vector<uint8_t>& out, const DCMElement& record);
};

}  // namespace viewer
