/*
 * Reads little-endian numbers, floats and text from element value bytes, checking every read
 * against the value's size, and supplies the text and number helpers the element code uses.
 * EncodeElement rebuilds a DCMElement record for a new group, element and value under one of three
 * header forms: 0 (type names, 8-byte header), 1 (explicit VR, 8-byte header) or 2 (explicit VR,
 * 12-byte header). The form-specific encoders set the value bytes, length16, length32, form and
 * totalLength together through Store and Clear. All encoding is done on a copy, so a value that
 * does not fit throws and the caller's record is left unchanged.
 */
#include "ElementCodec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "DicomFileParser.h"

namespace viewer {

namespace {

// Throws unless the range [first, first+count) lies inside v; a negative first always fails.
// Example: with 4 bytes, first 3 and count 2 give 5 > 4 and throw.
void Need(const std::vector<uint8_t>& v, int64_t first, int64_t count) {
  if (first < 0 || first + count > static_cast<int64_t>(v.size())) {
    throw std::out_of_range("value too short");
  }
}

// Exact, case-sensitive comparison against each entry.
bool OneOf(const std::string& s, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* c) { return s == c; });
}

// Goes through unsigned char because std::toupper is undefined for negative char values other than
// EOF.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Text is returned as is, a number in decimal, and bytes one character per byte; a none value
// gives an empty string.
std::string AsText(const ElementValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* n = std::get_if<int64_t>(&value)) return std::to_string(*n);
  if (const auto* b = std::get_if<std::vector<uint8_t>>(&value)) return std::string(b->begin(), b->end());
  return {};
}

// Numbers and none are rejected with std::invalid_argument; text is copied byte for byte.
std::vector<uint8_t> AsBytes(const ElementValue& value) {
  if (const auto* b = std::get_if<std::vector<uint8_t>>(&value)) return *b;
  if (const auto* s = std::get_if<std::string>(&value)) return std::vector<uint8_t>(s->begin(), s->end());
  throw std::invalid_argument("a byte value is needed");
}

// Only the int64 alternative is accepted, so a text such as "12" is not parsed and throws.
int64_t AsNumber(const ElementValue& value) {
  if (const auto* n = std::get_if<int64_t>(&value)) return *n;
  throw std::invalid_argument("a number is needed");
}

// Odd lengths get one pad byte so every stored value has even length, e.g. 3 bytes become 4.
std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, uint8_t pad) {
  if (bytes.size() % 2 != 0) bytes.push_back(pad);
  return bytes;
}

// Keeps the low 16 bits; 40000 keeps its bit pattern but reads as -25536 in int16.
int16_t Short(size_t length) { return static_cast<int16_t>(static_cast<uint16_t>(length)); }

// Throws above INT32_MAX so the signed 32-bit length fields never wrap.
int32_t Long(size_t length) {
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::out_of_range("value too long");
  return static_cast<int32_t>(length);
}

// Values must already be padded here. The long form (2) leaves length16 at 0. totalLength counts
// value plus header, e.g. 5 text bytes padded to 6 with an 8-byte header give 14.
void Store(DCMElement& r, std::vector<uint8_t> bytes, int form, int header) {
  size_t n = bytes.size();
  r.length32 = Long(n);
  r.length16 = form == 2 ? 0 : Short(n);
  r.value = std::move(bytes);
  r.form = static_cast<int16_t>(form);
  r.totalLength = Long(n + header);
}

// An empty value: both lengths 0 and totalLength equal to the header size alone.
void Clear(DCMElement& r, int form, int header) {
  r.length32 = 0;
  r.length16 = 0;
  r.value.clear();
  r.form = static_cast<int16_t>(form);
  r.totalLength = header;
}

