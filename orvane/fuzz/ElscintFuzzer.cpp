// Feeds arbitrary bytes to the Elscint CT converter as a file and writes
// what it made.
#include <orvane/DebugOutput.h>
#include <orvane/ElscintConverter.h>

#include <cstddef>
#include <cstdint>

#include <testing/MemoryFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_fixtures::MemoryFile input("elscint");
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  if (!input.Fill(data, size)) return 0;
  orvane::ElementList elements;
  if (orvane::ElscintCT2Elements(input.Path().c_str(), elements) == 0) {
    const auto bytes = elements.Serialise();
    (void)bytes;
  }
  return 0;
}
