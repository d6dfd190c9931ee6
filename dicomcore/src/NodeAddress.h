#pragma once

#include <string>

namespace dicomcore {

// The called node of one network request and the calling AE title, checked
// against the widths of CTN's parameter block before anything is copied.
struct NodeAddress {
  std::string host;
  std::string port;  // as the caller gave it; it must start with a number
  std::string calledAe;
  std::string callingAe;

  // Throws DicomCoreError(failureCode) when a title is over 16 characters,
  // the host and port do not fit a presentation address, or the port does
  // not start with a decimal number (when asked for).
  static NodeAddress Checked(const char* host, const char* port, const char* callingAe, const char* calledAe,
                             int failureCode, bool numericPort = true);

  int PortNumber() const;
  std::string PresentationAddress() const { return host + ":" + port; }
};

// The first up to 40 bytes of the host's name, or "127.0.0.1" when the name
// cannot be read.
std::string LocalHostName();

}  // namespace dicomcore
