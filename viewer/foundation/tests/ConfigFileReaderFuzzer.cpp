// Configuration files come from the disc or the user's folder: any bytes
// must leave a record that the viewer can use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <platform/Text.h>
#include <testing/FuzzFolder.h>

#include "Config.h"
#include "ConfigFileReader.h"
#include "ConfigKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The registry stores the keys may touch live in the fuzzer's own folder,
  // never in the real ones.
  static const std::string scratch = [] {
    const std::string folder = testing_fixtures::FuzzFolder("config-fuzz").string() + "/";
    setenv("XDG_CONFIG_HOME", (folder + "user").c_str(), 1);
    setenv("KAVRIN_MACHINE_REGISTRY", (folder + "machine").c_str(), 1);
    viewer::Config::SetScreenFonts([] { return std::vector<std::string>{"Times New Roman"}; });
    return folder;
  }();
  viewer::ConfigRecord record;
  record.programFolder = scratch + "prog/";
  viewer::ConfigKeys::SetDefaults(record, scratch + "tmp/");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The one key that creates folders would let the fuzzer litter the disc.
  std::string text = platform::DecodeLegacyText(bytes);
  for (size_t at = 0; (at = platform::FoldCase(text).find("bmpimagespath", at)) != std::string::npos;) text[at] = '_';
  viewer::ConfigFileReader::ReadText(record, text);
  return 0;
}
