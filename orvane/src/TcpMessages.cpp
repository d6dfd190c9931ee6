/*
 * Sends and receives messages over TCP, each framed by a 4-byte little-endian length prefix.
 * StartTCPServer puts a Server record in a free slot and starts ListenerMain, which binds
 * serverAddress:port and polls the listening socket together with a wake pipe. AcceptOne gives
 * each client a free connection slot and a ConnectionMain thread, which reads a prefix and body
 * and passes the body to the server's handler; the handler answers with SendResponse. Request
 * prefixes count only the payload, but SendResponse counts the prefix too, and ReceiveTCPReply
 * subtracts those 4 bytes. StopTCPServer empties the slots for a port, wakes and joins the
 * listeners, then shuts down, joins and closes their connections; tablesLock guards both slot
 * tables and serverAddress.
 */
#include <orvane/TcpMessages.h>

#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane {

namespace {

// One listening port. The slot table, the listener thread and every Connection hold it through
// shared_ptr, so it outlives its slot until the last holder lets go.
struct Server {
  std::uint16_t port = 0;
  std::string name;
  TcpRequestHandler handler = nullptr;
  // Index in servers. ListenerMain compares servers[slot] with itself to learn whether
  // StopTCPServer has already taken the record.
  int slot = -1;
  // Set by ListenerMain once PrepareListen succeeds and set back to -1 after it closes the socket.
  int listenSocket = -1;
  int wakePipe[2] = {-1, -1};  // written by StopTCPServer to end the listener's wait
  // Set by StopTCPServer before it writes the wake pipe; the listener checks it after every poll,
  // timeouts included.
  std::atomic<bool> stopping{false};
  std::thread thread;
};

// One accepted client. Its server pointer keeps the handler reachable even after StopTCPServer has
// cleared the server's slot.
struct Connection {
  std::shared_ptr<Server> server;
  // Closed either by ConnectionMain, while the record is still in its slot, or by StopTCPServer
  // after the join; set to -1 after the close in both cases.
  int socket = -1;
  int slot = -1;
  std::thread thread;
};

// The tables are written by the program's thread, the listeners and the
// connection threads, so one lock guards them.
std::mutex tablesLock;
std::shared_ptr<Server> servers[kTcpServerSlots];
std::shared_ptr<Connection> connections[kTcpConnectionSlots];
// InitWinsock calls not yet matched by StopWinsock; it never goes below zero.
int winsockUsers = 0;
std::atomic<CLog*> serversLog{nullptr};
// Largest body ConnectionMain accepts and largest reply payload ReceiveTCPReply accepts: 64 * 1024
// * 1024 = 67108864 bytes by default.
std::atomic<int> maxMessageSize{64 * 1024 * 1024};
// Read by PrepareListen when a listener binds, so a change affects only listeners that bind after
// it; it only ever holds text that inet_pton parsed, or this default.
std::string serverAddress = "127.0.0.1";

// The prefix is little-endian on the wire, whatever the processor.
void PutInt32(unsigned char* out, std::int32_t value) {
  // The low byte goes first: 0x01020304 is written as 04 03 02 01.
  const auto u = static_cast<std::uint32_t>(value);
  out[0] = static_cast<unsigned char>(u);
  out[1] = static_cast<unsigned char>(u >> 8);
  out[2] = static_cast<unsigned char>(u >> 16);
  out[3] = static_cast<unsigned char>(u >> 24);
}

// Reverses PutInt32. Bytes FF FF FF FF give -1, and callers refuse such negative lengths.
std::int32_t GetInt32(const unsigned char* in) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
                                   static_cast<std::uint32_t>(in[2]) << 16 |
                                   static_cast<std::uint32_t>(in[3]) << 24);
}

