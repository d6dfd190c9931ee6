#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace viewer {

// The tagged values of the record file form: a text is type 8, its byte
// length (2 bytes) and its characters in code page 1250; a long is type 3
// and 4 bytes; all little-endian. Stream failures throw std::ios_base::failure.
namespace RecordFile {

inline constexpr int16_t kTextType = 8;
inline constexpr int16_t kLongType = 3;

void WriteText(std::ostream& out, const std::string& utf8);
void WriteLong(std::ostream& out, int32_t value);
std::string ReadText(std::istream& in);
// The value read goes through its text form, so only a number is accepted.
int32_t ReadLong(std::istream& in);

// Bare items (no type code) of the catalogue record form.
void WriteBareInt16(std::ostream& out, int16_t value);
void WriteBareInt32(std::ostream& out, int32_t value);
void WriteBareText(std::ostream& out, const std::string& utf8);
int16_t ReadBareInt16(std::istream& in);
int32_t ReadBareInt32(std::istream& in);
std::string ReadBareText(std::istream& in);

}  // namespace RecordFile
}  // namespace viewer
