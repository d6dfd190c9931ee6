/*
 * Describes a 2500 x 3000 CR whose pixels mix a diagonal ramp with an r*c texture, masked to
 * twelve bits.
 */
#include <bench/ChestCr.h>

namespace bench {

testing_fixtures::ImageSpec ChestCrSpec() {
  testing_fixtures::ImageSpec s;
  s.modality = "CR";
  s.rows = 3000;
  s.columns = 2500;
  s.bitsAllocated = 16;
  s.bitsStored = 12;
  s.pixel = [](uint32_t, uint32_t r, uint32_t c, uint32_t) {
    return static_cast<int32_t>((300 + (r * 7 + c * 5) % 3400 + (r * c) % 61) & 0x0FFF);
  };
  return s;
}

}  // namespace bench