// Sends every byte, however the kernel splits them; false on failure.
bool SendAll(int socket, const unsigned char* data, std::size_t size) {
  // send may take fewer bytes than asked, so the pointer advances by what went out. EINTR retries,
  // and MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
  while (size > 0) {
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Closed means recv returned 0, an orderly end, before all bytes came. Failed leaves the cause in
// errno.
enum class Received { Full, Closed, Failed };

// Receives exactly size bytes.
Received ReceiveAll(int socket, unsigned char* data, std::size_t size) {
  // A size of 0 returns Full without calling recv, which is what empty bodies rely on.
  while (size > 0) {
    const ssize_t got = ::recv(socket, data, size, 0);
    if (got == 0) return Received::Closed;
    if (got < 0) {
      if (errno == EINTR) continue;
      return Received::Failed;
    }
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return Received::Full;
}

// True when readable. On a timeout it returns false with error 0; when poll fails it returns false
// with errno. EINTR restarts with the full timeout.
bool WaitReadable(int socket, int timeoutMs, int& error) {
  pollfd fd{socket, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&fd, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    error = ready < 0 ? errno : 0;
    return ready > 0;
  }
}

// The pointer is the log given to the latest StartTCPServer; when it is null, nothing is logged.
void ServersLog(int level, const char* format, int value) {
  if (CLog* log = serversLog.load()) log->AddLog(level, format, value);
}

// A thread that ends on its own detaches itself when its slot still holds
// it; otherwise StopTCPServer has taken the record and joins the thread.
void ConnectionMain(std::shared_ptr<Connection> connection) {
  // A poll timeout only repeats the wait. The loop ends on peer close, receive error, refused
  // length or poll error; a shutdown by StopTCPServer makes recv return 0, which counts as Closed.
  const int socket = connection->socket;
  int lastError = 0;
  for (;;) {
    int waitError = 0;
    if (!WaitReadable(socket, 1000, waitError)) {
      if (waitError != 0) {
        lastError = waitError;
        break;
      }
      continue;
    }
    unsigned char prefix[4];
    const Received got = ReceiveAll(socket, prefix, sizeof prefix);
    if (got == Received::Closed) break;
    if (got == Received::Failed) {
      lastError = errno;
      ServersLog(7, "ConnectionThread - recv - %d", lastError);
      OUTPUTDEBUGSTRING("ConnectionThread - recv - %d", lastError);
      break;
    }
    // Prefix 10 00 00 00 announces a 16-byte body. Negative lengths or lengths above
    // maxMessageSize end the connection without an answer.
    const std::int32_t length = GetInt32(prefix);
    if (length < 0 || length > maxMessageSize.load()) {
      ServersLog(3, "ConnectionThread - refused request length %d", length);
      OUTPUTDEBUGSTRING("[ConnectionThread] - refused request length %d", length);
      break;
    }
    // At least 1 byte is allocated, so an empty message still hands the handler a non-null pointer
    // with length 0.
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::malloc(length > 0 ? length : 1)),
                                                       &std::free);
    if (!buffer) {
      OUTPUTDEBUGSTRING("[ConnectionThread] - no memory for %d bytes", length);
      break;
    }
    const Received body = ReceiveAll(socket, reinterpret_cast<unsigned char*>(buffer.get()), length);
    if (body == Received::Closed) break;
    if (body == Received::Failed) {
      lastError = errno;
      ServersLog(7, "ConnectionThread - recv1 - %d", lastError);
      OUTPUTDEBUGSTRING("ConnectionThread - recv1 - %d", lastError);
      break;
    }
    // The handler runs on this thread with the socket number, so it can answer with SendResponse
    // on the same connection; the next request is read only after it returns.
    if (connection->server->handler) connection->server->handler(static_cast<unsigned>(socket), buffer.get(), length);
  }
  // Traced on every ending, with 0 when the peer simply closed.
  OUTPUTDEBUGSTRING("[ConnectionThread] - select error %d", lastError);
  // Drop what is unsent so that the peer sees a reset, not a slow close.
  const linger off{1, 0};
  if (::setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof off) != 0)
    OUTPUTDEBUGSTRING("[ConnectionThread] - setsockopt error %d", errno);
  std::lock_guard<std::mutex> lock(tablesLock);
  // Under the lock, a slot that still holds this record means nobody else will join, so the thread
  // closes its socket, frees the slot and detaches itself. Its shared_ptr argument keeps the
  // record alive while it does so.
  if (connection->slot >= 0 && connections[connection->slot] == connection) {
    ::close(socket);
    connection->socket = -1;
    connections[connection->slot].reset();
    connection->thread.detach();
  }
  // Otherwise StopTCPServer owns the socket and closes it after the join.
}

// Returns a socket listening on serverAddress:port, or -1. SO_REUSEADDR lets a restarted server
// bind a port whose old connections are still in TIME_WAIT.
int PrepareListen(Server& server) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    OUTPUTDEBUGSTRING("PrepareListen: socket return error %d", errno);
    return -1;
  }
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.port);
  {
    std::lock_guard<std::mutex> lock(tablesLock);
    ::inet_pton(AF_INET, serverAddress.c_str(), &address.sin_addr);
  }
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    OUTPUTDEBUGSTRING("PrepareListen: bind return error %d", errno);
    ::close(s);
    return -1;
  }
  // Backlog of 16 clients waiting to be accepted.
  if (::listen(s, 16) != 0) {
    OUTPUTDEBUGSTRING("PrepareListen: listen return error %d", errno);
    ::close(s);
    return -1;
  }
  return s;
}

