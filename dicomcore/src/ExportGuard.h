#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "DicomCoreError.h"

namespace dicomcore {

// Runs the body of one exported C function. No exception may cross the C
// boundary: our own errors become their code, anything else the export's
// documented failure code. A body that returns nothing yields Result::Ok.
template <typename Body>
std::int32_t Guard(std::int32_t failureCode, Body&& body) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
      body();
      return 0;
    } else {
      return static_cast<std::int32_t>(body());
    }
  } catch (const DicomCoreError& error) {
    return error.Code();
  } catch (const std::bad_alloc&) {
    return failureCode;
  } catch (...) {
    return failureCode;
  }
}

}  // namespace dicomcore
