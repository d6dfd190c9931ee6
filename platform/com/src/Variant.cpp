/*
 * Implements the VARIANT lifecycle and conversions. VariantInit resets a variant to empty,
 * VariantClear frees the string or releases the interface it holds before resetting, and
 * VariantCopy clears the destination and then duplicates strings and adds references so that each
 * variant owns its payload. VariantChangeType first follows by-reference variants to a plain
 * value, then converts through a double for numeric, Boolean and most text targets. It writes the
 * destination only on success. Variant::Object and Variant::Unknown wrap an interface pointer with
 * one added reference.
 */
#include <platform/com/ComPtr.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform::com {

void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->dblVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  // Only string and interface kinds own something. A VT_BYREF variant matches none of these cases,
  // so what it points at is never freed here.
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default: break;
  }
  // Resetting to VT_EMPTY after freeing means a second clear frees or releases nothing.
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
  if (dest == nullptr || source == nullptr) return E_INVALIDARG;
  // Copying onto itself returns early, because clearing dest would otherwise free the source's
  // string before it is copied.
  if (dest == source) return S_OK;
  VariantClear(dest);
  *dest = *source;
  switch (source->vt) {
    case VT_BSTR:
      // The bitwise copy above shares the source's pointer. A fresh string of the same length
      // gives dest its own string to free, with any embedded zeros kept.
      dest->bstrVal = source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
      break;
    case VT_DISPATCH:
      if (dest->pdispVal) dest->pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      if (dest->punkVal) dest->punkVal->AddRef();
      break;
    default: break;
  }
  return S_OK;
}

