#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <testing/ImageSpec.h>

namespace testing_fixtures {

// Writes one DICOM Part 10 file (preamble, meta information, data set) in the
// spec's transfer syntax, creating missing parent folders. JPEG syntaxes are
// encoded with DCMTK's codecs. Throws FixtureError.
void WriteImage(const ImageSpec& spec, const std::filesystem::path& file);

// The same file's bytes, for parsers and fuzz seeds that want no file.
std::vector<uint8_t> EncodeImage(const ImageSpec& spec);

}  // namespace testing_fixtures
