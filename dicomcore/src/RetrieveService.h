#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LibraryState.h"
#include "NodeAddress.h"

namespace dicomcore {

enum class MoveLevel { Study, Series, Image };

// MOVE class of an information model, by the same rule as the FIND classes.
const char* MoveClassForModel(std::int32_t model);

// The caller's response function: a negative result cancels.
using MoveResponseFunction = std::int32_t (*)(std::int32_t responses);

// What a retrieve needs, copied from the export's arguments.
struct MoveJob {
  NodeAddress node;
  std::string destinationAe;
  std::string uid;
  std::int32_t model = 0;
  MoveLevel level = MoveLevel::Study;
};

// C-MOVE of a study, series or image to a destination AE.
class RetrieveService {
 public:
  // Runs on the caller's thread. Study level: 0 when the exchange ended
  // normally, -1 when no association was made, else the low 16 bits of CTN's
  // condition (131 cancelled). Series and image levels: 1 done, 0 network
  // failed, -1 no association. A failure status or failed sub-operations
  // give Result::PeerFailureStatus at every level.
  static std::int32_t MoveNow(const MoveJob& job, MoveResponseFunction callback);
  // Runs the retrieve on a thread of its own and returns at once.
  static void MoveOnThread(MoveJob job);
};

// The retrieve threads still running; the library waits for them before it
// lets CTN go at unload.
class RetrieveThreads {
 public:
  static constexpr int UnloadRank = UnloadRank::RetrieveThreads;
  RetrieveThreads() = default;
  ~RetrieveThreads();
  void Start(MoveJob job);
  // Waits for every retrieve thread started so far.
  void WaitAll();

 private:
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void JoinFinished();
  std::mutex mutex_;
  std::vector<Running> running_;
};

}  // namespace dicomcore
