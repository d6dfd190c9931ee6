// Stored preset values: any text is read without a crash, and rows written
// back read as the same rows.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageOptionRules.h"
#include "WindowPresetStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using viewer::WindowPresetStore;
  const std::string value(reinterpret_cast<const char*>(data), size);
  // The options dialog reads the same store.
  viewer::ImageOptionRules::FilterIndex(value);
  viewer::ImageOptionRules::Matrix(value);
  viewer::ImageOptionRules::MagnifierZoom(value);
  const auto rows = WindowPresetStore::Parse(value);
  if (!rows) return 0;
  for (const auto& row : *rows) {
    WindowPresetStore::LeadingNumber(row.centre);
    WindowPresetStore::LeadingNumber(row.width);
  }
  const auto again = WindowPresetStore::Parse(WindowPresetStore::Compose(*rows, "CT"));
  if (!again) __builtin_trap();
  for (size_t n = 1; n < rows->size(); ++n) {
    // Filled-in defaults aside, what was stored comes back as it was.
    if (!(*rows)[n].name.empty() && (*again)[n].name != (*rows)[n].name) __builtin_trap();
    if (!(*rows)[n].centre.empty() && (*again)[n].centre != (*rows)[n].centre) __builtin_trap();
  }
  return 0;
}
