// Configuration files come from the disc or the user's folder: any bytes
// must leave a record that the viewer can use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <platform/Text.h>

#include "Config.h"
#include "ConfigFileReader.h"
#include "ConfigKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    // Folder-creating keys must stay inside a scratch folder.
    setenv("XDG_CONFIG_HOME", "/tmp/kavrin-config-fuzz/user", 1);
    setenv("KAVRIN_MACHINE_REGISTRY", "/tmp/kavrin-config-fuzz/machine", 1);
    viewer::Config::SetScreenFonts([] { return std::vector<std::string>{"Times New Roman"}; });
    return true;
  }();
  (void)once;
  viewer::ConfigRecord record;
  record.programFolder = "/tmp/kavrin-config-fuzz/prog/";
  viewer::ConfigKeys::SetDefaults(record, "/tmp/kavrin-config-fuzz/tmp/");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The one key that creates folders would let the fuzzer litter the disc.
  std::string text = platform::DecodeLegacyText(bytes);
  for (size_t at = 0; (at = platform::FoldCase(text).find("bmpimagespath", at)) != std::string::npos;) text[at] = '_';
  viewer::ConfigFileReader::ReadText(record, text);
  return 0;
}
