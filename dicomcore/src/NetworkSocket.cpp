/*
 * Opens a TCP connection to a peer with every wait bounded by the caller's time-out, and owns the
 * descriptor until Release hands it on. Connect resolves the host to IPv4 addresses and tries each
 * in turn: it makes a socket, sets its options, connects without blocking, and returns the first
 * one that connects. Each failed candidate is closed by its NetworkSocket destructor as the loop
 * moves on. Release leaves -1 behind, so the destructor then closes nothing.
 */
#include "NetworkSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "DicomCoreError.h"

namespace dicomcore {

namespace {

struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

void SetOptions(int descriptor, std::chrono::seconds timeout) {
  // Without TCP_NODELAY every small DIMSE message waits for the peer's
  // delayed acknowledgement (about 40 ms a message).
  int on = 1;
  setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // CTN reads and writes in blocking mode: these bound each wait.
  timeval limit{};
  limit.tv_sec = static_cast<time_t>(timeout.count());
  setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
#ifdef SO_NOSIGPIPE
  setsockopt(descriptor, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}

// Connects without blocking longer than the time-out; true when connected.
bool ConnectBounded(int descriptor, const sockaddr* address, socklen_t length, std::chrono::seconds timeout) {
  int flags = fcntl(descriptor, F_GETFL, 0);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  int result = connect(descriptor, address, length);
  if (result != 0) {
    if (errno != EINPROGRESS) return false;
    pollfd waiting{descriptor, POLLOUT, 0};
    int ready;
    do {
      // poll takes milliseconds, so a 30 s time-out becomes 30000.
      ready = poll(&waiting, 1, static_cast<int>(timeout.count() * 1000));
    } while (ready < 0 && errno == EINTR);
    // Zero means the time-out passed; a negative result is an error.
    if (ready <= 0) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the non-blocking connect once the socket is writable.
    if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
  }
  // Restores blocking mode, so later reads and writes wait only as long as SO_RCVTIMEO and
  // SO_SNDTIMEO allow.
  return fcntl(descriptor, F_SETFL, flags) == 0;
}

}  // namespace

NetworkSocket NetworkSocket::Connect(const std::string& host, int port, std::chrono::seconds timeout,
                                     int failureCode) {
  addrinfo hints{};
  // Only IPv4 addresses are looked up.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    throw DicomCoreError(failureCode, "unknown host " + host);
  }
  std::unique_ptr<addrinfo, AddressListDeleter> list(found);
  for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    int descriptor = socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
    if (descriptor < 0) continue;
    // Owns the descriptor from here, so a failed attempt or an exception closes it.
    NetworkSocket candidate(descriptor);
    SetOptions(descriptor, timeout);
    if (ConnectBounded(descriptor, entry->ai_addr, entry->ai_addrlen, timeout)) return candidate;
  }
  throw DicomCoreError(failureCode, "no connection to " + host + ":" + service);
}

NetworkSocket::NetworkSocket(NetworkSocket&& other) noexcept : descriptor_(other.Release()) {}

NetworkSocket& NetworkSocket::operator=(NetworkSocket&& other) noexcept {
  if (this != &other) {
    // Closes the held descriptor before taking the other's.
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = other.Release();
  }
  return *this;
}

NetworkSocket::~NetworkSocket() {
  if (descriptor_ >= 0) close(descriptor_);
}

int NetworkSocket::Release() noexcept {
  int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

}  // namespace dicomcore
