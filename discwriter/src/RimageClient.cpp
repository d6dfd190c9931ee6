/*
 * Talks to the Rimage server over TCP. Each call opens a connection, sends one encoded t_cd_task
 * record, waits for a reply record and closes the socket. Connect, SendAll, WaitForReply and Run
 * carry out that exchange, and every wait is bounded by LimitedReplyTimeout(kRimageReplyTimeout).
 * A missing connection or a failed send gives kUnreachable, a short reply gives kBrokenReply, and
 * silence gives a code each caller chooses. RimageStatusOf and RimageStateCode turn a status reply
 * into a job number and a stage code.
 */
#include "discwriter/RimageClient.h"

#include "discwriter/ReplyTimeouts.h"
#include "discwriter/ResultCodes.h"

#include "ExportGuard.h"

#include <orvane/DebugOutput.h>
#include <orvane/FlatOptions.h>
#include <orvane/TcpMessages.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace discwriter {

namespace {

constexpr int kUnreachable = Result::RimageUnreachable;
constexpr int kBrokenReply = Result::RimageBadReply;

// Closes the socket when the exchange ends, however it ends.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in ServerAddress() {
  char host[64] = {};
  // A missing or empty RImageServer option means the local address.
  if (!orvane::GetOptionsFromOrvaneInf("RImageServer", host, sizeof host) || host[0] == '\0')
    std::strcpy(host, "127.0.0.1");
  char portText[16] = {};
  int port = kRimageDefaultPort;
  if (orvane::GetOptionsFromOrvaneInf("RImageServerPort", portText, sizeof portText) && portText[0] != '\0')
    port = std::atoi(portText);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // Only dotted addresses are taken; a host name means this computer.
  if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  return address;
}

