/*
 * Converts between UTF-8 and the single-byte charsets Cp1250, ISO 8859-2 and ISO 8859-1, checks
 * and decodes UTF-8, and folds case for comparisons. Bytes below 0x80 are the same in each of
 * these charsets. Higher bytes go through a 128-entry table indexed by byte minus 0x80, or map
 * straight to code points for ISO 8859-1. DecodeUtf8 is shared by FromUtf8, IsValidUtf8 and
 * FoldCase, so all three reject the same sequences and step past an invalid byte one at a time.
 * Legacy text is taken as UTF-8 when it validates and as code page 1250 otherwise.
 */
#include <platform/Text.h>

#include <array>
#include <cstdint>
#include <optional>

#include <platform/AtomicFile.h>
#include <platform/RuntimeFailure.h>

namespace platform {
namespace {

// Code points of the bytes 0x80..0xFF. The five bytes code page 1250 leaves
// unassigned (0x81, 0x83, 0x88, 0x90, 0x98) keep their own value as C1
// controls, so every byte round-trips.
constexpr std::array<char16_t, 128> kCp1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Indexed, like kCp1250, by the byte minus 0x80.
constexpr std::array<char16_t, 128> kIso8859_2 = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Only bytes from 0x80 up may be passed, since the tables start there; for ISO 8859-1 the byte is
// its own code point.
char32_t HighByteToCodePoint(unsigned char byte, Charset charset) {
  switch (charset) {
    case Charset::Cp1250: return kCp1250[byte - 0x80];
    case Charset::Iso8859_2: return kIso8859_2[byte - 0x80];
    case Charset::Iso8859_1: break;
  }
  return byte;
}

std::optional<unsigned char> CodePointToByte(char32_t cp, Charset charset) {
  // ASCII is the same in each charset.
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (charset == Charset::Iso8859_1) {
    if (cp <= 0xFF) return static_cast<unsigned char>(cp);
    return std::nullopt;
  }
  // Linear search of the 128 entries: entry i stands for byte 0x80 + i, and a code point the table
  // lacks gives nullopt.
  const auto& table = charset == Charset::Cp1250 ? kCp1250 : kIso8859_2;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == cp) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// Writes 1 to 4 bytes depending on the code point's size. For example, U+0160 is below 0x800, so
// it becomes 0xC0|5 = 0xC5 followed by 0x80|0x20 = 0xA0.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `pos`; returns its length, 0 when invalid
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t DecodeUtf8(std::string_view s, std::size_t pos, char32_t& cp) {
  // pos must be less than s.size().
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  // The lead byte gives the length and its payload bits; a continuation byte, or 0xF8 and above,
  // as lead is invalid.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Maps upper case to lower case for ASCII, Latin-1 (except the multiplication sign 0xD7) and Latin
// Extended-A. Anything else, lower-case letters included, comes back unchanged.
char32_t FoldCodePoint(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  // Latin Extended-A pairs an upper-case letter with the next code point,
  // on even code points except in U+0139..U+0148 and U+0179..U+017E.
  if (cp == 0x130) return cp;  // dotted capital I has no plain lower-case partner
  if (cp >= 0x100 && cp <= 0x137 && cp % 2 == 0) return cp + 1;
  if (cp >= 0x139 && cp <= 0x148 && cp % 2 == 1) return cp + 1;
  if (cp >= 0x14A && cp <= 0x177 && cp % 2 == 0) return cp + 1;
  // Capital Y with diaeresis has its lower-case partner in Latin-1, at 0xFF.
  if (cp == 0x178) return 0xFF;
  if (cp >= 0x179 && cp <= 0x17E && cp % 2 == 1) return cp + 1;
  return cp;
}

}  // namespace

std::string ToUtf8(std::string_view bytes, Charset charset) {
  std::string out;
  // Leaves room for growth, since each byte from 0x80 up turns into two or three bytes.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, HighByteToCodePoint(b, charset));
    }
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, Charset charset, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    const std::size_t len = DecodeUtf8(utf8, pos, cp);
    // An invalid byte becomes one replacement, and decoding resumes at the next byte.
    if (len == 0) {
      out += replacement;
      ++pos;
      continue;
    }
    pos += len;
    const auto byte = CodePointToByte(cp, charset);
    // Characters the charset lacks also become the replacement.
    out += byte ? static_cast<char>(*byte) : replacement;
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    char32_t cp;
    const std::size_t len = DecodeUtf8(bytes, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string DecodeLegacyText(std::string_view bytes) {
  // Plain ASCII is valid UTF-8 and comes back unchanged. A BOM is valid UTF-8 too and is stripped
  // only on this path.
  if (IsValidUtf8(bytes)) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  // A single invalid byte makes the whole text be read as code page 1250.
  return ToUtf8(bytes, Charset::Cp1250);
}

std::string ReadLegacyTextFile(const std::filesystem::path& path) {
  const auto bytes = ReadWholeFile(path);
  // When ReadWholeFile returns nothing, this throws kFileNotFound with the path.
  if (!bytes) throw RuntimeFailure(failure::kFileNotFound, "File not found: " + path.string());
  return DecodeLegacyText(*bytes);
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so "aé" in UTF-8, three bytes,
// counts as 2.
std::size_t CountCharacters(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Cuts just before the lead byte of character count + 1, so no sequence is split. "aéb" with count
// 2 gives "aé", count 0 gives an empty view, and a count at or above the length gives the whole
// text. The view points into utf8.
std::string_view LeftCharacters(std::string_view utf8, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (seen == count) return utf8.substr(0, i);
      ++seen;
    }
  }
  return utf8;
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    const std::size_t len = DecodeUtf8(utf8, pos, cp);
    if (len == 0) {
      // Not UTF-8: keep the byte, folding only ASCII.
      const char c = utf8[pos];
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
      ++pos;
      continue;
    }
    // Valid sequences are re-encoded after folding, so a folded letter may change its bytes.
    AppendUtf8(out, FoldCodePoint(cp));
    pos += len;
  }
  return out;
}

// Equal when both sides are equal after folding.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return FoldCase(a) == FoldCase(b);
}

}  // namespace platform
