// The library's four entry points: class objects by class identifier,
// self-registration of the classes and the type library, and unloading.

#include <platform/com/Runtime.h>

#include "qcImageItem.h"
#include "qcImageItemCol.h"
#include "qcPrinter.h"
#include "qcTextItem.h"
#include "qcTextItemCol.h"

namespace pellora {
namespace {

using platform::com::ClassFactory;
using platform::com::HRESULT;

// One creatable class: its class identifier, the name used for its ProgID and registration, and a
// function making its class factory.
struct ClassEntry {
  const Guid* clsid;
  const char* name;
  platform::com::IClassFactory* (*factory)();
};

template <typename T>
platform::com::IClassFactory* NewFactory() {
  return new ClassFactory<T>();
}

// Drives lookup, registration and unregistration alike, so a class added here is both served and
// registered.
const ClassEntry kClasses[] = {
    {&CLSID_qcPrinter, "qcPrinter", NewFactory<qcPrinter>},
    {&CLSID_qcTextItem, "qcTextItem", NewFactory<qcTextItem>},
    {&CLSID_qcTextItemCol, "qcTextItemCol", NewFactory<qcTextItemCol>},
    {&CLSID_qcImageItemCol, "qcImageItemCol", NewFactory<qcImageItemCol>},
    {&CLSID_qcImageItem, "qcImageItem", NewFactory<qcImageItem>},
};

std::string OwnPath() {
  // The address of a static in this library identifies the loaded module, whose file path is then
  // looked up.
  static const int anchor = 0;
  return platform::com::LibraryPathOf(&anchor);
}

}  // namespace
}  // namespace pellora

using namespace pellora;

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const Guid& clsid, const Guid& iid,
                                                                             void** object) {
  if (object == nullptr) return platform::com::E_POINTER;
  *object = nullptr;
  for (const ClassEntry& c : kClasses) {
    if (*c.clsid == clsid) {
      platform::com::IClassFactory* factory = c.factory();
      // The factory's own reference is released after the query; the caller keeps only the
      // reference QueryInterface adds, or nothing when the interface is refused.
      HRESULT hr = factory->QueryInterface(iid, object);
      factory->Release();
      return hr;
    }
  }
  return platform::com::CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  // Objects such as the item enumerators raise LiveObjects while alive, so the library stays
  // loaded until all are gone.
  return platform::com::LiveObjects() == 0 ? platform::com::S_OK : platform::com::S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  // Registration problems are answered with the status alone.
  try {
    const std::string path = OwnPath();
    if (path.empty()) return platform::com::SELFREG_E_CLASS;
    // Registered as version 1.0, the same version DllUnregisterServer removes; each class
    // registration then names this library.
    platform::com::WriteTypeLibraryRegistration({LIBID_Pellora, 1, 0, kTypeLibraryHelp, path});
    for (const ClassEntry& c : kClasses)
      platform::com::WriteClassRegistration(
          {*c.clsid, std::string("Pellora.") + c.name, c.name, path, LIBID_Pellora});
    return platform::com::S_OK;
  } catch (...) {
    return platform::com::SELFREG_E_CLASS;
  }
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  try {
    for (const ClassEntry& c : kClasses)
      platform::com::RemoveClassRegistration(*c.clsid, std::string("Pellora.") + c.name);
    platform::com::RemoveTypeLibraryRegistration(LIBID_Pellora, 1, 0);
    return platform::com::S_OK;
  } catch (...) {
    return platform::com::SELFREG_E_CLASS;
  }
}
