#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

class DCMclass;

// A lookup table as a table file (or an image) holds it. Descriptor values
// and entries are unsigned 16-bit numbers.
struct LookupTableData {
  int32_t entries = 0;     // 1 to 65536 (a stored 0 stands for 65536)
  int32_t firstValue = 0;  // first stored value mapped, as stored (0 to 65535)
  int16_t bits = 0;        // bits per entry, 8 to 16
  std::vector<uint16_t> data;
};

// A colour palette: the red descriptor's count and size serve all three tables.
struct PaletteData {
  int32_t entries = 0;
  int16_t bits = 0;
  std::vector<uint16_t> red;
  std::vector<uint16_t> green;
  std::vector<uint16_t> blue;
};

// Reads lookup tables and palettes from the elements of a parsed file and
// turns them into what the display routines take. A table that cannot be
// read whole is refused with the reason; nothing is ever read past a value.
class LookupTableFile {
 public:
  // (0028,3002) and (0028,3006), the first of each at any depth.
  static std::optional<LookupTableData> ReadLUT(const DCMclass& source, std::string& why);
  // (0028,1101) and (0028,1201) to (0028,1203).
  static std::optional<PaletteData> ReadPalette(const DCMclass& source, std::string& why);
  // The entries for the display routine, which scales them by the last
  // entry and takes signed 16-bit values: entries above 32767 are halved,
  // which keeps every level.
  static std::vector<int16_t> DisplayEntries(const LookupTableData& table);
  // One colour table as 8-bit levels (16-bit entries keep their high byte).
  static std::vector<int16_t> DisplayLevels(const std::vector<uint16_t>& channel, int16_t bits);
  // The name shown in the chooser: (0028,3003) of a LUT, (0028,1104) of a palette.
  static std::string LUTName(const DCMclass& source);
  static std::string PaletteName(const DCMclass& source);
};

}  // namespace viewer
