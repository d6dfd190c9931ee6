/*
 * Activation and late-bound calling on top of the registry entries. CoGetClassObject resolves a
 * class identifier to its server path, loads that library once per path and calls its exported
 * DllGetClassObject; CoCreateInstance then asks the resulting class factory for an instance.
 * CLSIDFromProgID reads a ProgID's Clsid entry, and RegisterServer and UnregisterServer call a
 * library's own registration exports. InvokeById and InvokeByName build a DISPPARAMS in Invoke's
 * last-first order from caller-order Variants and turn a DISP_E_EXCEPTION into an ErrorInfo.
 */
#include <dlfcn.h>

#include <map>
#include <mutex>

#include <platform/RegistryStore.h>
#include <platform/com/Runtime.h>

namespace platform::com {

namespace {

// Libraries stay loaded for the life of the process: objects they made may
// outlive every caller's knowledge of them.
void* LoadLibrary(const std::string& path) {
  // Shared by all threads; the mutex makes find-then-load atomic, so each path is opened once.
  static std::mutex mutex;
  static std::map<std::string, void*> loaded;
  std::lock_guard lock(mutex);
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  // RTLD_NOW resolves all symbols at load, so missing dependencies fail here rather than on first
  // call; RTLD_LOCAL keeps one server's symbols from satisfying another's.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Failed loads are not cached, so a later call retries them.
  if (handle != nullptr) loaded.emplace(path, handle);
  return handle;
}

template <typename F>
HRESULT Entry(const std::string& path, const char* name, F& out) {
  void* handle = LoadLibrary(path);
  // A library that cannot be loaded and one that lacks the export give distinct statuses.
  if (handle == nullptr) return CO_E_DLLNOTFOUND;
  void* f = dlsym(handle, name);
  if (f == nullptr) return CO_E_ERRORINDLL;
  out = reinterpret_cast<F>(f);
  return S_OK;
}

}  // namespace

HRESULT CoGetClassObject(const Guid& clsid, const Guid& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  std::optional<std::string> path;
  try {
    // Registry errors are reported as an unregistered class rather than propagated.
    path = LookupServerPath(clsid);
  } catch (...) {
    return REGDB_E_CLASSNOTREG;
  }
  if (!path) return REGDB_E_CLASSNOTREG;
  DllGetClassObjectFunction get = nullptr;
  if (HRESULT hr = Entry(*path, "DllGetClassObject", get); Failed(hr)) return hr;
  return get(clsid, iid, object);
}

HRESULT CoCreateInstance(const Guid& clsid, IUnknown* outer, const Guid& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Aggregation is not supported.
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  ComPtr<IClassFactory> factory;
  // A failure in class lookup, loading or the factory request is returned unchanged.
  if (HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, factory.PutVoid()); Failed(hr)) return hr;
  return factory->CreateInstance(nullptr, iid, object);
}

HRESULT CLSIDFromProgID(const char* progId, Guid* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  const std::string key = std::string("Software\\Classes\\") + progId + "\\Clsid";
  // The current user's entry is tried first; an exception or an unparsable value on one root falls
  // through to the next.
  for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
    try {
      if (auto text = RegistryStore::ForRoot(root).LookupString(key, "")) {
        if (TryParseGuid(*text, *clsid)) return S_OK;
      }
    } catch (...) {
    }
  }
  return CO_E_CLASSSTRING;
}

HRESULT RegisterServer(const std::string& libraryPath) {
  DllRegisterServerFunction reg = nullptr;
  if (HRESULT hr = Entry(libraryPath, "DllRegisterServer", reg); Failed(hr)) return hr;
  return reg();
}

HRESULT UnregisterServer(const std::string& libraryPath) {
  DllUnregisterServerFunction unreg = nullptr;
  if (HRESULT hr = Entry(libraryPath, "DllUnregisterServer", unreg); Failed(hr)) return hr;
  return unreg();
}

HRESULT GetDispatchId(IDispatch* object, const std::string& name, DISPID* id) {
  if (object == nullptr || id == nullptr) return E_POINTER;
  const char* names[] = {name.c_str()};
  return object->GetIDsOfNames(IID_NULL, names, 1, 0, id);
}

namespace {

// `named` holds the identifiers of the first arguments of `ordered`.
HRESULT Call(IDispatch* object, DISPID id, std::uint16_t flags, std::vector<VARIANT>& ordered,
             std::vector<DISPID>& named, VARIANT* result, ErrorInfo* error) {
  // With no named arguments, the name array is null.
  DISPPARAMS params{ordered.data(), named.empty() ? nullptr : named.data(),
                    static_cast<std::uint32_t>(ordered.size()), static_cast<std::uint32_t>(named.size())};
  EXCEPINFO exception{};
  std::uint32_t argError = 0;
  HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, &exception, &argError);
  // Only DISP_E_EXCEPTION fills error; other failures leave it untouched.
  if (hr == DISP_E_EXCEPTION && error != nullptr)
    *error = ErrorInfo{exception.scode, ToStdString(exception.bstrSource), ToStdString(exception.bstrDescription)};
  // The exception strings are freed on every path; SysFreeString ignores null.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

}  // namespace

HRESULT InvokeById(IDispatch* object, DISPID id, std::uint16_t flags, std::vector<Variant> args, VARIANT* result,
                   ErrorInfo* error) {
  if (object == nullptr) return E_POINTER;
  // Invoke takes the arguments last first; a written value is named as such.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  std::vector<DISPID> named;
  // For a put, the value is the last caller argument, now reversed[0], which is where Invoke
  // expects the first named argument.
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !reversed.empty())
    named.push_back(DISPID_PROPERTYPUT);
  // The arguments were copied bit for bit; `args` still owns what they hold.
  return Call(object, id, flags, reversed, named, result, error);
}

HRESULT InvokeByName(IDispatch* object, const std::string& name, std::uint16_t flags, std::vector<Variant> args,
                     std::vector<NamedArgument> named, VARIANT* result, ErrorInfo* error) {
  if (object == nullptr) return E_POINTER;
  std::vector<const char*> names{name.c_str()};
  for (const NamedArgument& n : named) names.push_back(n.name.c_str());
  std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
  if (HRESULT hr = object->GetIDsOfNames(IID_NULL, names.data(), static_cast<std::uint32_t>(names.size()), 0,
                                         ids.data());
      Failed(hr))
    return hr;
  // The named arguments first, in the order of their identifiers, then the
  // positional ones last first.
  std::vector<VARIANT> ordered;
  // Named values come before positional ones, in the same order as namedIds.
  for (const NamedArgument& n : named) ordered.push_back(n.value);
  ordered.insert(ordered.end(), args.rbegin(), args.rend());
  // ids[0] is the member; the rest are the named arguments' identifiers, lined up with their
  // values.
  std::vector<DISPID> namedIds(ids.begin() + 1, ids.end());
  return Call(object, ids[0], flags, ordered, namedIds, result, error);
}

HRESULT InvokeByName(IDispatch* object, const std::string& name, std::uint16_t flags, std::vector<Variant> args,
                     VARIANT* result, ErrorInfo* error) {
  // Without named arguments only the member name is resolved, and InvokeById handles a put's
  // value.
  DISPID id = DISPID_UNKNOWN;
  if (HRESULT hr = GetDispatchId(object, name, &id); Failed(hr)) return hr;
  return InvokeById(object, id, flags, std::move(args), result, error);
}

}  // namespace platform::com
