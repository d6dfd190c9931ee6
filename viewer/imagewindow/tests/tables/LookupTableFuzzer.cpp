// Runs outside bytes as a lookup-table or palette file: parsed, its table
// and palette read and turned into display tables, set on a small loaded
// image and rendered through them. No file is written but the image read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <testing/FuzzFolder.h>

#include "Config.h"
#include "DCMclass.h"
#include "LookupTableFile.h"
#include "clsWin.h"

namespace {

// Writes v as two bytes, low byte first; for example 0x0102 becomes the bytes 0x02 then 0x01.
std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Builds one explicit-VR element: group, element, the two VR letters, then the length and the
// value. OW takes two zero bytes and a four-byte length, made of the value size as the low word
// and 0 as the high word. Every other VR takes a two-byte length. The size is cast to 16 bits, so
// values must stay under 65536 bytes; the 32 pixel bytes here do.
std::string Element(uint16_t group, uint16_t element, const std::string& vr, const std::string& value) {
  std::string out = U16(group) + U16(element) + vr;
  if (vr == "OW") return out + std::string(2, '\0') + U16(static_cast<uint16_t>(value.size())) + U16(0) + value;
  return out + U16(static_cast<uint16_t>(value.size())) + value;
}

// A 4 x 4 grey image of 12 stored bits, values 0 to 3840.
std::string SmallImage() {
  std::string pixels;
  // Pixel i holds i * 256, so the 16 pixels run 0, 256, ... 3840, each as two bytes: 32 bytes in
  // all.
  for (uint16_t i = 0; i < 16; ++i) pixels += U16(static_cast<uint16_t>(i * 256));
  // The NUL pads the 19-character UID to 20 bytes, an even length. The whole element is then 4 + 2
  // + 2 + 20 = 28 bytes.
  std::string meta = Element(0x0002, 0x0010, "UI", std::string("1.2.840.10008.1.2.1") + '\0');
  // Lays out a 128-byte zero preamble and "DICM", then the group-2 length, then the meta element,
  // then the data elements in rising tag order. The group length is meta.size() written as a
  // four-byte UL from two U16 words, so 28 here.
  return std::string(128, '\0') + "DICM" +
         Element(0x0002, 0x0000, "UL", U16(static_cast<uint16_t>(meta.size())) + U16(0)) + meta + Element(0x0008, 0x0060, "CS", "CT") + Element(0x0028, 0x0002, "US", U16(1)) +
         Element(0x0028, 0x0004, "CS", "MONOCHROME2 ") + Element(0x0028, 0x0010, "US", U16(4)) +
         Element(0x0028, 0x0011, "US", U16(4)) + Element(0x0028, 0x0100, "US", U16(16)) +
         Element(0x0028, 0x0101, "US", U16(12)) + Element(0x0028, 0x0102, "US", U16(11)) +
         Element(0x0028, 0x0103, "US", U16(0)) + Element(0x7FE0, 0x0010, "OW", pixels);
}

// A function-local static set by a lambda, so the file is written and loaded only on the first
// call. Later calls return the same object, which is never deleted.
viewer::DCMclass& Image() {
  static viewer::DCMclass* image = [] {
    const std::filesystem::path& folder = testing_fixtures::FuzzFolder("LookupTableFuzzer");
    // Set before any of the Config calls below run.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // Font lookup keeps allocations of its own for the process's life.
    viewer::Config::SetScreenFonts([] { return std::vector<std::string>{"Arial"}; });
    viewer::Config::DispCalculateWindow();
    const std::string file = (folder / "image.dcm").string();
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      const std::string bytes = SmallImage();
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto* object = new viewer::DCMclass();
    viewer::clsWin win;
    bool lut = true;
    bool pixels = true;
    int32_t size = 4, w = 0, h = 0;
    object->dLoadPicture1(file, (folder / "picture").string(), win, true, false, 1, true, lut,
                          false, size, w, h, false, 1, pixels);
    return object;
  }();
  return *image;
}

}  // namespace

// libFuzzer calls this once before any input, so the image setup runs here and not inside the
// first input.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Image();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viewer::DCMclass& image = Image();
  // Objects made once: each new one reads the dictionary.
  static viewer::DCMclass table;
  static viewer::DCMclass copy;
  // The same table object is filled again from each input's bytes.
  table.AnalyzeDICOMBuffer(data, size, false, true);
  std::string why;
  // Both added tables are cleared first, so a table from an earlier input cannot stay when this
  // input yields none.
  image.ClearAddLUTtable();
  image.ClearAddPALtable();
  // On failure why receives the reason. It is shared by both reads and never looked at.
  if (auto lut = viewer::LookupTableFile::ReadLUT(table, why)) {
    image.SetAddLUTtable(viewer::LookupTableFile::DisplayEntries(*lut), static_cast<int16_t>(lut->firstValue),
                         lut->entries, viewer::LookupTableFile::LUTName(table));
  }
  if (auto palette = viewer::LookupTableFile::ReadPalette(table, why)) {
    image.SetAddPALtable(viewer::LookupTableFile::DisplayLevels(palette->red, palette->bits),
                         viewer::LookupTableFile::DisplayLevels(palette->green, palette->bits),
                         viewer::LookupTableFile::DisplayLevels(palette->blue, palette->bits), palette->entries,
                         viewer::LookupTableFile::PaletteName(table));
  }
  // The last input byte picks the mode; an empty input gives 0. Bit 1 forces 16 colours, bit 2
  // gives 40 and bit 4 gives 400 to DCM_Cwindow. For example 0x07 sets all three, while 0x02
  // passes 40 and 0.
  const uint8_t mode = size > 0 ? data[size - 1] : 0;
  image.isLUTTable(true);
  image.isForce16Colors((mode & 1) != 0);
  image.isThruMemory(true);
  image.DCM_Cwindow("", (mode & 2) ? 40 : 0, (mode & 4) ? 400 : 0, -1, 0, false, true, 1, true, 1.0, 0, 0, 1.0f,
                    false, false, false);
  // Copies whatever tables this input left on the image into a second static object.
  copy.CopyAddedTables(image);
  return 0;
}
