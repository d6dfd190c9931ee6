/*
 * Answers questions about the machine's network interfaces for callers that pass fixed-size
 * character buffers. Each public function rebuilds the list from scratch through ReadAdapters. It
 * takes the interface names in index order from if_nameindex, then adds hardware address, IPv4
 * addresses and the loopback flag from getifaddrs, matching by name. An adapter number is an index
 * into that list, so it refers to the same interface only while the interfaces stay unchanged
 * between calls. A listing failure is returned as the negated errno.
 */
#include <orvane/NetworkAdapters.h>

#include <orvane/DebugOutput.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orvane {

namespace {

// mac stays all zero when no link-layer address is reported for the interface.
struct Adapter {
  std::string name;
  unsigned char mac[6] = {};
  std::vector<std::string> addresses;
  bool loopback = false;
};

// The interfaces in index order; false (errno set) when the system cannot list them.
bool ReadAdapters(std::vector<Adapter>& adapters, const char* caller) {
  struct if_nameindex* names = ::if_nameindex();
  if (names == nullptr) {
    OUTPUTSYSTEMDEBUGSTRING("[%s] - GetNumberOfInterfaces", caller);
    return false;
  }
  // The list ends at the entry with index zero.
  for (const struct if_nameindex* n = names; n->if_index != 0 && n->if_name != nullptr; ++n)
    adapters.push_back(Adapter{n->if_name});
  ::if_freenameindex(names);
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[%s] - GetAdaptersInfo", caller);
    return false;
  }
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_name == nullptr) continue;
    // Records are matched by name, so an address for an interface missing from the name index is
    // dropped.
    for (Adapter& adapter : adapters) {
      if (adapter.name != a->ifa_name) continue;
      if (a->ifa_flags & IFF_LOOPBACK) adapter.loopback = true;
      if (a->ifa_addr->sa_family == AF_PACKET) {
        const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        // At most six address bytes are copied; a shorter address leaves the rest zero.
        std::memcpy(adapter.mac, link->sll_addr, link->sll_halen < 6 ? link->sll_halen : 6);
      } else if (a->ifa_addr->sa_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        // IPv4 addresses are kept in the order getifaddrs reports them; IPv6 records are ignored.
        adapter.addresses.emplace_back(text);
      }
    }
  }
  ::freeifaddrs(list);
  return true;
}

// Lower-case hex pairs joined by '-', e.g. 00-1a-2b-3c-4d-5e: 17 characters plus the terminator
// fill the 18-byte buffer.
std::string MacText(const Adapter& adapter) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", adapter.mac[0], adapter.mac[1], adapter.mac[2],
                adapter.mac[3], adapter.mac[4], adapter.mac[5]);
  return text;
}

// Copies at most size - 1 bytes and always terminates; size must be at least 1.
void CopyOut(const std::string& text, char* out, std::size_t size) {
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

int GetNICcount() {
  std::vector<Adapter> adapters;
  if (!ReadAdapters(adapters, "GetNICcount")) return -errno;
  return static_cast<int>(adapters.size());
}

// out must hold 18 bytes and is written only for an index in range. The result is the adapter
// count either way.
int GetMACaddress(int adapter, char* out) {
  std::vector<Adapter> adapters;
  if (!ReadAdapters(adapters, "GetMACaddress")) return -errno;
  if (adapter >= 0 && adapter < static_cast<int>(adapters.size()) && out)
    CopyOut(MacText(adapters[adapter]), out, 18);
  return static_cast<int>(adapters.size());
}

// Returns 1 when a non-loopback adapter with a nonzero address matches, ignoring letter case. The
// address must use '-' separators to match.
int CompareMACaddress(const char* address) {
  std::vector<Adapter> adapters;
  if (!ReadAdapters(adapters, "CompareMACaddress")) return -errno;
  if (address == nullptr) return 0;
  // A licence keyed to a hardware address must not pass on the loopback's or a
  // tunnel's all-zero address, which every machine has.
  static const unsigned char kNone[6] = {};
  for (const Adapter& a : adapters) {
    if (a.loopback || std::memcmp(a.mac, kNone, sizeof kNone) == 0) continue;
    if (::strcasecmp(MacText(a).c_str(), address) == 0) return 1;
  }
  return 0;
}

// out must hold 260 bytes. Returns 0 for a bad index or null out, leaving a given out empty.
int GetNICname(int adapter, char* out) {
  if (out) *out = '\0';
  std::vector<Adapter> adapters;
  if (!ReadAdapters(adapters, "GetNICname")) return -errno;
  if (adapter < 0 || adapter >= static_cast<int>(adapters.size()) || out == nullptr) return 0;
  CopyOut(adapters[adapter].name, out, 260);
  return 1;
}

int GetNICDescr(int adapter, char* out) {
  if (out) *out = '\0';
  std::vector<Adapter> adapters;
  if (!ReadAdapters(adapters, "GetNICDescr")) return -errno;
  if (adapter < 0 || adapter >= static_cast<int>(adapters.size()) || out == nullptr) return 0;
  std::string text = adapters[adapter].name;
  if (!adapters[adapter].addresses.empty()) {
    text += " (";
    for (std::size_t i = 0; i < adapters[adapter].addresses.size(); ++i)
      text += (i ? ", " : "") + adapters[adapter].addresses[i];
    text += ")";
  }
  CopyOut(text, out, 132);
  return 1;
}

}  // namespace orvane
