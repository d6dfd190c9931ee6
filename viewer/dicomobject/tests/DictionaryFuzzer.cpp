// The data dictionary "DICOMTags.txt" is a file beside the program that a
// site may edit: any bytes must read, and every look-up must stay inside
// what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <testing/MemoryFile.h>

#include "DicomDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_fixtures::MemoryFile file("DICOMTags.txt");
  if (!file.Fill(data, size)) return 0;
  viewer::DicomDictionary dictionary;
  // A file that can be opened is read to its end, whatever it holds.
  if (!dictionary.Load(file.Path()) || !dictionary.Complete()) std::abort();

  std::string name;
  for (const auto& entry : dictionary.Entries()) {
    if (entry.VR.size() > 2) std::abort();
    dictionary.LookupDictionary(name, entry.group, entry.element);
  }
  // Overlay, curve and pixel groups are folded; items are looked for in the
  // whole table.
  const int16_t groups[] = {0x0008, 0x0028, 0x5010, 0x6002, 0x7F10, static_cast<int16_t>(0xFFFE),
                            static_cast<int16_t>(0xFFFF)};
  for (int16_t group : groups) {
    for (int16_t element : {int16_t{0}, int16_t{0x10}, static_cast<int16_t>(0xE000)}) {
      dictionary.LookupDictionary(name, group, element);
    }
  }
  return 0;
}
