/*
 * Runs a loopback TCP peer on one background thread that accepts connections one at a time. It
 * reads a single request per connection, either a length-prefixed frame or a fixed-size task
 * record, and stores it under the mutex before waking waiters. It then sends the bytes the script
 * returns, or stays silent. The destructor writes to a self-pipe that both the accept loop and a
 * silent wait poll, so the thread can end and be joined.
 */
#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace discwriter::testing {

namespace {

constexpr std::size_t kTaskRecordBytes = 4331;

// Loops because recv may return fewer bytes than asked. Returns false on error or when the peer
// closes early, leaving out sized to count either way.
bool ReadExactly(int fd, std::string& out, std::size_t count) {
  out.resize(count);
  std::size_t have = 0;
  while (have < count) {
    const ssize_t n = ::recv(fd, out.data() + have, count - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    have += static_cast<std::size_t>(n);
  }
  return true;
}

// Binding to port 0 lets the kernel pick a free port. getsockname then reads the chosen port back
// into port.
int Listen(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    throw std::runtime_error("listen");
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

std::string Ints(std::initializer_list<std::int32_t> values) {
  std::string out;
  for (const std::int32_t v : values) out += ScriptedPeer::Int32(v);
  return out;
}

// Binds a kernel-chosen port and closes it at once, so connecting to it is refused while nothing
// else takes it.
int ClosedPort() {
  int port = 0;
  ::close(Listen(port));
  return port;
}

ScriptedPeer::ScriptedPeer(Framing framing, Script script) : framing_(framing), script_(std::move(script)) {
  listener_ = Listen(port_);
  if (::pipe(wake_) != 0) throw std::runtime_error("pipe");
  // The thread starts last because Serve polls the listener and the pipe from its first pass.
  thread_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  (void)::write(wake_[1], "x", 1);
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::vector<std::string> ScriptedPeer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

std::string ScriptedPeer::Int32(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  std::string out(4, '\0');
  // Least significant byte first: Int32(5) gives the bytes 05 00 00 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return out;
}

std::string ScriptedPeer::Framed(const std::string& payload) {
  // The length counts its own four bytes, so a 3-byte payload gets the prefix 7.
  return Int32(static_cast<std::int32_t>(payload.size() + 4)) + payload;
}

std::vector<std::string> ScriptedPeer::AwaitRequests(std::size_t count) const {
  std::unique_lock<std::mutex> guard(lock_);
  arrived_.wait_for(guard, std::chrono::seconds(2), [&] { return requests_.size() >= count; });
  return requests_;
}

void ScriptedPeer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake signal wins over a pending connection, so shutdown does not serve clients still
    // queued.
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Handle(fd);
    ::close(fd);
  }
}

void ScriptedPeer::Handle(int fd) {
  std::string request;
  if (framing_ == Framing::LengthPrefixed) {
    std::string prefix;
    if (!ReadExactly(fd, prefix, 4)) return;
    const auto* p = reinterpret_cast<const unsigned char*>(prefix.data());
    // Decoded little-endian. Counts over 1 << 24 are dropped without reading the body.
    const std::uint32_t count = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    if (count > (1u << 24) || !ReadExactly(fd, request, count)) return;
  } else if (!ReadExactly(fd, request, kTaskRecordBytes)) {
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(request);
  }
  arrived_.notify_all();
  const Answer answer = script_(request);
  if (answer.silent) {
    // Hold the connection until the client closes it or the peer ends.
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    return;
  }
  std::size_t sent = 0;
  while (sent < answer.bytes.size()) {
    const ssize_t n = ::send(fd, answer.bytes.data() + sent, answer.bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
  // Let the client read everything before the connection closes.
  ::shutdown(fd, SHUT_WR);
  char sink[256];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 2000) > 0 && ::recv(fd, sink, sizeof sink, 0) > 0) {
  }
}

}  // namespace discwriter::testing
