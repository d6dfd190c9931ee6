#pragma once

// The client side of the runtime: creating objects of registered classes,
// registering component libraries, late binding by name and the error
// information that a failing member leaves for its caller.

#include <optional>
#include <string>
#include <vector>

#include <platform/com/Com.h>
#include <platform/com/ComPtr.h>

namespace platform::com {

// Finds the library registered for the class, loads it once (it is never
// unloaded), asks its class factory for an object and returns the interface
// iid of it. REGDB_E_CLASSNOTREG when the class is not registered,
// CO_E_DLLNOTFOUND when its library cannot be loaded, CO_E_ERRORINDLL when
// the library lacks the entry point, CLASS_E_NOAGGREGATION for an outer object.
HRESULT CoCreateInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object);
HRESULT CoGetClassObject(const Guid& clsid, const Guid& iid, void** object);
// The class registered under a programmatic name ("Pellora.qcPrinter").
HRESULT CLSIDFromProgID(const char* progId, Guid* clsid);

// Loads the library and runs its DllRegisterServer (DllUnregisterServer),
// as the system's registration tool does. CO_E_DLLNOTFOUND or
// CO_E_ERRORINDLL when it cannot be loaded or lacks the entry point.
HRESULT RegisterServer(const std::string& libraryPath);
HRESULT UnregisterServer(const std::string& libraryPath);

// The registration store: classes and type libraries kept under
// "Software\Classes" of the machine registry (the user's registry is looked
// at first when a class is looked up, as on the original system).
struct ClassRegistration {
  Guid clsid;
  std::string progId;       // "Library.Class"
  std::string description;  // the class name
  std::string libraryPath;  // absolute path of the shared library
  Guid typeLibrary;
};
void WriteClassRegistration(const ClassRegistration& reg);
void RemoveClassRegistration(const Guid& clsid, const std::string& progId);
std::optional<std::string> LookupServerPath(const Guid& clsid);

struct TypeLibraryRegistration {
  Guid libid;
  int majorVersion = 1;
  int minorVersion = 0;
  std::string helpString;
  std::string libraryPath;
};
void WriteTypeLibraryRegistration(const TypeLibraryRegistration& reg);
void RemoveTypeLibraryRegistration(const Guid& libid, int majorVersion, int minorVersion);

// The path of the shared library that holds the given address (for a
// library's own DllRegisterServer).
std::string LibraryPathOf(const void* address);

// The error information of the calling thread: the source and description
// of the last failure a component reported, kept until the next report or
// until it is taken.
struct ErrorInfo {
  HRESULT code = S_OK;
  std::string source;
  std::string description;
};
void SetErrorInfo(const ErrorInfo& info);
void ClearErrorInfo();
// Takes the information (it is cleared); nothing when none is set.
std::optional<ErrorInfo> GetErrorInfo();

// Late binding. Arguments are given in their natural order (first argument
// first); a by-reference argument is a Variant::Ref... of the caller's
// variable. A failed call returns its status and, for DISP_E_EXCEPTION, the
// component's error in `error`.
HRESULT GetDispatchId(IDispatch* object, const std::string& name, DISPID* id);
HRESULT InvokeByName(IDispatch* object, const std::string& name, std::uint16_t flags,
                     std::vector<Variant> args, VARIANT* result, ErrorInfo* error = nullptr);
HRESULT InvokeById(IDispatch* object, DISPID id, std::uint16_t flags, std::vector<Variant> args,
                   VARIANT* result, ErrorInfo* error = nullptr);
// As InvokeByName, with arguments named after the positional ones
// (Copies:=2); the names are looked up with the member's.
struct NamedArgument {
  std::string name;
  Variant value;
};
HRESULT InvokeByName(IDispatch* object, const std::string& name, std::uint16_t flags, std::vector<Variant> args,
                     std::vector<NamedArgument> named, VARIANT* result, ErrorInfo* error = nullptr);

}  // namespace platform::com
