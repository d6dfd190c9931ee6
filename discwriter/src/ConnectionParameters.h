#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <libpq-fe.h>

namespace orvane {
class CLog;
}

namespace discwriter {

// Where a connection check reconnects to.
struct ConnectionParameters {
  std::string host;
  std::string port;
  std::string user;
  std::string password;
  std::string database;
};

// The process-wide remembered parameters. The job set is written by every
// cd_db_connect (host and port always; login and database unless the study
// database is meant); the message set only by msg_InitDBConn.
ConnectionParameters RememberedJobParameters();
void RememberJobConnection(const char* host, const char* port, const char* user, const char* password,
                           const char* database);
ConnectionParameters RememberedMessageParameters();
void RememberMessageParameters(const ConnectionParameters& parameters);

std::chrono::milliseconds JobReconnectWait();
std::chrono::milliseconds MessageReconnectWait();
void SetMessageReconnectWaitValue(std::chrono::milliseconds wait);

// One connection attempt (empty texts stand for libpq's defaults).
PGconn* ConnectOnce(const ConnectionParameters& parameters);

// Check, reset or replace the held connection: 0 when it works afterwards.
// `reconnect` makes the replacement; `resetTrace` and `dropTrace` are the
// trace lines of the reset and of closing a connection the reset did not save.
int CheckHeldConnection(PGconn** holder, const char* resetTrace, const char* dropTrace,
                        const std::function<PGconn*()>& reconnect);

}  // namespace discwriter