namespace {

// Follows references to the value they point at (a plain copy, no new
// references taken).
bool Deref(const VARIANT* source, VARIANT& out) {
  // A non-reference variant is returned as this bitwise copy. For a reference, only vt and the
  // value member are replaced, and no reference counts change.
  out = *source;
  if (!(source->vt & VT_BYREF)) return true;
  VARTYPE base = source->vt & ~VT_BYREF;
  // A reference with a null pointer is refused, and VariantChangeType turns that into
  // DISP_E_BADVARTYPE.
  if (source->byref == nullptr) return false;
  switch (base) {
    case VT_I2: out.vt = VT_I2; out.iVal = *source->piVal; return true;
    case VT_I4: out.vt = VT_I4; out.lVal = *source->plVal; return true;
    case VT_R4: out.vt = VT_R4; out.fltVal = *source->pfltVal; return true;
    case VT_R8: out.vt = VT_R8; out.dblVal = *source->pdblVal; return true;
    case VT_BOOL: out.vt = VT_BOOL; out.boolVal = *source->pboolVal; return true;
    case VT_UI1: out.vt = VT_UI1; out.bVal = *source->pbVal; return true;
    case VT_BSTR: out.vt = VT_BSTR; out.bstrVal = *source->pbstrVal; return true;
    case VT_DISPATCH: out.vt = VT_DISPATCH; out.pdispVal = *source->ppdispVal; return true;
    case VT_UNKNOWN: out.vt = VT_UNKNOWN; out.punkVal = *source->ppunkVal; return true;
    // A reference to a variant recurses, so a chain of references is followed to the value at its
    // end.
    case VT_VARIANT: return Deref(source->pvarVal, out);
    default: return false;
  }
}

// A number of the variant as a double; false for what is no number.
HRESULT ToNumber(const VARIANT& v, double& d) {
  switch (v.vt) {
    case VT_EMPTY: d = 0; return S_OK;
    case VT_I2: d = v.iVal; return S_OK;
    case VT_I4: d = v.lVal; return S_OK;
    case VT_R4: d = v.fltVal; return S_OK;
    case VT_R8: d = v.dblVal; return S_OK;
    // Any non-zero boolVal counts as -1, the Automation value of True.
    case VT_BOOL: d = v.boolVal ? -1 : 0; return S_OK;
    case VT_UI1: d = v.bVal; return S_OK;
    case VT_BSTR: {
      std::string s = ToStdString(v.bstrVal);
      // Only spaces and tabs are trimmed. An empty or all-blank text is refused rather than read
      // as zero, while " 12 " becomes "12" and then 12.
      std::size_t b = s.find_first_not_of(" \t");
      std::size_t e = s.find_last_not_of(" \t");
      if (b == std::string::npos) return DISP_E_TYPEMISMATCH;
      s = s.substr(b, e - b + 1);
      char* end = nullptr;
      errno = 0;
      d = std::strtod(s.c_str(), &end);
      // strtod must consume the whole trimmed text. "12x" stops early and "wide" stops at once, so
      // both are mismatches.
      if (end != s.c_str() + s.size()) return DISP_E_TYPEMISMATCH;
      // ERANGE means strtod could not represent the magnitude, and this is reported as overflow.
      if (errno == ERANGE) return DISP_E_OVERFLOW;
      return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Integers round half to even, as Automation conversions do.
template <typename T>
HRESULT ToInteger(double d, T& out) {
  // Under the default rounding mode nearbyint rounds halves to even, so 2.5 gives 2 and 3.5 gives
  // 4.
  double r = std::nearbyint(d);
  // The test is written negated so that a NaN, which fails both comparisons, is refused. For a
  // short, 40000 exceeds 32767; for VT_UI1 any negative result fails the lower bound of 0.
  if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max())) return DISP_E_OVERFLOW;
  out = static_cast<T>(r);
  return S_OK;
}

std::string NumberText(double d) {
  char buf[64];
  // %.15g keeps up to 15 significant digits and drops trailing zeros, so 2.5 becomes "2.5".
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

}  // namespace

// The unnamed third parameter is accepted and ignored.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, std::uint16_t, VARTYPE vt) {
  if (dest == nullptr || source == nullptr) return E_INVALIDARG;
  VARIANT v;
  if (!Deref(source, v)) return DISP_E_BADVARTYPE;
  VARIANT r;
  VariantInit(&r);
  // The result is built in r, apart from dest, so that any failure returns before dest is touched.
  r.vt = vt;
  HRESULT hr = S_OK;
  double d = 0;
  switch (vt) {
    case VT_I2:
      if (Succeeded(hr = ToNumber(v, d))) hr = ToInteger(d, r.iVal);
      break;
    case VT_I4:
      if (Succeeded(hr = ToNumber(v, d))) hr = ToInteger(d, r.lVal);
      break;
    case VT_UI1:
      if (Succeeded(hr = ToNumber(v, d))) hr = ToInteger(d, r.bVal);
      break;
    case VT_R4:
      if (Succeeded(hr = ToNumber(v, d))) {
        // Results beyond the float range are refused, as 1e300 is.
        if (std::fabs(d) > std::numeric_limits<float>::max()) hr = DISP_E_OVERFLOW;
        else r.fltVal = static_cast<float>(d);
      }
      break;
    case VT_R8:
      if (Succeeded(hr = ToNumber(v, d))) r.dblVal = d;
      break;
    case VT_BOOL:
      // The texts "true" and "false" in any case are matched before numeric parsing. Other texts
      // fall through, so "1" gives True and "yes" gives a mismatch.
      if (v.vt == VT_BSTR) {
        std::string s = ToStdString(v.bstrVal);
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (s == "true") { r.boolVal = VARIANT_TRUE; break; }
        if (s == "false") { r.boolVal = VARIANT_FALSE; break; }
      }
      // Any non-zero number, 0.5 included, becomes VARIANT_TRUE.
      if (Succeeded(hr = ToNumber(v, d))) r.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR:
      switch (v.vt) {
        case VT_BSTR: r.bstrVal = SysAllocStringLen(v.bstrVal, SysStringLen(v.bstrVal)); break;
        case VT_EMPTY: r.bstrVal = SysAllocString(""); break;
        case VT_BOOL: r.bstrVal = SysAllocString(v.boolVal ? "True" : "False"); break;
        default:
          // Remaining kinds are formatted through their double. An interface source fails in
          // ToNumber with a mismatch.
          if (Succeeded(hr = ToNumber(v, d))) r.bstrVal = SysAllocString(NumberText(d));
      }
      break;
    case VT_DISPATCH:
      if (v.vt == VT_DISPATCH) {
        r.pdispVal = v.pdispVal;
        if (r.pdispVal) r.pdispVal->AddRef();
      } else if (v.vt == VT_UNKNOWN) {
        r.pdispVal = nullptr;
        // On success QueryInterface stores a pointer carrying its own reference. A null unknown
        // gives a null dispatch without error.
        if (v.punkVal && Failed(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&r.pdispVal))))
          hr = DISP_E_TYPEMISMATCH;
      } else if (v.vt == VT_EMPTY) {
        r.pdispVal = nullptr;
      } else {
        hr = DISP_E_TYPEMISMATCH;
      }
      break;
    case VT_UNKNOWN:
      if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
        // A dispatch source is handed over as is, with one added reference and no QueryInterface.
        r.punkVal = v.punkVal;
        if (r.punkVal) r.punkVal->AddRef();
      } else if (v.vt == VT_EMPTY) {
        r.punkVal = nullptr;
      } else {
        hr = DISP_E_TYPEMISMATCH;
      }
      break;
    default: hr = DISP_E_BADVARTYPE;
  }
  // On failure dest keeps its old value.
  if (Failed(hr)) return hr;
  VariantClear(dest);
  *dest = r;
  return S_OK;
}

Variant Variant::Object(IDispatch* v) {
  Variant r;
  r.vt = VT_DISPATCH;
  // The added reference belongs to the returned Variant; the caller's own reference is left as it
  // was.
  r.pdispVal = v;
  if (v) v->AddRef();
  return r;
}

Variant Variant::Unknown(IUnknown* v) {
  Variant r;
  r.vt = VT_UNKNOWN;
  r.punkVal = v;
  if (v) v->AddRef();
  return r;
}

}  // namespace platform::com
