/*
 * Writes log messages as rows of the komunikaty table over a separate message connection.
 * msg_InitDBConn stores the connection parameters that msg_db_connect later uses. msg_db_checkconn
 * keeps a caller-held connection usable by reconnecting with the configured wait. The msg_Insert
 * functions expand a printf-style format and may append an error text. They then pass the finished
 * text to InsertRow, which binds it as a parameter and runs the insert under the statement mutex.
 */
#include <discwriter/MessageTable.h>

#include <discwriter/ResultCodes.h>

#include "ConnectionParameters.h"
#include "DatabaseLog.h"
#include "PgConnection.h"

#include <orvane/DebugOutput.h>
#include <orvane/ErrorTexts.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace discwriter {

namespace {

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Expands the format in two passes: it measures with a copy of the list, because vsnprintf
// consumes it, then writes. A null format, an empty result or an encoding error gives "".
std::string Expand(const char* format, va_list args) {
  if (format == nullptr) return {};
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  // The size includes the slot for the terminator that std::string already keeps after its last
  // character.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string ThisHost() {
  char name[256] = {};
  // One byte is kept back so a truncated name still ends in the zeroed terminator. A failure gives
  // "".
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Only the first failure logs the host and database name; retries log only the error.
void ReportFailedConnect(PGconn* connection, orvane::CLog* log, bool first, const ConnectionParameters& p) {
  std::string message = ConnectionMessage(connection);
  if (first) {
    orvane::OUTPUTDEBUGSTRING("msg_db_connect - host %s, dbname %s, db error - %s", p.host.c_str(),
                              p.database.c_str(), message.c_str());
  } else {
    orvane::OUTPUTDEBUGSTRING("msg_db_connect - db error - %s", message.c_str());
  }
  LogLine(log, 3, "msg_db_connect - %s", message.c_str());
}

// Writes a finished text (never read as a format).
int InsertRow(pg_conn** holder, orvane::CLog* log, int priority, const char* host, const char* program,
              const char* procedure, const std::string& message) {
  // A null host is replaced by this machine's name from gethostname.
  if (msg_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  static const char* const kSql =
      "INSERT INTO komunikaty (priorytet, nazwa_programu, nazwa_procedury, tresc_komunikatu, status_korekecji, host) "
      "VALUES ($1, $2, $3, $4, '', $5)";
  PgParams params;
  params.Int(priority).Text(Text(program)).Text(Text(procedure)).Text(message).Text(host != nullptr ? host
                                                                                                      : ThisHost());
  PgResult result;
  {
    std::lock_guard<std::mutex> guard(StatementMutex());
    result = Exec(connection, kSql, params, StatementLock::AlreadyHeld);
    LogLine(log, 8, "Insert to database");
  }
  // Only PGRES_COMMAND_OK counts as success.
  if (result.Handle() != nullptr && result.Status() == PGRES_COMMAND_OK) return 0;
  std::string error = result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(connection);
  orvane::OUTPUTDEBUGSTRING("msg_InsertDB - error - %s", error.c_str());
  orvane::OUTPUTDEBUGSTRING("%s", kSql);
  if (result.Handle() == nullptr) LogLine(log, 3, "msg_InsertDB - DB ERR %s", ConnectionMessage(connection).c_str());
  LogLine(log, 3, "msg_InsertDB - Blad przy zapytaniu %s", result.ErrorMessage().c_str());
  LogLine(log, 6, "msg_InsertDB - Blad przy zapytaniu:  %s", kSql);
  return Result::StatementFailed;
}

}  // namespace

extern "C" void msg_InitDBConn(const char* host, const char* port, const char* user, const char* password,
                               const char* dbName) {
  RememberMessageParameters({Text(host), Text(port), Text(user), Text(password), Text(dbName)});
}

// Returns a connection the caller owns, or null. The first attempt must be fully connected. After
// it fails, a positive retryWaitMs allows up to 11 more attempts, each after that wait, so 500 ms
// waits at most about 5.5 s. Each retry accepts any status other than CONNECTION_BAD.
pg_conn* msg_db_connect(orvane::CLog* log, int retryWaitMs) {
  ConnectionParameters parameters = RememberedMessageParameters();
  PgConnectionPtr connection(ConnectOnce(parameters));
  if (PQstatus(connection.get()) == CONNECTION_OK) return connection.release();
  ReportFailedConnect(connection.get(), log, true, parameters);
  connection.reset();
  if (retryWaitMs <= 0) return nullptr;
  for (int attempt = 0; attempt < 11; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(retryWaitMs));
    connection.reset(ConnectOnce(parameters));
    if (PQstatus(connection.get()) != CONNECTION_BAD) return connection.release();
    ReportFailedConnect(connection.get(), log, false, parameters);
    connection.reset();
  }
  return nullptr;
}

// Reconnects using the wait set by SetMessageReconnectWait.
int msg_db_checkconn(pg_conn** holder, orvane::CLog* log) {
  return CheckHeldConnection(holder, "msg_db_checkconn - reset invalid monitor connection",
                             "msg_db_checkconn - monitor connection - disconnect", [log] {
                               return msg_db_connect(log, static_cast<int>(MessageReconnectWait().count()));
                             });
}

void SetMessageReconnectWait(std::chrono::milliseconds wait) { SetMessageReconnectWaitValue(wait); }

extern "C" int msg_InsertDB(pg_conn** holder, orvane::CLog* log, int priority, const char* host, const char* program,
                            const char* procedure, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = Expand(format, args);
  va_end(args);
  return InsertRow(holder, log, priority, host, program, procedure, message);
}

// Appends the system error text in parentheses. Returns 0 whether or not the insert succeeds.
extern "C" int msg_InsertDBSystemError(pg_conn** holder, orvane::CLog* log, int systemError, int priority,
                                       const char* host, const char* program, const char* procedure,
                                       const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Expand(format, args);
  va_end(args);
  char buffer[512] = {};
  const char* systemText = strerror_r(systemError, buffer, sizeof buffer);
  (void)InsertRow(holder, log, priority, host, program, procedure,
                  text + " (" + (systemText != nullptr ? systemText : "") + ")");
  return 0;
}

int msg_InsertDBOrvaneError(pg_conn** holder, orvane::CLog* log, int errorCode, int priority, const char* host,
                            const char* program, const char* procedure, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Expand(format, args);
  va_end(args);
  char code[16];
  // The code is written as eight hex digits: 255 gives "000000ff". The call returns 0 whatever the
  // insert does.
  std::snprintf(code, sizeof code, "%08x", static_cast<unsigned>(errorCode));
  (void)InsertRow(holder, log, priority, host, program, procedure,
                  text + " - błąd 0x" + code + " x(" + orvane::GetErrorDesc(errorCode) + ")");
  return 0;
}

}  // namespace discwriter
