#include <platform/BoundFunction.h>

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include <platform/Paths.h>

namespace platform {

void* ResolveExport(const std::string& library, const std::string& entry) {
  // Libraries stay loaded for the life of the process: bound pointers into
  // them are kept in statics.
  static std::mutex mutex;
  static std::map<std::string, void*> handles;
  std::lock_guard lock(mutex);

  void*& handle = handles[library];
  if (handle == nullptr) {
    // A bare name is taken from the program folder only, never from the
    // search path, so no other copy of the library can be picked up.
    const std::string path =
        library.find('/') == std::string::npos ? ProgramFolder() + library : library;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      throw RuntimeFailure(failure::kFileNotFound, "File not found: " + library);
    }
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      throw RuntimeFailure(failure::kDllLoadError,
                           "Error in loading DLL " + library + (why ? std::string(": ") + why : ""));
    }
  }
  ::dlerror();
  void* symbol = ::dlsym(handle, entry.c_str());
  if (symbol == nullptr) {
    throw RuntimeFailure(failure::kEntryPointNotFound,
                         "Can't find DLL entry point " + entry + " in " + library);
  }
  return symbol;
}

}  // namespace platform
