// Runs outside bytes through the whole picture road of the image object:
// loading, unpacking, rendering grey, colour and palette pictures, the
// file's lookup table, subtraction, re-windowing with pan and zoom, and the
// overlay planes. No bitmap file is written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <testing/FuzzFolder.h>

#include "Config.h"
#include "DCMclass.h"
#include "clsWin.h"

namespace {

// Resampling reads the user's filter setting, kept private to the fuzzer; the
// configuration is read once per process. Done before the first input.
bool Prepare() {
  static const bool prepared = [] {
    setenv("XDG_CONFIG_HOME", (testing_fixtures::FuzzFolder("DcmRenderFuzzer") / "config").c_str(), 1);
    // Font lookup keeps allocations of its own for the process's life.
    viewer::Config::SetScreenFonts([] { return std::vector<std::string>{"Arial"}; });
    viewer::Config::DispCalculateWindow();
    return true;
  }();
  return prepared;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return Prepare() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  static viewer::DCMclass dcm;
  static const std::string file = (testing_fixtures::FuzzFolder("DcmRenderFuzzer") / "input.dcm").string();
  static const std::string pathout = (testing_fixtures::FuzzFolder("DcmRenderFuzzer") / "picture").string();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const uint8_t mode = size > 0 ? data[size - 1] : 0;
  viewer::clsWin win;
  win.offsetX = (mode & 1) ? 3 : 0;
  win.sZoom = (mode & 2) ? 2.0f : 1.0f;
  bool lut = (mode & 4) != 0;
  bool pixels = true;
  int32_t picSize = (mode & 8) ? 48 : -1;
  int32_t w = 0;
  int32_t h = 0;
  dcm.isExpansion((mode & 16) != 0);
  dcm.Inverse((mode & 32) != 0);
  const int32_t frame = (mode & 64) ? 2 : 1;
  const bool subtract = (mode & 128) != 0;
  // Small panes keep each run fast; the picture size only decides resampling.
  dcm.dLoadPicture1(file, pathout, win, true, false, frame, true, lut, true, picSize, w, h, subtract, 4, pixels);
  dcm.isThruMemory(true);
  dcm.DCM_Cwindow(pathout, 40, 400, -1, 0, false, true, frame, lut, 1.5, 2, 1, 1.5f, true, true, subtract);
  dcm.dLoadPictureN(pathout, win, true, false, 1, lut, true, 32, false);
  if (dcm.DecodeOverlay(0) == 0) {
    std::vector<uint8_t> tab(34 * 20, 0);
    dcm.OverlayPut(tab, 33, 20, 33, (mode & 1) != 0);
  }
  dcm.GetValueDCM(5, 5, 0, 1);
  return 0;
}
