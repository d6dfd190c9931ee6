#pragma once

// The server side of the runtime: reference-counted objects whose dual
// interface answers late-bound calls from a table of members.

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include <platform/com/Com.h>
#include <platform/com/ComPtr.h>

namespace platform::com {

// A failure inside a member: the status it returns and the description its
// caller reads from the error information.
class ComError : public std::runtime_error {
 public:
  ComError(HRESULT code, const std::string& description) : std::runtime_error(description), code_(code) {}
  HRESULT Code() const { return code_; }

 private:
  HRESULT code_;
};

// Run-time errors raised by the components, numbered as callers know them.
namespace errors {
inline constexpr int kInvalidProcedureCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kFileNotFound = 53;
inline constexpr int kObjectRequired = 424;
inline constexpr int kNoSuchMember = 438;
inline constexpr int kKeyAlreadyUsed = 457;
inline constexpr int kInvalidPicture = 481;
}  // namespace errors
[[noreturn]] void Raise(int runtimeErrorNumber, const std::string& description);

// Inside a catch block: turns the exception being handled into a status and
// sets the thread's error information with the given source.
HRESULT ReportCurrentException(const char* source) noexcept;
HRESULT Report(const ComError& error, const char* source) noexcept;

// The arguments of one late-bound call in their natural order; for a
// property put the value is the last one. Conversions that fail throw
// ComError(DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW) and remember the argument.
class DispatchArgs {
 public:
  DispatchArgs(DISPPARAMS* params, bool isPut);

  std::size_t Count() const { return count_; }
  // Beyond the arguments given, or left out by the caller.
  bool Missing(std::size_t i) const;
  // The argument itself (references not followed); null when beyond them.
  VARIANT* Raw(std::size_t i) const;
  bool IsByRef(std::size_t i) const;

  std::int16_t I2(std::size_t i, std::int16_t otherwise = 0) const;
  std::int32_t I4(std::size_t i, std::int32_t otherwise = 0) const;
  float R4(std::size_t i, float otherwise = 0) const;
  VARIANT_BOOL Bool(std::size_t i, VARIANT_BOOL otherwise = VARIANT_FALSE) const;
  std::string Text(std::size_t i, const std::string& otherwise = {}) const;
  // A new reference of the interface iid of an object argument; empty for
  // Nothing or a missing argument; a non-object throws a type mismatch.
  ComPtr<IUnknown> Object(std::size_t i, const Guid& iid) const;
  // The argument as it is (references followed), for members taking a Variant.
  Variant Value(std::size_t i) const;

  // Writes back into an argument passed by reference; nothing otherwise.
  void SetI2(std::size_t i, std::int16_t v) const;
  void SetR4(std::size_t i, float v) const;
  void SetBool(std::size_t i, VARIANT_BOOL v) const;
  void SetText(std::size_t i, const std::string& v) const;
  void SetNothing(std::size_t i) const;

  std::optional<std::size_t> FailedArgument() const { return failed_; }

 private:
  const VARIANT* Deref(std::size_t i) const;
  [[noreturn]] void Mismatch(std::size_t i, HRESULT code) const;

  DISPPARAMS* params_;
  std::size_t count_;
  mutable std::optional<std::size_t> failed_;
};

// Results of late-bound calls; the result takes ownership of strings and
// of one reference to objects.
void SetResult(VARIANT* result, std::int16_t v);
void SetResult(VARIANT* result, std::int32_t v);
void SetResult(VARIANT* result, float v);
void SetResultBool(VARIANT* result, VARIANT_BOOL v);
void SetResultText(VARIANT* result, BSTR owned);
void SetResultObject(VARIANT* result, IDispatch* owned);
void SetResultUnknown(VARIANT* result, IUnknown* owned);

// One member as late-bound callers see it. `kinds` holds the DISPATCH_ flags
// the entry answers; a property has one entry for its read and one for its
// write under the same identifier.
struct DispatchMember {
  const char* name;
  DISPID id;
  std::uint16_t kinds;
  HRESULT (*call)(void* self, DispatchArgs& args, VARIANT* result);
};

// With the class's type information, parameter names are answered and
// named arguments are put in their places (see ArrangeArguments); without
// it, arguments are passed by position only.
HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> table, const char** names, std::uint32_t count,
                              DISPID* ids, ITypeInfo* info = nullptr);