// Form 0 takes type names rather than VRs; each branch uses the 8-byte header. Only CS and DS (and
// the empty cases) set VR to two blanks; other types keep the copied VR. An unknown type changes
// nothing but group and element. SEQUENCE has no empty case, so a none value reaches AsNumber and
// throws.
void EncodeImplicit(DCMElement& r, const ElementValue& value, const std::string& type) {
  bool none = std::holds_alternative<std::monostate>(value);
  if (none && OneOf(type, {"CS", "DS", "BYTE", "INTEGER", "US", "LONG"})) {
    Clear(r, 0, 8);
    r.VR = "  ";
    return;
  }
  if (OneOf(type, {"CS", "DS"})) {
    std::string text = AsText(value);
    Store(r, Padded(std::vector<uint8_t>(text.begin(), text.end()), ' '), 0, 8);
    r.VR = "  ";
  } else if (type == "BYTE") {
    Store(r, Padded(AsBytes(value), 0), 0, 8);
  } else if (type == "SEQUENCE") {
    // The number becomes the length in both fields. Value bytes and form stay as copied, and
    // totalLength counts the header only.
    int32_t n = static_cast<int32_t>(AsNumber(value));
    r.length32 = n;
    r.length16 = static_cast<int16_t>(n);
    r.totalLength = 8;
  } else if (OneOf(type, {"INTEGER", "US"})) {
    int64_t n = AsNumber(value);
    // The accepted range is -32768..32767 for both INTEGER and US, so 40000 throws.
    if (n < -32768 || n > 32767) throw std::out_of_range("number does not fit 16 bits");
    Store(r, ElementCodec::IntToBytes(static_cast<int16_t>(n)), 0, 8);
  } else if (type == "LONG") {
    int64_t n = AsNumber(value);
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
      throw std::out_of_range("number does not fit 32 bits");
    }
    Store(r, ElementCodec::LongToBytes(static_cast<int32_t>(n)), 0, 8);
  }
}

// VRs with a long length get the 12-byte header and form 2, and all others get 8 bytes and form 1.
void EncodeExplicit(DCMElement& r, const ElementValue& value, const std::string& vr) {
  bool none = std::holds_alternative<std::monostate>(value);
  bool longForm = DicomFileParser::HasLongLength(vr);
  int header = longForm ? 12 : 8;
  int form = longForm ? 2 : 1;
  if (ElementCodec::IsTextVR(vr)) {
    if (none) return Clear(r, form, header);
    std::string text = AsText(value);
    // UI pads with NUL and other texts with a space, e.g. "1.2.3" becomes "1.2.3\0".
    auto bytes = Padded(std::vector<uint8_t>(text.begin(), text.end()), vr == "UI" ? 0 : ' ');
    // The short form's length field holds only 16 bits.
    if (!longForm && bytes.size() > 0xFFFF) throw std::out_of_range("text too long for a 2-byte length");
    return Store(r, std::move(bytes), form, header);
  }
  // Binary numeric VRs take ready-made bytes through AsBytes, not numbers, and always use the
  // short header.
  if (OneOf(vr, {"FL", "FD", "SL", "SS", "AT"})) {
    if (none) return Clear(r, 1, 8);
    auto bytes = Padded(AsBytes(value), 0);
    if (bytes.size() > 0xFFFF) throw std::out_of_range("value too long for a 2-byte length");
    return Store(r, std::move(bytes), 1, 8);
  }
  if (vr == "US") {
    if (none) return Clear(r, 1, 8);
    int64_t n = AsNumber(value);
    if (n < -32768 || n > 32767) throw std::out_of_range("number does not fit 16 bits");
    return Store(r, ElementCodec::IntToBytes(static_cast<int16_t>(n)), 1, 8);
  }
  if (vr == "UL") {
    if (none) return Clear(r, 1, 8);
    int64_t n = AsNumber(value);
    // Accepts -2^31..2^32-1. Going through uint32 keeps the bit pattern, so both 4294967295 and -1
    // store FF FF FF FF.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<uint32_t>::max()) {
      throw std::out_of_range("number does not fit 32 bits");
    }
    return Store(r, ElementCodec::LongToBytes(static_cast<int32_t>(static_cast<uint32_t>(n))), 1, 8);
  }
  // A none value marks an undefined length, -1 in both fields; otherwise the number becomes
  // length32 and length16 stays 0. The value bytes are not touched.
  if (vr == "SQ") {
    r.form = 2;
    r.length16 = 0;
    r.totalLength = 12;
    if (none) {
      r.length32 = -1;
      r.length16 = -1;
    } else {
      r.length32 = static_cast<int32_t>(AsNumber(value));
    }
    return;
  }
  // Any other long-length VR stores the raw padded bytes.
  if (longForm) {
    if (none) return Clear(r, 2, 12);
    return Store(r, Padded(AsBytes(value), 0), 2, 12);
  }
  r.form = 1;  // a VR the encoder has no rule for: only the header form changes
}

}  // namespace

// 1-based: p = 1 reads v[0], and p = 0 throws because Need sees first = -1.
uint8_t ElementCodec::GetByteAt(const std::vector<uint8_t>& v, int64_t p) {
  Need(v, p - 1, 1);
  return v[static_cast<size_t>(p - 1)];
}

