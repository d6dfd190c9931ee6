// Feeds arbitrary bytes to the message catalogue reader as a file.
#include <orvane/DebugOutput.h>
#include <orvane/MessageCatalogue.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <testing/MemoryFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_fixtures::MemoryFile input("catalogue");
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  if (!input.Fill(data, size)) return 0;
  const std::string path = input.Path();
  // Loads the same file for the module numbers 0 and 39.
  for (int module : {0, 39}) {
    orvane::sAppMsg* messages = nullptr;
    const int last = orvane::LoadMessages(path.c_str(), module, &messages);
    // Entries 0..last must each have text, and a null one traps so the fuzzer reports it. A
    // negative result checks nothing.
    for (int i = 0; i <= last; ++i) {
      if (messages[i].text == nullptr) __builtin_trap();
    }
    orvane::UnloadMessages(&messages);
  }
  return 0;
}
