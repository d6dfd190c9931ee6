#pragma once

// The binary contract of our in-process component runtime: identifiers,
// status codes, variants, Automation strings and the base interfaces. Every
// interface is a class of pure virtual functions without a virtual
// destructor, so its members sit in the virtual table in declaration order
// and a caller may bind to them by slot.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::com {

using HRESULT = std::int32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr HRESULT MakeError(std::uint32_t code) { return static_cast<HRESULT>(code); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeError(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeError(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeError(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeError(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeError(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = MakeError(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeError(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeError(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeError(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeError(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeError(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeError(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeError(0x800401F9u);
inline constexpr HRESULT SELFREG_E_CLASS = MakeError(0x80040201u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeError(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeError(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeError(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeError(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeError(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeError(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeError(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeError(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = MakeError(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeError(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeError(0x8002000Fu);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeError(0x8002802Bu);

// A run-time error number of an Automation component as a status code
// (9 subscript out of range is 0x800A0009).
constexpr HRESULT RuntimeError(int number) {
  return MakeError(0x800A0000u | (static_cast<std::uint32_t>(number) & 0xFFFFu));
}
// The run-time error number inside such a status; 0 for other statuses.
constexpr int RuntimeErrorNumber(HRESULT hr) {
  return (static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u ? static_cast<int>(hr & 0xFFFF) : 0;
}

// A 128-bit identifier of a class, interface or type library.
struct Guid {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  friend constexpr bool operator==(const Guid&, const Guid&) = default;

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
  std::string ToString() const;
};

namespace detail {
constexpr int HexDigit(char c) {
  return (c >= '0' && c <= '9')   ? c - '0'
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                  : -1;
}
}  // namespace detail

// Reads "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces.
// False for anything else.
constexpr bool TryParseGuid(std::string_view text, Guid& out) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return false;
  std::uint8_t bytes[16] = {};
  int n = 0;
  for (std::size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    int hi = detail::HexDigit(text[i]), lo = detail::HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  out.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
  out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) out.Data4[i] = bytes[8 + i];
  return true;
}

// For identifiers written in the source; a malformed one fails to compile
// when used in a constant expression.
constexpr Guid MakeGuid(std::string_view text) {
  Guid g;
  if (!TryParseGuid(text, g)) throw "malformed identifier";
  return g;
}

inline constexpr Guid IID_NULL{};
inline constexpr Guid IID_IUnknown = MakeGuid("00000000-0000-0000-C000-000000000046");
inline constexpr Guid IID_IClassFactory = MakeGuid("00000001-0000-0000-C000-000000000046");
inline constexpr Guid IID_IDispatch = MakeGuid("00020400-0000-0000-C000-000000000046");
inline constexpr Guid IID_IEnumVARIANT = MakeGuid("00020404-0000-0000-C000-000000000046");
inline constexpr Guid IID_ITypeInfo = MakeGuid("00020401-0000-0000-C000-000000000046");
inline constexpr Guid IID_ITypeLib = MakeGuid("00020402-0000-0000-C000-000000000046");

// An Automation string: 8-bit text (UTF-8) preceded by its byte count and
// followed by a zero. A null BSTR is the empty text.
using BSTR = char*;
BSTR SysAllocString(const char* text);
BSTR SysAllocStringLen(const char* text, std::uint32_t length);
BSTR SysAllocString(std::string_view text);
void SysFreeString(BSTR text);
std::uint32_t SysStringLen(BSTR text);
// The text of a BSTR (empty for null).
std::string ToStdString(BSTR text);

enum : VARTYPE {
  VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_BSTR = 8, VT_DISPATCH = 9,
  VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13, VT_UI1 = 17, VT_VOID = 24, VT_HRESULT = 25,
  VT_USERDEFINED = 29, VT_BYREF = 0x4000,
};

struct IUnknown;
struct IDispatch;

struct VARIANT {
  VARTYPE vt;
  std::uint16_t wReserved1, wReserved2, wReserved3;
  union {
    std::int16_t iVal;
    std::int32_t lVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    std::uint8_t bVal;
    std::int16_t* piVal;
    std::int32_t* plVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    std::uint8_t* pbVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// Converts to one of VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL, VT_BSTR, VT_UI1,
// VT_DISPATCH, VT_UNKNOWN (references are followed first); DISP_E_TYPEMISMATCH
// or DISP_E_OVERFLOW when the value does not convert.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, std::uint16_t flags, VARTYPE vt);

inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUTREF = 8;

// Arguments of Invoke, the last argument first.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  std::uint32_t cArgs;
  std::uint32_t cNamedArgs;
};

struct EXCEPINFO {
  std::uint16_t wCode;
  std::uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  std::uint32_t dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  HRESULT scode;
};

struct ITypeInfo;
struct ITypeLib;

struct IUnknown {
  virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, ITypeInfo** info) = 0;
  // Names are compared without regard to case.
  virtual HRESULT GetIDsOfNames(const Guid& iid, const char** names, std::uint32_t count, LCID lcid,
                                DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, const Guid& iid, LCID lcid, std::uint16_t flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, std::uint32_t* argError) = 0;

 protected:
  ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
  virtual HRESULT LockServer(std::int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

struct IEnumVARIANT : IUnknown {
  virtual HRESULT Next(std::uint32_t count, VARIANT* items, std::uint32_t* fetched) = 0;
  virtual HRESULT Skip(std::uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** copy) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

// Type information: what a late-bound caller may learn of a class, its
// members with their parameters, and the enumerations and records of the
// library that holds it. Descriptions handed out stay valid while the
// caller holds the object that gave them.
enum TYPEKIND : std::int32_t {
  TKIND_ENUM = 0, TKIND_RECORD = 1, TKIND_MODULE = 2, TKIND_INTERFACE = 3, TKIND_DISPATCH = 4, TKIND_COCLASS = 5,
};
enum INVOKEKIND : std::int32_t {
  INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8,
};
inline constexpr DISPID MEMBERID_NIL = -1;

inline constexpr std::uint16_t PARAMFLAG_FIN = 0x1;
inline constexpr std::uint16_t PARAMFLAG_FOUT = 0x2;
inline constexpr std::uint16_t PARAMFLAG_FRETVAL = 0x8;
inline constexpr std::uint16_t PARAMFLAG_FOPT = 0x10;
inline constexpr std::uint16_t PARAMFLAG_FHASDEFAULT = 0x20;

inline constexpr std::uint16_t TYPEFLAG_FCANCREATE = 0x2;
inline constexpr std::uint16_t TYPEFLAG_FHIDDEN = 0x10;
inline constexpr std::uint16_t TYPEFLAG_FDUAL = 0x40;
inline constexpr std::uint16_t TYPEFLAG_FNONEXTENSIBLE = 0x80;
inline constexpr std::uint16_t TYPEFLAG_FOLEAUTOMATION = 0x100;

inline constexpr std::uint16_t FUNCFLAG_FRESTRICTED = 0x1;
inline constexpr std::uint16_t FUNCFLAG_FHIDDEN = 0x40;

// A type: one of the VT_ base types, VT_USERDEFINED for a type of the same
// library (hreftype is its index there), and VT_BYREF added for a parameter
// passed by reference.
struct TYPEDESC {
  VARTYPE vt;
  std::uint32_t hreftype;
};

struct ELEMDESC {
  TYPEDESC tdesc;
  std::uint16_t wParamFlags;
  // The value an optional parameter takes when left out (PARAMFLAG_FHASDEFAULT).
  VARIANT varDefaultValue;
};

struct FUNCDESC {
  DISPID memid;
  INVOKEKIND invkind;
  std::int16_t cParams;
  std::int16_t cParamsOpt;
  // Byte offset of the member in the virtual table.
  std::int16_t oVft;
  std::uint16_t wFuncFlags;
  ELEMDESC elemdescFunc;  // the result; VT_VOID when there is none
  const ELEMDESC* lprgelemdescParam;
};

// An enumeration constant (varValue) or a field of a record (oInst, its
// byte offset).
struct VARDESC {
  DISPID memid;
  ELEMDESC elemdescVar;
  VARIANT varValue;
  std::uint32_t oInst;
};

struct TYPEATTR {
  Guid guid;
  LCID lcid;
  TYPEKIND typekind;
  std::uint16_t cFuncs;
  std::uint16_t cVars;
  std::uint16_t cImplTypes;
  std::uint16_t cbSizeVft;
  std::uint32_t cbSizeInstance;
  std::uint16_t wTypeFlags;
  std::uint16_t wMajorVerNum;
  std::uint16_t wMinorVerNum;
};

struct TLIBATTR {
  Guid guid;
  LCID lcid;
  std::uint16_t wMajorVerNum;
  std::uint16_t wMinorVerNum;
};

struct ITypeInfo : IUnknown {
  virtual HRESULT GetTypeAttr(const TYPEATTR** attr) = 0;
  virtual HRESULT GetFuncDesc(std::uint32_t index, const FUNCDESC** desc) = 0;
  virtual HRESULT GetVarDesc(std::uint32_t index, const VARDESC** desc) = 0;
  // The member's name followed by its parameters' names.
  virtual HRESULT GetNames(DISPID memid, BSTR* names, std::uint32_t maxNames, std::uint32_t* count) = 0;
  // names[0] is a member; names[1..] are its parameters, answered by their
  // position. Compared without regard to case.
  virtual HRESULT GetIDsOfNames(const char** names, std::uint32_t count, DISPID* ids) = 0;
  // MEMBERID_NIL names the type itself. Either out pointer may be null.
  virtual HRESULT GetDocumentation(DISPID memid, BSTR* name, BSTR* doc) = 0;
  virtual HRESULT GetRefTypeOfImplType(std::uint32_t index, std::uint32_t* hreftype) = 0;
  virtual HRESULT GetRefTypeInfo(std::uint32_t hreftype, ITypeInfo** info) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** lib, std::uint32_t* index) = 0;

 protected:
  ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
  virtual std::uint32_t GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(std::uint32_t index, ITypeInfo** info) = 0;
  virtual HRESULT GetTypeInfoType(std::uint32_t index, TYPEKIND* kind) = 0;
  virtual HRESULT GetTypeInfoOfGuid(const Guid& guid, ITypeInfo** info) = 0;
  virtual HRESULT GetLibAttr(const TLIBATTR** attr) = 0;
  // Index -1 names the library itself.
  virtual HRESULT GetDocumentation(std::int32_t index, BSTR* name, BSTR* doc) = 0;

 protected:
  ~ITypeLib() = default;
};

// The entry points of a component library, looked up by these names.
using DllGetClassObjectFunction = HRESULT (*)(const Guid& clsid, const Guid& iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

}  // namespace platform::com
