#pragma once

#include <testing/ImageSpec.h>

namespace bench {

// A chest CR of 2500 x 3000, 12 bits stored in 16, with a smooth ramp and
// a fine texture so that no window makes it flat.
testing_fixtures::ImageSpec ChestCrSpec();

}  // namespace bench
