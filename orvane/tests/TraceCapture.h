/*
 * Sends the library's debug lines into one static list for as long as the object lives. It turns
 * debug output on and restores the previous sink and switch on destruction. The list lives in a
 * function-local static because the sink is a plain function, so all captures share it.
 * Constructing a capture clears it.
 */
#pragma once

#include <orvane/DebugOutput.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::testing {

// Collects the debug output lines of the library while it lives.
class TraceCapture {
 public:
  TraceCapture() : previous_(SetDebugOutputSink(&Collect)), wasOn_(getSwitchDebugString() != 0) {
    // Clearing on construction drops lines left over from an earlier capture.
    Lines().clear();
    SwitchDebugString(true);
  }
  ~TraceCapture() {
    SetDebugOutputSink(previous_);
    // Restored in reverse of the constructor's order: the sink first, then the switch as it was
    // before.
    SwitchDebugString(wasOn_);
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::vector<std::string>& All() const { return Lines(); }
  // True when a line holds the text.
  bool Contains(const std::string& text) const {
    return std::any_of(Lines().begin(), Lines().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

 private:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Collect(const char* line) { Lines().emplace_back(line); }

  DebugOutputSink previous_;
  bool wasOn_;
};

}  // namespace orvane::testing
