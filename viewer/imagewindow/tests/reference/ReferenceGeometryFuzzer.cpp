// Geometry read from arbitrary header bytes: never a crash, never a line from
// values that are not numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "DCMclass.h"
#include "modReferencja.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static viewer::DCMclass dcm;
  dcm.AnalyzeDICOMBuffer(data, size, false, false);
  viewer::ImageGeometry g;
  if (viewer::modReferencja::ReadImageGeometry(dcm, g)) {
    if (!std::isfinite(g.SpacingX) || !std::isfinite(g.Position[2]) || g.Rows <= 0) __builtin_trap();
  }
  return 0;
}
