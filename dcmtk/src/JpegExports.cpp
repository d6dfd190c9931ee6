/*
 * Holds the C entry points the viewer calls. Each one forwards to the single JpegLibrary object
 * inside ExportGuard, so no exception escapes to C. A success returns kOk; a failure returns the
 * code its JpegFailure carries, or kFailed for any other exception.
 */
#include <dcmtklib/JpegExports.h>

#include "ExportGuard.h"
#include "JpegLibrary.h"

using dcmtklib::ExportGuard;
using dcmtklib::JpegLibrary;

extern "C" {

// This export has no result, so a failed log set-up shows only as a line written by MessageHook,
// which goes to standard error when no receiver is installed.
__attribute__((visibility("default"))) void SetJpegLog(const char* logFile, std::int32_t level) {
  ExportGuard([&] { JpegLibrary::Instance().SetLog(logFile, level); });
}

__attribute__((visibility("default"))) std::int32_t JpegCompressDcmFile(const char* inputFile, const char* outputFile) {
  return ExportGuard([&] { JpegLibrary::Instance().Compress(inputFile, outputFile); });
}

__attribute__((visibility("default"))) std::int32_t JpegDecompressDcmFile(const char* inputFile,
                                                                          const char* outputFile) {
  return ExportGuard([&] { JpegLibrary::Instance().Decompress(inputFile, outputFile); });
}

// The call fills only rows, columns and size.
__attribute__((visibility("default"))) std::int32_t JpegDecompressToArray(const char* inputFile, void* /*pixels*/,
                                                                          std::int32_t* rows, std::int32_t* columns,
                                                                          std::int32_t* size) {
  return ExportGuard([&] { JpegLibrary::Instance().DecompressToArray(inputFile, rows, columns, size); });
}
}
