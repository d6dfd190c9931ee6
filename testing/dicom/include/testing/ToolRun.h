#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testing_fixtures {

struct ToolResult {
  int exitCode = -1;  // -1 when the program could not start, was killed or timed out
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs a program (found on PATH when the name has no "/") with an argument
// list, never through a shell, and collects its output. A program still
// running after the timeout is killed.
ToolResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace testing_fixtures