// Picks the first empty slot, shared by all servers. When all kTcpConnectionSlots are taken, the
// new client is closed at once.
void AcceptOne(const std::shared_ptr<Server>& server) {
  const int client = ::accept4(server->listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) {
    OUTPUTDEBUGSTRING("[TcpThreadMain] - accept error %d", errno);
    return;
  }
  std::lock_guard<std::mutex> lock(tablesLock);
  int slot = 0;
  while (slot < kTcpConnectionSlots && connections[slot]) ++slot;
  if (slot == kTcpConnectionSlots) {
    if (CLog* log = serversLog.load())
      log->AddLog(3, "TcpThreadMain - New client was connected - too many connections");
    OUTPUTDEBUGSTRING("[TcpThreadMain] - New client was connected - too many connections");
    ::close(client);
    return;
  }
  auto connection = std::make_shared<Connection>();
  connection->server = server;
  connection->socket = client;
  connection->slot = slot;
  // If the thread cannot be created, the client is closed and the slot stays empty; errno is set
  // from the exception so the system trace reports the cause.
  try {
    // The thread waits for the lock before it can look at its slot.
    connection->thread = std::thread(ConnectionMain, connection);
  } catch (const std::system_error& e) {
    errno = e.code().value();
    OUTPUTSYSTEMDEBUGSTRING("[TcpThreadMain] - _beginthreadex error %d", e.code().value());
    ::close(client);
    return;
  }
  connections[slot] = std::move(connection);
}

