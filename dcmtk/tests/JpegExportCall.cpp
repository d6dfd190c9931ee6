// Calls the JPEG exports of libdcmtk.so the way the viewer does: bound by
// name at run time. Each argument group is one call; each call prints
// "<function> <result>" (and the size values of JpegDecompressToArray).
//   log <path> <level> | compress <in> <out> | decompress <in> <out> | toarray <in>
//   | dicomdir <dicomdir> <folder> | dicomdirlog <dicomdir> <folder> <log> <level>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using SetJpegLogFn = void (*)(const char*, std::int32_t);
using ConvertFn = std::int32_t (*)(const char*, const char*);
using FromDirFn = std::int32_t (*)(const char*, const char*, std::int32_t, std::int32_t, const char*, std::int32_t);
using ToArrayFn = std::int32_t (*)(const char*, void*, std::int32_t*, std::int32_t*, std::int32_t*);

void* Bind(void* library, const char* name) {
  void* function = dlsym(library, name);
  if (function == nullptr) {
    std::fprintf(stderr, "no entry point %s\n", name);
    std::exit(2);
  }
  return function;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argv[0];
  const std::string library = self.substr(0, self.rfind('/') + 1) + "libdcmtk.so";
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  for (int i = 1; i < argc;) {
    const std::string call = argv[i];
    if (call == "log" && i + 2 < argc) {
      reinterpret_cast<SetJpegLogFn>(Bind(handle, "SetJpegLog"))(argv[i + 1], std::atoi(argv[i + 2]));
      std::printf("SetJpegLog\n");
      i += 3;
    } else if ((call == "compress" || call == "decompress") && i + 2 < argc) {
      const char* name = call == "compress" ? "JpegCompressDcmFile" : "JpegDecompressDcmFile";
      const std::int32_t result = reinterpret_cast<ConvertFn>(Bind(handle, name))(argv[i + 1], argv[i + 2]);
      std::printf("%s %d\n", name, result);
      i += 3;
    } else if (call == "dicomdir" && i + 2 < argc) {
      const std::int32_t result =
          reinterpret_cast<FromDirFn>(Bind(handle, "CreateDicomDirFromDir"))(argv[i + 1], argv[i + 2], 0, 0, nullptr, 0);
      std::printf("CreateDicomDirFromDir %d\n", result);
      i += 3;
    } else if (call == "dicomdirlog" && i + 4 < argc) {
      const std::int32_t result = reinterpret_cast<FromDirFn>(Bind(handle, "CreateDicomDirFromDir"))(
          argv[i + 1], argv[i + 2], 0, 0, argv[i + 3], std::atoi(argv[i + 4]));
      std::printf("CreateDicomDirFromDir %d\n", result);
      i += 5;
    } else if (call == "toarray" && i + 1 < argc) {
      std::int32_t rows = -1, columns = -1, size = -1;
      char untouched = 'x';
      const std::int32_t result = reinterpret_cast<ToArrayFn>(Bind(handle, "JpegDecompressToArray"))(
          argv[i + 1], &untouched, &rows, &columns, &size);
      std::printf("JpegDecompressToArray %d %d %d %d %c\n", result, rows, columns, size, untouched);
      i += 2;
    } else {
      std::fprintf(stderr, "bad arguments at %s\n", argv[i]);
      return 2;
    }
  }
  // Kept loaded to the end, as the viewer keeps the libraries it binds.
  return 0;
}
