// Feeds arbitrary text as the suite's "orvane.inf" to the job front's
// database settings, and as the burning library's drive table.
#include "FrontSettings.h"

#include <nero/NeroBurn.h>

#include <orvane/DebugOutput.h>
#include <testing/FuzzFolder.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace dw = discwriter;

namespace {

// The readers look in the current folder: a private one.
bool EnterPrivateFolder() {
  std::error_code error;
  std::filesystem::current_path(testing_fixtures::FuzzFolder("dwsettings"), error);
  return !error;
}

bool WriteAll(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  if (size > 0) std::fwrite(data, 1, size, file);
  return std::fclose(file) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (orvane::SwitchDebugString(false), EnterPrivateFolder());
  if (!ready) return 0;
  if (!WriteAll("orvane.inf", data, size) || !WriteAll("nerodrives.inf", data, size)) return 0;

  dw::JobDatabaseSettings settings;
  (void)dw::ReadJobDatabaseSettings("fuzz", "gamiro", true, settings);
  (void)dw::ReadJobStartDatabases(*dw::OpenOrvaneInf("orvane.inf"));
  // The folder to burn is missing, so no drive is ever written.
  const std::string language = (testing_fixtures::FuzzFolder("dwsettings") / "orvane_polish.lang").string();
  for (char letter : {'X', 'd', '\0', '='}) {
    (void)nero::NeroBurn(0, "/nonexistent/folder", language.c_str(), "", 0, 0, letter, "L", 1, 0, 0, 3, 1);
  }
  return 0;
}
