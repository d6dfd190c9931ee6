// Feeds arbitrary bytes to the DICOMDIR reader as a disc's DICOMDIR. The
// same bytes also sit beside it as "N", so File IDs naming "N" reach the
// nested-file reading (and its cycle guard: "DICOMDIR" names the file itself).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <testing/FuzzFolder.h>

#include "SystemMessage.h"
#include "clsDICOMPatients.h"
#include "clsWindowing.h"
#include "modDICOMDIR_READ.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    viewer::SetSystemMessageHandler([](const std::string&) {});
    return testing_fixtures::FuzzFolder("dicomdir-fuzz");
  }();
  return folder;
}

void Write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = Folder();
  Write(folder / "DICOMDIR", data, size);
  Write(folder / "N", data, size);
  viewer::clsDICOMPatients list;
  viewer::modDICOMDIR_READ reader;
  if (reader.ReadDICOMDIR((folder / "DICOMDIR").string(), "DICOMDIR", list) == 0) {
    viewer::clsWindowing tree;
    tree.Create(list);
    tree.CurrentWin(1, 1);
    (void)list.IsEmptyMedium();
  }
  return 0;
}
