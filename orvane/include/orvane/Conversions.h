#pragma once

namespace orvane {

extern "C" {
// Replaces Polish letters by plain ASCII letters in place (ą->a ... Ź->Z).
// A UTF-8 text shrinks by one byte per letter; any other text is read as
// code page 1250, byte for byte. Null does nothing.
void Pl2Eng(char* text);
}

// Two upper-case hex digits of the byte and a terminating zero.
void Char2Hex(unsigned char byte, char out[3]);
// Two digits '0'-'9' or 'A'-'F'; false at the first other character.
bool Hex2Char(const char* text, unsigned char& byte);
// out holds 2 * count + 1 bytes.
void Binary2Hex(const unsigned char* bytes, int count, char* out);
// Reads count pairs of digits; false at the first bad pair (bytes before it are written).
bool Hex2Binary(const char* text, unsigned char* out, int count);
// Every character a hex digit of either case (true for the empty text).
bool IsHex(const char* text);

// 16-bit texts to 8-bit: each unit's low byte, then a terminating zero; the
// sized forms write at most n bytes, the zero included (nothing when n < 1).
void wtoc(char* out, const char16_t* text);
void wtocn(char* out, const char16_t* text, int n);
// 8-bit texts to 16-bit: each byte widened as an unsigned value (0x00-0xFF).
void ctow(char16_t* out, const char* text);
void ctown(char16_t* out, const char* text, int n);

}  // namespace orvane
