#pragma once

#include <string_view>

namespace dicomcore {

// Where the library's routines hand their diagnostic texts (in Polish), with
// the name of the routine that formatted them. Callers of the library expect
// no message and no log, so the texts go nowhere; a debugger can break here.
class DiagnosticSink {
 public:
  static void Report(std::string_view text, std::string_view routine) noexcept {
    (void)text;
    (void)routine;
  }
};

}  // namespace dicomcore
