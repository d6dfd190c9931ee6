#pragma once

#include <atomic>
#include <string>
#include <utility>

#include <platform/RuntimeFailure.h>

namespace platform {

// The address of `entry` exported by `library`. A library named without a
// folder is loaded from the program folder (not from the search path), once
// per process, and never unloaded. Throws RuntimeFailure: kFileNotFound when
// the library is missing, kDllLoadError when it cannot be loaded,
// kEntryPointNotFound when it lacks the entry point.
void* ResolveExport(const std::string& library, const std::string& entry);

template <typename Signature>
class BoundFunction;

// A function of a shared library bound by name at its first call, as the
// viewer binds dicomcore's and dcmtk's exports:
//   static BoundFunction<int(const char*)> echo{"libdicomcore.so", "CEcho1"};
//   int rc = echo(host);   // throws RuntimeFailure when it cannot be bound
// A failed binding is tried again at the next call.
template <typename R, typename... Args>
class BoundFunction<R(Args...)> {
 public:
  using Pointer = R (*)(Args...);

  BoundFunction(std::string library, std::string entry)
      : library_(std::move(library)), entry_(std::move(entry)) {}

  R operator()(Args... args) const { return Bind()(std::forward<Args>(args)...); }

  // Binds now; throws as a call would.
  Pointer Bind() const {
    Pointer p = pointer_.load(std::memory_order_acquire);
    if (p == nullptr) {
      p = reinterpret_cast<Pointer>(ResolveExport(library_, entry_));
      pointer_.store(p, std::memory_order_release);
    }
    return p;
  }

  const std::string& Library() const { return library_; }
  const std::string& Entry() const { return entry_; }

 private:
  std::string library_;
  std::string entry_;
  mutable std::atomic<Pointer> pointer_{nullptr};
};

}  // namespace platform