// RI_Connect: a connected socket, or -1 with nothing left open.
int Connect() {
  const sockaddr_in address = ServerAddress();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A server behind a silent address must not hold the caller longer than
  // a silent server would.
  const int flags = ::fcntl(fd, F_GETFL);
  // If reading the flags fails, connected is false and the socket is closed below.
  bool connected = flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  if (connected && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    connected = false;
    // EINPROGRESS means the handshake goes on in the background. It succeeded if the socket
    // becomes writable within the timeout and SO_ERROR reads 0.
    if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int rc;
      do {
        rc = ::poll(&p, 1, LimitedReplyTimeout(kRimageReplyTimeout) * 1000);
      } while (rc < 0 && errno == EINTR);
      int error = 0;
      socklen_t size = sizeof error;
      connected = rc > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
  }
  // The original flags are restored so that the later send and recv calls block.
  if (!connected || ::fcntl(fd, F_SETFL, flags) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a closed peer produce an error here instead of raising SIGPIPE.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A send of zero bytes counts as failure, so the loop cannot spin.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WaitForReply(int fd) {
  pollfd p{fd, POLLIN, 0};
  const int timeoutMs = LimitedReplyTimeout(kRimageReplyTimeout) * 1000;
  for (;;) {
    const int rc = ::poll(&p, 1, timeoutMs);
    if (rc < 0 && errno == EINTR) continue;
    // The timeout covers only the arrival of the first reply bytes; a result of zero means it
    // expired.
    return rc > 0;
  }
}

struct Exchange {
  int code = 0;  // 0 when the whole reply came
  t_cd_task reply;
};

// Sends the request and reads the whole reply record. silentCode is the
// result when nothing arrives in time.
Exchange Run(const t_cd_task& request, int silentCode) {
  Exchange e;
  Socket socket(Connect());
  if (socket.Fd() < 0) {
    e.code = kUnreachable;
    return e;
  }
  const TaskBytes out = EncodeTask(request);
  if (!SendAll(socket.Fd(), out.data(), out.size())) {
    e.code = kUnreachable;
    return e;
  }
  if (!WaitForReply(socket.Fd())) {
    e.code = silentCode;
    return e;
  }
  TaskBytes in{};
  std::size_t have = 0;
  // The reply is a fixed-size record, so reading goes on until all its bytes have arrived. An end
  // of stream or an error before that gives kBrokenReply.
  while (have < in.size()) {
    const ssize_t n = ::recv(socket.Fd(), in.data() + have, in.size() - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      e.code = kBrokenReply;
      return e;
    }
    have += static_cast<std::size_t>(n);
  }
  // e.code stays 0 on this path.
  DecodeTask(in, e.reply);
  return e;
}

t_cd_task JobRequest(RimageCommand command, const char* clientId, const char* orderId) {
  t_cd_task t;
  t.command = command;
  SetTaskText(t.client_id, clientId);
  SetTaskText(t.orvane_order_id, orderId);
  return t;
}

}  // namespace

int RimageStateCode(std::string_view state) {
  // A step's position in this list is its offset from the stage base.
  static constexpr std::string_view kSteps[] = {"not_started", "in_process", "completed", "cancelled", "failed"};
  struct Stage {
    std::string_view prefix;
    int base;
  };
  // Example: "cd_completed" gives 2000 + 2 = 2002, and "image_not_started" gives 1000.
  static constexpr Stage kStages[] = {{"image_", 1000}, {"cd_", 2000}};
  for (const Stage& stage : kStages) {
    if (!state.starts_with(stage.prefix)) continue;
    const std::string_view rest = state.substr(stage.prefix.size());
    for (int i = 0; i < 5; ++i) {
      if (rest == kSteps[i]) return stage.base + i;
    }
  }
  // Text that matches no stage and step gives 1001, the same code as "image_in_process".
  return 1001;
}

// Reads decimal digits from the start and stops at the first other character, so "123abc" gives
// 123 and "" gives 0. Values above UINT32_MAX are held at UINT32_MAX.
std::uint32_t LeadingNumber(std::string_view text) {
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps the 64-bit value far from overflow, since it never exceeds
    // ten times UINT32_MAX plus 9.
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<std::uint32_t>(value);
}

int RimageStatusOf(const t_cd_task& request, const t_cd_task& reply, std::uint32_t& jobNumber) {
  if (reply.error != 0) return kBrokenReply;
  // A reply about another job says nothing about ours, not even its number.
  if (TaskText(reply.orvane_order_id) != TaskText(request.orvane_order_id) ||
      TaskText(reply.client_id) != TaskText(request.client_id))
    return 1001;
  // jobNumber is written only once the reply is known to be about this job.
  jobNumber = LeadingNumber(TaskText(reply.orderid));
  return RimageStateCode(TaskText(reply.state));
}

extern "C" int RI_InitNetwork() { return orvane::InitWinsock(); }

extern "C" void RI_StopNetwork() { orvane::StopWinsock(); }

extern "C" int RI_StartTask(const char* clientId, const char* orderId, const char* imageDir, std::int16_t copies,
                            const char* priority, const char* label, const char* btwFile, const char* btwText) {
  return Guarded("RI_StartTask", kBrokenReply, [&] {
    t_cd_task t = JobRequest(kRimageStart, clientId, orderId);
    t.size = static_cast<std::int32_t>(kTaskRecordSize);
    SetTaskText(t.image_dir, imageDir);
    t.number_of_copies = copies;
    // An absent or empty priority is sent as "Normal".
    SetTaskText(t.priority, priority != nullptr && *priority != '\0' ? priority : "Normal");
    SetTaskText(t.label, label);
    SetTaskText(t.btw_file, btwFile);
    SetTaskText(t.btw_text, btwText);
    // Silence after a start request has been sent counts as a broken reply, not as an unreachable
    // server.
    const Exchange e = Run(t, kBrokenReply);
    // A transport failure takes precedence; otherwise the result is the server's own error field,
    // 0 on success.
    return e.code != 0 ? e.code : e.reply.error;
  });
}

extern "C" int RI_Status(const char* clientId, const char* orderId, std::uint32_t* jobNumber) {
  // Cleared first, so every failure path leaves the job number at 0.
  if (jobNumber != nullptr) *jobNumber = 0;
  return Guarded("RI_Status", kBrokenReply, [&] {
    const t_cd_task request = JobRequest(kRimageStatus, clientId, orderId);
    // For a status request, silence counts as an unreachable server.
    const Exchange e = Run(request, kUnreachable);
    if (e.code != 0) return e.code;
    std::uint32_t number = 0;
    const int code = RimageStatusOf(request, e.reply, number);
    if (jobNumber != nullptr) *jobNumber = number;
    return code;
  });
}

extern "C" int RI_Abort(const char* clientId, const char* orderId) {
  return Guarded("RI_Abort", kBrokenReply, [&] {
    // Only the transport result counts; the contents of the reply are not looked at.
    return Run(JobRequest(kRimageAbort, clientId, orderId), kUnreachable).code;
  });
}

// Both texts are ignored, and the request carries only the command.
extern "C" int RI_ReloadBin(const char*, const char*) {
  return Guarded("RI_ReloadBin", kUnreachable, [&] {
    t_cd_task t;
    t.command = kRimageReloadBin;
    Socket socket(Connect());
    if (socket.Fd() < 0) return kUnreachable;
    const TaskBytes out = EncodeTask(t);
    if (!SendAll(socket.Fd(), out.data(), out.size()) || !WaitForReply(socket.Fd())) return kUnreachable;
    // The server's answer is only a sign that it took the request.
    unsigned char first[kTaskRecordSize];
    ssize_t n;
    do {
      n = ::recv(socket.Fd(), first, sizeof first, 0);
    } while (n < 0 && errno == EINTR);
    // Any bytes at all count as acceptance; the record is neither read in full nor decoded.
    return n > 0 ? static_cast<int>(Result::Ok) : kUnreachable;
  });
}

}  // namespace discwriter
