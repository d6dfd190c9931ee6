/*
 * Implements the tagged and bare little-endian items of the record file form over standard
 * streams. Every entry point first makes the stream throw on bad, fail and end-of-file states, so
 * a short read or a failed write raises std::ios_base::failure instead of giving a partly filled
 * value. Texts change between UTF-8 and code page 1250 at this boundary. Tagged items carry a
 * 2-byte type code that the readers check before the value, and ReadLong also widens 2-byte
 * integers and parses decimal text.
 */
#include "RecordFile.h"

#include <charconv>
#include <istream>
#include <ostream>
#include <stdexcept>

#include <platform/Text.h>

namespace viewer::RecordFile {

namespace {

// Writes the low byte first whatever the host order: the int32_t 0x01020304 goes out as 04 03 02
// 01. The cast to the unsigned type makes the right shifts fill with zeros for negative values.
template <typename T>
void PutLittle(std::ostream& out, T value) {
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  char bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  out.write(bytes, sizeof(T));
}

// Rebuilds the value byte by byte, widening each before its shift; the final cast turns the bits
// back into the signed type, so the bytes FF FF read as int16_t give -1.
template <typename T>
T GetLittle(std::istream& in) {
  unsigned char bytes[sizeof(T)];
  in.read(reinterpret_cast<char*>(bytes), sizeof(T));
  std::make_unsigned_t<T> bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
  return static_cast<T>(bits);
}

// The mask stays set on the caller's stream after the call returns.
void Guard(std::ios& stream) { stream.exceptions(std::ios::badbit | std::ios::failbit | std::ios::eofbit); }

}  // namespace

void WriteBareText(std::ostream& out, const std::string& utf8) {
  Guard(out);
  // The conversion comes first, so the limit counts code page 1250 bytes, not UTF-8 bytes.
  const std::string bytes = platform::FromUtf8(utf8, platform::Charset::Cp1250);
  // The length field has two bytes; a longer text would corrupt every value after it.
  if (bytes.size() > 0xFFFF) throw std::length_error("Text too long for the record file");
  PutLittle<uint16_t>(out, static_cast<uint16_t>(bytes.size()));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(std::ostream& out, const std::string& utf8) {
  Guard(out);
  PutLittle<int16_t>(out, kTextType);
  WriteBareText(out, utf8);
}

void WriteLong(std::ostream& out, int32_t value) {
  Guard(out);
  PutLittle<int16_t>(out, kLongType);
  PutLittle<int32_t>(out, value);
}

void WriteBareInt16(std::ostream& out, int16_t value) {
  Guard(out);
  PutLittle<int16_t>(out, value);
}

void WriteBareInt32(std::ostream& out, int32_t value) {
  Guard(out);
  PutLittle<int32_t>(out, value);
}

std::string ReadBareText(std::istream& in) {
  Guard(in);
  // A length of 0 gives an empty text without reading any characters.
  const auto length = GetLittle<uint16_t>(in);
  std::string bytes(length, '\0');
  in.read(bytes.data(), length);
  return platform::ToUtf8(bytes, platform::Charset::Cp1250);
}

int16_t ReadBareInt16(std::istream& in) {
  Guard(in);
  return GetLittle<int16_t>(in);
}

int32_t ReadBareInt32(std::istream& in) {
  Guard(in);
  return GetLittle<int32_t>(in);
}

std::string ReadText(std::istream& in) {
  Guard(in);
  // On a mismatch the two type bytes are already consumed; the stream is not moved back.
  const auto type = GetLittle<int16_t>(in);
  if (type != kTextType) throw std::runtime_error("Type mismatch");
  return ReadBareText(in);
}

int32_t ReadLong(std::istream& in) {
  Guard(in);
  const auto type = GetLittle<int16_t>(in);
  switch (type) {
    // Type code 2 carries a 2-byte value, sign-extended into the result.
    case 2:
      return GetLittle<int16_t>(in);
    case kLongType:
      return GetLittle<int32_t>(in);
    case kTextType: {
      const std::string text = ReadBareText(in);
      int32_t value = 0;
      // from_chars takes an optional minus but no plus sign or spaces: "42" gives 42, "42a" stops
      // early and fails the end check, and "99999999999" fails with result_out_of_range.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
        throw std::runtime_error("Type mismatch");
      }
      return value;
    }
    default:
      throw std::runtime_error("Type mismatch");
  }
}

}  // namespace viewer::RecordFile
