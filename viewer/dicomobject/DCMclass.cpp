/*
 * Holds one parsed DICOM image. The parser fills TagTable with DCMElement records at 1-based
 * positions, tagCount_ of them counted. Every reader finds an element by a linear search in
 * FindElement, then decodes its bytes through ElementCodec, and DecodeText recodes text to UTF-8
 * by the Specific Character Set. Setters re-encode a found element in place and never add a
 * missing one. Pixel frames live apart in FrameTable. The writers encode chosen elements, with an
 * optional fresh meta header, into whole files or append them to an existing file, and each write
 * failure leaves its text in lastWriteError_.
 */
#include "DCMclass.h"

#include <platform/AtomicFile.h>
#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "DicomElementWriter.h"
#include "Utils.h"
#include "DicomFileParser.h"
#include "ParseCode.h"

namespace viewer {

namespace {

// Looked up in the program folder when the default constructor is used.
constexpr const char* kDictionaryFileName = "DICOMTags.txt";
// Implicit VR Little Endian, assumed when (0002,0010) is absent or empty.
constexpr const char* kDefaultTransferSyntax = "1.2.840.10008.1.2";

// Reinterprets the bits, so 0xFFFE becomes -2, the form DCMElement stores tags in.
int16_t Tag(uint16_t x) { return static_cast<int16_t>(x); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Always at least four upper-case hex digits of the unsigned 16-bit value: -2 prints as FFFE.
std::string Hex4(int16_t x) {
  std::array<char, 8> b{};
  std::snprintf(b.data(), b.size(), "%04X", static_cast<unsigned>(static_cast<uint16_t>(x)));
  return b.data();
}

// Like Hex4 but without zero padding: 0x0010 prints as 10.
std::string HexShort(int16_t x) {
  std::array<char, 8> b{};
  std::snprintf(b.data(), b.size(), "%X", static_cast<unsigned>(static_cast<uint16_t>(x)));
  return b.data();
}

// A float as the system writes it: shortest form, the locale's separator.
std::string FloatText(double x) {
  std::array<char, 64> b{};
  std::snprintf(b.data(), b.size(), "%.15g", x);
  return b.data();
}

// Any TagValue alternative other than these four, such as the empty default, gives an empty text.
std::string ValueText(const TagValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int16_t>(&v)) return std::to_string(*i);
  if (const auto* l = std::get_if<int32_t>(&v)) return std::to_string(*l);
  if (const auto* d = std::get_if<double>(&v)) return FloatText(*d);
  return {};
}

// The characters before the first "\" (whole text without one), or after it.
std::string Part(const std::string& text, bool second) {
  // Example: "1.5\2.0" gives "1.5" as the first part and "2.0" as the second. A text with no
  // backslash is returned whole either way.
  size_t p = text.find('\\');
  if (p == std::string::npos) return text;
  return second ? text.substr(p + 1) : text.substr(0, p);
}

// Drops trailing blanks and NULs (the padding of even-length values), then leading blanks. An
// all-blank text becomes empty.
std::string TrimPad(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

}  // namespace

// --- construction ------------------------------------------------------------

DCMclass::DCMclass() : DCMclass(std::filesystem::path(platform::ProgramFolder()) / kDictionaryFileName) {}

// The palettes are filled first, so they are ready even when no dictionary can be had.
DCMclass::DCMclass(const std::filesystem::path& dictionaryFile) {
  FillColorPalette();
  std::string grey = "MONOCHROME2";
  FillPalette(0, grey);
  TagDictionary = DicomDictionary::Shared(dictionaryFile);
  if (!TagDictionary) return;  // display fields stay zero
  // Completeness is remembered apart. A partly read dictionary is still kept and used for lookups.
  dictionaryLoaded_ = TagDictionary->Complete();
  // Display defaults are set whatever the reading gave: a partly read
  // dictionary must not leave a zero zoom behind.
  autoZoom_ = 1.0f;
  pixelZoom_ = 1.0f;
  gamma_ = 1.0;
  frameCount_ = 1;
  orgCols_ = 64;
  orgRows_ = 64;
  orgBitsAllocated_ = 16;
}

// --- parsing -------------------------------------------------------------------

int16_t DCMclass::ParseDICOMFile(const std::string& path, std::vector<DCMElement>& table, bool bExitOnFailure,
                                 bool bLoadPixels) {
  // The path is taken as it stands: a file a medium names comes found
  // through the medium path resolver, which alone looks past letter case.
  std::error_code ec;
  const std::filesystem::path file(platform::ToSlashes(path));
  // An empty, missing or non-regular path returns FileMissing before any state changes, and
  // tableCreated_ stays as it was.
  if (path.empty() || !std::filesystem::is_regular_file(file, ec)) return ParseCode::FileMissing;
  try {
    DicomFileParser::FileSource source(file);
    // Set before parsing, so the table counts as created even when Parse returns a failure code.
    tableCreated_ = true;
    // tagCount_ goes to Parse together with the table; TagRecord and FindElement later bound their
    // positions by it. Any exception from opening or reading becomes ReadFailure.
    return DicomFileParser::Parse(source, table, tagCount_, bExitOnFailure, bLoadPixels);
  } catch (const std::exception&) {
    return ParseCode::ReadFailure;
  }
}

int16_t DCMclass::AnalyzeDICOM(const std::string& FileName, bool bExitOnFailure, bool bLoadPixels) {
  // Parses into the object's own TagTable, which every reader below searches.
  return ParseDICOMFile(FileName, TagTable, bExitOnFailure, bLoadPixels);
}

int16_t DCMclass::AnalyzeDICOMBuffer(const uint8_t* data, size_t size, bool bExitOnFailure, bool bLoadPixels) {
  // The same parse from memory, with no file check. The caller's buffer must stay valid for the
  // call.
  DicomFileParser::MemorySource source(data, size);
  tableCreated_ = true;
  return DicomFileParser::Parse(source, TagTable, tagCount_, bExitOnFailure, bLoadPixels);
}

const DCMElement& DCMclass::TagRecord(int32_t lpos) const {
  // Positions are 1-based and bounded both by tagCount_ and by the table's real size. Anything
  // else throws rather than giving a blank record.
  if (lpos < 1 || lpos > tagCount_ || lpos > static_cast<int32_t>(TagTable.size())) {
    throw std::out_of_range("no element at position " + std::to_string(lpos));
  }
  return TagTable[static_cast<size_t>(lpos - 1)];
}

// --- searching -------------------------------------------------------------------

bool DCMclass::IsTagMatch(const DCMElement& record, int16_t grupa, int16_t element, bool isMainTag) {
  // With isMainTag set, only records at depth 0 or 1 match, so the same tag inside a sequence item
  // is skipped.
  return record.grupa == grupa && record.element == element && (!isMainTag || record.depth <= 1);
}

int32_t DCMclass::FindElement(const std::vector<DCMElement>& table, int16_t grupa, int16_t element,
                              bool isReverse, bool isMainTag, int32_t lFrom) const {
  // Only the first min(tagCount_, table size) entries are searched, so entries beyond tagCount_
  // are never found.
  int32_t last = std::min<int32_t>(tagCount_, static_cast<int32_t>(table.size()));
  // Returns the 1-based position, or 0 when nothing is found or lFrom is below 1.
  if (lFrom < 1) return 0;
  if (isReverse) {
    // The reverse search runs from the end down to lFrom, so the last match wins: with matches at
    // 3 and 7 and lFrom 1 it returns 7.
    for (int32_t i = last; i >= lFrom; --i) {
      if (IsTagMatch(table[i - 1], grupa, element, isMainTag)) return i;
    }
  } else {
    for (int32_t i = lFrom; i <= last; ++i) {
      if (IsTagMatch(table[i - 1], grupa, element, isMainTag)) return i;
    }
  }
  return 0;
}

// Searches backwards in the main data set, so the last top-level (7FE0,0010) is taken.
int32_t DCMclass::FindPixelData() const { return FindElement(TagTable, 0x7FE0, 0x0010, true, true, 1); }

int32_t DCMclass::FindTag(int16_t grupa, int16_t element, bool isReverse, bool isMainTag, int32_t lFrom) const {
  return FindElement(TagTable, grupa, element, isReverse, isMainTag, lFrom);
}

// --- typed reading -----------------------------------------------------------------

TagValue DCMclass::GetTagValueTyped(int16_t grupa, int16_t element, const std::vector<DCMElement>& table,
                                    const std::string& typzm, bool isMainTag, int32_t lFrom) const {
  // Type names are case-insensitive. An unknown name gives the empty TagValue.
  std::string type = Lower(typzm);
  // An lFrom below 1 is raised to 1, so the search always starts at a valid position.
  int32_t k = FindElement(table, grupa, element, false, isMainTag, std::max(lFrom, 1));
  const DCMElement* rec = k > 0 ? &table[k - 1] : nullptr;
  try {
    if (type == "string") {
      return rec ? ElementCodec::BytesToText(rec->value, rec->length32) : std::string();
    }
    if (type == "integer" || type == "is") {
      // "integer" and "is" both read the first two value bytes as a signed 16-bit number. An
      // absent element gives int16 0.
      return rec ? ElementCodec::GetIntFromBytes(rec->value, 0) : int16_t{0};
    }
    if (type == "us") {
      // Unlike the other integer types, an absent element gives the empty TagValue here, not 0. A
      // found one gives int32.
      if (!rec) return {};
      return static_cast<int32_t>(ElementCodec::GetIntFromBytes(rec->value, 0));
    }
    if (type == "long") {
      // An absent element gives int16 0, while a found one gives int32.
      if (!rec) return int16_t{0};
      return ElementCodec::GetLongFromBytes(rec->value, 0);
    }
    if (type == "single") {
      if (!rec) return {};
      // Only the first backslash-separated value is converted: "0.5\0.7" gives 0.5.
      return ElementCodec::NumericValue(Part(ElementCodec::BytesToText(rec->value, rec->length32), false));
    }
  } catch (const std::out_of_range&) {
    // A value too short for its type reads like an absent one.
    if (type == "integer" || type == "is" || type == "long") return int16_t{0};
  }
  return {};
}

std::string DCMclass::RawText(uint16_t group, uint16_t element) const {
  // The value's bytes as text, without recoding; an absent element gives an empty text.
  return std::get<std::string>(GetTagValueTyped(Tag(group), Tag(element), TagTable, "string", true, 1));
}

std::string DCMclass::DecodeText(const std::string& raw) const {
  // The Specific Character Set is read again on every call, so a changed (0008,0005) affects later
  // texts at once.
  std::string set = TrimPad(RawText(0x0008, 0x0005));
  if (set == "ISO_IR 101") return platform::ToUtf8(raw, platform::Charset::Iso8859_2);
  if (set == "ISO_IR 100") return platform::ToUtf8(raw, platform::Charset::Iso8859_1);
  // A UTF-8 declaration whose bytes are not valid UTF-8 falls through to the checks below and is
  // read as code page 1250.
  if (set == "ISO_IR 192" && platform::IsValidUtf8(raw)) return raw;
  // Undeclared text is ASCII by the standard; discs written on Polish
  // systems carry code page 1250 instead.
  if (platform::IsValidUtf8(raw)) return raw;
  return platform::ToUtf8(raw, platform::Charset::Cp1250);
}

std::string DCMclass::Text(uint16_t group, uint16_t element) const { return DecodeText(RawText(group, element)); }

int16_t DCMclass::Value16(uint16_t group, uint16_t element) const {
  // The first two bytes of the top-level element as signed 16 bits. An absent element, or one too
  // short, gives 0.
  return std::get<int16_t>(GetTagValueTyped(Tag(group), Tag(element), TagTable, "integer", true, 1));
}

std::string DCMclass::GetTagValue1(int16_t grupa, int16_t element, const std::string& typzm, bool isMainSeq,
                                   int32_t lpos) const {
  TagValue value;
  // An lpos of 0 or less searches from the start. Otherwise the first match at or after lpos is
  // read, and no match gives an empty text.
  if (lpos <= 0) {
    value = GetTagValueTyped(grupa, element, TagTable, typzm, isMainSeq, 1);
  } else {
    int32_t k = FindElement(TagTable, grupa, element, false, isMainSeq, lpos);
    value = k > 0 ? GetTagValueTyped(grupa, element, TagTable, typzm, isMainSeq, k) : TagValue(std::string());
  }
  std::string text = ValueText(value);
  // Only text values are recoded; numbers are formatted by ValueText.
  if (std::holds_alternative<std::string>(value)) text = DecodeText(text);
  // One trailing NUL pad byte is dropped before trimming.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return ElementCodec::Trim(text);
}

int32_t DCMclass::GetTagValueB(int16_t grupa, int16_t element, std::vector<uint8_t>& out, bool isMainSeq) const {
  int32_t k = FindElement(TagTable, grupa, element, false, isMainSeq, 1);
  // Returns -1 for an absent element, otherwise the count of bytes copied, which may be 0.
  if (k == 0) return -1;
  out = TagTable[k - 1].value;
  return static_cast<int32_t>(out.size());
}

int32_t DCMclass::ReadTagSizeIn(int16_t grupa, int16_t element, const std::vector<DCMElement>& table) const {
  int32_t k = FindElement(table, grupa, element, false, true, 1);
  // -100 marks an absent element, so it cannot be mistaken for a defined length of 0 or the
  // undefined length -1.
  return k == 0 ? -100 : table[k - 1].length32;
}

int32_t DCMclass::ReadTagSize(int16_t grupa, int16_t element) const { return ReadTagSizeIn(grupa, element, TagTable); }

TagValue DCMclass::GetDCMelementValueInt(int16_t grupa, int16_t element, const std::string& typzm, bool isMainSeq,
                                         int32_t lOffset) const {
  int32_t k = FindElement(TagTable, grupa, element, false, isMainSeq, 1);
  if (k == 0) return {};
  const auto& v = TagTable[k - 1].value;
  std::string type = Lower(typzm);
  // lOffset is a byte offset into the value. Types other than "integer" and "long" give the empty
  // TagValue.
  if (type == "integer") return ElementCodec::GetIntFromBytes(v, lOffset);
  if (type == "long") return ElementCodec::GetLongFromBytes(v, lOffset);
  return {};
}

TagValue DCMclass::GetDCMelementValue(int16_t grupa, int16_t element, const std::string& typzm,
                                      bool isMainSeq) const {
  int32_t k = FindElement(TagTable, grupa, element, false, isMainSeq, 1);
  if (k == 0) return {};
  const auto& v = TagTable[k - 1].value;
  std::string type = Lower(typzm);
  if (type == "integer") return ElementCodec::GetIntFromBytes(v, 0);
  // "float" is read as a 4-byte integer, the same as "long".
  if (type == "long" || type == "float") return ElementCodec::GetLongFromBytes(v, 0);
  // The value's bytes are recoded by the character set and then trimmed.
  if (type == "string") return ElementCodec::Trim(DecodeText(std::string(v.begin(), v.end())));
  return {};
}

int32_t DCMclass::GetDCMelementArrayInt(int16_t grupa, int16_t element, int32_t lCount,
                                        std::vector<int16_t>& itArray, const std::string& typzm,
                                        bool isMainSeq) const {
  int32_t k = FindElement(TagTable, grupa, element, false, isMainSeq, 1);
  // An absent element returns 0 and leaves itArray untouched; 0 is returned in every case.
  if (k == 0) return 0;
  const auto& v = TagTable[k - 1].value;
  std::string type = Lower(typzm);
  // A negative lCount gives an empty array. Entries of an unknown type stay 0.
  std::vector<int16_t> values(static_cast<size_t>(std::max(lCount, 0)), 0);
  int64_t offset = 0;
  for (auto& value : values) {
    if (type == "integer") {
      value = ElementCodec::GetIntFromBytes(v, offset);
      offset += 2;
    } else if (type == "byte") {
      value = ElementCodec::GetNextByte(v, offset);
      offset += 1;
    } else if (type == "long") {
      int32_t l = ElementCodec::GetLongFromBytes(v, offset);
      // A 4-byte value outside -32768..32767 throws overflow_error out of this call.
      if (l < -32768 || l > 32767) throw std::overflow_error("value does not fit 16 bits");
      value = static_cast<int16_t>(l);
      offset += 4;
    }
  }
  // Assigned only after every entry is read, so a throw leaves the caller's array as it was.
  itArray = std::move(values);
  return 0;
}

void DCMclass::ReadValueArray(int16_t grupa, int16_t element, std::vector<int32_t>& target, int32_t count,
                              int32_t entrySize) const {
  int32_t k = FindElement(TagTable, grupa, element, false, true, 1);
  // For an absent element, target keeps its content.
  if (k == 0) return;
  const auto& v = TagTable[k - 1].value;
  std::vector<int32_t> entries(static_cast<size_t>(std::max(count, 0)), 0);
  int64_t p = 0;
  for (auto& entry : entries) {
    if (entrySize == 1) {
      entry = ElementCodec::GetNextByte(v, p);
    } else if (entrySize == 2) {
      // The first stored byte is taken as the high one.
      entry = ElementCodec::GetNextByte(v, p) * 256 + ElementCodec::GetNextByte(v, p + 1);
    } else if (entrySize == 4) {
      entry = ElementCodec::GetLongFromBytes(v, p);
    } else {
      // An entry size other than 1, 2 or 4 stops at once, leaving every entry 0.
      break;
    }
    p += entrySize;
  }
  target = std::move(entries);
}

// --- changing values ----------------------------------------------------------------

int32_t DCMclass::SetValueByVR(std::vector<DCMElement>& table, int16_t grupa, int16_t element,
                               const ElementValue& value, const std::string& vr, int form) {
  int32_t k = FindElement(table, grupa, element, false, true, 1);
  // Only the first top-level match is re-encoded. An absent tag returns -1, because nothing is
  // added.
  if (k == 0) return -1;
  ElementCodec::EncodeElement(table[k - 1], grupa, element, value, vr, form);
  return 0;
}

int32_t DCMclass::SetDCMelement(int16_t grupa, int16_t element, const std::string& /*typs*/, std::string& sValue) {
  int32_t k = FindElement(TagTable, grupa, element, false, true, 1);
  // An absent tag returns 0, the same as a change.
  if (k == 0) return 0;
  std::string set = TrimPad(RawText(0x0008, 0x0005));
  std::string bytes = sValue;
  // Recoded to the declared set. ISO_IR 192 keeps the UTF-8 bytes, and any other declaration, or
  // none, writes code page 1250.
  if (set == "ISO_IR 101") {
    bytes = platform::FromUtf8(sValue, platform::Charset::Iso8859_2);
  } else if (set == "ISO_IR 100") {
    bytes = platform::FromUtf8(sValue, platform::Charset::Iso8859_1);
  } else if (set != "ISO_IR 192") {
    bytes = platform::FromUtf8(sValue, platform::Charset::Cp1250);
  }
  // An odd byte count gets a blank pad to keep the value length even. The caller's text is padded
  // too, so it matches what was stored.
  if (bytes.size() % 2 != 0) {
    bytes.push_back(' ');
    sValue.push_back(' ');
  }
  DCMElement& rec = TagTable[k - 1];
  rec.value.assign(bytes.begin(), bytes.end());
  rec.length32 = static_cast<int32_t>(bytes.size());
  rec.length16 = static_cast<int16_t>(static_cast<uint16_t>(bytes.size()));
  return 0;
}

std::string DCMclass::PositionVector() const {
  return GetTagValue1(0x0020, 0x0037, "string", true, 0);
}

void DCMclass::PositionVector(const std::string& orientation) {
  // Written as DS in the VR-plus-2-byte-length form, and only when the tag already exists.
  SetValueByVR(TagTable, 0x0020, 0x0037, orientation, "DS", 1);
}

// --- header attributes -----------------------------------------------------------------

std::string DCMclass::GetSeriesUID() const { return RawText(0x0020, 0x000E); }
std::string DCMclass::GetStudyUID() const { return RawText(0x0020, 0x000D); }
// Returned raw, as the bytes stand, since this element names the character set itself.
std::string DCMclass::Encoding() const { return RawText(0x0008, 0x0005); }
std::string DCMclass::GetAccessionNumber() const { return Text(0x0008, 0x0050); }
std::string DCMclass::GetModality() const { return Text(0x0008, 0x0060); }
std::string DCMclass::GetManufacturer() const { return Text(0x0008, 0x0070); }
std::string DCMclass::GetPatDOB() const { return Text(0x0010, 0x0030); }
std::string DCMclass::GetPatSex() const { return Text(0x0010, 0x0040); }
std::string DCMclass::GetStudyDate() const { return Text(0x0008, 0x0020); }
std::string DCMclass::GetStudyTime() const { return Text(0x0008, 0x0030); }
std::string DCMclass::GetSeriesDate() const { return Text(0x0008, 0x0021); }
std::string DCMclass::GetSeriesTime() const { return Text(0x0008, 0x0031); }
std::string DCMclass::GetAquisitionDate() const { return Text(0x0008, 0x0022); }
std::string DCMclass::GetAquisitionTime() const { return Text(0x0008, 0x0032); }
std::string DCMclass::GetImageDate() const { return Text(0x0008, 0x0023); }
std::string DCMclass::GetImageTime() const { return Text(0x0008, 0x0033); }
std::string DCMclass::GetSeriesDescr() const { return Text(0x0008, 0x103E); }
std::string DCMclass::GetStudyID() const { return Text(0x0020, 0x0010); }
std::string DCMclass::GetReferPhysi() const { return Text(0x0008, 0x0090); }
std::string DCMclass::GetStudyDescr() const { return Text(0x0008, 0x1030); }
std::string DCMclass::GetImageNumber() const { return Text(0x0020, 0x0013); }
std::string DCMclass::GetScannerModel() const { return Text(0x0008, 0x1090); }
std::string DCMclass::GetInstitutionName() const { return Text(0x0008, 0x0080); }
std::string DCMclass::GetSeriesNumber() const { return Text(0x0020, 0x0011); }

std::string DCMclass::GetPatID() const {
  // One trailing NUL still left after trimming is dropped before recoding.
  std::string id = ElementCodec::Trim(RawText(0x0010, 0x0020));
  if (!id.empty() && id.back() == '\0') id.pop_back();
  return DecodeText(id);
}

std::string DCMclass::GetPatName() const { return Text(0x0010, 0x0010); }

int16_t DCMclass::GetFramesNo() const {
  // An absent (0028,0008) means a single frame.
  if (FindElement(TagTable, 0x0028, 0x0008, false, true, 1) == 0) return 1;
  try {
    int32_t n = ElementCodec::RoundToInt32(ElementCodec::NumericValue(RawText(0x0028, 0x0008)));
    // Zero, negative and above-32767 counts fall back to 1, as does a value whose rounding
    // overflows.
    return n <= 0 || n > 32767 ? int16_t{1} : static_cast<int16_t>(n);
  } catch (const std::overflow_error&) {
    return 1;
  }
}

// The setter shares the getter's name. The count is written as IS text, and only when the tag
// exists.
void DCMclass::GetFramesNo(int16_t frames) { SetValueByVR(TagTable, 0x0028, 0x0008, std::to_string(frames), "IS", 1); }

float DCMclass::SpacingValue(uint16_t group, bool second) const {
  // Group 0028 reads (0028,0030); any other group reads (group,1164), which this file uses with
  // group 0018.
  uint16_t element = group == 0x0028 ? 0x0030 : 0x1164;
  if (FindElement(TagTable, Tag(group), Tag(element), false, true, 1) == 0) return 0.0f;
  // The second value is the x spacing: "0.5\0.7" gives y 0.5 and x 0.7. A single value serves
  // both.
  double v = ElementCodec::NumericValue(Part(RawText(group, element), second));
  // The check runs in single precision: a double above the float range becomes infinite when cast.
  if (!std::isfinite(static_cast<float>(v))) return 0.0f;  // beyond single precision
  return static_cast<float>(v);
}

// Per bitmap pixel: a resampled picture divides the stored spacing by its scale.
float DCMclass::GetPixelSizeX() const { return static_cast<float>(SpacingValue(0x0028, true) / displayScale_); }
float DCMclass::GetPixelSizeY() const { return static_cast<float>(SpacingValue(0x0028, false) / displayScale_); }
float DCMclass::GetStoredPixelSizeX() const { return SpacingValue(0x0028, true); }
float DCMclass::GetStoredPixelSizeY() const { return SpacingValue(0x0028, false); }
float DCMclass::GetPixelSpaceX() const { return SpacingValue(0x0018, true); }
float DCMclass::GetPixelSpaceY() const { return SpacingValue(0x0018, false); }

void DCMclass::WriteSpacing(float value, bool second) {
  // The other part of an existing pair is kept: with "0.5\0.7", writing x = 0.6 gives
  // "0.5\0.60000000".
  std::string s = TrimPad(RawText(0x0028, 0x0030));
  std::array<char, 64> b{};
  std::snprintf(b.data(), b.size(), "%.8f", static_cast<double>(value));
  std::string formatted = b.data();
  size_t p = s.find('\\');
  std::string text;
  // Without a backslash, the whole value is replaced by the single number.
  if (p == std::string::npos) {
    text = formatted;
  } else if (second) {
    text = s.substr(0, p + 1) + formatted;
  } else {
    text = formatted + s.substr(p);
  }
  // A comma decimal separator from the locale is turned into a point.
  ElementCodec::ReplaceText(text, ",", ".");
  SetValueByVR(TagTable, 0x0028, 0x0030, text, "DS", 1);
}

void DCMclass::GetPixelSizeX(float x) { WriteSpacing(x, true); }
void DCMclass::GetPixelSizeY(float y) { WriteSpacing(y, false); }

float DCMclass::GetRescaleSlope() const {
  std::string text = RawText(0x0028, 0x1053);
  ElementCodec::ReplaceText(text, ",", ".");
  double slope = ElementCodec::NumericValue(text);
  // A zero or non-finite slope counts as 1, so the divisions in GetOffset and StoredWindow never
  // divide by zero.
  if (slope == 0.0 || !std::isfinite(static_cast<float>(slope))) return 1.0f;
  return static_cast<float>(slope);
}

int32_t DCMclass::GetOffset() const {
  try {
    // An empty intercept reads as 0. Example: an intercept of -1024 with a slope of 0.5 gives
    // -2048 in stored units.
    std::string text = ElementCodec::RemoveBlanks(RawText(0x0028, 0x1052));
    if (text.empty()) text = "0";
    // Rounded once, after the division: a rounded intercept divided by a
    // slope other than 1 is off by up to half a unit more.
    return ElementCodec::RoundToInt32(ElementCodec::NumericValue(text) / GetRescaleSlope());
  } catch (const std::overflow_error&) {
    // A quotient that does not fit int32 gives 0.
    return 0;
  }
}

double DCMclass::RescaleIntercept() const {
  const std::string text = ElementCodec::RemoveBlanks(RawText(0x0028, 0x1052));
  const double intercept = ElementCodec::NumericValue(text);
  // Unlike GetOffset, this keeps the intercept unscaled and unrounded. A non-finite value gives 0.
  return std::isfinite(intercept) ? intercept : 0.0;
}

void DCMclass::GetOffset(int32_t offset) { SetValueByVR(TagTable, 0x0028, 0x1052, std::to_string(offset), "DS", 1); }

int32_t DCMclass::GetRows() const {
  // The stored count is read as unsigned, so values above 32767 stay positive, then it is scaled
  // by autoZoom_ and rounded: 512 rows at zoom 0.5 give 256.
  auto stored = static_cast<uint16_t>(Value16(0x0028, 0x0010));
  return static_cast<int32_t>(std::nearbyint(stored * static_cast<double>(autoZoom_)));
}

int32_t DCMclass::GetCols() const {
  auto stored = static_cast<uint16_t>(Value16(0x0028, 0x0011));
  return static_cast<int32_t>(std::nearbyint(stored * static_cast<double>(autoZoom_)));
}

void DCMclass::WriteUS(uint16_t element, int32_t value) {
  // The encoder stores US as a signed 16-bit number: refuse what does not fit.
  if (value < -32768 || value > 32767) return;
  // Written only when (0028,element) exists, like the other setters.
  SetValueByVR(TagTable, 0x0028, Tag(element), int64_t{value}, "US", 1);
}

// The value is stored as given; GetRows later scales what is stored by autoZoom_.
void DCMclass::GetRows(int32_t rows) { WriteUS(0x0010, rows); }
void DCMclass::GetCols(int32_t cols) { WriteUS(0x0011, cols); }

double DCMclass::FileWindowValue(uint16_t element) const {
  std::string text = RawText(0x0028, element);
  if (text.empty()) text = "0";
  // A multi-valued window uses its first value, or its last when secondWindow_ is set: "40\400"
  // gives 40 or 400.
  if (text.find('\\') != std::string::npos) {
    text = secondWindow_ ? text.substr(text.rfind('\\') + 1) : text.substr(0, text.find('\\'));
  }
  return ElementCodec::NumericValue(text);
}

// A quotient that overflows int32 gives 0.
int32_t DCMclass::StoredWindow(uint16_t element) const {
  try {
    // Rounded once, in stored units (see GetOffset).
    return ElementCodec::RoundToInt32(FileWindowValue(element) / GetRescaleSlope());
  } catch (const std::overflow_error&) {
    return 0;
  }
}

int32_t DCMclass::GetWidthA() const { return StoredWindow(0x1051); }
int32_t DCMclass::GetCenterA() const { return StoredWindow(0x1050); }

void DCMclass::GetWidthA(int32_t width) {
  // The cached width_ is updated even when the tag is absent and nothing is written.
  width_ = width;
  SetValueByVR(TagTable, 0x0028, 0x1051, std::to_string(width), "DS", 1);
}

void DCMclass::GetCenterA(int32_t center) {
  center_ = center;
  SetValueByVR(TagTable, 0x0028, 0x1050, std::to_string(center), "DS", 1);
}

std::string DCMclass::GetBedPosition() const {
  std::string text = RawText(0x0020, 0x0032);
  if (TrimPad(text).empty()) return {};
  // Only the part after the last backslash is shown, to one decimal: "-120\-80\35.25" gives "35.3"
  // if FormatFixed rounds.
  size_t p = text.rfind('\\');
  if (p != std::string::npos) text = text.substr(p + 1);
  return ElementCodec::FormatFixed(static_cast<float>(ElementCodec::NumericValue(text)), 1);
}

std::string DCMclass::GetFOV() const {
  std::string text = RawText(0x0018, 0x0090);
  if (TrimPad(text).empty()) return {};
  return ElementCodec::FormatFixed(ElementCodec::NumericValue(text), 0);
}

std::string DCMclass::GetSliceThickness() const {
  std::string text = RawText(0x0018, 0x0050);
  if (TrimPad(text).empty()) return {};
  return ElementCodec::FormatFixed(ElementCodec::NumericValue(text), 1);
}

std::string DCMclass::GetkVp() const {
  // Blanks are removed before the emptiness test, so an all-blank value gives an empty text.
  std::string text = ElementCodec::RemoveBlanks(RawText(0x0018, 0x0060));
  if (TrimPad(text).empty()) return {};
  return ElementCodec::FormatFixed(ElementCodec::NumericValue(text), 0);
}

float DCMclass::ExposureSeconds() const {
  std::string time = ElementCodec::RemoveBlanks(RawText(0x0018, 0x1150));
  // The stored time is divided by 1000. An absent time gives 1, so GetmAs then equals the current.
  return TrimPad(time).empty() ? 1.0f : static_cast<float>(ElementCodec::NumericValue(time) / 1000.0);
}

std::string DCMclass::GetmAs() const {
  std::string exposure = TrimPad(ElementCodec::RemoveBlanks(RawText(0x0018, 0x1152)));
  // A stored exposure is returned as it stands. Otherwise it is current times time: 200 over 500
  // gives 100.
  if (!exposure.empty()) return exposure;
  float t = ExposureSeconds();
  std::string current = ElementCodec::RemoveBlanks(RawText(0x0018, 0x1151));
  if (TrimPad(current).empty()) return {};
  return ElementCodec::FormatFixed(static_cast<float>(ElementCodec::NumericValue(current) * t), 0);
}

std::string DCMclass::GetmA() const {
  std::string current = TrimPad(ElementCodec::RemoveBlanks(RawText(0x0018, 0x1151)));
  // Mirrors GetmAs: the stored current comes first, otherwise the exposure divided by the time, so
  // 100 over 500 gives 200.
  if (!current.empty()) return current;
  float t = ExposureSeconds();
  std::string exposure = ElementCodec::RemoveBlanks(RawText(0x0018, 0x1152));
  if (TrimPad(exposure).empty()) return {};
  // A zero time gives "0" instead of dividing.
  if (t == 0.0f) return "0";
  return ElementCodec::FormatFixed(static_cast<float>(ElementCodec::NumericValue(exposure) / t), 0);
}

int16_t DCMclass::PixelRepresentation() const { return Value16(0x0028, 0x0103); }
int16_t DCMclass::GetHighBit() const { return Value16(0x0028, 0x0102); }
void DCMclass::GetHighBit(int16_t bit) { WriteUS(0x0102, bit); }
int16_t DCMclass::GetBitsAllocated() const { return Value16(0x0028, 0x0100); }
void DCMclass::GetBitsAllocated(int16_t bits) { WriteUS(0x0100, bits); }
int16_t DCMclass::GetBitsStored() const { return Value16(0x0028, 0x0101); }
int16_t DCMclass::GetPlannarConfig() const { return Value16(0x0028, 0x0006); }

std::string DCMclass::GetPhotometric() const {
  std::string text = ElementCodec::Trim(RawText(0x0028, 0x0004));
  // An absent or blank value means MONOCHROME2.
  return text.empty() ? "MONOCHROME2" : text;
}

std::string DCMclass::GetTransferSyntax() const {
  std::string text = RawText(0x0002, 0x0010);
  return text.empty() ? kDefaultTransferSyntax : text;
}

// --- transfer-syntax tests -------------------------------------------------------------------

std::string DCMclass::TransferSyntaxCut() const {
  std::string text = ElementCodec::Trim(GetTransferSyntax());
  // Cut at the first NUL, so a NUL-padded UID still compares equal in the tests below.
  Utils::CutAtNull(text);
  return text;
}

bool DCMclass::isRLE() const { return TransferSyntaxCut() == "1.2.840.10008.1.2.5"; }
bool DCMclass::isBigEndian() const { return TransferSyntaxCut() == "1.2.840.10008.1.2.2"; }

bool DCMclass::IsJPEGcompression() const {
  static constexpr std::array<const char*, 6> kJpeg = {"1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.51",
                                                       "1.2.840.10008.1.2.4.53", "1.2.840.10008.1.2.4.55",
                                                       "1.2.840.10008.1.2.4.57", "1.2.840.10008.1.2.4.70"};
  std::string text = TransferSyntaxCut();
  if (std::find(kJpeg.begin(), kJpeg.end(), text) != kJpeg.end()) return true;
  // Pixel data shorter than the image needs (encapsulated data has an
  // undefined length) is compressed, whatever the syntax says.
  int32_t k = FindPixelData();
  if (k == 0) return false;
  int64_t n = static_cast<int64_t>(static_cast<uint16_t>(Value16(0x0028, 0x0010))) *
              static_cast<uint16_t>(Value16(0x0028, 0x0011));
  if (GetBitsAllocated() > 8) n = static_cast<int64_t>(std::nearbyint(n / 2.0));
  return TagTable[k - 1].length32 < n;
}

// --- header dump -------------------------------------------------------------------------------

std::string DCMclass::LookupDictionary(std::string& name, int16_t group, int16_t element) const {
  if (!TagDictionary) return {};
  return TagDictionary->LookupDictionary(name, group, element);
}

std::string DCMclass::ValueAsText(const DCMElement& record, std::string& name, std::string& vr) const {
  name.clear();
  vr.clear();
  // An element the dictionary does not know shows no value, name or VR.
  std::string found = LookupDictionary(name, record.grupa, record.element);
  if (found.empty()) return {};
  vr = ElementCodec::Trim(found);
  std::string code = vr;
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto& v = record.value;
  try {
    // Text VRs are recoded like other texts. OB, UN and SQ show "..." instead of their bytes.
    if (ElementCodec::IsTextVR(code)) {
      return DecodeText(ElementCodec::BytesToText(v, record.length32));
    }
    if (code == "OB" || code == "UN" || code == "SQ") return "...";
    if (code == "AT") {
      // AT shows both 16-bit halves in unpadded hex, such as 0x28|0x10.
      return "0x" + HexShort(ElementCodec::GetIntFromBytes(v, 0)) + "|0x" + HexShort(ElementCodec::GetIntFromBytes(v, 2));
    }
    // US and UL with no value show as empty. SS and SL are read as signed.
    if (code == "US") return record.length32 <= 0 ? "" : std::to_string(ElementCodec::GetUnsignedInt(v, 0));
    if (code == "UL") return record.length32 <= 0 ? "" : std::to_string(ElementCodec::GetLongFromBytes(v, 0));
    if (code == "SS") return std::to_string(ElementCodec::GetIntFromBytes(v, 0));
    if (code == "SL") return std::to_string(ElementCodec::GetLongFromBytes(v, 0));
    if (code == "FL") return ElementCodec::FormatFixed(ElementCodec::GetSingleFromBytes(v, 0), 4);
    if (code == "FD") return ElementCodec::FormatFixed(ElementCodec::GetDoubleAsSingle(v, 0), 4);
  } catch (const std::out_of_range&) {
    // An empty or short numeric value shows as empty; the dump goes on.
    return {};
  }
  // A VR with no branch here shows the VR itself as the value.
  return vr;
}

int32_t DCMclass::GetTagsInfo(std::vector<std::string>& str1) const {
  // Before any parse, no record is listed but one empty line is still given. The count returned is
  // tagCount_, not the count of lines filled.
  int32_t n = tableCreated_ ? static_cast<int32_t>(TagTable.size()) : 0;
  str1.assign(static_cast<size_t>(std::max(n, 1)), std::string());
  for (int32_t i = 1; i <= n; ++i) {
    const DCMElement& rec = TagTable[i - 1];
    std::string name;
    std::string vr;
    std::string text;
    // Once sizeRecorded_ is set, Rows and Columns show orgRows_ and orgCols_ instead of the stored
    // values.
    if (rec.Is(0x0028, 0x0010) && sizeRecorded_) {
      LookupDictionary(name, rec.grupa, rec.element);
      ValueAsText(rec, name, vr);
      text = std::to_string(orgRows_);
    } else if (rec.Is(0x0028, 0x0011) && sizeRecorded_) {
      ValueAsText(rec, name, vr);
      text = std::to_string(orgCols_);
    } else {
      text = ValueAsText(rec, name, vr);
    }
    // A record with depth above 0 is indented by one tab.
    std::string line = rec.depth > 0 ? "\t" : "";
    line += "(" + Hex4(rec.grupa) + "," + Hex4(rec.element) + ")  " + ElementCodec::RemoveBlanks(vr);
    line += "\t# " + std::to_string(rec.length32) + "\t";
    // Example: "(0010,0010)  PN\t# 8\t[PHANTOM]\t" followed by the dictionary name. A blank value
    // prints as "[]   ".
    line += ElementCodec::RemoveBlanks(text).empty() ? "[]   " : "[" + text + "]\t";
    line += name;
    str1[static_cast<size_t>(i - 1)] = line;
  }
  return tagCount_;
}

std::string DCMclass::GetStudyDate1(const std::string& FullDirName, const std::string& extension) {
  std::string folder = platform::ToSlashes(FullDirName);
  // A trailing slash is ensured before listing.
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::vector<std::filesystem::path> names;
  std::error_code ec;
  // Matching ignores letter case on both the names and the extension.
  std::string ext = platform::FoldCase(extension);
  // An unreadable folder or an iteration error ends the listing without throwing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = platform::FoldCase(it->path().filename().string());
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
      names.push_back(it->path());
    }
  }
  if (names.empty()) return {};
  // Sorted, so the first name in path order is parsed. It replaces this object's TagTable.
  std::sort(names.begin(), names.end());
  if (AnalyzeDICOM(names.front().string(), false, true) != ParseCode::Ok) return {};
  // The study date is returned raw, without recoding or trimming.
  return RawText(0x0008, 0x0020);
}

