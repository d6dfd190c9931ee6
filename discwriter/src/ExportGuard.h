#pragma once

#include <new>

#include <orvane/DebugOutput.h>

namespace discwriter {

// No exception leaves an export: a failure inside traces and gives the
// export's own failure code.
template <class F>
int Guarded(const char* exportName, int failure, F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    orvane::OUTPUTDEBUGSTRING("%s: out of memory", exportName);
  } catch (...) {
    orvane::OUTPUTDEBUGSTRING("%s: unexpected failure", exportName);
  }
  return failure;
}

}  // namespace discwriter
