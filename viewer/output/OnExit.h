#pragma once

#include <utility>

namespace viewer {

// Runs the given step on every way out of a scope. A failing step is dropped:
// putting the window back must never hide why the work stopped.
template <typename F>
class OnExit {
 public:
  explicit OnExit(F f) : f_(std::move(f)) {}
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;
  ~OnExit() {
    try {
      f_();
    } catch (...) {
    }
  }

 private:
  F f_;
};

}  // namespace viewer