// --- pixel tables and extremes ------------------------------------------------------------------

void DCMclass::GetDCMArray(std::vector<int16_t>& x, int32_t FrameNo) const {
  // Frames are 1-based; a frame past the end throws.
  if (FrameNo < 1 || FrameNo > static_cast<int32_t>(FrameTable.size())) {
    throw std::out_of_range("no frame " + std::to_string(FrameNo));
  }
  x = FrameTable[static_cast<size_t>(FrameNo - 1)];
}

void DCMclass::SetDCMArray(const std::vector<int16_t>& x, int32_t FrameNo) {
  if (FrameNo < 1) throw std::out_of_range("no frame " + std::to_string(FrameNo));
  // Setting a frame past the end grows FrameTable, filling the gap with empty frames.
  if (FrameNo > static_cast<int32_t>(FrameTable.size())) FrameTable.resize(static_cast<size_t>(FrameNo));
  FrameTable[static_cast<size_t>(FrameNo - 1)] = x;
}

int32_t DCMclass::FindMax1(const std::vector<int16_t>& ar) {
  int32_t best = -32000;
  // Values are compared as unsigned 16-bit numbers, so -1 counts as 65535. An empty array gives 0.
  for (int16_t v : ar) best = std::max<int32_t>(best, static_cast<uint16_t>(v));
  return ar.empty() ? 0 : best;
}

