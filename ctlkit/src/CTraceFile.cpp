/*
 * Writes formatted trace lines to a file opened in binary mode, ending each with CR LF and
 * flushing it at once. Open closes any file already open, and the destructor closes the last one.
 */
#include <ctlkit/CTraceFile.h>

#include <cstdarg>
#include <vector>

namespace ctlkit {

CTraceFile::~CTraceFile() { Close(); }

bool CTraceFile::Open(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "wb");
  m_bOpen = m_file != nullptr;
  return m_bOpen;
}

void CTraceFile::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
  m_bOpen = false;
}

void CTraceFile::Trace(const char* format, ...) {
  if (!m_bOpen || format == nullptr) return;
  va_list args;
  va_start(args, format);
  va_list again;
  // A va_list can be read only once, so the copy serves the second pass after the first one
  // measured the length.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length >= 0) {
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    // Writes length bytes, leaving out the terminating zero that vsnprintf adds.
    std::fwrite(text.data(), 1, static_cast<size_t>(length), m_file);
    std::fwrite("\r\n", 1, 2, m_file);
    std::fflush(m_file);
  }
  va_end(again);
}

}  // namespace ctlkit
