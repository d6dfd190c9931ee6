#include <orvane/SingleInstance.h>

#include <orvane/CConfigFile.h>
#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>

#include <platform/Paths.h>

#include "CurrentLockFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {

namespace {

std::atomic<RaiseHandler> raiseHandler{nullptr};
const char kRaise[] = "raise\n";

// Names become one file name: separators and controls are replaced.
std::string EndpointPath(const char* name) {
  std::string file = "instance-";
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    file += (c == '/' || c == '\\' || c < 0x20) ? '_' : static_cast<char>(c);
  }
  return platform::PrivateTempFolder() + file + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Asks the running instance to come to the front; true when one answered.
bool AskRunningInstance(const sockaddr_un& address) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  bool answered = false;
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(s, kRaise, sizeof kRaise - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRaise - 1)) {
    answered = true;
    // Its answer (the process id) is only traced; a slow instance is not waited for long.
    pollfd fd{s, POLLIN, 0};
    char reply[32] = {};
    if (::poll(&fd, 1, 200) > 0 && ::recv(s, reply, sizeof reply - 1, 0) > 0)
      OUTPUTDEBUGSTRING("OneInstance other instance %s", reply);
  }
  ::close(s);
  return answered;
}

// Takes the lock that orders instances starting together. Its file lives
// only while it is held (ReleaseStartLock removes it); -1 when it cannot be
// taken.
int TakeStartLock(const std::string& lockName) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int lock = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return -1;
    if (::flock(lock, LOCK_EX) != 0) {
      ::close(lock);
      return -1;
    }
    if (IsCurrentLockFile(lock, lockName)) return lock;
    ::close(lock);  // removed by the holder before: the next one is taken
  }
  return -1;
}

void ReleaseStartLock(int lock, const std::string& lockName) {
  ::unlink(lockName.c_str());
  ::close(lock);
}

// The socket files of this process's endpoints, removed when it ends
// normally; a crashed instance's file is replaced by the next instance.
struct EndpointFile {
  std::string path;
  dev_t device;
  ino_t inode;
};

std::mutex endpointsGuard;
// Never destroyed: the removal at exit still reads it.
std::vector<EndpointFile>* endpoints = nullptr;

void RemoveEndpointFiles() {
  const std::lock_guard guard(endpointsGuard);
  for (const EndpointFile& file : *endpoints) {
    struct stat named {};
    // Only the file this process made: a later instance's stays.
    if (::lstat(file.path.c_str(), &named) == 0 && named.st_dev == file.device && named.st_ino == file.inode)
      ::unlink(file.path.c_str());
  }
}

void RemoveAtExit(const std::string& path) {
  struct stat made {};
  if (::lstat(path.c_str(), &made) != 0) return;
  const std::lock_guard guard(endpointsGuard);
  if (endpoints == nullptr) {
    endpoints = new std::vector<EndpointFile>;
    std::atexit(RemoveEndpointFiles);
  }
  endpoints->push_back({path, made.st_dev, made.st_ino});
}

void Serve(int listener) {
  for (;;) {
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      OUTPUTSYSTEMDEBUGSTRING("[OneInstance] - accept");
      return;
    }
    pollfd fd{client, POLLIN, 0};
    char request[16] = {};
    if (::poll(&fd, 1, 1000) > 0 && ::recv(client, request, sizeof request - 1, 0) > 0 &&
        std::strcmp(request, kRaise) == 0) {
      const std::string answer = std::to_string(OnAreYouMe(0, 0));
      ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      if (RaiseHandler handler = raiseHandler.load()) handler();
    }
    ::close(client);
  }
}

}  // namespace

bool OneInstance(const char* name, bool, bool) {
  if (name == nullptr) name = "";
  std::string path;
  try {
    path = EndpointPath(name);
  } catch (const std::exception& e) {
    OUTPUTDEBUGSTRING("[OneInstance] - no private folder: %s", e.what());
    return true;
  }
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    OUTPUTDEBUGSTRING("[OneInstance] - name too long: %s", name);
    return true;
  }
  // Two instances starting together must not both take the endpoint.
  const std::string lockName = path + ".lock";
  const int lock = TakeStartLock(lockName);
  if (lock < 0) {
    OUTPUTSYSTEMDEBUGSTRING("[OneInstance] - lock %s", path.c_str());
    return true;
  }
  bool first = true;
  if (AskRunningInstance(address)) {
    first = false;
  } else {
    // A socket file without a listener is left by an instance that ended.
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0) {
      OUTPUTSYSTEMDEBUGSTRING("[OneInstance] - endpoint %s", path.c_str());
      if (listener >= 0) ::close(listener);
    } else {
      OUTPUTDEBUGSTRING("OneInstance handle %d", listener);
      // The endpoint lives as long as the process, and its file no longer.
      RemoveAtExit(path);
      std::thread(Serve, listener).detach();
    }
  }
  ReleaseStartLock(lock, lockName);
  return first;
}

void SetRaiseHandler(RaiseHandler handler) { raiseHandler.store(handler); }

std::intptr_t OnAreYouMe(std::uintptr_t, std::intptr_t) { return static_cast<std::intptr_t>(::getpid()); }

void SendMessengerMsg(const char* host, const char* text, CLog* log) {
  const char* to = host ? host : "";
  const char* what = text ? text : "";
  if (log) log->AddLog(3, "Send message: %s to %s", what, to);
  OUTPUTDEBUGSTRING("[SendMessengerMsg] - %s to %s", what, to);
}

void SendMessengerSystemMsg(const char* text, CConfigFile* config, CLog* log) {
  if (config == nullptr) return;
  const std::string hosts = config->GetString("ReportSystemErrorByMessenger", "Main", "");
  if (hosts.empty()) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = hosts.find(',', start);
    const std::string host = hosts.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    SendMessengerMsg(host.substr(0, 31).c_str(), text, log);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

}  // namespace orvane
