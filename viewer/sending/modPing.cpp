/*
 * Sends one ICMP echo request, waits for its answer and turns the outcome into a status number of
 * the kind listed in modPing.h, and gives the language text for such a number. Ping parses the
 * address with ParseIPv4 before any socket is opened, builds the packet and its Checksum, and
 * reads answers until a 200 ms deadline. Answers that belong to another request are skipped.
 * StatusOfError maps ICMP error answers to statuses, and Socket closes the descriptor on every
 * return path.
 */
#include "modPing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Utils.h"
#include "modStrInfos.h"

namespace viewer::modPing {

namespace {

constexpr int16_t kStatusModule = 50;
// kDataSize is the length of this text without its terminating zero, so the zero is not sent.
constexpr char kData[] = "Echo this string of data";
constexpr size_t kDataSize = 24;
constexpr int kTimeToLive = 20;
constexpr int kTimeoutMs = 200;

// One's complement sum of the data read as big-endian 16-bit words. An odd last byte counts as the
// high byte of a word padded with zero. Carries are folded back until the sum fits in 16 bits, and
// htons gives the inverted sum in network order for storing in the header.
uint16_t Checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2 != 0) sum += static_cast<uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return htons(static_cast<uint16_t>(~sum));
}

// Owns the descriptor and closes it when Ping returns by any path. Copying is deleted, so the
// descriptor is closed only once.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The status of an ICMP answer that is no echo reply.
int32_t StatusOfError(uint8_t type, uint8_t code) {
  // Destination-unreachable codes other than network, protocol and port fall to host unreachable.
  // A time-exceeded answer is kTtlExpired only for code 0, where the hop limit ran out in transit.
  // Any other type is a general failure.
  if (type == ICMP_DEST_UNREACH) {
    switch (code) {
      case ICMP_NET_UNREACH: return kDestinationNetUnreachable;
      case ICMP_PROT_UNREACH: return 11004;
      case ICMP_PORT_UNREACH: return 11005;
      default: return kDestinationHostUnreachable;
    }
  }
  if (type == ICMP_TIME_EXCEEDED) return code == 0 ? kTtlExpired : 11014;
  if (type == ICMP_PARAMETERPROB) return 11015;
  if (type == ICMP_SOURCE_QUENCH) return 11016;
  return kGeneralFailure;
}

}  // namespace

uint32_t ParseIPv4(const std::string& address) {
  if (!Utils::IsValidIP(address)) return 0;
  uint32_t value = 0;
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = address.find('.', start);
    value |= static_cast<uint32_t>(std::stoi(address.substr(start, dot - start))) << (8 * part);
    start = dot + 1;
  }
  return value;
}

int32_t Ping(const std::string& address) {
  const uint32_t target = ParseIPv4(address);
  if (target == 0) return kBadDestination;
  // An unprivileged ICMP socket where the system allows one, else a raw one.
  bool raw = false;
  int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) {
    fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    raw = true;
  }
  // Neither kind of socket could be opened, so nothing is sent. The node editor's Echo still goes
  // on to the DICOM echo in this case.
  if (fd < 0) return kUnavailable;
  Socket sock(fd);
  const int ttl = kTimeToLive;
  setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = target;  // the lowest byte first: network order already
  const uint16_t id = static_cast<uint16_t>(getpid() & 0xFFFF);
  // The low 16 bits of the clock give each ping its own sequence number, so a late reply to an
  // earlier raw-socket ping fails the sequence check below.
  const uint16_t sequence = static_cast<uint16_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFF);
  std::vector<uint8_t> packet(sizeof(icmphdr) + kDataSize, 0);
  auto* header = reinterpret_cast<icmphdr*>(packet.data());
  header->type = ICMP_ECHO;
  header->un.echo.id = htons(id);
  header->un.echo.sequence = htons(sequence);
  std::memcpy(packet.data() + sizeof(icmphdr), kData, kDataSize);
  // Computed last, over the whole packet, while the checksum field is still zero from the vector's
  // initialisation.
  header->checksum = Checksum(packet.data(), packet.size());
  if (sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
    return errno == ENETUNREACH ? kDestinationNetUnreachable
           : errno == EHOSTUNREACH ? kDestinationHostUnreachable
                                   : kGeneralFailure;

  // The remaining time is recomputed on each pass, so skipped answers cannot stretch the total
  // wait past 200 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  uint8_t reply[1500];
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return kTimedOut;
    pollfd p{fd, POLLIN, 0};
    // A poll error is reported as a time-out as well.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return kTimedOut;
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    // A failed or empty read is skipped, and the loop waits again within the same deadline.
    if (got <= 0) continue;
    size_t offset = 0;
    // The IP header length is the low four bits of the first byte, counted in 32-bit words: 0x45
    // gives 5 * 4 = 20 bytes.
    if (raw) {
      // A raw socket hands the IP header over as well.
      offset = static_cast<size_t>(reply[0] & 0x0F) * 4;
    }
    // An answer too short to hold an ICMP header after the offset is skipped.
    if (static_cast<size_t>(got) < offset + sizeof(icmphdr)) continue;
    const auto* answer = reinterpret_cast<const icmphdr*>(reply + offset);
    if (answer->type == ICMP_ECHO) continue;  // our own request seen on the loopback
    if (answer->type == ICMP_ECHOREPLY) {
      // A reply from any other host is skipped.
      if (from.sin_addr.s_addr != target) continue;
      // The kernel numbers the requests of an unprivileged socket itself.
      if (raw && (ntohs(answer->un.echo.id) != id || ntohs(answer->un.echo.sequence) != sequence)) continue;
      return kSuccess;
    }
    // An error carries the IP header and the first bytes of our request.
    const size_t inner = offset + sizeof(icmphdr);
    // The request's id is compared only when the answer can hold both the inner IP header and the
    // inner ICMP header. On a raw socket, an error about another process's request is skipped. A
    // shorter error is taken as an answer to this request.
    if (static_cast<size_t>(got) >= inner + sizeof(iphdr) + sizeof(icmphdr)) {
      const size_t innerIcmp = inner + static_cast<size_t>(reply[inner] & 0x0F) * 4;
      if (static_cast<size_t>(got) >= innerIcmp + sizeof(icmphdr)) {
        const auto* original = reinterpret_cast<const icmphdr*>(reply + innerIcmp);
        if (raw && ntohs(original->un.echo.id) != id) continue;
      }
    }
    return StatusOfError(answer->type, answer->code);
  }
}

// Maps 11001 to 11018 onto texts 2 to 19 of the status module. For example, kTimedOut, 11010,
// gives 11010 - 11001 + 2 = 11. kGeneralFailure, 11050, lies outside that range and gets "".
std::string GetPingStatusText(int32_t status) {
  if (status == kSuccess) return modStrInfos::GetStrInfo(1, kStatusModule);
  if (status == kUnavailable) return "Ping jest niedostępny w tym systemie.";
  if (status >= 11001 && status <= 11018)
    return modStrInfos::GetStrInfo(static_cast<int16_t>(status - 11001 + 2), kStatusModule);
  return {};
}

}  // namespace viewer::modPing
