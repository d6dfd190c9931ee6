/*
 * Writes and removes the registry entries that let a class be found by identifier or ProgID, and a
 * type library by identifier and version, all under the local machine root. LookupServerPath reads
 * the server path back, checking the current user before the local machine, so a per-user entry
 * wins. LibraryPathOf finds the file that a loaded address belongs to.
 */
#include <dlfcn.h>

#include <platform/RegistryStore.h>
#include <platform/com/Runtime.h>

namespace platform::com {

namespace {

const char* const kClasses = "Software\\Classes";

std::string ClassKey(const Guid& clsid) { return std::string(kClasses) + "\\CLSID\\" + clsid.ToString(); }

std::string VersionText(int major, int minor) { return std::to_string(major) + "." + std::to_string(minor); }

}  // namespace

void WriteClassRegistration(const ClassRegistration& reg) {
  RegistryStore store = RegistryStore::ForRoot(RegistryRoot::LocalMachine);
  const std::string key = ClassKey(reg.clsid);
  store.WriteString(key, "", reg.description, KeyCreation::CreateKey);
  store.WriteString(key + "\\InprocServer32", "", reg.libraryPath, KeyCreation::CreateKey);
  store.WriteString(key + "\\InprocServer32", "ThreadingModel", "Apartment");
  if (!reg.progId.empty()) {
    store.WriteString(key + "\\ProgID", "", reg.progId, KeyCreation::CreateKey);
    // The ProgID maps back to the class through its Clsid subkey, which CLSIDFromProgID reads.
    const std::string progKey = std::string(kClasses) + "\\" + reg.progId;
    store.WriteString(progKey, "", reg.description, KeyCreation::CreateKey);
    store.WriteString(progKey + "\\Clsid", "", reg.clsid.ToString(), KeyCreation::CreateKey);
  }
  // A null library identifier means there is no type library, so no TypeLib key is written.
  if (!(reg.typeLibrary == IID_NULL))
    store.WriteString(key + "\\TypeLib", "", reg.typeLibrary.ToString(), KeyCreation::CreateKey);
}

void RemoveClassRegistration(const Guid& clsid, const std::string& progId) {
  RegistryStore store = RegistryStore::ForRoot(RegistryRoot::LocalMachine);
  store.DeleteKey(ClassKey(clsid));
  if (!progId.empty()) store.DeleteKey(std::string(kClasses) + "\\" + progId);
}

std::optional<std::string> LookupServerPath(const Guid& clsid) {
  const std::string key = ClassKey(clsid) + "\\InprocServer32";
  for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
    // An empty path counts as absent, so the next root is tried.
    if (auto path = RegistryStore::ForRoot(root).LookupString(key, ""); path && !path->empty()) return path;
  }
  return std::nullopt;
}

void WriteTypeLibraryRegistration(const TypeLibraryRegistration& reg) {
  RegistryStore store = RegistryStore::ForRoot(RegistryRoot::LocalMachine);
  const std::string key = std::string(kClasses) + "\\TypeLib\\" + reg.libid.ToString() + "\\" +
                          VersionText(reg.majorVersion, reg.minorVersion);
  store.WriteString(key, "", reg.helpString, KeyCreation::CreateKey);
  // Under the version, language key 0 and platform key linux hold the library path.
  store.WriteString(key + "\\0\\linux", "", reg.libraryPath, KeyCreation::CreateKey);
}

void RemoveTypeLibraryRegistration(const Guid& libid, int majorVersion, int minorVersion) {
  RegistryStore store = RegistryStore::ForRoot(RegistryRoot::LocalMachine);
  const std::string lib = std::string(kClasses) + "\\TypeLib\\" + libid.ToString();
  store.DeleteKey(lib + "\\" + VersionText(majorVersion, minorVersion));
  // The library's key goes with its last version.
  if (store.KeyExists(lib)) {
    bool anyVersion = false;
    // Only versions 0.0 through 15.15 are probed; if none of them remains, the whole library key
    // is deleted.
    for (int major = 0; major < 16 && !anyVersion; ++major)
      for (int minor = 0; minor < 16 && !anyVersion; ++minor)
        anyVersion = store.KeyExists(lib + "\\" + VersionText(major, minor));
    if (!anyVersion) store.DeleteKey(lib);
  }
}

std::string LibraryPathOf(const void* address) {
  Dl_info info{};
  // dladdr finds the loaded object that contains address; an unknown address gives an empty
  // string.
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[4096];
  // realpath resolves links and relative names; if it fails, the name as loaded is returned.
  if (realpath(info.dli_fname, resolved) != nullptr) return resolved;
  return info.dli_fname;
}

}  // namespace platform::com
