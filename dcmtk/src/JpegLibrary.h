#pragma once

#include "JpegSettings.h"

#include <orvane/CLog.h>

#include <cstdint>
#include <memory>
#include <string>

namespace orvane {
class CConfigFile;
}

namespace dcmtklib {

// Rows, columns and bytes of one decoded frame.
struct ImageSize {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t size = 0;
};

// The JPEG side of the library: "dcmjpeg.inf" from the installation folder,
// read once per direction, the JPEG log, and the conversions. The exports use
// one process-wide object (Instance); failures are thrown as JpegFailure.
class JpegLibrary {
 public:
  JpegLibrary();
  ~JpegLibrary();
  JpegLibrary(const JpegLibrary&) = delete;
  JpegLibrary& operator=(const JpegLibrary&) = delete;

  static JpegLibrary& Instance();

  // An empty path leaves the log's place to [Global] "LogFile".
  void SetLog(const char* logFile, int level);

  void Compress(const char* inputFile, const char* outputFile);
  void Decompress(const char* inputFile, const char* outputFile);
  // The values reach the caller's variables one by one, so those read
  // before a failure stay filled.
  void DecompressToArray(const char* inputFile, std::int32_t* rows, std::int32_t* columns, std::int32_t* size);

  // The message hook of the JPEG functions: one log entry per line, whatever
  // the log's level.
  void WriteDcmtkLog(const char* text);

  const orvane::CLog& Log() const { return log_; }

 private:
  void LoadJpegSettings();
  void ReadCompressSettings();
  void ReadDecompressSettings();
  // Steps both readers share: the hook, [Global] and the log.
  void BeginReading(int defaultDebugLevel);
  void Note(const std::string& message) const;

  std::unique_ptr<orvane::CConfigFile> settingsFile_;
  orvane::CLog log_;
  std::string logPath_;
  bool compressSettingsRead_ = false;
  bool decompressSettingsRead_ = false;
  bool verbose_ = false;
  CompressSettings compress_;
  DecompressSettings decompress_;
};

}  // namespace dcmtklib
