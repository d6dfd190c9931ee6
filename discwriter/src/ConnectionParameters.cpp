#include "ConnectionParameters.h"

#include <discwriter/JobConnection.h>

#include <orvane/DebugOutput.h>

#include <atomic>
#include <mutex>

namespace discwriter {

namespace {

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
std::atomic<long long> jobReconnectWaitMs{10000};
std::atomic<long long> messageReconnectWaitMs{1000};

std::string Text(const char* text) { return text != nullptr ? text : ""; }
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

ConnectionParameters RememberedJobParameters() {
  std::lock_guard<std::mutex> guard(ParametersMutex());
  return JobSet();
}

void RememberJobConnection(const char* host, const char* port, const char* user, const char* password,
                           const char* database) {
  std::lock_guard<std::mutex> guard(ParametersMutex());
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
void SetMessageReconnectWaitForTests(std::chrono::milliseconds wait) { messageReconnectWaitMs = wait.count(); }

PGconn* ConnectOnce(const ConnectionParameters& parameters) {
  return PQsetdbLogin(OrNull(parameters.host), OrNull(parameters.port), nullptr, nullptr, OrNull(parameters.database),
                      OrNull(parameters.user), OrNull(parameters.password));
}

int CheckHeldConnection(PGconn** holder, const char* resetTrace, const char* dropTrace,
                        const std::function<PGconn*()>& reconnect) {
  if (holder == nullptr) return 1024;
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
  return *holder != nullptr && PQstatus(*holder) == CONNECTION_OK ? 0 : 1024;
}

void SetJobReconnectWait(std::chrono::milliseconds wait) { jobReconnectWaitMs = wait.count(); }

}  // namespace discwriter