// If PrepareListen fails, the listener drops its own slot and detaches itself, so kTcpOk from
// StartTCPServer does not prove the port is listening.
void ListenerMain(std::shared_ptr<Server> server) {
  const int s = PrepareListen(*server);
  if (s < 0) {
    OUTPUTDEBUGSTRING("TcpThreadMain - PrepareListen - error");
    std::lock_guard<std::mutex> lock(tablesLock);
    if (servers[server->slot] == server) {
      servers[server->slot].reset();
      server->thread.detach();
    }
    return;
  }
  server->listenSocket = s;
  int waitError = 0;
  for (;;) {
    // A readable wake pipe means stop. The 1-second timeout rechecks stopping even when the pipe
    // write did not arrive.
    pollfd fds[2] = {{s, POLLIN, 0}, {server->wakePipe[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, 1000);
    if (ready < 0) {
      if (errno == EINTR) continue;
      waitError = errno;
      break;
    }
    // Stopping is checked before accepting, so clients still waiting at stop time are never
    // accepted.
    if (server->stopping.load() || (fds[1].revents & POLLIN)) break;
    if (ready == 0) continue;
    if (fds[0].revents & POLLIN) AcceptOne(server);
  }
  OUTPUTDEBUGSTRING("[TcpThreadMain] - select error %d", waitError);
  ::close(s);
  server->listenSocket = -1;
}

// Closes both pipe ends and marks them -1, so a second call does nothing.
void CloseWakePipe(Server& server) {
  for (int& fd : server.wakePipe)
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
}

// Null or empty text means loopback. Dotted text is parsed directly; otherwise the first IPv4
// result of getaddrinfo is used.
bool ResolveIPv4(const char* text, in_addr& out) {
  if (text == nullptr || *text == '\0') text = "127.0.0.1";
  if (::inet_pton(AF_INET, text, &out) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(text, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return true;
}

// The address buffer needs room for 16 characters of dotted text. peer selects getpeername over
// getsockname. Non-IPv4 sockets give kTcpNoAddress with empty outputs.
int AddressInfo(unsigned int socket, char* address, int* port, bool peer) {
  sockaddr_in name{};
  socklen_t size = sizeof name;
  const int s = static_cast<int>(socket);
  const int rc = peer ? ::getpeername(s, reinterpret_cast<sockaddr*>(&name), &size)
                      : ::getsockname(s, reinterpret_cast<sockaddr*>(&name), &size);
  if (rc != 0 || name.sin_family != AF_INET) {
    const int error = rc != 0 ? errno : EAFNOSUPPORT;
    if (port) *port = 0;
    if (address) *address = '\0';
    if (peer)
      OUTPUTDEBUGSTRING("[GetTCPClientInfo] - getpeername error %d", error);
    else
      OUTPUTDEBUGSTRING("[GetTCPServerInfo] - getsockname error %d", error);
    return kTcpNoAddress;
  }
  if (address) ::inet_ntop(AF_INET, &name.sin_addr, address, 16);
  if (port) *port = ntohs(name.sin_port);
  return kTcpOk;
}

}  // namespace

extern "C" int InitWinsock() {
  // Linux sockets need no start-up; the count keeps the callers' pairing.
  std::lock_guard<std::mutex> lock(tablesLock);
  ++winsockUsers;
  return kTcpOk;
}

void StopWinsock() {
  std::lock_guard<std::mutex> lock(tablesLock);
  // Extra calls are clamped at zero, so the count cannot go negative.
  if (--winsockUsers <= 0) winsockUsers = 0;
}

bool SetTCPServerAddress(const char* dottedAddress) {
  in_addr parsed{};
  if (dottedAddress == nullptr || ::inet_pton(AF_INET, dottedAddress, &parsed) != 1) return false;
  std::lock_guard<std::mutex> lock(tablesLock);
  serverAddress = dottedAddress;
  return true;
}

// A negative size becomes 0, which accepts only empty bodies and empty replies.
void SetTCPMaxMessageSize(int bytes) { maxMessageSize.store(bytes < 0 ? 0 : bytes); }
int GetTCPMaxMessageSize() { return maxMessageSize.load(); }

// The log replaces the one used by every server. The name is cut to 65 characters. The slot search
// does not check the port, so two servers may share one, and StopTCPServer then stops both.
int StartTCPServer(std::uint16_t port, const char* name, TcpRequestHandler handler, CLog* log) {
  serversLog.store(log);
  if (const int rc = InitWinsock(); rc != kTcpOk) return rc;
  auto server = std::make_shared<Server>();
  server->port = port;
  server->name = std::string(name ? name : "").substr(0, 65);
  server->handler = handler;
  // The pipe is made before any slot is taken, so a failure leaves the tables untouched.
  if (::pipe2(server->wakePipe, O_CLOEXEC) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[StartTCPServer] - CreateThread");
    return kTcpNoListenerThread;
  }
  std::lock_guard<std::mutex> lock(tablesLock);
  int slot = 0;
  while (slot < kTcpServerSlots && servers[slot]) ++slot;
  if (slot == kTcpServerSlots) {
    CloseWakePipe(*server);
    return kTcpNoServerSlot;
  }
  server->slot = slot;
  try {
    // The thread starts while the lock is held. ListenerMain's failure path locks before it
    // compares servers[slot], so it always sees the assignment below.
    server->thread = std::thread(ListenerMain, server);
  } catch (const std::system_error& e) {
    errno = e.code().value();
    OUTPUTSYSTEMDEBUGSTRING("[StartTCPServer] - CreateThread");
    CloseWakePipe(*server);
    return kTcpNoListenerThread;
  }
  servers[slot] = std::move(server);
  return kTcpOk;
}

// Records leave their slots under the lock, but the listeners are joined outside it, because
// AcceptOne needs the lock and would otherwise block the join. Connections are collected only
// after every listener has ended, so none can be added afterwards.
void StopTCPServer(std::uint16_t port) {
  std::vector<std::shared_ptr<Server>> stopped;
  {
    std::lock_guard<std::mutex> lock(tablesLock);
    for (auto& server : servers)
      if (server && server->port == port) {
        stopped.push_back(std::move(server));
        server.reset();
      }
  }
  for (auto& server : stopped) {
    // No new connections once the listener has ended.
    server->stopping.store(true);
    const char wake = 1;
    // The write result is ignored; the stopping flag alone ends the listener within one poll
    // timeout.
    [[maybe_unused]] const ssize_t n = ::write(server->wakePipe[1], &wake, 1);
    if (server->thread.joinable()) server->thread.join();
    CloseWakePipe(*server);
  }
  std::vector<std::shared_ptr<Connection>> closing;
  {
    std::lock_guard<std::mutex> lock(tablesLock);
    for (auto& connection : connections)
      if (connection) {
        for (auto& server : stopped)
          if (connection->server == server) {
            closing.push_back(std::move(connection));
            connection.reset();
            break;
          }
      }
  }
  // Shutting down wakes each thread's wait; the socket is closed only after
  // the join, so its number cannot be reused under a running thread.
  for (auto& connection : closing) ::shutdown(connection->socket, SHUT_RDWR);
  for (auto& connection : closing) {
    if (connection->thread.joinable()) connection->thread.join();
    ::close(connection->socket);
    connection->socket = -1;
  }
}

// The prefix counts itself: a 5-byte payload goes out with prefix 9, and an empty one sends only
// the prefix 4.
int SendResponse(unsigned int socket, const char* payload, int length) {
  if (length < 0 || (length > 0 && payload == nullptr)) return kTcpSendFailed;
  unsigned char prefix[4];
  PutInt32(prefix, length + 4);
  const int s = static_cast<int>(socket);
  if (!SendAll(s, prefix, sizeof prefix) ||
      !SendAll(s, reinterpret_cast<const unsigned char*>(payload), static_cast<std::size_t>(length))) {
    OUTPUTDEBUGSTRING("[SendResponse] - send error %d", errno);
    return kTcpSendFailed;
  }
  return kTcpOk;
}

// Timeouts become milliseconds: 0 or less gives 0 (no wait), 30 gives 30000, and anything above
// 2000000 s is capped at 2000000000 ms. The caller owns *reply and frees it with std::free.
int ReceiveTCPReply(int socket, int timeoutSeconds, char** reply, int* replyLength) {
  int waitError = 0;
  const int timeoutMs = timeoutSeconds <= 0 ? 0 : (timeoutSeconds > 2000000 ? 2000000000 : timeoutSeconds * 1000);
  if (!WaitReadable(socket, timeoutMs, waitError)) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - select error %d", waitError);
    return kTcpNoReply;
  }
  unsigned char prefix[4];
  if (ReceiveAll(socket, prefix, sizeof prefix) != Received::Full) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - recv error %d", errno);
    return kTcpReceiveFailed;
  }
  const std::int32_t announced = GetInt32(prefix);
  // A value below 4 cannot cover its own prefix. Announced 4 means an empty reply, which still
  // gets a 1-byte buffer.
  if (announced < 4 || announced - 4 > maxMessageSize.load()) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - refused reply length %d", announced);
    return kTcpReceiveFailed;
  }
  const int length = announced - 4;
  char* buffer = static_cast<char*>(std::malloc(length > 0 ? length : 1));
  if (buffer == nullptr) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - no memory for %d bytes", length);
    return kTcpReceiveFailed;
  }
  if (ReceiveAll(socket, reinterpret_cast<unsigned char*>(buffer), length) != Received::Full) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - recv error %d", errno);
    std::free(buffer);
    return kTcpReceiveFailed;
  }
  // Without a reply pointer the buffer is freed, but its length is still reported.
  if (reply) *reply = buffer; else std::free(buffer);
  if (replyLength) *replyLength = length;
  return kTcpOk;
}

