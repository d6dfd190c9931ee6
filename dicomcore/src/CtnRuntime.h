#pragma once

#include <mutex>

#include "LibraryState.h"

namespace dicomcore {

// CTN's run-time set-up for the life of the library. CTN keeps its condition
// stack and message identifiers in globals and its own thread locks are empty
// in this build, so every call into CTN holds the CTN lock. The lock is
// private to the process: nothing outside it can block the library.
class CtnRuntime {
 public:
  static constexpr int UnloadRank = UnloadRank::CtnRuntime;

  CtnRuntime();
  ~CtnRuntime();
  CtnRuntime(const CtnRuntime&) = delete;
  CtnRuntime& operator=(const CtnRuntime&) = delete;

  // Holds the CTN lock for the lifetime of the returned object. Recursive, so
  // a routine that already holds it may call another that takes it.
  static std::unique_lock<std::recursive_mutex> Lock();

  // True once CTN's thread support reported a normal start.
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace dicomcore
