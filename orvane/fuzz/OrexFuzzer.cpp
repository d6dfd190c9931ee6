// Feeds arbitrary bytes to the Orex CR converter as its status file. An "@"
// stands for the fuzzer's folder, which holds a 2 x 2 raw image "image.raw".
#include <orvane/DebugOutput.h>
#include <orvane/OrexConverter.h>
#include <testing/FuzzFolder.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Writes the eight fixed bytes of image.raw once per process and aborts if the file cannot be
// made, since every run needs it.
std::string MakeFolder() {
  const std::string folder = testing_fixtures::FuzzFolder("orex-fuzz").string();
  FILE* raw = std::fopen((folder + "/image.raw").c_str(), "wb");
  if (raw == nullptr) std::abort();
  std::fwrite("\x01\x00\x02\x00\x03\x00\x04\x00", 1, 8, raw);
  std::fclose(raw);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = MakeFolder();
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  const std::string status = folder + "/digident.ini";
  std::string text;
  // Each "@" expands to the folder path plus a slash, so "@image.raw" names the prepared image.
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '@') {
      text += folder + "/";
    } else {
      text.push_back(static_cast<char>(data[i]));
    }
  }
  FILE* file = std::fopen(status.c_str(), "wb");
  // A failed open skips the run rather than aborting.
  if (file == nullptr) return 0;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  orvane::ElementList elements;
  // The patient data is fixed, so only the status file varies between runs.
  const orvane::OrexPatient patient{"I", "N", "ID", "19800101", 'M'};
  orvane::Orex2Elements(orvane::OrexSetup{folder, nullptr}, patient, nullptr, false, elements);
  return 0;
}
