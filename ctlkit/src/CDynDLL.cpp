/*
 * Loads one shared library with dlopen, looks up symbols in it and closes it again on reload or
 * destruction. RTLD_NOW resolves every symbol at load time.
 */
#include <ctlkit/CDynDLL.h>

#include <dlfcn.h>

namespace ctlkit {

CDynDLL::~CDynDLL() { Unload(); }

bool CDynDLL::Load(const char* fileName) {
  Unload();
  if (fileName == nullptr) return false;
  m_hModule = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  return m_hModule != nullptr;
}

bool CDynDLL::Unload() {
  void* module = m_hModule;
  m_hModule = nullptr;
  return module != nullptr && dlclose(module) == 0;
}

void* CDynDLL::Lookup(const char* name) const {
  if (m_hModule == nullptr || name == nullptr) return nullptr;
  return dlsym(m_hModule, name);
}

}  // namespace ctlkit
