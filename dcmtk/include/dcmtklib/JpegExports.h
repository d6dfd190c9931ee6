#pragma once

#include <cstdint>

// Functions the viewer and the suite's programs bind by name (dlopen/dlsym).
// Texts are zero-terminated; nothing handed in is kept or freed. Every JPEG
// option comes from "dcmjpeg.inf" in the installation folder, read once per
// process and direction. Results are dcmtklib::Result values.
extern "C" {

// Opens the JPEG log at logFile with the level; an empty path leaves the
// choice to the settings file's [Global] "LogFile".
void SetJpegLog(const char* logFile, std::int32_t level);

// Writes a copy of inputFile in the [Compress] "Encode" transfer syntax.
std::int32_t JpegCompressDcmFile(const char* inputFile, const char* outputFile);

// Writes an uncompressed copy of inputFile in the [Decompress] transfer syntax.
std::int32_t JpegDecompressDcmFile(const char* inputFile, const char* outputFile);

// Decodes inputFile in memory and reports rows, columns and the size in bytes
// of one frame (rows x columns x bytes per sample x samples per pixel).
// pixels is neither read nor written.
std::int32_t JpegDecompressToArray(const char* inputFile, void* pixels, std::int32_t* rows, std::int32_t* columns,
                                   std::int32_t* size);
}
