#pragma once

namespace ctlkit {

// A sink of trace lines, given as a printf format with its arguments.
class ITracer {
 public:
  virtual ~ITracer() = default;
  virtual void Trace(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

}  // namespace ctlkit
