// Language files are exchangeable and come from outside: any bytes must load
// or fail cleanly, module by module, as the program loads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <platform/Text.h>

#include "LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto items = viewer::LanguageFile::SplitItems(platform::DecodeLegacyText(bytes));
  std::vector<std::string> texts;
  auto load = [&](int module) {
    try {
      viewer::LanguageFile::LoadModule(items, module, texts, "fuzz.lang");
      return true;
    } catch (const viewer::LanguageFileError&) {
      return false;
    }
  };
  for (int module = 1; module <= 65; ++module)
    if (!load(module)) return 0;
  load(100);
  return 0;
}
