// Feeds arbitrary bytes to the register list reading, as the program folder's
// list file would hold them, and every item to the registration's name check.
#include <cstddef>
#include <cstdint>
#include <string>

#include <platform/Text.h>

#include "FirstRunSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = platform::DecodeLegacyText(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto items = viewer::FirstRunSetup::ReadListItems(text);
  if (items.size() > viewer::FirstRunSetup::kMaxListItems) __builtin_trap();
  for (const std::string& item : items) (void)viewer::FirstRunSetup::FileNameOfPath(item);
  return 0;
}