// Zero-based despite the name pairing: p = 0 reads v[0].
uint8_t ElementCodec::GetNextByte(const std::vector<uint8_t>& v, int64_t p) {
  Need(v, p, 1);
  return v[static_cast<size_t>(p)];
}

// Little-endian: bytes 34 12 give 0x1234, and FF FF give -1.
int16_t ElementCodec::GetIntFromBytes(const std::vector<uint8_t>& v, int64_t p) {
  Need(v, p, 2);
  return static_cast<int16_t>(v[p] | (v[p + 1] << 8));
}

// Sign-extends: FF FF gives -1.
int32_t ElementCodec::GetSignedIntAsLong(const std::vector<uint8_t>& v, int64_t p) { return GetIntFromBytes(v, p); }

// Zero-extends: FF FF gives 65535.
int32_t ElementCodec::GetUnsignedInt(const std::vector<uint8_t>& v, int64_t p) {
  return static_cast<uint16_t>(GetIntFromBytes(v, p));
}

// Assembled in uint32 so shifting a byte into bit 31 is defined, then reinterpreted as int32.
int32_t ElementCodec::GetLongFromBytes(const std::vector<uint8_t>& v, int64_t p) {
  Need(v, p, 4);
  uint32_t x = static_cast<uint32_t>(v[p]) | (static_cast<uint32_t>(v[p + 1]) << 8) |
               (static_cast<uint32_t>(v[p + 2]) << 16) | (static_cast<uint32_t>(v[p + 3]) << 24);
  return static_cast<int32_t>(x);
}

// memcpy reads the 4 bytes in host byte order without breaking aliasing rules.
float ElementCodec::GetSingleFromBytes(const std::vector<uint8_t>& v, int64_t p) {
  Need(v, p, 4);
  float f;
  std::memcpy(&f, v.data() + p, 4);
  return f;
}

// Narrowed to float; doubles beyond float range become infinity.
float ElementCodec::GetDoubleAsSingle(const std::vector<uint8_t>& v, int64_t p) {
  Need(v, p, 8);
  double d;
  std::memcpy(&d, v.data() + p, 8);
  return static_cast<float>(d);
}

std::vector<uint8_t> ElementCodec::IntToBytes(int16_t x) {
  auto u = static_cast<uint16_t>(x);
  return {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)};
}

std::vector<uint8_t> ElementCodec::LongToBytes(int32_t x) {
  auto u = static_cast<uint32_t>(x);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// Capped at n, 1024 and v.size(); n at or below 0 gives an empty string, and NUL bytes are kept.
std::string ElementCodec::BytesToText(const std::vector<uint8_t>& v, int64_t n) {
  int64_t count = std::min<int64_t>({n, 1024, static_cast<int64_t>(v.size())});
  if (count <= 0) return {};
  return std::string(v.begin(), v.begin() + count);
}

// Whitespace is stripped first, so "1 2.5" reads as 12.5. A clean copy is built from the sign,
// digits, point and digits. 'd' and 'D' count as exponent markers and are rewritten as 'e'.
// Example: " -1.5D+2 " becomes "-1.5e+2" and gives -150.
double ElementCodec::NumericValue(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s.push_back(c);
  }
  size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { num.push_back(s[i++]); digits = true; }
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { num.push_back(s[i++]); digits = true; }
  }
  // A lone "." or sign gives 0, while ".5" has digits and gives 0.5.
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    bool expDigits = false;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) { exp.push_back(s[j++]); expDigits = true; }
    // An exponent marker without digits is dropped, so "3e" reads as 3.
    if (expDigits) num += exp;
  }
  // strtod follows the C locale here: the point is always the decimal point.
  std::string c = num;
  const char* point = std::localeconv()->decimal_point;
  // Example: with "," as the locale's point, "-1.5e+2" becomes "-1,5e+2" before strtod.
  if (point != nullptr && std::strcmp(point, ".") != 0) ReplaceText(c, ".", point);
  return std::strtod(c.c_str(), nullptr);
}

int32_t ElementCodec::RoundToInt32(double x) {
  // nearbyint follows the current rounding mode; under the default mode 2.5 gives 2. NaN fails
  // both comparisons and throws too.
  double r = std::nearbyint(x);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) {
    throw std::overflow_error("number too large");
  }
  return static_cast<int32_t>(r);
}

std::string ElementCodec::FormatFixed(double x, int decimals) {
  double scale = std::pow(10.0, decimals);
  // Halves go away from zero at the scaled value: 1.25 with 1 decimal gives round(12.5) = 13,
  // which prints as "1.3".
  double rounded = std::round(x * scale) / scale;
  // -0.0 compares equal to 0.0, so the assignment replaces it with positive zero; -0.04 with 1
  // decimal prints "0.0".
  if (rounded == 0.0) rounded = 0.0;  // no "-0.0"
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, rounded);
  return buffer.data();
}

