/*
 * Small text and byte conversions: replacing the table's accented letters with plain ASCII in
 * place, formatting bytes as uppercase hex and parsing them back, and narrowing or widening
 * between 8-bit and 16-bit strings.
 */
#include <orvane/Conversions.h>

#include <platform/Text.h>

#include <cstring>
#include <string_view>

namespace orvane {

namespace {

// Char2Hex writes uppercase only, which is also all HexValue reads back.
constexpr char kHexDigits[] = "0123456789ABCDEF";

struct PolishLetter {
  unsigned char cp1250;
  const char* utf8;
  char ascii;
};

// Each entry pairs a single-byte code and a two-byte UTF-8 form of one letter with the ASCII
// letter that replaces it.
constexpr PolishLetter kPolishLetters[] = {
    {0xB9, "ą", 'a'}, {0xE6, "ć", 'c'}, {0xEA, "ę", 'e'}, {0xB3, "ł", 'l'}, {0xF1, "ń", 'n'},
    {0xF3, "ó", 'o'}, {0x9C, "ś", 's'}, {0xBF, "ż", 'z'}, {0x9F, "ź", 'z'}, {0xA5, "Ą", 'A'},
    {0xC6, "Ć", 'C'}, {0xCA, "Ę", 'E'}, {0xA3, "Ł", 'L'}, {0xD1, "Ń", 'N'}, {0xD3, "Ó", 'O'},
    {0x8C, "Ś", 'S'}, {0xAF, "Ż", 'Z'}, {0x8F, "Ź", 'Z'},
};

// Only digits and uppercase A to F; lowercase gives -1, although IsHex accepts it.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" void Pl2Eng(char* text) {
  if (!text) return;
  const size_t length = std::strlen(text);
  // Text that is not valid UTF-8 is read one byte per letter and rewritten byte for byte, so its
  // length stays the same.
  if (!platform::IsValidUtf8(std::string_view(text, length))) {
    for (char* c = text; *c; ++c) {
      for (const PolishLetter& letter : kPolishLetters) {
        if (static_cast<unsigned char>(*c) == letter.cp1250) {
          *c = letter.ascii;
          break;
        }
      }
    }
    return;
  }
  // In UTF-8 the letters take two bytes: the text is rewritten in place.
  char* out = text;
  for (const char* in = text; *in;) {
    bool replaced = false;
    for (const PolishLetter& letter : kPolishLetters) {
      // in[1] is readable here: in[0] is not zero, so at worst in[1] is the terminator, which
      // matches no entry. Each replaced letter shortens the text by one byte.
      if (in[0] == letter.utf8[0] && in[1] == letter.utf8[1]) {
        *out++ = letter.ascii;
        in += 2;
        replaced = true;
        break;
      }
    }
    if (!replaced) *out++ = *in++;
  }
  *out = '\0';
}

void Char2Hex(unsigned char byte, char out[3]) {
  out[0] = kHexDigits[byte >> 4];
  out[1] = kHexDigits[byte & 0x0F];
  out[2] = '\0';
}

bool Hex2Char(const char* text, unsigned char& byte) {
  if (!text) return false;
  const int high = HexValue(text[0]);
  if (high < 0) return false;
  // For example "3F" gives 0x30 here and 0x3F once the low digit is added.
  byte = static_cast<unsigned char>(high << 4);
  const int low = HexValue(text[1]);
  if (low < 0) return false;
  byte = static_cast<unsigned char>(byte | low);
  return true;
}

void Binary2Hex(const unsigned char* bytes, int count, char* out) {
  if (!out) return;
  for (int i = 0; i < count && bytes; ++i) Char2Hex(bytes[i], out + 2 * i);
  // The terminator goes after 2*count digits, so out needs 2*count+1 bytes; count 0 or null bytes
  // yield an empty string.
  out[count > 0 && bytes ? 2 * count : 0] = '\0';
}

bool Hex2Binary(const char* text, unsigned char* out, int count) {
  // With a null buffer the call succeeds only when no bytes are asked for.
  if (!text || !out) return count <= 0;
  for (int i = 0; i < count; ++i) {
    // A short text ends at its zero, which Hex2Char refuses before reading on.
    if (!Hex2Char(text + 2 * i, out[i])) return false;
  }
  return true;
}

bool IsHex(const char* text) {
  if (!text) return false;
  for (; *text; ++text) {
    if (!std::strchr("0123456789abcdefABCDEF", *text)) return false;
  }
  return true;
}

// Keeps the low byte of each 16-bit unit; out must hold the text's length plus one.
void wtoc(char* out, const char16_t* text) {
  while (*text) *out++ = static_cast<char>(*text++ & 0xFF);
  *out = '\0';
}

// Writes at most n-1 characters and a terminator, so n is the size of out; n below 1 writes
// nothing.
void wtocn(char* out, const char16_t* text, int n) {
  if (n < 1) return;
  for (int i = 0; i < n - 1 && *text; ++i) *out++ = static_cast<char>(*text++ & 0xFF);
  *out = '\0';
}

// Widens each byte as unsigned, so 0xE9 becomes 0x00E9 rather than a negative unit.
void ctow(char16_t* out, const char* text) {
  while (*text) *out++ = static_cast<unsigned char>(*text++);
  *out = u'\0';
}

void ctown(char16_t* out, const char* text, int n) {
  if (n < 1) return;
  for (int i = 0; i < n - 1 && *text; ++i) *out++ = static_cast<unsigned char>(*text++);
  *out = u'\0';
}

}  // namespace orvane
