#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "DCMElement.h"

namespace viewer {

// A value handed to the element encoder: none, a text, a number or bytes.
using ElementValue = std::variant<std::monostate, std::string, int64_t, std::vector<uint8_t>>;

// Byte, number and text coding of element values. Offsets p address the
// bytes p+1 onwards in 1-based terms, that is value[p] in a std::vector.
// Reading past the end of a value throws std::out_of_range.
class ElementCodec {
 public:
  static uint8_t GetByteAt(const std::vector<uint8_t>& v, int64_t p);   // the byte at 1-based p
  static uint8_t GetNextByte(const std::vector<uint8_t>& v, int64_t p); // the byte at 1-based p+1
  static int16_t GetIntFromBytes(const std::vector<uint8_t>& v, int64_t p);
  static int32_t GetSignedIntAsLong(const std::vector<uint8_t>& v, int64_t p);
  static int32_t GetUnsignedInt(const std::vector<uint8_t>& v, int64_t p);
  static int32_t GetLongFromBytes(const std::vector<uint8_t>& v, int64_t p);
  static float GetSingleFromBytes(const std::vector<uint8_t>& v, int64_t p);
  static float GetDoubleAsSingle(const std::vector<uint8_t>& v, int64_t p);
  static std::vector<uint8_t> IntToBytes(int16_t x);
  static std::vector<uint8_t> LongToBytes(int32_t x);
  // The first min(n, 1024) bytes, one character per byte, nothing removed.
  static std::string BytesToText(const std::vector<uint8_t>& v, int64_t n);

  // The leading decimal number of a text ("." as the point, optional
  // exponent, blanks ignored anywhere); 0 when the text begins with no number.
  static double NumericValue(const std::string& text);
  // Nearest whole number, halves to even; throws std::overflow_error outside int32.
  static int32_t RoundToInt32(double x);
  // Fixed decimals, halves away from zero, with the locale's decimal separator.
  static std::string FormatFixed(double x, int decimals);
  static std::string Trim(const std::string& text);   // blanks at both ends
  static std::string RemoveBlanks(const std::string& text);

  // Cuts at the first NUL (from the 2nd character on) and trims; a text
  // without a NUL stays, one that begins with NUL becomes empty. Returns the length.
  static void ReplaceText(std::string& text, const std::string& search, const std::string& replacement);

  // Text to value bytes padded to even length (NUL for UI, a space otherwise);
  // count is the text's length in and the stored length out; below 1 nothing changes.
  static void TextToValueBytes(std::vector<uint8_t>& value, const std::string& text, int64_t& count,
                               const std::string& vr);
  static int32_t TextToBytes(std::string& text, std::vector<uint8_t>& bytes, char pad);
  static void CopyToValueBytes(std::vector<uint8_t>& target, const std::vector<uint8_t>& source, size_t n);

  // Re-encodes a record with a value, a VR (or type name for form 0) and a
  // header form (-1 keeps the record's). Throws std::invalid_argument or
  // std::out_of_range when the value does not fit the VR.
  static void EncodeElement(DCMElement& record, int16_t group, int16_t element, const ElementValue& value,
                            const std::string& vr, int form);

  // VRs whose values are texts.
  static bool IsTextVR(const std::string& vr);
};

}  // namespace viewer
