#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BitmapHeader.h"

namespace viewer {

// Writes a bitmap file: the header, the palette (8-bit pictures only, 0x00RRGGBB
// entries) and the pixels, exactly as many bytes as the header announces;
// pixels short of that are padded with zeros. Throws when the file cannot be
// written; a reader never sees a half-written file.
void WriteBitmap(const std::string& path, const BitmapHeader& header, const std::array<uint32_t, 256>& palette,
                 const std::vector<uint8_t>& pixels, bool is24);

}  // namespace viewer
