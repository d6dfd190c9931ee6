#pragma once

namespace pellora {

// Line heights are summed in singles, and a box made from an item's measured
// height comes out a few thousandths of a twip away from the sum of the same
// lines. A line that overshoots its room by less than half a twip (1/2880
// inch, nothing anyone sees) still fits, so the last line of an item never
// leaves the box measured for it for a page the count does not know.
inline constexpr float kFitTolerance = 0.5f;

}  // namespace pellora
