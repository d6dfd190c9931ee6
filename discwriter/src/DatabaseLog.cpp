/*
 * Formats lines for an optional log and reports failed statements in one shared pattern of debug
 * traces and log lines. The message comes from the result when there is one and from the
 * connection otherwise.
 */
#include "DatabaseLog.h"

#include "PgConnection.h"

#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace discwriter {

void LogLine(orvane::CLog* log, int level, const char* format, ...) {
  if (log == nullptr) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // A first vsnprintf on a copy of the arguments measures the text, since a va_list can only be
  // walked once; a failed measure gives an empty line, which is still logged.
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  // The finished text goes through "%s" so that percent signs inside it are not read as a format
  // again.
  log->AddLog(level, "%s", text.c_str());
}

void ReportStatementFailure(orvane::CLog* log, PGconn* connection, const PgResult& result, std::string_view sql,
                            const FailureReport& report) {
  std::string statement(sql);
  std::string message = result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(connection);
  orvane::OUTPUTDEBUGSTRING("%s - error - %s", report.name, message.c_str());
  orvane::OUTPUTDEBUGSTRING("%s", statement.c_str());
  if (result.Handle() == nullptr) {
    LogLine(log, 3, "%s - DB ERR %s", report.name, ConnectionMessage(connection).c_str());
    if (report.printToStandardOutput) {
      std::fputs(ConnectionMessage(connection).c_str(), stdout);
      std::fflush(stdout);
    }
  }
  // With level6IsWhole the level6 text is logged alone; otherwise the name is put in front of it
  // and the statement fills its one %s.
  if (report.level6IsWhole) {
    LogLine(log, 6, "%s", report.level6);
  } else {
    std::string format = std::string(report.name) + report.level6;
    LogLine(log, 6, format.c_str(), statement.c_str());
  }
  LogLine(log, 3, "%s - DB Error %8x %s", report.name,
          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(result.Handle())), result.ErrorMessage().c_str());
}

}  // namespace discwriter
