/*
 * Tests the length-prefixed TCP messages on loopback. A request is a little-endian 32-bit length
 * of the payload, then the payload. A reply's prefix counts its own four bytes as well, so 10
 * payload bytes go out under 14. The TcpServer fixture switches debug output off and initialises
 * the socket layer. Start picks a free port, starts a server with a handler and polls until a
 * connection gets through, and Request sends one message and returns the reply or "<code>".
 * TearDown stops the server and restores the message limit and debug output. The reply reader is
 * tested on its own over socket pairs.
 */
#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>
#include <orvane/TcpMessages.h>

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

using namespace std::chrono_literals;

std::uint16_t FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Binding to port 0 lets the kernel pick an unused port, read back with getsockname; closing the
  // socket leaves the port free but not reserved.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(s);
  return ntohs(a.sin_port);
}

int Connect(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

std::string Int32(std::int32_t v) {
  // Little-endian bytes of v: 14 becomes "\x0e\0\0\0" and -1 becomes four 0xFF bytes.
  const auto u = static_cast<std::uint32_t>(v);
  return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
}

void SendRaw(int s, const std::string& bytes) {
  // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
  ASSERT_EQ(::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Everything the peer sends until it closes (or 5 s pass).
std::string ReadUntilClosed(int s) {
  std::string all;
  char chunk[4096];
  for (;;) {
    pollfd fd{s, POLLIN, 0};
    // The "<timeout>" suffix tells a peer that kept the connection open apart from one that closed
    // with nothing sent.
    if (::poll(&fd, 1, 5000) <= 0) return all + "<timeout>";
    const ssize_t n = ::recv(s, chunk, sizeof chunk, 0);
    // 0 is an orderly close; an error ends the read the same way.
    if (n <= 0) return all;
    all.append(chunk, static_cast<std::size_t>(n));
  }
}

std::atomic<int> handled{0};
std::atomic<int> lastLength{-1};

int Echo(unsigned int socket, char* payload, int length) {
  lastLength = length;
  ++handled;
  SendResponse(socket, payload, length);
  return 0;
}

// Replies with the peer's dotted address as the handler sees it.
int WhoAmI(unsigned int socket, char*, int) {
  // 16 bytes hold the longest dotted IPv4 address plus its terminator.
  char address[16] = "x";
  int port = -1;
  const int rc = GetTCPClientInfo(socket, address, &port);
  // The ephemeral port differs on each run, so only whether it is positive is sent, as 1 or 0.
  const std::string text = std::to_string(rc) + " " + address + " " + std::to_string(port > 0);
  SendResponse(socket, text.data(), static_cast<int>(text.size()));
  return 0;
}

class TcpServer : public ::testing::Test {
 protected:
  void SetUp() override {
    SwitchDebugString(false);
    handled = 0;
    lastLength = -1;
    ASSERT_EQ(InitWinsock(), 0);
  }
  void TearDown() override {
    StopTCPServer(port_);
    StopWinsock();
    StopWinsock();
    // TcpBadLength lowers the limit to 1024, and this puts it back to 64 MiB for later tests.
    SetTCPMaxMessageSize(64 * 1024 * 1024);
    SwitchDebugString(true);
  }

  // The listener binds on its own thread: wait until a request gets through.
  void Start(TcpRequestHandler handler = Echo, CLog* log = nullptr) {
    port_ = FreePort();
    ASSERT_EQ(StartTCPServer(port_, "test", handler, log), 0);
    // Up to 200 attempts 10 ms apart, about 2 s.
    for (int i = 0; i < 200; ++i) {
      const int s = Connect(port_);
      if (s >= 0) {
        ::close(s);
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
    FAIL() << "server did not listen";
  }

  std::string Request(const std::string& payload, int* rc = nullptr) {
    char* reply = nullptr;
    int length = -1;
    const int result = SendTCPMsg("127.0.0.1", port_, payload.data(), static_cast<int>(payload.size()), 1, &reply,
                                  &length, 5);
    if (rc) *rc = result;
    // An error becomes "<code>", so a failed request shows up in the comparison with its code.
    if (result != 0) return "<" + std::to_string(result) + ">";
    std::string text(reply, static_cast<std::size_t>(length));
    // The reply buffer is allocated for the caller, which frees it with std::free.
    std::free(reply);
    return text;
  }

  std::uint16_t port_ = 0;
};

struct EchoCase {
  const char* name;
  std::size_t size;
};
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }
// Three million bytes do not fit in the socket buffers, so both ends must handle partial sends and
// reads.
const EchoCase kEchoes[] = {{"Empty", 0}, {"OneByte", 1}, {"TenBytes", 10}, {"LargerThanSocketBuffers", 3000000}};

class TcpEcho : public TcpServer, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(TcpEcho, ReplyCarriesThePayloadBack) {
  Start();
  std::string payload(GetParam().size, '\0');
  // Bytes follow i * 7 + 1 (1, 8, 15, ...), so a reply that is shifted or cut short does not
  // compare equal.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7 + 1);
  int rc = -1;
  EXPECT_EQ(Request(payload, &rc), payload);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(lastLength.load(), static_cast<int>(payload.size()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TcpEcho, ::testing::ValuesIn(kEchoes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcpServer, WirePrefixesDifferBetweenRequestAndReply) {
  Start();
  const int s = Connect(port_);
  ASSERT_GE(s, 0);
  SendRaw(s, Int32(10) + "0123456789");
  ::shutdown(s, SHUT_WR);
  // The 10-byte request comes back with prefix 14, four for the prefix plus ten for the payload.
  EXPECT_EQ(ReadUntilClosed(s), Int32(14) + "0123456789");
  ::close(s);
}

TEST_F(TcpServer, PrefixSplitOverTwoArrivalsAndSeveralRequestsOnOneConnection) {
  Start();
  const int s = Connect(port_);
  ASSERT_GE(s, 0);
  const std::string first = Int32(3) + "abc";
  // The pauses make the server get the prefix in two reads (2 bytes, then 2 more), and the second
  // request's prefix arrive together with the end of the first payload.
  SendRaw(s, first.substr(0, 2));
  std::this_thread::sleep_for(50ms);
  SendRaw(s, first.substr(2) + Int32(2));
  std::this_thread::sleep_for(50ms);
  SendRaw(s, "de");
  ::shutdown(s, SHUT_WR);
  // Both requests are answered in order on the same connection: 7 = 4 + 3 and 6 = 4 + 2.
  EXPECT_EQ(ReadUntilClosed(s), Int32(7) + "abc" + Int32(6) + "de");
  ::close(s);
}

struct BadLengthCase {
  const char* name;
  std::int32_t announced;
};
void PrintTo(const BadLengthCase& c, std::ostream* os) { *os << c.name; }
// 1025 is one above the 1024 limit that the test sets.
const BadLengthCase kBadLengths[] = {{"Negative", -1}, {"MostNegative", INT32_MIN}, {"AboveTheMaximum", 1025}};

class TcpBadLength : public TcpServer, public ::testing::WithParamInterface<BadLengthCase> {};

TEST_P(TcpBadLength, ConnectionIsClosedWithoutCallingTheHandler) {
  SetTCPMaxMessageSize(1024);
  Start();
  const int s = Connect(port_);
  ASSERT_GE(s, 0);
  SendRaw(s, Int32(GetParam().announced) + "xyz");
  // An empty read means the server closed the connection without replying.
  EXPECT_EQ(ReadUntilClosed(s), "");
  ::close(s);
  EXPECT_EQ(handled.load(), 0);
  // The server still serves others.
  EXPECT_EQ(Request("ok"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Lengths, TcpBadLength, ::testing::ValuesIn(kBadLengths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcpServer, PeerClosingMidMessageIsNotHandled) {
  Start();
  const int s = Connect(port_);
  ASSERT_GE(s, 0);
  // 100 bytes are announced but only 10 are sent before the close; the pause gives the server time
  // to see the close.
  SendRaw(s, Int32(100) + "only ten b");
  ::close(s);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(handled.load(), 0);
  EXPECT_EQ(Request("next"), "next");
}

TEST_F(TcpServer, HandlerSeesTheClientAddress) {
  Start(WhoAmI);
  EXPECT_EQ(Request(""), "0 127.0.0.1 1");
}

TEST_F(TcpServer, AddressOfANonSocketIsRefused) {
  char address[16] = "keep";
  int port = 5;
  EXPECT_EQ(GetTCPClientInfo(9999, address, &port), kTcpNoAddress);
  // On failure the address is emptied and the port set to 0, rather than left as they were.
  EXPECT_STREQ(address, "");
  EXPECT_EQ(port, 0);
  EXPECT_EQ(GetTCPServerInfo(9999, nullptr, &port), kTcpNoAddress);
}

TEST_F(TcpServer, ConnectionsBeyondTheTableAreClosedAtOnce) {
  testing::TestFolder folder;
  CLog log(folder.File("server.log").c_str(), 3);
  Start(Echo, &log);
  std::vector<int> open;
  for (int i = 0; i < kTcpConnectionSlots; ++i) {
    const int s = Connect(port_);
    ASSERT_GE(s, 0) << i;
    open.push_back(s);
    // One answered request per connection keeps the short listen queue from
    // overflowing (the kernel would delay the next connects by seconds).
    SendRaw(s, Int32(1) + "z");
    char reply[5];
    // Each reply is 5 bytes, a 4-byte prefix and the echoed "z"; MSG_WAITALL waits for all of
    // them.
    ASSERT_EQ(::recv(s, reply, sizeof reply, MSG_WAITALL), 5) << i;
  }
  const int extra = Connect(port_);
  ASSERT_GE(extra, 0);
  // A connection beyond the table is accepted and closed at once, and the server logs it.
  EXPECT_EQ(ReadUntilClosed(extra), "");
  ::close(extra);
  EXPECT_NE(testing::ReadFile(folder.File("server.log")).find("too many connections"), std::string::npos);
  ::close(open.front());
  open.erase(open.begin());
  // A freed slot takes a new connection again.
  bool served = false;
  // The slot comes free only once the server notices the close, so the request is retried up to
  // 100 times, 20 ms apart.
  for (int i = 0; i < 100 && !served; ++i) {
    int rc = 0;
    served = Request("again", &rc) == "again";
    if (!served) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(served);
  for (int s : open) ::close(s);
  StopTCPServer(port_);  // before the log goes
}

TEST_F(TcpServer, ServerTableHoldsAHundredAndTwentyEight) {
  std::vector<std::uint16_t> ports;
  for (int i = 0; i < kTcpServerSlots; ++i) {
    ports.push_back(FreePort());
    ASSERT_EQ(StartTCPServer(ports.back(), "many", Echo, nullptr), 0) << i;
    // Once it listens, no later free port can be the same one.
    int s = -1;
    // Waiting until each server listens keeps FreePort from handing out a port that an earlier
    // server has not bound yet.
    for (int tries = 0; tries < 200 && s < 0; ++tries) {
      s = Connect(ports.back());
      if (s < 0) std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(s, 0) << i;
    ::close(s);
  }
  // Every slot is taken, so one more server is refused with kTcpNoServerSlot.
  EXPECT_EQ(StartTCPServer(FreePort(), "one too many", Echo, nullptr), kTcpNoServerSlot);
  for (auto port : ports) {
    StopTCPServer(port);
    StopWinsock();
  }
  // Stopped servers give their slots back.
  Start();
  EXPECT_EQ(Request("back"), "back");
}

TEST_F(TcpServer, StopUnderLoadEndsEveryConnection) {
  Start();
  std::atomic<bool> go{true};
  std::vector<std::thread> clients;
  for (int t = 0; t < 8; ++t)
    clients.emplace_back([&] {
      while (go.load()) {
        char* reply = nullptr;
        int length = 0;
        // A failed send just leaves the loop to try again; only a successful one allocated a reply
        // to free.
        if (SendTCPMsg("127.0.0.1", port_, "load", 4, 1, &reply, &length, 1) == 0) std::free(reply);
      }
    });
  std::vector<int> idle;
  for (int i = 0; i < 20; ++i) idle.push_back(Connect(port_));
  std::this_thread::sleep_for(200ms);
  StopTCPServer(port_);
  for (int s : idle) {
    // The idle connections never sent anything, yet each one sees the close when the server stops.
    EXPECT_EQ(ReadUntilClosed(s), "");
    ::close(s);
  }
  go = false;
  for (auto& t : clients) t.join();
  int rc = 0;
  Request("gone", &rc);
  // With the server stopped, a new request cannot connect.
  EXPECT_EQ(rc, kTcpSendFailed);
}

TEST_F(TcpServer, ServerListensOnTheConfiguredAddressOnly) {
  // A string that is not an address is refused.
  EXPECT_FALSE(SetTCPServerAddress("not an address"));
  ASSERT_TRUE(SetTCPServerAddress("127.0.0.2"));
  port_ = FreePort();
  ASSERT_EQ(StartTCPServer(port_, "other", Echo, nullptr), 0);
  char* reply = nullptr;
  int length = 0;
  int rc = -1;
  // Retried because the listener binds on its own thread.
  for (int i = 0; i < 200 && rc != 0; ++i) {
    rc = SendTCPMsg("127.0.0.2", port_, "a", 1, 1, &reply, &length, 5);
    if (rc != 0) std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(rc, 0);
  std::free(reply);
  EXPECT_EQ(SendTCPMsg("127.0.0.1", port_, "a", 1, 0, nullptr, nullptr, 0), kTcpSendFailed);
  StopTCPServer(port_);
  // Put the listen address back to loopback for the later tests.
  SetTCPServerAddress("127.0.0.1");
}

TEST_F(TcpServer, HostNamesAreResolved) {
  Start();
  char* reply = nullptr;
  int length = 0;
  ASSERT_EQ(SendTCPMsg("localhost", port_, "hi", 2, 1, &reply, &length, 5), 0);
  EXPECT_EQ(std::string(reply, length), "hi");
  std::free(reply);
  // The reserved .invalid domain never resolves, so the send fails before any connect.
  EXPECT_EQ(SendTCPMsg("no-such-host.invalid", port_, "hi", 2, 0, nullptr, nullptr, 1), kTcpSendFailed);
}

TEST_F(TcpServer, NothingListeningIsAConnectFailure) {
  // A freshly freed port has nothing listening on it.
  EXPECT_EQ(SendTCPMsg("127.0.0.1", FreePort(), "x", 1, 0, nullptr, nullptr, 1), kTcpSendFailed);
}

// The reply reader on its own, fed through a socket pair.
struct ReplyCase {
  const char* name;
  std::string bytes;
  bool closeAfter;
  int expected;
  std::string payload;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

const ReplyCase kReplies[] = {
    {"Ten", Int32(14) + "0123456789", true, 0, "0123456789"},
    {"EmptyPayload", Int32(4), true, 0, ""},
    {"PrefixBelowItsOwnSize", Int32(3), true, kTcpReceiveFailed, ""},
    {"NegativePrefix", Int32(-20), true, kTcpReceiveFailed, ""},
    {"PrefixAboveTheMaximum", Int32(64 * 1024 * 1024 + 5), true, kTcpReceiveFailed, ""},
    {"ClosedBeforeThePayloadEnds", Int32(14) + "0123", true, kTcpReceiveFailed, ""},
    {"ClosedInsideThePrefix", std::string("\x0e\x00", 2), true, kTcpReceiveFailed, ""},
    {"ClosedWithoutReply", "", true, kTcpReceiveFailed, ""},
    {"NothingWithinTheTimeOut", "", false, kTcpNoReply, ""},
};

class TcpReplyReader : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TcpReplyReader, ReadsOrRefusesTheReply) {
  SwitchDebugString(false);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const auto& c = GetParam();
  if (!c.bytes.empty()) SendRaw(pair[1], c.bytes);
  if (c.closeAfter) ::close(pair[1]);
  // Sentinel values that the failure cases check were left untouched; the pointer is never
  // dereferenced.
  char* reply = reinterpret_cast<char*>(0x1);
  int length = -7;
  EXPECT_EQ(ReceiveTCPReply(pair[0], 0, &reply, &length), c.expected);
  if (c.expected == 0) {
    EXPECT_EQ(std::string(reply, length), c.payload);
    std::free(reply);
  } else {
    EXPECT_EQ(reply, reinterpret_cast<char*>(0x1));
    EXPECT_EQ(length, -7);
  }
  ::close(pair[0]);
  if (!c.closeAfter) ::close(pair[1]);
  SwitchDebugString(true);
}

INSTANTIATE_TEST_SUITE_P(Replies, TcpReplyReader, ::testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