// One connection per message, closed after the send or the reply. The request prefix is the bare
// payload length; with waitForReply nonzero, exactly one reply is read.
int SendTCPMsg(const char* address, std::uint16_t port, const char* payload, int length, int waitForReply,
               char** reply, int* replyLength, int timeoutSeconds) {
  if (length < 0 || (length > 0 && payload == nullptr)) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - send error %d", EINVAL);
    return kTcpSendFailed;
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  if (!ResolveIPv4(address, peer.sin_addr)) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - connect error %d", EHOSTUNREACH);
    return kTcpSendFailed;
  }
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - socket error %d", errno);
    return kTcpNoSocket;
  }
  int result = kTcpOk;
  if (::connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    OUTPUTDEBUGSTRING("[SendTCPMsg] - connect error %d", errno);
    result = kTcpSendFailed;
  } else {
    // Prefix and payload share one buffer, so one SendAll sends them in order.
    std::vector<unsigned char> message(4 + static_cast<std::size_t>(length));
    PutInt32(message.data(), length);
    if (length > 0) std::memcpy(message.data() + 4, payload, static_cast<std::size_t>(length));
    if (!SendAll(s, message.data(), message.size())) {
      OUTPUTDEBUGSTRING("[SendTCPMsg] - send error %d", errno);
      result = kTcpSendFailed;
    } else if (waitForReply) {
      result = ReceiveTCPReply(s, timeoutSeconds, reply, replyLength);
    }
  }
  ::close(s);
  return result;
}

int GetTCPClientInfo(unsigned int socket, char* address, int* port) { return AddressInfo(socket, address, port, true); }
int GetTCPServerInfo(unsigned int socket, char* address, int* port) {
  return AddressInfo(socket, address, port, false);
}

}  // namespace orvane
