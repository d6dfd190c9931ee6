// Feeds arbitrary bytes, as a peer would send them, to the TCP reply reader.
#include <orvane/DebugOutput.h>
#include <orvane/TcpMessages.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (orvane::SwitchDebugString(false), orvane::SetTCPMaxMessageSize(1 << 20), true);
  (void)quiet;
  // Stay within what a socket pair buffers, so the write never blocks.
  if (size > 60000) return 0;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
  if (size > 0 && ::send(pair[1], data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
    ::close(pair[0]);
    ::close(pair[1]);
    return 0;
  }
  ::close(pair[1]);
  char* reply = nullptr;
  int length = 0;
  if (orvane::ReceiveTCPReply(pair[0], 0, &reply, &length) == 0) {
    // Touch every byte so that a short buffer shows under ASan.
    volatile char sum = 0;
    for (int i = 0; i < length; ++i) sum = static_cast<char>(sum + reply[i]);
    std::free(reply);
  }
  ::close(pair[0]);
  return 0;
}
