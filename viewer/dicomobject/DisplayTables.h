#pragma once

#include <cstdint>

#include "RenderRoad.h"

namespace viewer {

// Fills the display table with the linear window over modality values
// m = slope * stored + intercept, held as whole numbers (cut toward zero, as
// DCMTK holds them): values up to the lower edge black, above the upper edge
// white, the ramp between truncated to 8 bits. `table` points at stored value
// 0 of a table covering road::kLutFirst..road::kLutLast, moved by `shift`.
void FillLinearWindow(uint8_t* table, double centre, double width, double slope, double intercept, int32_t shift);

}  // namespace viewer
