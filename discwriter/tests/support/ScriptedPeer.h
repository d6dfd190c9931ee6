#pragma once

#include <cstdint>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace discwriter::testing {

// A server on 127.0.0.1 (a free port) that plays a burn server or a Rimage
// server: it takes one request per connection, keeps it, and answers with
// the bytes its script gives, exactly as they stand.
class ScriptedPeer {
 public:
  enum class Framing {
    LengthPrefixed,  // int32 count and that many bytes (orvane's requests)
    TaskRecord,      // a bare 4331-byte record
  };
  struct Answer {
    std::string bytes;     // sent as they stand
    bool silent = false;   // send nothing; wait until the client gives up
  };
  using Script = std::function<Answer(const std::string& request)>;

  ScriptedPeer(Framing framing, Script script);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  int Port() const { return port_; }
  // The requests received so far (without orvane's length prefix).
  std::vector<std::string> Requests() const;
  // The requests once `count` have come (or after two seconds): for clients
  // that send without waiting for a reply.
  std::vector<std::string> AwaitRequests(std::size_t count) const;

  // A reply as orvane frames it: int32 (payload length + 4), then the payload.
  static std::string Framed(const std::string& payload);
  static Answer Reply(const std::string& payload) { return Answer{Framed(payload), false}; }
  static std::string Int32(std::int32_t value);

 private:
  void Serve();
  void Handle(int fd);

  Framing framing_;
  Script script_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex lock_;
  mutable std::condition_variable arrived_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// Payload helpers: int32 values in little-endian order, as the commands send them.
std::string Ints(std::initializer_list<std::int32_t> values);

// A port on 127.0.0.1 where nothing listens (bound and closed again).
int ClosedPort();

}  // namespace discwriter::testing
