// Replays inputs through a fuzz target when the build has no libFuzzer:
// each argument is a file or a folder of files; without arguments a few
// fixed inputs are run. A crash or sanitizer report fails the CTest case.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
  // Named before it runs, so that a report (a crash, memcheck's) follows the
  // name of the input that caused it.
  std::printf("replaying %s\n", path.c_str());
  std::fflush(stdout);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

void RunBuiltIns() {
  LLVMFuzzerTestOneInput(nullptr, 0);
  std::vector<uint8_t> bytes(4096);
  uint32_t state = 2463534242u;  // xorshift: the same bytes on every run
  for (size_t len : {1u, 7u, 132u, 1024u, 4096u}) {
    for (size_t i = 0; i < len; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      bytes[i] = static_cast<uint8_t>(state);
    }
    LLVMFuzzerTestOneInput(bytes.data(), len);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (entry.is_regular_file()) {
          RunFile(entry.path());
          ++runs;
        }
      }
    } else if (std::filesystem::is_regular_file(arg)) {
      RunFile(arg);
      ++runs;
    } else {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 2;
    }
  }
  RunBuiltIns();
  std::printf("replayed %d inputs and the built-in set\n", runs);
  return 0;
}
