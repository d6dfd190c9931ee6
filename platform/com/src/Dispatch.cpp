/*
 * Server-side late binding: DispatchInvoke picks a member from a table by identifier and call
 * kind, can rearrange named arguments through type information, and hands a DispatchArgs view to
 * the member's call. DispatchArgs reads arguments in the caller's order, converts them with
 * VariantChangeType and writes back through by-reference arguments. A conversion failure records
 * the argument index before throwing a ComError, so DispatchInvoke can report which argument
 * failed. SetResult helpers replace the result variant and take ownership of strings and
 * interfaces. Other failures travel through the thread's error info and become DISP_E_EXCEPTION
 * with a filled EXCEPINFO.
 */
#include <strings.h>

#include <cmath>
#include <limits>
#include <vector>

#include <platform/com/Object.h>
#include <platform/com/Runtime.h>
#include <platform/com/TypeLibrary.h>

namespace platform::com {

// A null params gives zero arguments, so every accessor sees each index as missing.
DispatchArgs::DispatchArgs(DISPPARAMS* params, bool) : params_(params), count_(params ? params->cArgs : 0) {}

VARIANT* DispatchArgs::Raw(std::size_t i) const {
  // Index i is in the caller's order, so with three arguments i = 0 maps to rgvarg[2].
  if (i >= count_) return nullptr;
  // Invoke hands the arguments last first.
  return &params_->rgvarg[count_ - 1 - i];
}

bool DispatchArgs::IsByRef(std::size_t i) const {
  VARIANT* v = Raw(i);
  return v != nullptr && (v->vt & VT_BYREF) != 0;
}

const VARIANT* DispatchArgs::Deref(std::size_t i) const {
  // Follows a chain of references to variants down to the first variant that is not itself such a
  // reference.
  const VARIANT* v = Raw(i);
  while (v != nullptr && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  return v;
}

bool DispatchArgs::Missing(std::size_t i) const {
  const VARIANT* v = Deref(i);
  // An absent position and the explicit missing marker (VT_ERROR with DISP_E_PARAMNOTFOUND) both
  // count as missing, so trailing and skipped optional arguments look the same.
  return v == nullptr || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
}

void DispatchArgs::Mismatch(std::size_t i, HRESULT code) const {
  // Recorded before the throw so DispatchInvoke can map the failing index back to the caller's
  // argument; since the accessors are const, this member must be mutable.
  failed_ = i;
  throw ComError(code, code == DISP_E_OVERFLOW ? "Overflow" : "Type mismatch");
}

// Each generated accessor returns the default when the argument is missing; otherwise it converts
// into a local Variant and, on failure, throws with the conversion's own status, such as
// DISP_E_OVERFLOW for 70000 read as I2.
#define PLATFORM_COM_CONVERT(NAME, TYPE, VT, FIELD)                       \
  TYPE DispatchArgs::NAME(std::size_t i, TYPE otherwise) const {          \
    if (Missing(i)) return otherwise;                                     \
    Variant r;                                                            \
    HRESULT hr = VariantChangeType(&r, Deref(i), 0, VT);                  \
    if (Failed(hr)) Mismatch(i, hr);                                      \
    return r.FIELD;                                                       \
  }
PLATFORM_COM_CONVERT(I2, std::int16_t, VT_I2, iVal)
PLATFORM_COM_CONVERT(I4, std::int32_t, VT_I4, lVal)
PLATFORM_COM_CONVERT(R4, float, VT_R4, fltVal)
PLATFORM_COM_CONVERT(Bool, VARIANT_BOOL, VT_BOOL, boolVal)
#undef PLATFORM_COM_CONVERT

std::string DispatchArgs::Text(std::size_t i, const std::string& otherwise) const {
  if (Missing(i)) return otherwise;
  Variant r;
  HRESULT hr = VariantChangeType(&r, Deref(i), 0, VT_BSTR);
  if (Failed(hr)) Mismatch(i, hr);
  // ToStdString uses the stored length, so embedded zeros survive.
  return ToStdString(r.bstrVal);
}

ComPtr<IUnknown> DispatchArgs::Object(std::size_t i, const Guid& iid) const {
  if (Missing(i)) return {};
  Variant r;
  HRESULT hr = VariantChangeType(&r, Deref(i), 0, VT_UNKNOWN);
  // Any conversion failure is reported as a type mismatch, whatever status the conversion gave.
  if (Failed(hr)) Mismatch(i, DISP_E_TYPEMISMATCH);
  ComPtr<IUnknown> out;
  // A null object (Nothing) yields an empty pointer rather than a failure.
  if (r.punkVal == nullptr) return out;
  if (Failed(r.punkVal->QueryInterface(iid, out.PutVoid()))) Mismatch(i, DISP_E_TYPEMISMATCH);
  return out;
}

Variant DispatchArgs::Value(std::size_t i) const {
  Variant r;
  const VARIANT* v = Deref(i);
  // Only an index past the argument count takes this path; a missing marker that the caller passed
  // is copied like any other value.
  if (v == nullptr) return Variant::Missing();
  // A by-reference argument is converted to its own base type, which copies the referenced value
  // into r instead of aliasing the caller's storage.
  if (v->vt & VT_BYREF) {
    VARTYPE base = v->vt & ~VT_BYREF;
    if (Failed(VariantChangeType(&r, v, 0, base))) Mismatch(i, DISP_E_TYPEMISMATCH);
  } else {
    VariantCopy(&r, v);
  }
  return r;
}

namespace {
// The same walk as Deref, but it yields a writable pointer for the Set methods.
VARIANT* RefTarget(VARIANT* v) {
  while (v != nullptr && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  return v;
}
}  // namespace

void DispatchArgs::SetI2(std::size_t i, std::int16_t value) const {
  VARIANT* v = Raw(i);
  // Only by-reference arguments can be written back; by-value arguments are left alone.
  if (v == nullptr || !(v->vt & VT_BYREF)) return;
  VARIANT* t = RefTarget(v);
  if (t != v && !(t->vt & VT_BYREF)) {  // a variant held by reference
    // The referenced variant is replaced whole, releasing what it held, so its type becomes I2
    // whatever it was before.
    VariantClear(t);
    t->vt = VT_I2;
    t->iVal = value;
    return;
  }
  // Otherwise the value goes through the typed pointer when the slot's type can take it, widening
  // I2 to I4, R4 or R8; any other slot type is left unchanged without an error.
  switch (t->vt & ~VT_BYREF) {
    case VT_I2: *t->piVal = value; break;
    case VT_I4: *t->plVal = value; break;
    case VT_R4: *t->pfltVal = value; break;
    case VT_R8: *t->pdblVal = value; break;
    default: break;
  }
}

void DispatchArgs::SetR4(std::size_t i, float value) const {
  VARIANT* v = Raw(i);
  if (v == nullptr || !(v->vt & VT_BYREF)) return;
  VARIANT* t = RefTarget(v);
  if (t != v && !(t->vt & VT_BYREF)) {
    VariantClear(t);
    t->vt = VT_R4;
    t->fltVal = value;
    return;
  }
  // Unlike SetI2, this writes no integer slots, only R4 and R8.
  switch (t->vt & ~VT_BYREF) {
    case VT_R4: *t->pfltVal = value; break;
    case VT_R8: *t->pdblVal = value; break;
    default: break;
  }
}

void DispatchArgs::SetBool(std::size_t i, VARIANT_BOOL value) const {
  VARIANT* v = Raw(i);
  if (v == nullptr || !(v->vt & VT_BYREF)) return;
  VARIANT* t = RefTarget(v);
  if (t != v && !(t->vt & VT_BYREF)) {
    VariantClear(t);
    t->vt = VT_BOOL;
    t->boolVal = value;
    return;
  }
  // Only a Boolean slot is written.
  if ((t->vt & ~VT_BYREF) == VT_BOOL) *t->pboolVal = value;
}

void DispatchArgs::SetText(std::size_t i, const std::string& value) const {
  VARIANT* v = Raw(i);
  if (v == nullptr || !(v->vt & VT_BYREF)) return;
  VARIANT* t = RefTarget(v);
  if (t != v && !(t->vt & VT_BYREF)) {
    VariantClear(t);
    t->vt = VT_BSTR;
    t->bstrVal = SysAllocString(value);
    return;
  }
  if ((t->vt & ~VT_BYREF) == VT_BSTR) {
    // The old string is freed before the new one is stored, so the caller's slot keeps exactly one
    // owned string.
    SysFreeString(*t->pbstrVal);
    *t->pbstrVal = SysAllocString(value);
  }
}

void DispatchArgs::SetNothing(std::size_t i) const {
  VARIANT* v = Raw(i);
  if (v == nullptr || !(v->vt & VT_BYREF)) return;
  VARIANT* t = RefTarget(v);
  if (t != v && !(t->vt & VT_BYREF)) {
    VariantClear(t);
    t->vt = VT_DISPATCH;
    t->pdispVal = nullptr;
    return;
  }
  // Releases the interface the slot held before nulling it, so the caller's reference is not
  // leaked.
  switch (t->vt & ~VT_BYREF) {
    case VT_DISPATCH:
      if (*t->ppdispVal) (*t->ppdispVal)->Release();
      *t->ppdispVal = nullptr;
      break;
    case VT_UNKNOWN:
      if (*t->ppunkVal) (*t->ppunkVal)->Release();
      *t->ppunkVal = nullptr;
      break;
    default: break;
  }
}

void SetResult(VARIANT* r, std::int16_t v) {
  // Each SetResult clears the old result first, freeing any string or interface it held; a null
  // result pointer means the caller wants no value.
  if (!r) return;
  VariantClear(r);
  r->vt = VT_I2;
  r->iVal = v;
}
void SetResult(VARIANT* r, std::int32_t v) {
  if (!r) return;
  VariantClear(r);
  r->vt = VT_I4;
  r->lVal = v;
}
void SetResult(VARIANT* r, float v) {
  if (!r) return;
  VariantClear(r);
  r->vt = VT_R4;
  r->fltVal = v;
}
void SetResultBool(VARIANT* r, VARIANT_BOOL v) {
  if (!r) return;
  VariantClear(r);
  r->vt = VT_BOOL;
  r->boolVal = v;
}
void SetResultText(VARIANT* r, BSTR owned) {
  // With nowhere to store it, the owned value is freed here, so ownership is discharged on both
  // paths.
  if (!r) {
    SysFreeString(owned);
    return;
  }
  VariantClear(r);
  r->vt = VT_BSTR;
  r->bstrVal = owned;
}
void SetResultObject(VARIANT* r, IDispatch* owned) {
  if (!r) {
    if (owned) owned->Release();
    return;
  }
  VariantClear(r);
  r->vt = VT_DISPATCH;
  r->pdispVal = owned;
}
void SetResultUnknown(VARIANT* r, IUnknown* owned) {
  if (!r) {
    if (owned) owned->Release();
    return;
  }
  VariantClear(r);
  r->vt = VT_UNKNOWN;
  r->punkVal = owned;
}

HRESULT DispatchGetIDsOfNames(std::span<const DispatchMember> table, const char** names, std::uint32_t count,
                              DISPID* ids, ITypeInfo* info) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  ids[0] = DISPID_UNKNOWN;
  for (const DispatchMember& m : table) {
    // Member names match case-insensitively, and the first table entry with a matching name wins.
    if (names[0] != nullptr && strcasecmp(m.name, names[0]) == 0) {
      ids[0] = m.id;
      break;
    }
  }
  if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // Parameter slots start unknown, so a failure below leaves no stale identifiers.
  for (std::uint32_t i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (count == 1) return hr;
  // Parameter names come from the type information; without it arguments
  // are passed by position only.
  if (info == nullptr || ids[0] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  // Even when this lookup fails, ids[1..] take whatever the type information resolved, and names
  // it could not resolve stay DISPID_UNKNOWN.
  std::vector<DISPID> found(count, DISPID_UNKNOWN);
  const HRESULT named = info->GetIDsOfNames(names, count, found.data());
  for (std::uint32_t i = 1; i < count; ++i) ids[i] = found[i];
  // Any unresolved parameter name makes the whole lookup DISP_E_UNKNOWNNAME.
  return Failed(named) ? DISP_E_UNKNOWNNAME : hr;
}

HRESULT DispatchInvoke(void* self, std::span<const DispatchMember> table, DISPID id, std::uint16_t flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, std::uint32_t* argError,
                       ITypeInfo* typeInfo) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // A null params is treated as a call with no arguments.
  if (params == nullptr) params = &none;
  const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // The arguments in their places, when the type information says where
  // those places are; `origin` leads each back to the caller's argument.
  std::vector<VARIANT> arranged;
  std::vector<int> origin;
  DISPPARAMS placed{nullptr, nullptr, 0, 0};
  // With type information, named arguments are resolved to positions and gaps are filled with the
  // missing marker, so the member sees only positional arguments in placed.
  if (typeInfo != nullptr) {
    const HRESULT hr = ArrangeArguments(typeInfo, id, flags, *params, arranged, origin, argError);
    if (Failed(hr)) return hr;
    placed = DISPPARAMS{arranged.data(), nullptr, static_cast<std::uint32_t>(arranged.size()), 0};
  } else if (params->cNamedArgs > 0 &&
             !(isPut && params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT)) {
    // Without type information, the only named argument accepted is a put's single
    // DISPID_PROPERTYPUT, whose value is the last positional argument anyway.
    return DISP_E_NONAMEDARGS;
  }

  // An unknown identifier and a known one called the wrong way (a put of a
  // read-only property) are both not found.
  const DispatchMember* member = nullptr;
  for (const DispatchMember& m : table) {
    // kinds is a bit mask, so one entry may answer several call kinds, for example both get and
    // put.
    if (m.id == id && (m.kinds & flags)) {
      member = &m;
      break;
    }
  }
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;

  // The result is initialised before the call, so a member that sets nothing leaves VT_EMPTY.
  if (result != nullptr) VariantInit(result);
  DispatchArgs args(typeInfo != nullptr ? &placed : params, isPut);
  // Clears error info left by earlier calls on this thread, so only this member's report reaches
  // the exception below.
  ClearErrorInfo();
  HRESULT hr;
  try {
    hr = member->call(self, args, result);
  } catch (const ComError& e) {
    // An argument conversion failure returns its status directly, with argError naming the
    // caller's argument.
    if (args.FailedArgument()) {
      const std::size_t at = *args.FailedArgument();
      if (argError != nullptr) {
        // Without type information the index converts back from caller order: with 3 arguments,
        // failing index 0 is rgvarg[2]. With type information, origin already holds the rgvarg
        // index, and a filled-in gap (-1) gives no index.
        if (typeInfo == nullptr) *argError = static_cast<std::uint32_t>(params->cArgs - 1 - at);
        else if (at < origin.size() && origin[at] >= 0) *argError = static_cast<std::uint32_t>(origin[at]);
      }
      return e.Code();
    }
    // Other failures are recorded as thread error info with an empty source.
    hr = Report(e, "");
  } catch (...) {
    hr = ReportCurrentException("");
  }
  if (Succeeded(hr)) return hr;
  // Argument-level statuses pass through as they are instead of being wrapped as an exception.
  if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || hr == DISP_E_PARAMNOTOPTIONAL ||
      hr == DISP_E_BADPARAMCOUNT)
    return hr;
  // A member's own failure reaches a late-bound caller as an exception with
  // the member's status and description.
  std::optional<ErrorInfo> info = GetErrorInfo();
  if (exception != nullptr) {
    *exception = EXCEPINFO{};
    exception->scode = hr;
    // Without error info, the source and description are empty strings.
    exception->bstrSource = SysAllocString(info ? info->source : std::string());
    exception->bstrDescription = SysAllocString(info ? info->description : std::string());
  }
  // GetErrorInfo consumed the thread's record, so it is put back for the caller to query.
  if (info) SetErrorInfo(*info);
  return DISP_E_EXCEPTION;
}

}  // namespace platform::com
