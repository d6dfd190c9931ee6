/*
 * Every adapter has one signature (an untyped object pointer, the call's arguments and the
 * result), so any of them can stand for one member. Template parameters fix the interface type and
 * the member pointer, and Arg and Result choose the conversion by the value's type. Getters write
 * the result only when the member succeeds, and puts pass the first argument. The k constants are
 * the invocation kinds each adapter accepts.
 */
#pragma once

// Adapters from a late-bound call to a member of the interface: the
// arguments are converted, the member is called as an early-bound caller
// would call it, and its out value becomes the call's result.

#include <type_traits>

#include <platform/com/Object.h>
#include <pellora/Pellora.h>

namespace pellora::dispatch {

using platform::com::DispatchArgs;
using platform::com::HRESULT;
using platform::com::DISPID;
using platform::com::VARIANT;

template <typename V>
V Arg(const DispatchArgs& a, std::size_t i) {
  // Enumerations and 32-bit integers are read as 4-byte integers and floats as singles; any other
  // V is read as a 16-bit integer. A put of a qePrinterScale, for example, reads I4 and then
  // casts.
  if constexpr (std::is_enum_v<V>) return static_cast<V>(a.I4(i));
  else if constexpr (std::is_same_v<V, float>) return a.R4(i);
  else if constexpr (std::is_same_v<V, std::int32_t>) return a.I4(i);
  else return a.I2(i);
}

template <typename V>
void Result(VARIANT* r, V v) {
  // An enumeration goes out as its 32-bit value; for example, eCentre becomes 1.
  if constexpr (std::is_enum_v<V>) platform::com::SetResult(r, static_cast<std::int32_t>(v));
  else platform::com::SetResult(r, v);
}

// Numbers and enumerations.
template <typename T, typename V, HRESULT (T::*Getter)(V*)>
HRESULT Get(void* s, DispatchArgs&, VARIANT* r) {
  // Starts at zero. The result is set only on success, so a failing member leaves r as it was.
  V v{};
  HRESULT hr = (static_cast<T*>(s)->*Getter)(&v);
  if (platform::com::Succeeded(hr)) Result(r, v);
  return hr;
}
template <typename T, typename V, HRESULT (T::*Putter)(V)>
HRESULT Put(void* s, DispatchArgs& a, VARIANT*) {
  return (static_cast<T*>(s)->*Putter)(Arg<V>(a, 0));
}
// A put that takes its value by reference.
template <typename T, typename V, HRESULT (T::*Putter)(V*)>
HRESULT PutRef(void* s, DispatchArgs& a, VARIANT*) {
  // Reads into a local and passes its address, for members that take their value by pointer, such
  // as _qcImageItem's puts.
  V v = Arg<V>(a, 0);
  return (static_cast<T*>(s)->*Putter)(&v);
}

// Booleans (16 bits, the same type as the 16-bit numbers).
template <typename T, HRESULT (T::*Getter)(VARIANT_BOOL*)>
HRESULT GetBool(void* s, DispatchArgs&, VARIANT* r) {
  VARIANT_BOOL v = 0;
  HRESULT hr = (static_cast<T*>(s)->*Getter)(&v);
  if (platform::com::Succeeded(hr)) platform::com::SetResultBool(r, v);
  return hr;
}
template <typename T, HRESULT (T::*Putter)(VARIANT_BOOL)>
HRESULT PutBool(void* s, DispatchArgs& a, VARIANT*) {
  return (static_cast<T*>(s)->*Putter)(a.Bool(0));
}
template <typename T, HRESULT (T::*Putter)(VARIANT_BOOL*)>
HRESULT PutBoolRef(void* s, DispatchArgs& a, VARIANT*) {
  VARIANT_BOOL v = a.Bool(0);
  return (static_cast<T*>(s)->*Putter)(&v);
}

// Texts.
template <typename T, HRESULT (T::*Getter)(BSTR*)>
HRESULT GetText(void* s, DispatchArgs&, VARIANT* r) {
  BSTR v = nullptr;
  HRESULT hr = (static_cast<T*>(s)->*Getter)(&v);
  // On failure, any string the getter wrote is freed here, because it never reaches the result.
  if (platform::com::Succeeded(hr)) platform::com::SetResultText(r, v);
  else platform::com::SysFreeString(v);
  return hr;
}
template <typename T, HRESULT (T::*Putter)(BSTR)>
HRESULT PutText(void* s, DispatchArgs& a, VARIANT*) {
  // The Bstr holds the converted text for the length of the member call.
  platform::com::Bstr v(a.Text(0));
  return (static_cast<T*>(s)->*Putter)(v.Get());
}
template <typename T, HRESULT (T::*Putter)(BSTR*)>
HRESULT PutTextRef(void* s, DispatchArgs& a, VARIANT*) {
  platform::com::Bstr v(a.Text(0));
  BSTR b = v.Get();
  return (static_cast<T*>(s)->*Putter)(&b);
}

// Methods without arguments.
template <typename T, HRESULT (T::*Call)()>
HRESULT Call0(void* s, DispatchArgs&, VARIANT*) {
  return (static_cast<T*>(s)->*Call)();
}

template <typename T>
T& Self(void* s) {
  return *static_cast<T*>(s);
}

// kGet and kMethod combine the same two flags, so they are equal: either a property get or a
// method call reaches a getter.
inline constexpr std::uint16_t kGet = platform::com::DISPATCH_PROPERTYGET | platform::com::DISPATCH_METHOD;
inline constexpr std::uint16_t kPut = platform::com::DISPATCH_PROPERTYPUT;
// Accepts both a plain put and a put by reference.
inline constexpr std::uint16_t kPutRef = platform::com::DISPATCH_PROPERTYPUT | platform::com::DISPATCH_PROPERTYPUTREF;
inline constexpr std::uint16_t kMethod = platform::com::DISPATCH_METHOD | platform::com::DISPATCH_PROPERTYGET;

}  // namespace pellora::dispatch
