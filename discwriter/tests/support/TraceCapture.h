/*
 * Redirects the library's debug output into a process-wide list of lines for as long as an
 * instance lives, and switches debug strings on. Destruction restores the previous sink and
 * switch. Contains searches the collected lines for a substring.
 */
#pragma once

#include <orvane/DebugOutput.h>

#include <algorithm>
#include <string>
#include <vector>

namespace discwriter::testing {

// Collects the library's debug output lines while it lives.
class TraceCapture {
 public:
  TraceCapture() : previous_(orvane::SetDebugOutputSink(&Collect)), wasOn_(orvane::getSwitchDebugString() != 0) {
    Lines().clear();
    orvane::SwitchDebugString(true);
  }
  ~TraceCapture() {
    orvane::SetDebugOutputSink(previous_);
    orvane::SwitchDebugString(wasOn_);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  bool Contains(const std::string& text) const {
    return std::any_of(Lines().begin(), Lines().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

 private:
  // A function-local static, because Collect is a plain function pointer with no object to reach.
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Collect(const char* line) { Lines().emplace_back(line); }

  orvane::DebugOutputSink previous_;
  bool wasOn_;
};

}  // namespace discwriter::testing
