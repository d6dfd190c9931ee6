// File IDs come from a medium: whatever they hold, the resolver must never
// answer with a path outside the medium's root.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <platform/MediumPathResolver.h>
#include <testing/FuzzFolder.h>

namespace {

// A medium holding images/im1 and links out of it to a secret, made for
// this run in the fuzzer's folder.
struct Medium {
  Medium() : base(testing_fixtures::FuzzFolder("fileid-fuzz")) {
    std::filesystem::create_directories(base / "medium/images");
    std::filesystem::create_directories(base / "outside");
    std::ofstream(base / "medium/images/im1") << "DICM";
    std::ofstream(base / "outside/secret") << "secret";
    std::filesystem::create_directory_symlink(base / "outside", base / "medium/out");
    std::filesystem::create_symlink(base / "outside/secret", base / "medium/secret");
    // Names as a disc mounted without ISO 9660 name mapping shows them.
    std::ofstream(base / "medium/images/IM2;1") << "DICM";
    std::filesystem::create_symlink(base / "outside/secret", base / "medium/LEAK.;1");
  }
  std::filesystem::path base;
};

const platform::MediumPathResolver& Resolver() {
  static const Medium medium;
  static const platform::MediumPathResolver resolver(medium.base / "medium");
  return resolver;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string id(reinterpret_cast<const char*>(data), size);
  const auto& resolver = Resolver();
  const auto found = resolver.Lookup(id);
  if (found) {
    const std::string root = resolver.Root().string() + "/";
    if (found->string().compare(0, root.size(), root) != 0) std::abort();
    if (!platform::MediumPathResolver::IsAcceptableFileId(id)) std::abort();
  }
  return 0;
}
