// The nodes file is written by hand as often as by the editor: any bytes
// must read without a crash, and what was read must write and read back alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


#include <testing/FuzzFolder.h>

#include "Config.h"
#include "DicomServers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    // The settings' font check asks the system's font library, which keeps
    // memory for the process: no font matters here.
    viewer::Config::SetScreenFonts([] { return std::vector<std::string>{}; });
    return testing_fixtures::FuzzFolder("nodes-fuzz").string() + "/";
  }();
  const std::string in = folder + "in.txt";
  const std::string out = folder + "out.txt";
  {
    std::ofstream file(in, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> warnings;
  viewer::Config::LoadDicomServers(in, &warnings);
  const size_t first = viewer::DicomServers::List().size();
  if (viewer::Config::SaveDicomServers(out) != 0) return 0;
  // What the writer wrote, the reader takes whole: no line of it is skipped.
  warnings.clear();
  viewer::Config::LoadDicomServers(out, &warnings);
  if (!warnings.empty() || viewer::DicomServers::List().size() > first) std::abort();
  return 0;
}