int32_t DCMclass::FindMin1(const std::vector<int16_t>& ar) {
  int32_t best = 32000;
  for (int16_t v : ar) best = std::min<int32_t>(best, static_cast<uint16_t>(v));
  return ar.empty() ? 0 : best;
}

int32_t DCMclass::FindMax() const {
  if (FrameTable.empty()) return 0;
  const auto& frame = FrameTable.front();
  // Only the first frame is searched, and only its first orgCols_ x orgRows_ values.
  size_t n = std::min(frame.size(), static_cast<size_t>(std::max(orgCols_, 0)) * std::max(orgRows_, 0));
  if (n == 0) return 0;
  // Unsigned 16-bit values, as the rendering reads them; never below -32000.
  uint16_t best = 0;
  for (size_t i = 0; i < n; ++i) best = std::max(best, static_cast<uint16_t>(frame[i]));
  return std::max<int32_t>(best, -32000);
}

int32_t DCMclass::FindMin() const {
  if (FrameTable.empty()) return 0;
  const auto& frame = FrameTable.front();
  size_t n = std::min(frame.size(), static_cast<size_t>(std::max(orgCols_, 0)) * std::max(orgRows_, 0));
  if (n == 0) return 0;
  // Unsigned 16-bit values; the search starts from 32000, so it never exceeds it.
  uint16_t best = 32000;
  for (size_t i = 0; i < n; ++i) best = std::min(best, static_cast<uint16_t>(frame[i]));
  return best;
}

