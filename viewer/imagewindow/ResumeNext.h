#pragma once

#include <exception>

namespace viewer {

// Runs one step of a handler that goes on past a failing statement: the
// handler's later steps still run when this one throws.
template <typename F>
void Skip(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace viewer
