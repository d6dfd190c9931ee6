#pragma once

#include <chrono>
#include <string>

namespace dicomcore {

// A TCP connection to a peer, made by the library rather than by CTN so that
// no network wait can hang the caller: connecting, reading and writing each
// give up after the time-out. Owns the descriptor until Release().
class NetworkSocket {
 public:
  // Resolves host (a name or dotted address) and connects to port. Throws
  // DicomCoreError(code) when the host is unknown, the connection is refused
  // or the time-out passes.
  static NetworkSocket Connect(const std::string& host, int port, std::chrono::seconds timeout, int failureCode);

  NetworkSocket(NetworkSocket&& other) noexcept;
  NetworkSocket& operator=(NetworkSocket&& other) noexcept;
  NetworkSocket(const NetworkSocket&) = delete;
  NetworkSocket& operator=(const NetworkSocket&) = delete;
  ~NetworkSocket();

  int Descriptor() const { return descriptor_; }
  // Hands the descriptor to a new owner (CTN closes it with the association).
  int Release() noexcept;

 private:
  explicit NetworkSocket(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace dicomcore