int32_t DCMclass::GetMPicSize(int32_t& MaxWidth, int32_t& maxHeight, int32_t ImgCount) const {
  int32_t cl = 1;
  int32_t rl = 1;
  // A grid of cl columns by rl rows for the image count. Any other count uses a single cell.
  switch (ImgCount) {
    case 2: cl = 2; rl = 1; break;
    case 4: cl = 2; rl = 2; break;
    case 6: cl = 3; rl = 2; break;
    case 8: cl = 4; rl = 2; break;
    case 9: cl = 3; rl = 3; break;
    case 12: cl = 4; rl = 3; break;
    case 16: cl = 4; rl = 4; break;
    case 18: cl = 6; rl = 3; break;  // three rows of six
    case 20: cl = 5; rl = 4; break;
    case 24: cl = 6; rl = 4; break;
    default: break;
  }
  double w = MaxWidth;
  double h = maxHeight;
  int32_t c = GetCols();
  int32_t r = GetRows();
  // Square images get square cells of the smaller cell side: a 1000x600 area with 4 images gives
  // min(500, 300) = 300.
  if (c == r) {
    auto side = static_cast<int32_t>(std::nearbyint(std::min(w / cl, h / rl)));
    MaxWidth = side;
    maxHeight = side;
    return side;
  }
  // A zero or negative size, checked after the square case, gives 0 for everything.
  if (c <= 0 || r <= 0) {
    MaxWidth = 0;
    maxHeight = 0;
    return 0;
  }
  float sx = static_cast<float>(w / c);
  float sy = static_cast<float>(h / r);
  // When width is the limit, the full width is kept and the height fitted to the image: 1000x600
  // with a 512x256 image and 4 cells gives height 500 and returns 500.
  if (sx / cl < sy / rl) {
    auto fittedH = static_cast<int32_t>(std::nearbyint(w * r / c));
    MaxWidth = static_cast<int32_t>(w);
    maxHeight = fittedH;
    return MaxWidth / cl;
  }
  // Otherwise the full height is kept and the width is fitted. The return divides the fitted width
  // by the row count.
  auto fittedW = static_cast<int32_t>(std::nearbyint(h * c / r));
  MaxWidth = fittedW;
  maxHeight = static_cast<int32_t>(h);
  return fittedW / rl;
}

