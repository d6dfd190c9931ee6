#pragma once

#include <cstdint>
#include <vector>

namespace viewer {

// Resamples a grey table of cols x rows by `factor` with the resize filter
// `filter` (0 or more), over signed or unsigned 16-bit values; cols and rows
// become the new size. The same factor both ways keeps the values as they
// are. `destination` may be `source`. Throws on a table smaller than its
// size, a size out of range or a negative filter, before `destination` changes.
void ResampleGrey(const std::vector<int16_t>& source, std::vector<int16_t>& destination, int32_t& cols,
                  int32_t& rows, float factor, int32_t filter, int16_t isSigned);

}  // namespace viewer
