/*
 * Reads lookup tables and palettes out of a parsed file's elements and reshapes them for display.
 * ValueOf finds an element of group 0028. ReadDescriptor takes its three little-endian words
 * (count, first value, bits). ReadEntries then reads that many entries. Each step stops with a
 * reason in why. ReadLUT pairs descriptor 3002 with data 3006. ReadPalette reads the three colour
 * channels with the red descriptor's count and bits. DisplayEntries and DisplayLevels turn the
 * unsigned entries into the signed 16-bit values the display routines take.
 */
#include "LookupTableFile.h"

#include <algorithm>

#include "DCMclass.h"

namespace viewer {

namespace {

// The value bytes of the first element at any depth, or nothing.
const std::vector<uint8_t>* ValueOf(const DCMclass& source, uint16_t group, uint16_t element) {
  // FindTag's result is used as a record index; anything below 1 counts as not found.
  const int32_t k = source.FindTag(static_cast<int16_t>(group), static_cast<int16_t>(element), false, false, 1);
  if (k < 1) return nullptr;
  return &source.TagRecord(k).value;
}

uint16_t Word(const std::vector<uint8_t>& bytes, size_t index) {
  // Low byte first: bytes 0x00, 0x01 give 0x0100 = 256. The caller must make sure the value holds
  // 2 * index + 2 bytes. ReadDescriptor checks 6 bytes for indices 0 to 2, and ReadEntries checks
  // 2 * count.
  return static_cast<uint16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

struct Descriptor {
  int32_t entries = 0;
  int32_t second = 0;
  int16_t bits = 0;
};

std::optional<Descriptor> ReadDescriptor(const DCMclass& source, uint16_t element, std::string& why) {
  const auto* value = ValueOf(source, 0x0028, element);
  if (value == nullptr) {
    why = "brak deskryptora tablicy";
    return std::nullopt;
  }
  if (value->size() < 6) {
    why = "deskryptor tablicy ma mniej niż trzy wartości";
    return std::nullopt;
  }
  Descriptor d;
  d.entries = Word(*value, 0);
  // A 16-bit word cannot hold 65536, so a count of 0 is widened here, before it sizes the entry
  // vector.
  if (d.entries == 0) d.entries = 65536;
  d.second = Word(*value, 1);
  const uint16_t bits = Word(*value, 2);
  // Only 8 to 16 bits per entry are accepted; the refused count goes into the message.
  if (bits < 8 || bits > 16) {
    why = "tablica o " + std::to_string(bits) + " bitach na wpis";
    return std::nullopt;
  }
  d.bits = static_cast<int16_t>(bits);
  return d;
}

// Entries one per 16-bit word; 8-bit entries may also come one per byte.
std::optional<std::vector<uint16_t>> ReadEntries(const DCMclass& source, uint16_t element, int32_t entries,
                                                 int16_t bits, std::string& why) {
  const auto* value = ValueOf(source, 0x0028, element);
  if (value == nullptr) {
    why = "brak danych tablicy";
    return std::nullopt;
  }
  const size_t count = static_cast<size_t>(entries);
  std::vector<uint16_t> out(count, 0);
  // Word form is tried first, so any value of at least 2 * count bytes is read as words, even for
  // 8-bit tables. Example: 256 entries need 512 bytes as words. A 256-byte value is read one entry
  // per byte only when bits is 8.
  if (value->size() >= 2 * count) {
    for (size_t i = 0; i < count; ++i) out[i] = Word(*value, i);
  } else if (bits <= 8 && value->size() >= count) {
    for (size_t i = 0; i < count; ++i) out[i] = (*value)[i];
  } else {
    why = "dane tablicy krótsze niż podaje deskryptor";
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<LookupTableData> LookupTableFile::ReadLUT(const DCMclass& source, std::string& why) {
  auto descriptor = ReadDescriptor(source, 0x3002, why);
  if (!descriptor) return std::nullopt;
  auto data = ReadEntries(source, 0x3006, descriptor->entries, descriptor->bits, why);
  if (!data) return std::nullopt;
  LookupTableData table;
  table.entries = descriptor->entries;
  table.firstValue = descriptor->second;
  table.bits = descriptor->bits;
  table.data = std::move(*data);
  return table;
}

std::optional<PaletteData> LookupTableFile::ReadPalette(const DCMclass& source, std::string& why) {
  // The red descriptor (1101) alone sets the count and width for all three channels.
  auto descriptor = ReadDescriptor(source, 0x1101, why);
  if (!descriptor) return std::nullopt;
  PaletteData palette;
  palette.entries = descriptor->entries;
  palette.bits = descriptor->bits;
  for (auto [element, channel] : {std::pair<uint16_t, std::vector<uint16_t>*>{0x1201, &palette.red},
                                  {0x1202, &palette.green},
                                  {0x1203, &palette.blue}}) {
    // The first channel that cannot be read ends the palette, and why holds that channel's reason.
    auto data = ReadEntries(source, element, descriptor->entries, descriptor->bits, why);
    if (!data) return std::nullopt;
    *channel = std::move(*data);
  }
  return palette;
}

std::vector<int16_t> LookupTableFile::DisplayEntries(const LookupTableData& table) {
  // Halving is all or nothing, so levels keep their ratios. Example: with 65535 present, 65535
  // becomes 32767, 40000 becomes 20000, and 100 becomes 50. Without any entry above 32767, values
  // pass unchanged.
  const bool halve = std::any_of(table.data.begin(), table.data.end(), [](uint16_t v) { return v > 32767; });
  std::vector<int16_t> out(table.data.size());
  std::transform(table.data.begin(), table.data.end(), out.begin(),
                 [halve](uint16_t v) { return static_cast<int16_t>(halve ? v >> 1 : v); });
  return out;
}

std::vector<int16_t> LookupTableFile::DisplayLevels(const std::vector<uint16_t>& channel, int16_t bits) {
  // The shift keeps the top 8 of the declared bits. Example: 16 bits shift by 8 (65535 gives 255),
  // and 12 bits shift by 4 (4095 gives 255). The min caps entries wider than the declared bits,
  // and 8-bit tables, at 255.
  const int shift = bits > 8 ? bits - 8 : 0;
  std::vector<int16_t> out(channel.size());
  std::transform(channel.begin(), channel.end(), out.begin(),
                 [shift](uint16_t v) { return static_cast<int16_t>(std::min(v >> shift, 255)); });
  return out;
}

std::string LookupTableFile::LUTName(const DCMclass& source) {
  return source.GetTagValue1(0x0028, 0x3003, "string", false, 0);
}

std::string LookupTableFile::PaletteName(const DCMclass& source) {
  return source.GetTagValue1(0x0028, 0x1104, "string", false, 0);
}

}  // namespace viewer
