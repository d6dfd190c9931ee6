#pragma once

#include <chrono>

struct pg_conn;

namespace orvane {
class CLog;
}

namespace discwriter {

extern "C" {
// Remembers where the message database is; connects nothing.
void msg_InitDBConn(const char* host, const char* port, const char* user, const char* password, const char* dbName);
// Writes one row into the message table (a null host: this computer's name;
// a null format: an empty text). 0, 1024 (database out of reach), 1025.
[[gnu::format(printf, 7, 8)]] int msg_InsertDB(pg_conn** holder, orvane::CLog* log, int priority, const char* host,
                                               const char* program, const char* procedure, const char* format, ...);
// The same with the system's text of an error number added; always 0.
[[gnu::format(printf, 8, 9)]] int msg_InsertDBSystemError(pg_conn** holder, orvane::CLog* log, int systemError,
                                                          int priority, const char* host, const char* program,
                                                          const char* procedure, const char* format, ...);
}

// The same with a code of the suite's error table and its text; always 0.
[[gnu::format(printf, 8, 9)]] int msg_InsertDBOrvaneError(pg_conn** holder, orvane::CLog* log, int errorCode,
                                                          int priority, const char* host, const char* program,
                                                          const char* procedure, const char* format, ...);

// Connection of the message database with the remembered parameters; with a
// positive wait up to 11 more attempts that far apart. Null when unreachable.
pg_conn* msg_db_connect(orvane::CLog* log, int retryWaitMs);
// 0 when the held connection works, after a reset or reconnect; else 1024.
int msg_db_checkconn(pg_conn** holder, orvane::CLog* log);

// The pause between the reconnect attempts of a message row (1 s by default).
void SetMessageReconnectWait(std::chrono::milliseconds wait);

}  // namespace discwriter
