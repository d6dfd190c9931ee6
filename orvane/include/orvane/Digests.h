#pragma once

#include <cstdint>

namespace orvane {

// MD4 state laid out as the RFC 1320 reference code has it, so that the
// converters can feed header fields piece by piece.
struct MD4_CTX {
  std::uint32_t state[4];
  std::uint32_t count[2];  // bits hashed so far, low half first
  unsigned char buffer[64];
};

void MD4Init(MD4_CTX* context);
void MD4Update(MD4_CTX* context, const unsigned char* input, unsigned int length);
// Writes the digest and clears the context.
void MD4Final(unsigned char digest[16], MD4_CTX* context);

extern "C" {
// Variant 0 is MD4, 1 is MD5. The result is 32 lower-case hex digits in
// malloc'd memory that the caller frees; null for another variant, a null
// text or path, or a file that cannot be read.
char* MDString(const char* text, int variant);
char* MDFile(const char* path, int variant);
// sum plus the little-endian 32-bit word at buffer[position], wrapping.
int Calc_CRC(const unsigned char* buffer, int position, int sum);
}

}  // namespace orvane
