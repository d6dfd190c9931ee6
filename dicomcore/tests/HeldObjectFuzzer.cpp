// Files opened as held data sets come from discs and other systems: any bytes
// must open or be refused, and every read of what opened must stay inside
// its buffers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <testing/FuzzFolder.h>

#include <dicomcore/ObjectExports.h>

#include <testing/DicomMutator.h>

namespace {

struct Tag {
  std::int32_t group, element;
};

const Tag kTags[] = {{0x0002, 0x0010}, {0x0008, 0x0005}, {0x0008, 0x0016}, {0x0010, 0x0010}, {0x0010, 0x0020},
                     {0x0020, 0x000D}, {0x0028, 0x0004}, {0x0028, 0x0008}, {0x0028, 0x0010}, {0x0028, 0x0011},
                     {0x0028, 0x0100}, {0x0028, 0x3010}, {0x7FE0, 0x0010}};

void ReadEverything(std::int32_t idx, const std::string& folder) {
  for (const Tag& tag : kTags) {
    std::string buf(64, ' ');
    (void)dcmGetStringElement(idx, tag.group, tag.element, buf.data());
    (void)dcmElementType(idx, tag.group, tag.element);
    (void)dcmElementSize(idx, tag.group, tag.element);
    (void)dcmGetUS(idx, tag.group, tag.element);
    std::uint16_t words[8];
    (void)dcmGetUSArray(idx, tag.group, tag.element, words, 8, 0, 0);
  }
  std::uint16_t lut[64];
  (void)dcmGetUSArray(idx, 0x0028, 0x3010, lut, 64, 0x0028, 0x3006);
  std::int16_t count = 64, first = 0, bits = 0;
  (void)dcmGetLUTdata(idx, &count, &first, &bits, lut);
  const std::int32_t rows = dcmRows(idx), cols = dcmColumns(idx);
  if (rows > 0 && cols > 0 && std::int64_t{rows} * cols <= (1 << 22)) {
    std::vector<std::uint16_t> pixels(std::size_t(rows) * std::size_t(cols));
    (void)dcmGetDCMArray(idx, pixels.data(), 0, 16);
  }
  (void)dcmDumpToFile(idx, (folder + "listing.txt").c_str());
}

void RunOne(const uint8_t* data, size_t size) {
  static const std::string folder = testing_fixtures::FuzzFolder("held-object-fuzz").string() + "/";
  const std::string path = folder + "input.dcm";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  const std::int32_t idx = dcmAddItem1(path.c_str());
  if (idx > 0) {
    ReadEverything(idx, folder);
    (void)dcmRemoveItem(idx);
  }
  if (DCM2_LoadFile(path.c_str()) == 0) {
    // The export copies the whole value and a NUL: no value is longer than the file.
    std::vector<char> text(size + 1);
    (void)DCM2_GetStringElement(0x0010, 0x0010, text.data());
    (void)DCM2_ImageDumpToFile((folder + "current.txt").c_str());
  }
  (void)DCM2_CloseTheObject();
}

// A small image in explicit little endian.
std::string SmallImage() {
  std::string bytes(128, '\0');
  bytes += "DICM";
  auto add = [&](std::uint16_t group, std::uint16_t element, const char* vr, const std::string& value) {
    const char head[] = {static_cast<char>(group & 0xFF), static_cast<char>(group >> 8),
                         static_cast<char>(element & 0xFF), static_cast<char>(element >> 8), vr[0], vr[1],
                         static_cast<char>(value.size() & 0xFF), static_cast<char>(value.size() >> 8)};
    bytes.append(head, sizeof head);
    bytes += value;
  };
  add(0x0002, 0x0010, "UI", std::string("1.2.840.10008.1.2.1\0", 20));
  add(0x0010, 0x0010, "PN", "DOE^JOHN");
  add(0x0028, 0x0010, "US", std::string("\x02\x00", 2));
  add(0x0028, 0x0011, "US", std::string("\x02\x00", 2));
  add(0x0028, 0x0100, "US", std::string("\x10\x00", 2));
  return bytes;
}

}  // namespace

// CTN's file reader (its own code, a prebuilt archive out of our reach) loses
// what it was building when it gives up on a file: the element, and the
// objects and lists of the sequence items it had read, which no handle
// returned to us reaches. A data set we fail to close is allocated by the
// same reader, and LeakSanitizer matches a frame anywhere in a stack, so it
// passes here too: the memcheck replay of this target, whose suppressions
// name CTN's give-up stacks frame by frame, is what fails on it. Whole stacks
// are needed even so, as CTN is built without frame pointers.
extern "C" const char* __lsan_default_suppressions() { return "leak:newElementItem\nleak:readFile1\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

// What the library and CTN set up at their first use is set up before the
// first input: memory an input then leaves behind is that input's leak, and
// the fuzzer keeps checking every input for leaks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string image = SmallImage();
  RunOne(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  RunOne(nullptr, 0);
  (void)dcmCount();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunOne(data, size);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return testing_fixtures::MutateDicom(testing_fixtures::DicomFraming::File, data, size, maxSize, seed);
}
