#pragma once

#include "JpegFailure.h"
#include "MessageHook.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>

namespace dcmtklib {

// Runs one call of an exported function: no exception crosses the C
// boundary, every failure becomes its code and a line in the log.
template <typename Call>
std::int32_t ExportGuard(Call&& call) {
  try {
    call();
    return kOk;
  } catch (const JpegFailure& failure) {
    MessageHook::Write(failure.what());
    return failure.Code();
  } catch (const std::bad_alloc&) {
    MessageHook::Write("Error: out of memory");
  } catch (const std::exception& error) {
    MessageHook::Write(std::string("Error: ") + error.what());
  } catch (...) {
    MessageHook::Write("Error: unexpected failure");
  }
  return kFailed;
}

}  // namespace dcmtklib