// --- writing ----------------------------------------------------------------------------------

int32_t DCMclass::WriteFailure(const std::string& description) const {
  // Keeps the reason for callers to read and returns -1, the code every writer uses for failure.
  lastWriteError_ = description;
  return -1;
}

std::vector<uint8_t> DCMclass::EncodeForFile(DCMElement& record) const {
  // A missing or blank VR is filled in the record itself from the dictionary before encoding.
  if (record.VR.size() != 2 || record.VR == "  ") {
    std::string name;
    std::string vr = ElementCodec::Trim(LookupDictionary(name, record.grupa, record.element));
    if (vr.size() == 2) record.VR = vr;
  }
  std::vector<uint8_t> out;
  DicomElementWriter::AppendElement(out, record);
  return out;
}

int32_t DCMclass::SaveDCMElement(int32_t lpos, const std::string& /*typezm*/, const std::string& FileName,
                                 bool isAppend, bool isSaveMetaHeader) {
  lastWriteError_.clear();
  // The same bounds as TagRecord: 1-based, within both tagCount_ and the table.
  if (lpos < 1 || lpos > tagCount_ || lpos > static_cast<int32_t>(TagTable.size())) {
    return WriteFailure("no element at position " + std::to_string(lpos));
  }
  std::filesystem::path file(platform::ToSlashes(FileName));
  std::vector<uint8_t> bytes;
  try {
    bytes = EncodeForFile(TagTable[static_cast<size_t>(lpos - 1)]);
  } catch (const std::exception& e) {
    return WriteFailure(e.what());
  }
  // A new file holds only this element, after a meta header with a new instance UID when one is
  // asked for.
  if (!isAppend) {
    std::vector<uint8_t> content;
    if (isSaveMetaHeader) content = DicomElementWriter::MetaHeader(DicomElementWriter::NewInstanceUid());
    content.insert(content.end(), bytes.begin(), bytes.end());
    return WriteWholeFile(FileName, content);
  }
  std::error_code ec;
  bool existed = std::filesystem::exists(file, ec);
  // The old size is kept so that a failed append can be cut back.
  auto oldSize = existed ? std::filesystem::file_size(file, ec) : 0;
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Success needs both the write and the flush to succeed.
    if (out && out.flush()) return 0;
  }
  // Leave the file as it was before the call.
  if (existed) {
    // Errors from this undo are ignored; the failure is reported either way.
    std::filesystem::resize_file(file, oldSize, ec);
  } else {
    std::filesystem::remove(file, ec);
  }
  return WriteFailure("cannot write " + file.string());
}

