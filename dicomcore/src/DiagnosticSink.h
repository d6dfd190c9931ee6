#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace dicomcore {

// Where the library's routines hand their diagnostic texts (in Polish), with
// the name of the routine that formatted them. Callers of the library expect
// no message and no log, so the texts go nowhere unless
// KAVRIN_DICOMCORE_DIAGNOSTICS names a file, to which each is appended as
// "<routine>: <text>" (for whoever looks into a failure, and the tests); a
// debugger can break here.
class DiagnosticSink {
 public:
  static void Report(std::string_view text, std::string_view routine) noexcept {
    const char* path = std::getenv("KAVRIN_DICOMCORE_DIAGNOSTICS");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "%.*s: %.*s", static_cast<int>(routine.size()), routine.data(), static_cast<int>(text.size()),
                   text.data());
      std::fclose(file);
    }
  }
};

}  // namespace dicomcore
