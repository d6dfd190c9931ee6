#pragma once

// A type library built from tables: a component describes its classes,
// their members with parameter names, types, passing and defaults, and its
// enumerations and records once, and answers type information from it.

#include <cstdint>
#include <vector>

#include <platform/com/Com.h>
#include <platform/com/ComPtr.h>

namespace platform::com {

// One of the VT_ base types, or a type of the same library by its name
// (an enumeration, a record or an interface).
struct TypeSpec {
  VARTYPE vt = VT_EMPTY;
  const char* named = nullptr;
};

struct ParamSpec {
  const char* name;
  TypeSpec type;
  bool byRef = false;
  bool optional = false;
  // VT_EMPTY: none.
  Variant defaultValue = {};
};

struct FuncSpec {
  const char* name;
  DISPID id;
  INVOKEKIND kind;
  // VT_VOID when the member gives nothing back.
  TypeSpec result;
  std::vector<ParamSpec> params;
  std::uint16_t flags = 0;  // FUNCFLAG_
};

// An enumeration constant (value) or a record field.
struct FieldSpec {
  const char* name;
  TypeSpec type;
  std::int32_t value = 0;
};

struct TypeInfoSpec {
  const char* name;
  TYPEKIND kind;
  Guid guid;
  std::uint16_t flags = 0;  // TYPEFLAG_
  std::vector<FuncSpec> funcs = {};
  std::vector<FieldSpec> fields = {};
  // The default interface of a class, by name.
  const char* implements = nullptr;
  const char* doc = nullptr;
};

struct TypeLibrarySpec {
  const char* name;
  Guid guid;
  std::uint16_t majorVersion;
  std::uint16_t minorVersion;
  LCID lcid;
  const char* doc;
  std::vector<TypeInfoSpec> types;
};

// Builds the library. Throws std::invalid_argument for a table that names a
// type the library does not hold.
ComPtr<ITypeLib> MakeTypeLibrary(const TypeLibrarySpec& spec);

// The type information of the library's type with that identifier; an empty
// pointer when there is none.
ComPtr<ITypeInfo> TypeInfoOf(ITypeLib* lib, const Guid& guid);

// Late-bound arguments as the member described by `info` takes them: named
// arguments put in their places, left-out optional ones marked missing,
// and the result in Invoke's order (the last first), copied bit for bit
// from `params` (it owns nothing). `origin` tells, for each place, the index
// in params->rgvarg it came from, or -1. Fails with DISP_E_PARAMNOTFOUND for
// a named argument the member does not have or one given twice,
// DISP_E_BADPARAMCOUNT for too many arguments, DISP_E_PARAMNOTOPTIONAL for
// a required one left out, and DISP_E_MEMBERNOTFOUND when no member of
// that identifier answers the call's kind. `argError` gets the index of the
// faulty argument where there is one.
HRESULT ArrangeArguments(ITypeInfo* info, DISPID id, std::uint16_t flags, const DISPPARAMS& params,
                         std::vector<VARIANT>& arranged, std::vector<int>& origin, std::uint32_t* argError);

}  // namespace platform::com
