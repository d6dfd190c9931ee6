// Stands where AddressSanitizer's runtime stands in an instrumented program:
// between its libraries and the loader, in a library with no run path of its
// own. The loader searches a bare name from the run path of the library that
// calls dlopen, which here is this one.

#include <dlfcn.h>

extern "C" void* dlopen(const char* file, int mode) {
  using Dlopen = void* (*)(const char*, int);
  static const auto loader = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
  return loader(file, mode);
}