// Only spaces count as blanks, not tabs; an all-blank text gives an empty string.
std::string ElementCodec::Trim(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

std::string ElementCodec::RemoveBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

// Replaces every non-overlapping hit from left to right. Scanning resumes in the original text
// after each hit, so inserted text is never searched again: "a.b.c" with "." to "," gives "a,b,c".
// An empty search leaves the text unchanged.
void ElementCodec::ReplaceText(std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty()) return;
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(search, pos)) != std::string::npos; pos = hit + search.size()) {
    out.append(text, pos, hit - pos);
    out += replacement;
  }
  out.append(text, pos);
  text = std::move(out);
}

// The text is cut or space-filled to count, then an odd count gets one more pad (NUL for UI) and
// count grows by one. Example: "ABC" with count 5 gives "ABC" plus three spaces, and count becomes
// 6.
void ElementCodec::TextToValueBytes(std::vector<uint8_t>& value, const std::string& text, int64_t& count,
                                    const std::string& vr) {
  if (count < 1) return;
  std::vector<uint8_t> bytes(text.begin(), text.begin() + std::min<int64_t>(count, text.size()));
  bytes.resize(static_cast<size_t>(count), ' ');
  if (count % 2 != 0) {
    bytes.push_back(vr == "UI" ? 0 : ' ');
    ++count;
  }
  value = std::move(bytes);
}

// Pads the caller's string itself. An empty text yields one zero byte but returns 0, so the
// returned length and bytes.size() differ only there.
int32_t ElementCodec::TextToBytes(std::string& text, std::vector<uint8_t>& bytes, char pad) {
  if (text.size() % 2 != 0) text.push_back(pad);
  if (text.empty()) {
    bytes.assign(1, 0);
    return 0;
  }
  bytes.assign(text.begin(), text.end());
  return static_cast<int32_t>(bytes.size());
}

// n = 0 leaves target untouched. Otherwise up to n bytes are copied, the rest zero-filled, and an
// odd n gets one more zero, so the size is n or n + 1.
void ElementCodec::CopyToValueBytes(std::vector<uint8_t>& target, const std::vector<uint8_t>& source, size_t n) {
  if (n == 0) return;
  std::vector<uint8_t> bytes(source.begin(), source.begin() + std::min(n, source.size()));
  bytes.resize(n, 0);
  if (n % 2 != 0) bytes.push_back(0);
  target = std::move(bytes);
}

// Matches exact uppercase two-letter codes only.
bool ElementCodec::IsTextVR(const std::string& vr) {
  return OneOf(vr, {"CS", "AE", "AS", "DA", "DS", "DT", "IS", "LO", "LT", "PN", "SH", "ST", "TM", "UI", "UT",
                    "UC", "UR"});
}

// The VR is trimmed and uppercased, and codes not two characters long are padded or cut to two,
// e.g. "s" becomes "S ". Form -1 uses the record's own form, and any form other than 0 or 1 is
// treated as long-header raw bytes.
void ElementCodec::EncodeElement(DCMElement& record, int16_t group, int16_t element, const ElementValue& value,
                                 const std::string& vr, int form) {
  std::string code = Upper(Trim(vr));
  DCMElement r = record;  // a value that does not fit leaves the record as it was
  r.grupa = group;
  r.element = element;
  int target = form == -1 ? record.form : form;
  if (target == 0) {
    EncodeImplicit(r, value, code);
  } else if (target == 1) {
    // Form is set to 1 before EncodeExplicit, which switches it to 2 for long-length VRs and
    // leaves 1 for VRs it has no rule for.
    r.VR = code.size() == 2 ? code : (code + "  ").substr(0, 2);
    r.form = 1;
    EncodeExplicit(r, value, code);
  } else {
    r.VR = code.size() == 2 ? code : (code + "  ").substr(0, 2);
    // Form 2 bypasses the VR rules: the value is stored as raw bytes, so an int64 value throws
    // std::invalid_argument.
    if (std::holds_alternative<std::monostate>(value)) {
      Clear(r, 2, 12);
    } else {
      Store(r, Padded(AsBytes(value), 0), 2, 12);
    }
  }
  // Reached only when no encoder threw, so the record changes all at once or not at all.
  record = std::move(r);
}

}  // namespace viewer
