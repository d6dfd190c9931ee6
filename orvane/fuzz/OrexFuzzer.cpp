// Feeds arbitrary bytes to the Orex CR converter as its status file; the
// raw image it names is read when it exists.
#include <orvane/DebugOutput.h>
#include <orvane/OrexConverter.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string MakeFolder() {
  char pattern[] = "/tmp/orex-fuzz-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (folder == nullptr) std::abort();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = MakeFolder();
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  const std::string status = folder + "/digident.ini";
  FILE* file = std::fopen(status.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  orvane::ElementList elements;
  const orvane::OrexPatient patient{"I", "N", "ID", "19800101", 'M'};
  orvane::Orex2Elements(orvane::OrexSetup{folder, nullptr}, patient, nullptr, false, elements);
  return 0;
}
