#pragma once

#include <string_view>

#include <libpq-fe.h>

namespace orvane {
class CLog;
}

namespace discwriter {

class PgResult;

// A line in the caller's log; a null log takes none.
[[gnu::format(printf, 3, 4)]] void LogLine(orvane::CLog* log, int level, const char* format, ...);

// How a failed statement is reported: the operation's name starts every line;
// `level6` is the level-6 line's format after the name (it gets the statement
// text), or a whole line when `level6IsWhole`.
struct FailureReport {
  const char* name;
  const char* level6 = " - blad przy zapytaniu: %s";
  bool level6IsWhole = false;
  bool printToStandardOutput = false;
};

// Traces and logs a statement that gave no result or a result of the wrong
// kind, in the one pattern every database operation shares.
void ReportStatementFailure(orvane::CLog* log, PGconn* connection, const PgResult& result, std::string_view sql,
                            const FailureReport& report);

}  // namespace discwriter
