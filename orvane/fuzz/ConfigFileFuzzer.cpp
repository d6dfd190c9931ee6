// Feeds arbitrary bytes to the sectioned configuration reader as a file, then
// walks, queries and saves what it read.
#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <testing/MemoryFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_fixtures::MemoryFile input("config");
  static testing_fixtures::MemoryFile output("config");
  // Runs once: the comma expression turns debug output off at the first input and keeps it off.
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  if (!input.Fill(data, size)) return 0;

  orvane::CConfigFile config(input.Path());
  // Keeps destruction from writing the file back.
  config.EnableSave(false);
  for (orvane::st_section* section = config.GetFirstSection(); section;
       section = config.GetNextSection(section->name)) {
    // The key pointer is both the loop condition and the value, so iteration stops at the first
    // index with no key.
    for (int i = 0; orvane::st_key* key = config.GetKey(i, section->name); ++i) {
      config.GetString(key->name, section->name, "d");
      config.GetInt(key->name, section->name, 1);
      config.GetFloat(key->name, section->name, 1.0f);
      config.GetBool(key->name, section->name, true);
    }
  }
  config.SetFileName(output.Path());
  if (config.Save()) {
    orvane::CConfigFile again(output.Path());
    again.EnableSave(false);
  }
  return 0;
}
