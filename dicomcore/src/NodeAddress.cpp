/*
 * Builds a NodeAddress from C strings, treating null as empty, and rejects titles or host:port
 * pairs that are too wide for CTN's parameter block. It also reads the port's number and the local
 * host name.
 */
#include "NodeAddress.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "DicomCoreError.h"

namespace dicomcore {

namespace {
constexpr std::size_t kTitleWidth = 16;
constexpr std::size_t kPresentationAddressWidth = 63;

std::string Text(const char* value) { return value == nullptr ? std::string() : std::string(value); }
}  // namespace

NodeAddress NodeAddress::Checked(const char* host, const char* port, const char* callingAe, const char* calledAe,
                                 int failureCode, bool numericPort) {
  // The fields follow the struct's order, so the called title comes before the calling one here,
  // unlike in the parameters.
  NodeAddress address{Text(host), Text(port), Text(calledAe), Text(callingAe)};
  if (address.calledAe.size() > kTitleWidth || address.callingAe.size() > kTitleWidth) {
    throw DicomCoreError(failureCode, "AE title longer than 16 characters");
  }
  // For example, a 50-byte host with a 12-byte port gives 63 bytes with the colon, which fits; one
  // more byte fails.
  if (address.PresentationAddress().size() > kPresentationAddressWidth) {
    throw DicomCoreError(failureCode, "host and port longer than a presentation address");
  }
  int number = 0;
  // %d reads only the leading digits, so "104x" is accepted as 104.
  if (numericPort && std::sscanf(address.port.c_str(), "%d", &number) != 1) {
    throw DicomCoreError(failureCode, "port is not a number");
  }
  return address;
}

int NodeAddress::PortNumber() const {
  int number = 0;
  // Gives 0 when the port does not start with a number.
  std::sscanf(port.c_str(), "%d", &number);
  return number;
}

std::string LocalHostName() {
  char name[256] = {};
  // Passing one byte less than the buffer keeps a terminating zero even when the name is cut
  // short.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "127.0.0.1";
  return std::string(name, strnlen(name, 40));
}

}  // namespace dicomcore
