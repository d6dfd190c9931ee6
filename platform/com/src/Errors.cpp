/*
 * Keeps one pending error record per thread and turns exceptions into status codes. Report stores
 * a ComError's code, source and message, and ReportCurrentException first maps the exception in
 * flight to a ComError. GetErrorInfo hands the record over and clears it.
 */
#include <new>

#include <platform/RuntimeFailure.h>
#include <platform/com/Object.h>
#include <platform/com/Runtime.h>

namespace platform::com {

namespace {
thread_local std::optional<ErrorInfo> t_error;
}

void SetErrorInfo(const ErrorInfo& info) { t_error = info; }
void ClearErrorInfo() { t_error.reset(); }
std::optional<ErrorInfo> GetErrorInfo() { return std::exchange(t_error, std::nullopt); }

void Raise(int runtimeErrorNumber, const std::string& description) {
  throw ComError(RuntimeError(runtimeErrorNumber), description);
}

HRESULT Report(const ComError& error, const char* source) noexcept {
  // Copying the strings may throw; that is swallowed so the status is still returned.
  try {
    SetErrorInfo({error.Code(), source, error.what()});
  } catch (...) {
  }
  return error.Code();
}

HRESULT ReportCurrentException(const char* source) noexcept {
  try {
    // Must be called inside a catch handler; rethrowing with no active exception ends the program.
    throw;
  } catch (const ComError& e) {
    return Report(e, source);
  } catch (const RuntimeFailure& e) {
    return Report(ComError(RuntimeError(e.Number()), e.what()), source);
  } catch (const std::bad_alloc&) {
    return Report(ComError(E_OUTOFMEMORY, "Out of memory"), source);
  } catch (const std::exception& e) {
    return Report(ComError(E_FAIL, e.what()), source);
  } catch (...) {
    return Report(ComError(E_FAIL, "Unexpected failure"), source);
  }
}

}  // namespace platform::com