HRESULT DispatchInvoke(void* self, std::span<const DispatchMember> table, DISPID id, std::uint16_t flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, std::uint32_t* argError,
                       ITypeInfo* info = nullptr);

// Objects alive in the calling library, for its DllCanUnloadNow. Each
// library that builds on this header with hidden symbols gets its own count.
inline std::atomic<long>& LiveObjects() {
  static std::atomic<long> count{0};
  return count;
}

// The implementation of IUnknown and IDispatch for one class. Derived
// provides `static constexpr Guid kIid` (its default interface) and
// `static std::span<const DispatchMember> Members()`; it may answer further
// interfaces from QueryOther. When Derived also provides
// `static ITypeInfo* TypeInfo()` (a description that outlives every object),
// callers get it from GetTypeInfo and may name their arguments.
template <typename Derived, typename Interface>
class DispatchObject : public Interface {
 public:
  HRESULT QueryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == Derived::kIid) {
      *object = static_cast<Interface*>(this);
    } else if (void* other = QueryOther(iid)) {
      *object = other;
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    std::uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    if (count == nullptr) return E_POINTER;
    *count = Info() != nullptr ? 1 : 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    ITypeInfo* own = Info();
    if (own == nullptr) return E_NOTIMPL;
    if (index != 0) return DISP_E_BADINDEX;
    own->AddRef();
    *info = own;
    return S_OK;
  }
  HRESULT GetIDsOfNames(const Guid&, const char** names, std::uint32_t count, LCID, DISPID* ids) override {
    return DispatchGetIDsOfNames(Derived::Members(), names, count, ids, Info());
  }
  HRESULT Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, std::uint32_t* argError) override {
    return DispatchInvoke(static_cast<Derived*>(this), Derived::Members(), id, flags, params, result, exception,
                          argError, Info());
  }

  // The object's own interface pointer with a new reference.
  Interface* NewRef() {
    AddRef();
    return this;
  }

 protected:
  DispatchObject() { ++LiveObjects(); }
  virtual ~DispatchObject() { --LiveObjects(); }
  virtual void* QueryOther(const Guid&) { return nullptr; }

 private:
  static ITypeInfo* Info() {
    if constexpr (requires { Derived::TypeInfo(); })
      return Derived::TypeInfo();
    else
      return nullptr;
  }

  std::atomic<std::uint32_t> refs_{1};
};

// IUnknown of an object that answers one interface besides IUnknown: counted
// references, deleted with the last one.
template <typename Interface, const Guid& Iid>
class UnknownObject : public Interface {
 public:
  HRESULT QueryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown || iid == Iid)) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    const std::uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 protected:
  virtual ~UnknownObject() = default;

 private:
  std::atomic<std::uint32_t> refs_{1};
};

// A new object of class T, as a reference the caller owns.
template <typename T, typename... Args>
ComPtr<T> MakeObject(Args&&... args) {
  return ComPtr<T>::Attach(new T(std::forward<Args>(args)...));
}

// The class factory of one class, serving any interface the object answers.
template <typename T>
class ClassFactory final : public UnknownObject<IClassFactory, IID_IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    try {
      ComPtr<T> made = MakeObject<T>();
      return made->QueryInterface(iid, object);
    } catch (...) {
      return ReportCurrentException(T::kSource);
    }
  }
  HRESULT LockServer(std::int32_t lock) override {
    if (lock) ++LiveObjects(); else --LiveObjects();
    return S_OK;
  }

 private:
  ~ClassFactory() override = default;
};

}  // namespace platform::com
