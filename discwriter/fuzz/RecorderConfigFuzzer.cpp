// Feeds arbitrary text as the suite's "orvane.inf" to the recorder lookups.
#include <discwriter/RecorderDefinitions.h>

#include <orvane/DebugOutput.h>
#include <testing/FuzzFolder.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace dw = discwriter;

namespace {

// The lookups read "orvane.inf" in the current folder: a private one.
bool EnterPrivateFolder() {
  std::error_code error;
  // The error_code overload turns a failed change of folder into false instead of an exception.
  std::filesystem::current_path(testing_fixtures::FuzzFolder("dwfuzz"), error);
  return !error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initialiser runs once per process: debug output is switched off and the folder
  // entered before any input.
  static const bool ready = (orvane::SwitchDebugString(false), EnterPrivateFolder());
  if (!ready) return 0;
  std::FILE* file = std::fopen("orvane.inf", "wb");
  if (file == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  // This size is the one the lookups require of the address buffer.
  char address[dw::kAddressBufferSize];
  int port = 0, type = 0;
  bool direct = false;
  for (const char* name : {"RIM", "NERO", "DB", "a"}) (void)dw::FindRecorderDefinition(name, address, &port, &direct, &type);
  // Numbers 0 to 11 cover the valid 1 to 10 and one number outside each end.
  for (int number = 0; number <= 11; ++number) {
    (void)dw::FindRecorderDefinition(number, address, &port, &direct, &type);
    (void)dw::CDB_GetRealRecorderID(number);
  }
  return 0;
}