int32_t DCMclass::WriteWholeFile(const std::string& FileName, const std::vector<uint8_t>& content) const {
  try {
    // Any exception from the platform writer becomes -1 with its text.
    platform::WriteFileAtomically(std::filesystem::path(platform::ToSlashes(FileName)),
                                  std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
  } catch (const std::exception& e) {
    return WriteFailure(e.what());
  }
  return 0;
}

void DCMclass::AppendCopies(std::vector<uint8_t>& content, std::initializer_list<uint16_t> elements) {
  for (uint16_t element : elements) {
    // Searches every depth from the start. A missing element throws and aborts the whole save.
    int32_t k = FindTag(0x0028, Tag(element), false, false, 1);
    if (k == 0) throw std::runtime_error("the image has no (0028," + Hex4(Tag(element)) + ")");
    auto bytes = EncodeForFile(TagTable[static_cast<size_t>(k - 1)]);
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
}

int32_t DCMclass::SaveTagInFile(int16_t grupa, int16_t element, const std::string& sFName) {
  lastWriteError_.clear();
  int32_t k = FindElement(TagTable, grupa, element, false, true, 1);
  if (k == 0) return WriteFailure("no element (" + Hex4(grupa) + "," + Hex4(element) + ")");
  // Only the value bytes are written, with no header.
  return WriteWholeFile(sFName, TagTable[k - 1].value);
}

int32_t DCMclass::SaveLUTtable(const std::string& FileName) {
  lastWriteError_.clear();
  std::vector<uint8_t> content = DicomElementWriter::MetaHeader(DicomElementWriter::NewInstanceUid());
  try {
    // The explanation is optional: a table without one is still a table.
    AppendCopies(content, {0x3002});
    if (FindTag(0x0028, 0x3003, false, false, 1) != 0) AppendCopies(content, {0x3003});
    // (0028,3002) and (0028,3006) are required; either one missing aborts with a message.
    AppendCopies(content, {0x3006});
  } catch (const std::exception& e) {
    return WriteFailure(e.what());
  }
  return WriteWholeFile(FileName, content);
}

int32_t DCMclass::SavePALtable(const std::string& FileName) {
  // "A PAL table with a description for display", in code page 1250.
  static const std::string kDescription = "Tablica PAL z opisem do wy\x9C" "wietlenia";
  lastWriteError_.clear();
  std::vector<uint8_t> content = DicomElementWriter::MetaHeader(DicomElementWriter::NewInstanceUid());
  try {
    // The elements (0028,1101..1103) are copied, then the fixed text is written as SH under
    // (0028,1104), then (0028,1201..1203), keeping the tags in ascending order.
    AppendCopies(content, {0x1101, 0x1102, 0x1103});
    DCMElement name;
    ElementCodec::EncodeElement(name, 0x0028, 0x1104, kDescription, "SH", 1);
    DicomElementWriter::AppendElement(content, name);
    AppendCopies(content, {0x1201, 0x1202, 0x1203});
  } catch (const std::exception& e) {
    return WriteFailure(e.what());
  }
  return WriteWholeFile(FileName, content);
}

}  // namespace viewer
