#pragma once

#include <cstdio>
#include <string>

#include <ctlkit/ITracer.h>

namespace ctlkit {

// A trace written to a file, one line per call, created empty on Open.
class CTraceFile : public ITracer {
 public:
  CTraceFile() = default;
  CTraceFile(const CTraceFile&) = delete;
  CTraceFile& operator=(const CTraceFile&) = delete;
  ~CTraceFile() override;

  // false (and every later line dropped) when the file cannot be created.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_bOpen; }
  void Trace(const char* format, ...) override __attribute__((format(printf, 2, 3)));

 private:
  std::FILE* m_file = nullptr;
  bool m_bOpen = false;
};

}  // namespace ctlkit
