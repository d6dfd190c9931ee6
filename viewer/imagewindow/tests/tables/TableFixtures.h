#pragma once

// Images that carry a lookup table or a palette, and table files saved from
// them the way the window's save button writes them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "DCMclass.h"

namespace viewer::testing {

struct LutSpec {
  std::vector<uint16_t> descriptor;  // entries, first mapped value, bits
  std::vector<uint16_t> words;       // entries one per word
  std::vector<uint8_t> packed;       // or one per byte (8-bit tables)
  std::string name = "TEST LUT";
};

// A 16 x 16 grey image whose values rise by 256 a column (0 to 3840).
inline testing_fixtures::ImageSpec RampImage(const std::string& modality = "CR") {
  testing_fixtures::ImageSpec s;
  s.modality = modality;
  s.rows = 16;
  s.columns = 16;
  s.bitsAllocated = 16;
  s.bitsStored = 12;
  s.pixel = [](uint32_t, uint32_t, uint32_t column, uint32_t) { return static_cast<int32_t>(column * 256); };
  return s;
}

// The image with the table in a VOI LUT item, as images carry it.
inline testing_fixtures::ImageSpec WithLut(testing_fixtures::ImageSpec s, const LutSpec& lut) {
  using namespace testing_fixtures;
  std::vector<Element> item = {Words({0x0028, 0x3002}, lut.descriptor, "US")};
  if (!lut.name.empty()) item.push_back(Text({0x0028, 0x3003}, "LO", lut.name));
  item.push_back(lut.packed.empty() ? Words({0x0028, 0x3006}, lut.words, "OW")
                                    : Bytes({0x0028, 0x3006}, lut.packed, "OB"));
  s.attributes.push_back(Sequence({0x0028, 0x3010}, {item}));
  return s;
}

// The image with a palette of three equal-sized tables.
inline testing_fixtures::ImageSpec WithPalette(testing_fixtures::ImageSpec s, std::vector<uint16_t> descriptor,
                                               std::vector<uint16_t> red, std::vector<uint16_t> green,
                                               std::vector<uint16_t> blue) {
  using namespace testing_fixtures;
  s.attributes.push_back(Words({0x0028, 0x1101}, descriptor, "US"));
  s.attributes.push_back(Words({0x0028, 0x1102}, descriptor, "US"));
  s.attributes.push_back(Words({0x0028, 0x1103}, descriptor, "US"));
  s.attributes.push_back(Words({0x0028, 0x1201}, std::move(red), "OW"));
  s.attributes.push_back(Words({0x0028, 0x1202}, std::move(green), "OW"));
  s.attributes.push_back(Words({0x0028, 0x1203}, std::move(blue), "OW"));
  return s;
}

inline std::shared_ptr<DCMclass> Parsed(const testing_fixtures::ImageSpec& spec) {
  auto bytes = testing_fixtures::EncodeImage(spec);
  auto object = std::make_shared<DCMclass>();
  object->AnalyzeDICOMBuffer(bytes.data(), bytes.size(), false, true);
  return object;
}

// A ".lut" or ".pal" file saved from an image carrying the table.
inline void SaveLutFile(const LutSpec& lut, const std::filesystem::path& file) {
  if (Parsed(WithLut(RampImage(), lut))->SaveLUTtable(file.string()) != 0) throw std::runtime_error("LUT not saved");
}

inline void SavePaletteFile(const std::vector<uint16_t>& descriptor, const std::vector<uint16_t>& red,
                            const std::vector<uint16_t>& green, const std::vector<uint16_t>& blue,
                            const std::filesystem::path& file) {
  auto image = Parsed(WithPalette(RampImage(), descriptor, red, green, blue));
  if (image->SavePALtable(file.string()) != 0) throw std::runtime_error("palette not saved");
}

// An inverting table of 4096 entries whose largest level is top.
inline std::vector<uint16_t> FallingTable(uint32_t top, size_t entries = 4096) {
  std::vector<uint16_t> out(entries);
  for (size_t i = 0; i < entries; ++i) out[i] = static_cast<uint16_t>(top - (top * i) / (entries - 1));
  return out;
}

// A threshold: 0 below stored value 1024, top from there on.
inline std::vector<uint16_t> StepTable(uint16_t top, size_t entries = 4096) {
  std::vector<uint16_t> out(entries, 0);
  for (size_t i = entries / 4; i < entries; ++i) out[i] = top;
  return out;
}

}  // namespace viewer::testing
