/*
 * Sets elements of a CTN data set according to their VR. SetFromText looks the tag up in the
 * dictionary and chooses the encoding: even-padded text, a 2- or 4-byte number parsed from
 * decimal, or raw bytes for OB, OT and OW. SetFromInteger and RewriteText go back through
 * SetFromText. Replace removes an element and then adds it, and Blind reads Rows, Columns and
 * Pixel Data, cuts out a rectangle and replaces all three.
 */
#include "ElementWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/ResultCodes.h>

#include "ElementReader.h"

namespace dicomcore {

namespace {

// The VRs whose values SetFromText stores as character text padded to even length.
bool IsTextVr(std::int32_t vr) {
  switch (vr) {
    case Vr::AS: case Vr::CS: case Vr::DA: case Vr::DS: case Vr::IS: case Vr::LO: case Vr::LT:
    case Vr::SH: case Vr::ST: case Vr::TM: case Vr::UI: case Vr::PN:
      return true;
    default:
      return false;
  }
}

// Parses at most length bytes, up to the first NUL, so sscanf never reads past the caller's text.
// Leading digits are enough ("12ab" gives 12), and text with no number gives nullopt.
std::optional<std::int32_t> ReadDecimal(const char* text, std::uint32_t length) {
  const std::string copy(text, strnlen(text, length));
  int value = 0;
  if (std::sscanf(copy.c_str(), "%d", &value) != 1) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Condition> ElementWriter::SetFromText(CtnDataSet& dataSet, std::uint32_t tag, const char* text,
                                                    std::uint32_t length) {
  DictionaryEntry entry;
  const Condition lookup = LookupDictionary(tag, entry);
  if (lookup != kCtnNormal) return lookup;
  if (text == nullptr) return std::nullopt;
  // A lone "#" (length 1, or followed by a NUL) means clear: text and number VRs are then set with
  // no data and length 0.
  const bool empty = length >= 1 && text[0] == '#' && (length == 1 || text[1] == '\0');
  const std::int32_t vr = entry.vr;
  if (IsTextVr(vr)) {
    if (empty) return dataSet.Modify(tag, vr, nullptr, 0);
    std::string value(text, strnlen(text, length));
    // DICOM pads texts with a blank; only UIDs pad with NUL.
    if (value.size() % 2 != 0) value.push_back(vr == Vr::UI ? '\0' : ' ');
    return dataSet.Modify(tag, vr, value.data(), static_cast<std::uint32_t>(value.size()));
  }
  if (vr == Vr::SL || vr == Vr::UL || vr == Vr::SS || vr == Vr::US) {
    if (empty) return dataSet.Modify(tag, vr, nullptr, 0);
    const auto number = ReadDecimal(text, length);
    if (!number) return std::nullopt;
    if (vr == Vr::SS || vr == Vr::US) {
      // Only the low 16 bits are kept: 70000 (0x11170) is stored as 4464 (0x1170).
      const std::uint16_t low = static_cast<std::uint16_t>(*number & 0xFFFF);
      return dataSet.Modify(tag, vr, &low, 2);
    }
    const std::int32_t value = *number;
    // SL and UL take the 4 bytes in host order.
    return dataSet.Modify(tag, vr, &value, 4);
  }
  // Raw-byte VRs take the text's bytes as given, with no padding and no NUL scan.
  if (vr == Vr::OT || vr == Vr::OB || vr == Vr::OW) return dataSet.Modify(tag, vr, text, length);
  return std::nullopt;
}

std::optional<Condition> ElementWriter::SetFromInteger(CtnDataSet& dataSet, std::uint32_t tag, std::int32_t value) {
  DictionaryEntry entry;
  const Condition lookup = LookupDictionary(tag, entry);
  if (lookup != kCtnNormal) return lookup;
  if (entry.vr == Vr::OT || entry.vr == Vr::OB || entry.vr == Vr::OW) {
    // Always little-endian, whatever the host byte order.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return dataSet.Modify(tag, entry.vr, bytes, 4);
  }
  // Any other VR gets the decimal text, so for IS the value 123 becomes "123 "; a VR that
  // SetFromText rejects ends in nullopt.
  const std::string text = std::to_string(value);
  return SetFromText(dataSet, tag, text.c_str(), static_cast<std::uint32_t>(text.size()));
}

Condition ElementWriter::RewriteText(CtnDataSet& dataSet, std::uint32_t tag) {
  // An absent element is not an error.
  if (!dataSet.Find(tag)) return kCtnNormal;
  std::vector<std::uint8_t> value;
  const Condition read = dataSet.Read(tag, value);
  if (read != kCtnNormal) return read;
  // The NUL makes the bytes a C string. strlen stops at the first NUL, so a UID's pad is dropped
  // here and put back by SetFromText. That call's result is discarded; only a failed read is
  // reported.
  value.push_back(0);
  const auto* text = reinterpret_cast<const char*>(value.data());
  (void)SetFromText(dataSet, tag, text, static_cast<std::uint32_t>(std::strlen(text)));
  return kCtnNormal;
}

Condition ElementWriter::Replace(CtnDataSet& dataSet, std::uint32_t tag, std::int32_t vr, const void* data,
                                 std::uint32_t length) {
  (void)dataSet.Remove(tag);
  return dataSet.Add(tag, vr, data, length);
}

Condition ElementWriter::ReplaceUs(CtnDataSet& dataSet, std::uint32_t tag, std::uint16_t value) {
  return Replace(dataSet, tag, Vr::US, &value, 2);
}

Condition ElementWriter::ReplaceText(CtnDataSet& dataSet, std::uint32_t tag, std::int32_t vr, std::string_view text) {
  std::string value(text);
  if (value.size() % 2 != 0) value.push_back(vr == Vr::UI ? '\0' : ' ');
  return Replace(dataSet, tag, vr, value.data(), static_cast<std::uint32_t>(value.size()));
}

std::int32_t ElementWriter::Blind(CtnDataSet& dataSet, std::int32_t top, std::int32_t left, std::int32_t width,
                                  std::int32_t height, std::int32_t bits, std::int32_t fill) {
  const std::int32_t rows = ElementReader::FirstUs(dataSet, ElementReader::kRows);
  if (rows < 0) return rows;
  const std::int32_t columns = ElementReader::FirstUs(dataSet, ElementReader::kColumns);
  if (columns < 0) return columns;
  // The sums are taken in 64 bits so that top + height cannot overflow.
  if (top < 0 || left < 0 || width < 0 || height < 0 || std::int64_t{rows} < std::int64_t{top} + height ||
      std::int64_t{columns} < std::int64_t{left} + width) {
    return Result::RectangleOutside;
  }
  // Any bits value other than 16 means one byte per pixel.
  const bool wide = bits == 16;
  const std::size_t pixelBytes = wide ? 2 : 1;
  std::vector<std::uint8_t> source;
  const std::int32_t read = ElementReader::ReadPixels(dataSet, source);
  if (read != 0) return read;
  // The rectangle must lie inside the stored pixels, not only inside Rows x Columns.
  if (source.size() < std::size_t(rows) * std::size_t(columns) * pixelBytes) return Result::ValueNotReadable;

  std::size_t count = std::size_t(width) * std::size_t(height);
  // Rounded up to even length: a 3 x 3 8-bit cut is 9 bytes and gets a 10th byte holding fill.
  std::vector<std::uint8_t> cut(count * pixelBytes + (count * pixelBytes) % 2);
  if (wide) {
    auto* out = reinterpret_cast<std::uint16_t*>(cut.data());
    const auto* in = reinterpret_cast<const std::uint16_t*>(source.data());
    // Every pixel is then overwritten by the rectangle, so fill survives only in an 8-bit pad
    // byte.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint16_t>(fill);
    for (std::int32_t r = 0; r < height; ++r)
      for (std::int32_t c = 0; c < width; ++c)
        out[std::size_t(r) * width + c] = in[std::size_t(r + top) * columns + (c + left)];
  } else {
    std::fill(cut.begin(), cut.end(), static_cast<std::uint8_t>(fill));
    for (std::int32_t r = 0; r < height; ++r)
      for (std::int32_t c = 0; c < width; ++c)
        cut[std::size_t(r) * width + c] = source[std::size_t(r + top) * columns + (c + left)];
  }
  (void)ReplaceUs(dataSet, ElementReader::kRows, static_cast<std::uint16_t>(height));
  (void)ReplaceUs(dataSet, ElementReader::kColumns, static_cast<std::uint16_t>(width));
  // Stored as OW even when the pixels are bytes.
  const Condition added =
      Replace(dataSet, ElementReader::kPixelData, Vr::OW, cut.data(), static_cast<std::uint32_t>(cut.size()));
  return added == kCtnNormal ? 1 : Result::ValueNotSet;
}

}  // namespace dicomcore
