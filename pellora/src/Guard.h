#pragma once

#include <platform/GuiError.h>
#include <platform/com/Object.h>
#include <platform/com/Runtime.h>

#include "modDeclare.h"

namespace pellora {

// Runs a member's body: a failure becomes its status, with the description
// left in the caller's error information under the source "Pellora".
template <typename F>
HRESULT Guarded(F&& body) noexcept {
  try {
    body();
    return platform::com::S_OK;
  } catch (const platform::GuiError& e) {
    return platform::com::Report(
        platform::com::ComError(platform::com::RuntimeError(e.Number()), e.what()), kSource);
  } catch (...) {
    return platform::com::ReportCurrentException(kSource);
  }
}

// Out parameters must not be null.
template <typename T>
T& Out(T* p) {
  if (p == nullptr) throw platform::com::ComError(platform::com::E_POINTER, "Invalid pointer");
  return *p;
}

}  // namespace pellora
