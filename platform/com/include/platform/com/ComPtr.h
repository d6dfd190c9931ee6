#pragma once

#include <utility>

#include <platform/com/Com.h>

namespace platform::com {

// Holds one reference to an interface and releases it when dropped.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference to p.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~ComPtr() { Reset(); }
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  // Adopts a reference the caller already owns.
  static ComPtr Attach(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // For out parameters: releases what is held and gives the slot.
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // A new reference of another interface, or an empty pointer.
  template <typename U>
  ComPtr<U> As(const Guid& iid) const {
    ComPtr<U> u;
    if (p_) p_->QueryInterface(iid, u.PutVoid());
    return u;
  }

 private:
  T* p_ = nullptr;
};

// A VARIANT that clears itself.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(const Variant& o) : Variant() { VariantCopy(this, &o); }
  Variant& operator=(const Variant& o) {
    if (this != &o) VariantCopy(this, &o);
    return *this;
  }
  ~Variant() { VariantClear(this); }

  static Variant I2(std::int16_t v) { Variant r; r.vt = VT_I2; r.iVal = v; return r; }
  static Variant I4(std::int32_t v) { Variant r; r.vt = VT_I4; r.lVal = v; return r; }
  static Variant R4(float v) { Variant r; r.vt = VT_R4; r.fltVal = v; return r; }
  static Variant R8(double v) { Variant r; r.vt = VT_R8; r.dblVal = v; return r; }
  static Variant Bool(bool v) { Variant r; r.vt = VT_BOOL; r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return r; }
  static Variant Text(std::string_view v) { Variant r; r.vt = VT_BSTR; r.bstrVal = SysAllocString(v); return r; }
  // Takes a new reference.
  static Variant Object(IDispatch* v);
  static Variant Unknown(IUnknown* v);
  // An argument left out of a call.
  static Variant Missing() { Variant r; r.vt = VT_ERROR; r.scode = DISP_E_PARAMNOTFOUND; return r; }
  // A reference to the caller's variable, for arguments passed by reference.
  static Variant RefI2(std::int16_t* p) { Variant r; r.vt = VT_BYREF | VT_I2; r.piVal = p; return r; }
  static Variant RefBool(VARIANT_BOOL* p) { Variant r; r.vt = VT_BYREF | VT_BOOL; r.pboolVal = p; return r; }
  static Variant RefR4(float* p) { Variant r; r.vt = VT_BYREF | VT_R4; r.pfltVal = p; return r; }
  static Variant RefText(BSTR* p) { Variant r; r.vt = VT_BYREF | VT_BSTR; r.pbstrVal = p; return r; }
  static Variant RefObject(IDispatch** p) { Variant r; r.vt = VT_BYREF | VT_DISPATCH; r.ppdispVal = p; return r; }
  static Variant RefVariant(VARIANT* p) { Variant r; r.vt = VT_BYREF | VT_VARIANT; r.pvarVal = p; return r; }
};

// A BSTR that frees itself.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view text) : s_(SysAllocString(text)) {}
  Bstr(const Bstr& o) : s_(o.s_ ? SysAllocStringLen(o.s_, SysStringLen(o.s_)) : nullptr) {}
  Bstr& operator=(Bstr o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  ~Bstr() { SysFreeString(s_); }
  static Bstr Attach(BSTR s) {
    Bstr b;
    b.s_ = s;
    return b;
  }
  BSTR Get() const { return s_; }
  BSTR* Put() {
    SysFreeString(std::exchange(s_, nullptr));
    return &s_;
  }
  BSTR Detach() { return std::exchange(s_, nullptr); }
  std::string Str() const { return ToStdString(s_); }

 private:
  BSTR s_ = nullptr;
};

}  // namespace platform::com
