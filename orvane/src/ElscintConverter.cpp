/*
 * Converts one Elscint CT file into a DICOM element list, and a whole folder of such files into
 * .dcm files. ElscintCT2Elements reads the file and checks the 0xFACE mark and the size limits.
 * AddHeaderElements then turns the 1024-byte header into text and integer attributes, and
 * DecodeRows expands the compressed rows through the line table into 16-bit pixels, which are
 * appended last. ElscintCT2DCMFile saves that list, and ElscintCTDir2DCM runs it over each regular
 * non-empty file in a folder, then removes the source or moves it to a failure folder. The machine
 * name is shared state guarded by one mutex.
 */
#include <orvane/ElscintConverter.h>

#include <orvane/DebugOutput.h>
#include <orvane/Digests.h>
#include <orvane/ErrorCodes.h>

#include "PathText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace orvane {

namespace {

// Bytes of the fixed header that starts every file; the line table begins at this offset.
constexpr size_t kHeaderSize = 1024;
// Bytes of the line table: one little-endian 16-bit word count per row, so 1024 entries, and
// compressed rows start at byte 3072.
constexpr size_t kLineTableSize = 2048;
constexpr size_t kLineTableEntries = kLineTableSize / 2;
// Largest accepted column count; the row count is limited by the line table instead.
constexpr unsigned kMaxSide = 2000;
// Scanner clocks ran 8 hours ahead of the times shown to users.
constexpr std::uint32_t kClockShift = 28800;

// Thrown by DecodeRows and caught in ElscintCT2Elements, which returns code as its own result.
struct Failure {
  int code;
};

// Reads little-endian fields from a buffer it does not own and checks no bounds, so every offset
// must lie inside the bytes the caller read.
class Header {
 public:
  explicit Header(const unsigned char* bytes) : b_(bytes) {}
  // Low byte first: the bytes CE FA read as 0xFACE.
  std::uint16_t U16(size_t at) const { return static_cast<std::uint16_t>(b_[at] | b_[at + 1] << 8); }
  std::int16_t S16(size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  // Low word first: the bytes 01 00 02 00 give 0x00020001.
  std::uint32_t U32(size_t at) const { return U16(at) | std::uint32_t(U16(at + 2)) << 16; }
  unsigned char Byte(size_t at) const { return b_[at]; }
  const unsigned char* At(size_t at) const { return b_ + at; }
  // Up to the first NUL, trailing blanks removed.
  std::string Text(size_t at, size_t size) const {
    // strnlen stops at size, so a field that fills all its bytes without a NUL is still cut to
    // size.
    std::string text(reinterpret_cast<const char*>(b_ + at), strnlen(reinterpret_cast<const char*>(b_ + at), size));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

 private:
  const unsigned char* b_;
};

// Pads odd-length text with one blank so each value has an even length, e.g. "CT1" becomes "CT1 ".
std::string EvenText(std::string text) {
  if (text.size() % 2 != 0) text.push_back(' ');
  return text;
}

// UIDs keep at most 64 characters, never end in a dot, and an odd length
// gets the NUL that the writer adds.
std::string Uid(std::string uid) {
  if (uid.size() > 64) uid.resize(64);
  while (!uid.empty() && uid.back() == '.') uid.pop_back();
  return uid;
}

// snprintf writes into a 128-byte buffer, so longer output is cut to 127 characters.
std::string Format(const char* format, auto... args) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// The 16 MD4 bytes as four 32-bit numbers, each read little-endian.
struct Digest {
  std::uint32_t n[4];
};

// Hashes the pieces in order as one stream, so the same bytes in the same order always give the
// same digest and therefore the same UID.
Digest Md4Of(std::initializer_list<std::pair<const unsigned char*, size_t>> pieces) {
  MD4_CTX context;
  MD4Init(&context);
  for (const auto& [data, size] : pieces) MD4Update(&context, data, static_cast<unsigned int>(size));
  unsigned char digest[16];
  MD4Final(digest, &context);
  Digest d{};
  for (int i = 0; i < 4; ++i) {
    d.n[i] = digest[4 * i] | std::uint32_t(digest[4 * i + 1]) << 8 | std::uint32_t(digest[4 * i + 2]) << 16 |
             std::uint32_t(digest[4 * i + 3]) << 24;
  }
  return d;
}

// Each fixed text has an even length, some through a trailing blank. Other codes get their number
// appended and go through EvenText: code 8 gives 26 characters and stays as it is, while code 10
// gives 27 and gets a blank.
std::string ImageType(unsigned code) {
  switch (code) {
    case 0: return "ORIGINAL\\PRIMARY\\AXIAL";
    case 1: return "ORIGINAL\\PRIMARY\\LOCALIZER\\S";
    case 2: return "ORIGINAL\\PRIMARY\\LOCALIZER\\PS ";
    case 3: return "ORIGINAL\\PRIMARY\\LOCALIZER\\ES ";
    case 4: return "DERIVED\\SECONDARY\\OBLIQUE ";
    case 5: return "DERIVED\\SECONDARY\\COMBINE ";
    case 6: return "DERIVED\\SECONDARY\\TLCT";
    case 7: return "DERIVED\\SECONDARY\\RTP ";
    case 9: return "DERIVED\\SECONDARY\\3D";
    case 26: return "DERIVED\\SECONDARY\\ANGIO ";
    case 53: return "DERIVED\\SECONDARY\\UNKNOWN ";
    default: return EvenText(Format("DERIVED\\SECONDARY\\UNKNOWN%u", code));
  }
}

// Every code other than 1, 2 and 3 gives "MxTwin"; each text has an even length.
std::string ModelName(unsigned code) {
  switch (code) {
    case 1: return "HeliCAT ";
    case 3: return "HeliCAT II";
    case 2: return "MxTwin II ";
    default: return "MxTwin";
  }
}

// Adds the header's attributes; the pixels are added by the caller.
void AddHeaderElements(const Header& h, const unsigned char* rawHeader, ElementList& out) {
  // Type code from byte 43; it also picks the geometry branch below and feeds the series number.
  const unsigned typeCode = h.Byte(43);
  out.AddText(0x0008, 0x0008, ImageType(typeCode));
  out.AddText(0x0008, 0x0016, "1.2.840.10008.5.1.4.1.1.2");

  // The instance UID hashes the whole raw header, so two files with identical headers get the same
  // UID.
  const Digest instance = Md4Of({{rawHeader, kHeaderSize}});
  out.AddText(0x0008, 0x0018, Uid(Format("%s%u.%u.%u.%u", "1.2.840.113704.6.", instance.n[0], instance.n[1],
                                         instance.n[2], instance.n[3])));

  // The word at 180 is taken as seconds since the epoch. gmtime_r breaks the shifted value down
  // without the local time zone, so the date and time below come out the same on every machine.
  const std::time_t acquired = static_cast<std::time_t>(h.U32(180)) - kClockShift;
  std::tm when{};
  gmtime_r(&acquired, &when);
  const std::string date = Format("%4d%02d%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
  const std::string time = Format("%02d%02d%02d", when.tm_hour, when.tm_min, when.tm_sec);
  out.AddText(0x0008, 0x0020, date);
  out.AddText(0x0008, 0x0023, date);
  out.AddText(0x0008, 0x0030, time);
  out.AddText(0x0008, 0x0033, time);
  out.AddText(0x0008, 0x0050, "");
  out.AddText(0x0008, 0x0060, "CT");
  out.AddText(0x0008, 0x0070, "PICKER");
  out.AddText(0x0008, 0x0080, EvenText(h.Text(570, 30)));
  out.AddText(0x0008, 0x0090, EvenText(h.Text(100, 20)));
  out.AddText(0x0008, 0x1030, EvenText(h.Text(120, 40)));
  out.AddText(0x0010, 0x0010, EvenText(h.Text(4, 20)));
  out.AddText(0x0010, 0x0020, EvenText(h.Text(24, 13)));
  out.AddText(0x0010, 0x1000, EvenText(h.Text(90, 10)));
  out.AddText(0x0008, 0x1090, ModelName(h.Byte(228)));
  for (std::uint16_t group : {0x0010, 0x0018, 0x0020, 0x0028}) out.AddUint32(group, 0x0000, 0);

  // Packed date: year offset in bits 9–15, month in bits 5–8, day in bits 0–4; zero means no date.
  const std::uint16_t birth = h.U16(160);
  if (birth == 0) {
    out.AddText(0x0010, 0x0030, "");
  } else {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int y = birth >> 9;
    // Two-digit window against today's local year, where tm_year counts from 1900. A stored 5
    // becomes 2000+5 once tm_year reaches 105, and 1900+5 before that.
    const int year = y + 100 <= today.tm_year ? 2000 + y : 1900 + y;
    out.AddText(0x0010, 0x0030, Format("%04d%02d%02d", year, (birth >> 5) & 0x0F, birth & 0x1F));
  }
  // A zero byte becomes a blank; either way a second blank pads the value to two characters.
  const char sex = h.Byte(162) == 0 ? ' ' : static_cast<char>(h.Byte(162));
  out.AddText(0x0010, 0x0040, std::string{sex, ' '});

  // Signed tenths: a stored 50 gives "5.0", which EvenText pads to "5.0 ".
  out.AddText(0x0018, 0x0050, EvenText(Format("%.1f", h.S16(284) / 10.0)));
  out.AddText(0x0018, 0x0060, EvenText(Format("%d", h.U16(218))));
  out.AddText(0x0018, 0x0088, EvenText(Format("%.1f", h.S16(272) / 10.0)));
  out.AddText(0x0018, 0x0090, EvenText(Format("%d", h.U16(184))));
  out.AddText(0x0018, 0x1110, "1093");
  out.AddText(0x0018, 0x1120, EvenText(Format("%.1f", h.S16(196) / 100.0)));
  out.AddText(0x0018, 0x1143, EvenText(Format("%d", h.U16(188))));
  // Stored in hundreds, so 12 gives "1200".
  out.AddText(0x0018, 0x1150, EvenText(Format("%d", h.U16(226) * 100)));
  out.AddText(0x0018, 0x1151, EvenText(Format("%d", h.U16(220))));
  out.AddText(0x0018, 0x1152, EvenText(Format("%d", h.U16(222))));
  // The two raw bytes at 332 are copied as they are, NULs included; the same bytes feed the series
  // number below.
  out.AddText(0x0018, 0x1160, std::string(reinterpret_cast<const char*>(h.At(332)), 2));
  out.AddText(0x0018, 0x5100, (h.Byte(348) & 0x02) ? "HFS " : "FFP ");

  // Hashes the fields at 4 and 24 and the first 22 of the 30 bytes at 570. The study id below uses
  // all 30 bytes instead, so the two can differ in the last 8. The same UID fills two elements.
  const Digest study = Md4Of({{h.At(4), 20}, {h.At(24), 13}, {h.At(570), 22}});
  const std::string studyUid =
      Uid(Format("%s%u.%u.%u.%u", "1.2.840.113704.", study.n[0], study.n[1], study.n[2], study.n[3]));
  out.AddText(0x0020, 0x000D, studyUid);
  out.AddText(0x0020, 0x0052, studyUid);

  const bool contrast = (h.Byte(301) & 0x01) != 0;
  const std::string studyNo = std::to_string(h.U16(38));
  // With the contrast bit set, the last hashed byte is 'C'. Otherwise it is the header byte at 73
  // plus the digit count of the number at 38; e.g. 3 digits read byte 76.
  const unsigned char lastByte = contrast ? 'C' : h.Byte(73 + studyNo.size());
  const Digest series = Md4Of({{h.At(4), 20},
                               {h.At(24), 13},
                               {h.At(120), 40},
                               {reinterpret_cast<const unsigned char*>(studyNo.data()), studyNo.size()},
                               {&lastByte, 1}});
  const int f1 = static_cast<signed char>(h.Byte(332));
  const int f2 = static_cast<signed char>(h.Byte(333));
  const int o = static_cast<signed char>(h.Byte(42));
  // Take f1 'A' (65) and f2 'B' (66): 1*24+2 gives 26, and (26%600)/8 gives 3, to which the type
  // code is added, capped at 7. A byte o of 'A' adds 1024*((65-32)%32), which is 1024; a blank or
  // zero o adds nothing.
  std::uint32_t s = static_cast<std::uint32_t>((f1 != ' ' ? (f1 - 64) * 24 : 0) + f2 - 64);
  s = (s % 600) / 8 + (typeCode < 8 ? typeCode : 7);
  if (o != ' ' && o != 0) s += static_cast<std::uint32_t>(1024 * ((o - 32) % 32));
  out.AddText(0x0020, 0x000E, Uid(Format("%s%u.%u.%u.%u.%u", "1.2.840.113704.", series.n[0], series.n[1],
                                         series.n[2], series.n[3], s)));

  const Digest studyId = Md4Of({{h.At(4), 20}, {h.At(24), 13}, {h.At(570), 30}});
  out.AddText(0x0020, 0x0010, EvenText(Format("%u", studyId.n[3])));
  out.AddText(0x0020, 0x0011, EvenText(Format("%d", h.U16(38))));
  out.AddText(0x0020, 0x0012, "");
  out.AddText(0x0020, 0x0013, EvenText(Format("%d", h.U16(40))));

  // The word at 374 sets both the position offsets and the pixel spacing, which is half/256; e.g.
  // 250 gives 0.976562.
  const double half = h.U16(374);
  double position[3] = {0, 0, 0};
  double orientation[6] = {0, 0, 0, 0, 0, 0};
  // Type 0 places the first pixel at (-half, S16(194)/10 - half, -S16(192)/10) with rows and
  // columns along x and y. Types 1–3 turn the word at 188 from degrees into radians. Any other
  // type keeps zero position and orientation.
  if (typeCode == 0) {
    position[0] = -half;
    position[1] = h.S16(194) / 10.0 - half;
    position[2] = -h.S16(192) / 10.0;
    orientation[0] = orientation[4] = 1;
  } else if (typeCode <= 3) {
    const double arc = h.U16(188) * 3.1415926535 / 180;
    position[0] = std::cos(arc) * half;
    position[1] = h.S16(194) / 10.0 - std::sin(arc) * half;
    position[2] = half;
    orientation[0] = 1;
    orientation[5] = -1;
  }
  out.AddText(0x0020, 0x0032, EvenText(Format("%.3f\\%.3f\\%.3f", position[0], position[1], position[2])));
  out.AddText(0x0020, 0x0037,
              EvenText(Format("%.03f\\%.03f\\%.03f\\%.03f\\%.03f\\%.03f", orientation[0], orientation[1],
                              orientation[2], orientation[3], orientation[4], orientation[5])));
  out.AddText(0x0020, 0x1040, "0 ");
  out.AddText(0x0020, 0x1041, EvenText(Format("%.1f", h.S16(192) / 10.0)));
  out.AddText(0x0020, 0x4000, date + " Norvale converter to DICOM ");

  const std::uint16_t rows = h.U16(370);
  const std::uint16_t columns = h.U16(372);
  out.AddUint16(0x0028, 0x0002, 1);
  out.AddText(0x0028, 0x0004, "MONOCHROME2 ");
  out.AddUint16(0x0028, 0x0010, rows);
  out.AddUint16(0x0028, 0x0011, columns);
  out.AddText(0x0028, 0x0030, EvenText(Format("%f\\%f", half / 256, half / 256)));
  out.AddUint16(0x0028, 0x0100, 16);
  out.AddUint16(0x0028, 0x0101, 12);
  out.AddUint16(0x0028, 0x0102, 11);
  out.AddUint16(0x0028, 0x0103, 0);
  // Stored offset by 1000, so 1040 gives "40".
  out.AddText(0x0028, 0x1050, EvenText(Format("%d", h.U16(398) - 1000)));
  out.AddText(0x0028, 0x1051, EvenText(Format("%d", h.U16(400))));
  out.AddText(0x0028, 0x1052, "-1000 ");
  out.AddText(0x0028, 0x1053, "1 ");

  // Keeps the whole raw header as a private element, with the four time bytes at 180 rewritten
  // little-endian as the shifted value used for the dates.
  std::vector<unsigned char> privateHeader(rawHeader, rawHeader + kHeaderSize);
  const std::uint32_t shifted = h.U32(180) - kClockShift;
  for (int i = 0; i < 4; ++i) privateHeader[180 + i] = static_cast<unsigned char>(shifted >> (8 * i));
  out.AddBytes(0x00E3, 0x0010, std::move(privateHeader));
  if (contrast) out.AddText(0x0018, 0x0010, "CONTRAST");
  // rows*half/256, e.g. 512 rows with 250 give "500.0".
  out.AddText(0x0018, 0x1100, EvenText(Format("%.1f", rows * half / 256)));
}

// Decodes the row records into image (rows x columns, zeroed). Returns the
// number of compressed bytes used; throws Failure for records that are cut
// short (26) or do not fit the image (25).
size_t DecodeRows(const std::vector<std::uint16_t>& lineTable, std::vector<unsigned char>& packed, unsigned rows,
                  unsigned columns, std::vector<std::uint16_t>& image) {
  // Read position in packed. Each row with a nonzero count takes words*2 bytes, so records lie
  // back to back in row order.
  size_t at = 0;
  for (unsigned row = 0; row < rows; ++row) {
    const size_t words = lineTable[row];
    // A zero count leaves the row all zero and consumes no bytes.
    if (words == 0) continue;
    // Start column, starting value, delta count and final value at least.
    if (words < 4) throw Failure{kElscintBadFormat};
    // words*2 bytes must remain past at; e.g. 6 words need 12 bytes.
    if (words * 2 > packed.size() - at) throw Failure{kFileTooShort};
    unsigned char* record = packed.data() + at;
    // Little-endian word i of the record: word 0 is the start column, word 1 the first value, word
    // 2 the delta count and the last word the final value.
    const auto word = [record](size_t i) { return static_cast<std::uint16_t>(record[2 * i] | record[2 * i + 1] << 8); };
    // Row start plus the column offset. A column past the row end spills into later rows, because
    // only the image end is checked.
    size_t out = size_t(row) * columns + word(0);
    std::uint16_t value = word(1);
    const unsigned deltas = word(2);
    if (out >= image.size()) throw Failure{kElscintBadFormat};
    image[out] = value;
    unsigned char* delta = record + 6;
    // Bytes between the three leading words and the final word; 5 words give 2 delta bytes.
    const size_t deltaBytes = words * 2 - 8;
    // Swaps the bytes of each pair in place inside packed; a lone odd last byte stays where it is.
    for (size_t i = 0; i + 1 < deltaBytes; i += 2) std::swap(delta[i], delta[i + 1]);
    size_t d = 0;
    for (unsigned k = 0; k < deltas; ++k) {
      if (d >= deltaBytes) throw Failure{kElscintBadFormat};
      int step = 0;
      const unsigned char first = delta[d++];
      // One-byte step: 7 bits with bit 6 as the sign, so 0x05 gives 5 and 0x7F gives -1.
      if ((first & 0x80) == 0) {
        step = (first & 0x40) ? first - 128 : first;
      } else {
        if (d >= deltaBytes) throw Failure{kElscintBadFormat};
        // Two-byte step: the low 15 bits of the pair with bit 14 as the sign, so 0x80 0x10 gives
        // 16 and 0xFF 0xFF gives -1.
        const unsigned code = (unsigned(first) << 8 | delta[d++]) & 0x7FFF;
        step = (code & 0x4000) ? int(code & 0x3FFF) - 16384 : int(code);
      }
      // Wraps modulo 65536.
      value = static_cast<std::uint16_t>(value + step);
      if (out >= image.size()) throw Failure{kElscintBadFormat};
      image[out++] = value;
    }
    // The final word lands after the last delta value; it is dropped when the row has reached the
    // image end.
    if (out < image.size()) image[out] = word(words - 1);
    at += words * 2;
  }
  // Bytes of packed consumed; the caller keeps whatever follows.
  return at;
}

// Set by GetMachineName and read by LetMachineName, each while holding MachineNameLock.
std::string MachineName;
std::mutex MachineNameLock;

}  // namespace

// Assigns result only when every step succeeds; on any error it is left untouched.
int ElscintCT2Elements(const char* path, ElementList& result) {
  try {
    std::ifstream file(ToLocalPath(path), std::ios::binary);
    if (!file) {
      OUTPUTSYSTEMDEBUGSTRING("[ElscintCT2DCM] - cannot open %s", path ? path : "");
      return kFileRead;
    }
    // Reads the whole file into memory at once.
    std::vector<unsigned char> raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return kFileRead;
    // A file too short to hold the mark counts as a read error, not a format error.
    if (raw.size() < kHeaderSize) return kFileRead;
    const Header header(raw.data());
    if (header.U16(0) != 0xFACE) {
      OUTPUTERRORDEBUGSTRING(kElscintBadFormat, "[ElscintCT2DCM] - %s is not an Elscint file", path);
      return kElscintBadFormat;
    }
    // The header and the full line table must both be present before any field past byte 1024 is
    // read.
    if (raw.size() < kHeaderSize + kLineTableSize) return kFileRead;
    const unsigned rows = header.U16(370);
    const unsigned columns = header.U16(372);
    // The line table has no entry for a row past 1024.
    if (rows > kLineTableEntries || columns > kMaxSide) {
      OUTPUTERRORDEBUGSTRING(kElscintBadFormat, "[ElscintCT2DCM] - %s: %u x %u is too large", path, rows, columns);
      return kElscintBadFormat;
    }
    ElementList elements;
    // Header attributes go into a local list, so a later decoding failure discards them together
    // with it.
    AddHeaderElements(header, raw.data(), elements);

    std::vector<std::uint16_t> lineTable(kLineTableEntries);
    for (size_t i = 0; i < kLineTableEntries; ++i) lineTable[i] = header.U16(kHeaderSize + 2 * i);
    // Everything after the line table; DecodeRows alters this copy, not raw.
    std::vector<unsigned char> packed(raw.begin() + kHeaderSize + kLineTableSize, raw.end());
    std::vector<std::uint16_t> image(size_t(rows) * columns, 0);
    const size_t used = DecodeRows(lineTable, packed, rows, columns, image);

    // Pixels go out little-endian, two bytes each, row by row.
    std::vector<unsigned char> pixels(image.size() * 2);
    for (size_t i = 0; i < image.size(); ++i) {
      pixels[2 * i] = static_cast<unsigned char>(image[i]);
      pixels[2 * i + 1] = static_cast<unsigned char>(image[i] >> 8);
    }
    elements.AddBytes(0x7FE0, 0x0010, std::move(pixels));
    // Bytes left after the last decoded row go into a second private element; there is none when
    // the rows use them all.
    if (used < packed.size()) {
      elements.AddBytes(0x00E3, 0x0011, std::vector<unsigned char>(packed.begin() + used, packed.end()));
    }
    result = std::move(elements);
    return kOk;
  } catch (const Failure& failure) {
    OUTPUTERRORDEBUGSTRING(failure.code, "[ElscintCT2DCM] - %s: bad compressed rows", path);
    return failure.code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

// Converts first, so a conversion error returns before any file is written; otherwise the save's
// own result is returned.
int ElscintCT2DCMFile(const char* source, const char* target, void*) {
  ElementList elements;
  const int result = ElscintCT2Elements(source, elements);
  if (result != kOk) return result;
  return elements.Save(ToLocalPath(target));
}

// Only the folder part of path is used: the text up to the last slash, or the working folder when
// there is no slash. E.g. "/scans/x.img" converts every file in "/scans/".
int ElscintCTDir2DCM(const char* path, const char* bad, const char* results, bool tidy) {
  namespace fs = std::filesystem;
  const std::string local = ToLocalPath(path);
  const size_t slash = local.rfind('/');
  const fs::path folder = slash == std::string::npos ? fs::path(".") : fs::path(local.substr(0, slash + 1));
  // The default result and failure folders sit inside the scanned folder; the listing below skips
  // directories, so they are never converted.
  const fs::path resultFolder = results ? fs::path(ToLocalPath(results)) : folder / "Converted";
  const fs::path badFolder = bad ? fs::path(ToLocalPath(bad)) : folder / "Bad";
  for (const fs::path& f : {resultFolder, badFolder}) {
    std::error_code error;
    fs::create_directories(f, error);
    if (error) {
      OUTPUTSYSTEMDEBUGSTRING("[ElscintCTDir2DCM] - cannot create %s", f.c_str());
      return error.value();
    }
  }
  std::error_code error;
  std::vector<fs::path> files;
  // Files are collected before converting, so that removing and moving them cannot disturb the
  // iteration. A listing error leaves the list empty, and the call still returns kOk.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::error_code sizeError;
    if (!entry.is_regular_file(sizeError) || sizeError) continue;
    const auto size = entry.file_size(sizeError);
    if (sizeError || size == 0) continue;
    files.push_back(entry.path());
  }
  for (const fs::path& file : files) {
    // Output name is the source stem plus .dcm, e.g. a.img becomes a.dcm in the result folder.
    const fs::path target = resultFolder / (file.stem().string() + ".dcm");
    const int result = ElscintCT2DCMFile(file.c_str(), target.c_str(), nullptr);
    // Without tidy, sources stay where they are whatever the result.
    if (!tidy) continue;
    std::error_code moveError;
    if (result == kOk) {
      fs::remove(file, moveError);
    } else {
      fs::rename(file, badFolder / file.filename(), moveError);
      // A folder for failed files on another file system takes a copy.
      if (moveError == std::errc::cross_device_link) {
        moveError.clear();
        if (fs::copy_file(file, badFolder / file.filename(), fs::copy_options::overwrite_existing, moveError)) {
          fs::remove(file, moveError);
        }
      }
    }
    // Tidy failures are only logged; the folder call returns kOk regardless, as it does for
    // conversion errors.
    if (moveError) OUTPUTDEBUGSTRING("[ElscintCTDir2DCM] - cannot tidy %s: %s", file.c_str(), moveError.message().c_str());
  }
  return kOk;
}

// Keeps at most 30 characters padded to an even length, so LetMachineName copies at most 31 bytes
// with the NUL.
void GetMachineName(const char* name) {
  std::string stored = name ? name : "";
  if (stored.size() > 30) stored.resize(30);
  std::lock_guard lock(MachineNameLock);
  MachineName = EvenText(stored);
}

// buffer must hold the stored name plus its NUL; a name never set copies just the NUL.
void LetMachineName(char* buffer) {
  if (buffer == nullptr) return;
  std::lock_guard lock(MachineNameLock);
  std::memcpy(buffer, MachineName.c_str(), MachineName.size() + 1);
}

}  // namespace orvane
