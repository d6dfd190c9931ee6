// Files edited in one call come from discs and other systems too: any bytes
// must be opened, changed and saved over themselves, or refused, and CTN's
// reading, changing and writing must stay inside its buffers (replayed under
// memcheck, which sees into CTN). The save road completes the file's meta
// group, whose group length CTN read from the file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <dicomcore/ObjectExports.h>

#include <testing/DicomMutator.h>
#include <testing/FuzzFolder.h>

// CTN's reader loses what it was building when it gives up on a file (see
// HeldObjectFuzzer.cpp).
extern "C" const char* __lsan_default_suppressions() { return "leak:newElementItem\nleak:readFile1\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

void EditOne(const char* data, size_t size) {
  static const std::string path = testing_fixtures::FuzzFolder("file-edit-fuzz").string() + "/input.dcm";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
  (void)DCM_ChangeElement(path.c_str(), 0x0010, 0x0010, "Nowak^Anna", path.c_str(), 0);
}

}  // namespace

// What the library and CTN set up at their first use is set up before the
// first input (see HeldObjectFuzzer.cpp): a file of a patient name edited once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string file(128, '\0');
  file += "DICM";
  file += std::string("\x02\x00\x00\x00UL\x04\x00\x1C\x00\x00\x00", 12);
  file += std::string("\x02\x00\x10\x00UI\x14\x00", 8) + std::string("1.2.840.10008.1.2.1\0", 20);
  file += std::string("\x10\x00\x10\x00PN\x08\x00", 8) + "DOE^JOHN";
  EditOne(file.data(), file.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EditOne(reinterpret_cast<const char*>(data), size);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return testing_fixtures::MutateDicom(testing_fixtures::DicomFraming::File, data, size, maxSize, seed);
}
