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
  static constexpr const char* kSopClassUid = "1.2.276.0.7230010.3.1.0.1";
  static constexpr const char* kTransferSyntaxUid = "1.2.840.10008.1.2.1";
  static constexpr const char* kImplementationClassUid = "1.2.276.0.7230010.3.0.3.4.0";
  static constexpr const char* kImplementationVersionName = "KAVRINLITE_DICOM_VIEWER_1";

  // Preamble, "DICM" and the meta group; 334 bytes with a 49- or 50-character UID.
  static std::vector<uint8_t> MetaHeader(const std::string& sopInstanceUid);
  // A new UID of 49 characters under a random UUID, so that the meta
  // header keeps its length.
  static std::string NewInstanceUid();
  // Appends one record; its VR must be set, or blank for the implicit form.
  // Throws std::runtime_error when the record holds fewer value bytes than
  // its length.
  static void AppendElement(std::vector<uint8_t>& out, const DCMElement& record);
};

}  // namespace viewer
