/*
 * Keeps two process-wide sets of connection parameters, one for the job database and one for the
 * message connection, behind one mutex, together with two atomic reconnect waits, and builds libpq
 * connections from such a set. Callers remember a set when they connect. Later,
 * CheckHeldConnection keeps a held connection alive: it tests it, resets it in place, and only
 * then closes it and asks a caller-supplied function for a new one, which usually reads a
 * remembered set.
 */
#include <discwriter/ResultCodes.h>

#include "ConnectionParameters.h"

#include <discwriter/JobConnection.h>

#include <orvane/DebugOutput.h>

#include <atomic>
#include <mutex>

namespace discwriter {

namespace {

// Function-local statics are built on first use, so the mutex and both sets exist before any
// caller reaches them, whatever the order of static initialization.
std::mutex& ParametersMutex() {
  static std::mutex mutex;
  return mutex;
}
ConnectionParameters& JobSet() {
  static ConnectionParameters parameters;
  return parameters;
}
ConnectionParameters& MessageSet() {
  static ConnectionParameters parameters;
  return parameters;
}
// These are read and written without the mutex; the job wait starts at 10000 ms and the message
// wait at 1000 ms.
std::atomic<long long> jobReconnectWaitMs{10000};
std::atomic<long long> messageReconnectWaitMs{1000};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

ConnectionParameters RememberedJobParameters() {
  // Returns a copy taken under the lock, so the caller's strings stay intact while another thread
  // rewrites the set.
  std::lock_guard<std::mutex> guard(ParametersMutex());
  return JobSet();
}

void RememberJobConnection(const char* host, const char* port, const char* user, const char* password,
                           const char* database) {
  std::lock_guard<std::mutex> guard(ParametersMutex());
  // Host and port are always replaced, and a null becomes empty. A null login or database leaves
  // the previous value, so a call with nulls for those three keeps the last job login.
  JobSet().host = Text(host);
  JobSet().port = Text(port);
  if (user != nullptr) JobSet().user = user;
  if (password != nullptr) JobSet().password = password;
  if (database != nullptr) JobSet().database = database;
}

ConnectionParameters RememberedMessageParameters() {
  std::lock_guard<std::mutex> guard(ParametersMutex());
  return MessageSet();
}

void RememberMessageParameters(const ConnectionParameters& parameters) {
  std::lock_guard<std::mutex> guard(ParametersMutex());
  MessageSet() = parameters;
}

std::chrono::milliseconds JobReconnectWait() { return std::chrono::milliseconds(jobReconnectWaitMs.load()); }
std::chrono::milliseconds MessageReconnectWait() { return std::chrono::milliseconds(messageReconnectWaitMs.load()); }
void SetMessageReconnectWaitValue(std::chrono::milliseconds wait) { messageReconnectWaitMs = wait.count(); }

PGconn* ConnectOnce(const ConnectionParameters& parameters) {
  // Keyword and value apart, and the database name never read as a
  // connection string: a name with "=" in it names a database, nothing more.
  const char* keys[6] = {};
  // There are five keywords at most, and the sixth slot stays null to end the list for
  // PQconnectdbParams; empty values are skipped so libpq uses its default for them.
  const char* values[6] = {};
  int count = 0;
  auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;
    keys[count] = key;
    values[count] = value.c_str();
    ++count;
  };
  add("host", parameters.host);
  add("port", parameters.port);
  add("dbname", parameters.database);
  add("user", parameters.user);
  add("password", parameters.password);
  return PQconnectdbParams(keys, values, 0);
}

int CheckHeldConnection(PGconn** holder, const char* resetTrace, const char* dropTrace,
                        const std::function<PGconn*()>& reconnect) {
  if (holder == nullptr) return Result::NoConnection;
  // A working connection returns at once and a broken one is reset in place; only if the reset
  // fails is it closed and replaced. A null holder pointer fails without calling reconnect.
  if (*holder != nullptr) {
    if (PQstatus(*holder) == CONNECTION_OK) return 0;
    orvane::OUTPUTDEBUGSTRING("%s", resetTrace);
    PQreset(*holder);
    if (PQstatus(*holder) == CONNECTION_OK) return 0;
    orvane::OUTPUTDEBUGSTRING("%s", dropTrace);
    PQfinish(*holder);
    *holder = nullptr;
  }
  *holder = reconnect();
  // This also fails when reconnect gives null or a connection that is not CONNECTION_OK; the
  // holder then keeps whatever reconnect returned.
  return *holder != nullptr && PQstatus(*holder) == CONNECTION_OK ? Result::Ok : Result::NoConnection;
}

void SetJobReconnectWait(std::chrono::milliseconds wait) { jobReconnectWaitMs = wait.count(); }

}  // namespace discwriter
