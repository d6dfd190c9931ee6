/*
 * Wraps one data set held inside the dicomcore shared library. Every method forwards to an export
 * from one static DicomCore table and passes the data set's 1-based position in dicomcore's list.
 * Removing an item shifts the positions of the items after it, so each object keeps a shared token
 * in a static registry that mirrors that list, and ItemIndex recovers the current position from
 * where the token sits. AddItem1 or createNewObject1 must run first to adopt a position, and
 * RemoveItem gives it up. Texts are read through fixed-size buffers and converted with the
 * character set the data set declares, through DicomTextCoding.
 */
#include "Bramble_DICOM.h"

#include "DicomTextCoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <platform/BoundFunction.h>
#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

namespace viewer {

namespace {

constexpr char kLibrary[] = "libdicomcore.so";
template <typename Signature>
using Bound = platform::BoundFunction<Signature>;

// dicomcore's exports as the viewer binds them, on first use.
struct DicomCore {
  // Argument order follows each export rather than the wrapper methods: blind, for instance, takes
  // Top before Left.
  Bound<int32_t(const char*)> addItem1{kLibrary, "dcmAddItem1"};
  Bound<int32_t(const char*, const char*, const char*, int32_t)> createNewObject{kLibrary, "dcmCreateNewObject"};
  Bound<int32_t(int32_t)> removeItem{kLibrary, "dcmRemoveItem"};
  Bound<int32_t()> count{kLibrary, "dcmCount"};
  Bound<int32_t(int32_t, const char*, int32_t)> saveFile{kLibrary, "dcmSaveFile"};
  Bound<int32_t(int32_t, const char*)> dumpToFile{kLibrary, "dcmDumpToFile"};
  Bound<int32_t(int32_t, int32_t, int32_t, const char*)> changeElement{kLibrary, "dcmChangeElement"};
  Bound<int32_t(int32_t, int32_t, int32_t, int32_t)> changeElementInt{kLibrary, "dcmChangeElementInt"};
  Bound<int32_t(int32_t, int32_t, int32_t, int32_t, const void*)> changeElementB{kLibrary, "dcmChangeElementB"};
  Bound<int32_t(int32_t, int32_t, int32_t)> removeElement{kLibrary, "dcmRemoveElement"};
  Bound<int32_t(int32_t, int32_t, int32_t, char*)> getStringElement{kLibrary, "dcmGetStringElement"};
  Bound<int32_t(int32_t, int32_t, int32_t)> elementExists{kLibrary, "dcmElementExists"};
  Bound<int32_t(int32_t, int32_t, int32_t)> elementSize{kLibrary, "dcmElementSize"};
  Bound<int32_t(int32_t, int32_t, int32_t)> elementType{kLibrary, "dcmElementType"};
  Bound<int32_t(int32_t, int32_t, int32_t, int32_t, void*)> decodeElement{kLibrary, "dcmDecodeElement"};
  Bound<int32_t(int32_t)> rows{kLibrary, "dcmRows"};
  Bound<int32_t(int32_t)> columns{kLibrary, "dcmColumns"};
  Bound<int32_t(int32_t, const char*)> testDll{kLibrary, "TestDLL"};
  Bound<int32_t(int32_t, void*, int32_t, int32_t)> getDcmArray{kLibrary, "dcmGetDCMArray"};
  Bound<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> blind{kLibrary, "dcmBlind"};
  Bound<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
      zoomXY{kLibrary, "dcmZoomXY"};
  Bound<int32_t(int32_t, int32_t, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
      expandImage{kLibrary, "dcmExpandImage"};
  Bound<int32_t(int32_t)> rgbToGrey{kLibrary, "dcmConvertRGB2MONOCHROME"};
  Bound<int32_t(int32_t, int32_t)> rotateImage{kLibrary, "dcmRotateImage"};
  Bound<int32_t(int32_t, int32_t, float)> filter{kLibrary, "dcmFilter"};
  Bound<int32_t(int32_t, int32_t, int32_t)> squareIt{kLibrary, "dcmSquareIt"};
  Bound<int32_t(int32_t, const int16_t*, int32_t)> insertArray{kLibrary, "dcmInsertArray"};
  Bound<int32_t(int16_t*, const int16_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> insertIntoTable{
      kLibrary, "insertIntoTable"};
  Bound<int32_t(int32_t, const int16_t*, int16_t*, int32_t, int32_t, int32_t, int32_t, int32_t)> getPart{
      kLibrary, "dcmGetPart"};
  Bound<int32_t(int32_t, const char*, const int16_t*, const int16_t*, int32_t)> setLut{kLibrary, "dcmSetLUT"};
  Bound<int32_t(int32_t, int16_t*, int16_t*, int16_t*, int16_t*)> getLutData{kLibrary, "dcmGetLUTdata"};
  Bound<int32_t(int16_t*, int16_t*, int32_t, int32_t)> modifyLut{kLibrary, "dcmModifyLUT"};
};

// Function-local static: the table is built once, on the first call, and every Bramble_DICOM
// object shares it.
const DicomCore& Core() {
  static const DicomCore core;
  return core;
}

// ItemIndex gives this once the object's data set has left the registry; RemoveItem treats any
// negative index as nothing to remove.
constexpr int32_t kBadIndex = -1;

// Strips only spaces at both ends, so tabs, NULs and line breaks stay; a text made only of spaces
// gives an empty string.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Texts of a data set that declares no character set (a new object).
std::string ToAnsi(const std::string& utf8) { return platform::FromUtf8(utf8, platform::Charset::Cp1250); }

// A buffer of `room` blanks announces its size to dcmGetStringElement.
std::string ReadText(int32_t index, int32_t grupa, int32_t element, std::size_t room, int32_t& result) {
  // The extra NUL lies after the `room` blanks, so dicomcore gets a terminated string of exactly
  // that length.
  std::string buf(room, ' ');
  buf.push_back('\0');
  result = Core().getStringElement(index, grupa, element, buf.data());
  // A result below 1 gives an empty text. Otherwise the buffer is cut to result bytes and never
  // beyond room: a result of 10 keeps 10 bytes.
  if (result < 1) return {};
  buf.resize(std::min<std::size_t>(std::size_t(result), room));
  return buf;
}

}  // namespace

// Stands for one adopted data set in the registry. removed is set when its entry leaves the
// registry, so anyone still holding the token gets -1 from then on.
struct Bramble_DICOM::Token {
  bool removed = false;
};

// Mirrors dicomcore's list: entry k-1 stands for dicomcore's index k. Positions that no object has
// adopted are filled with placeholder tokens.
std::vector<std::shared_ptr<Bramble_DICOM::Token>>& Bramble_DICOM::Registry() {
  static std::vector<std::shared_ptr<Token>> registry;
  return registry;
}

Bramble_DICOM::Bramble_DICOM() = default;

// The data set stays in dicomcore until RemoveItem, as callers expect.
Bramble_DICOM::~Bramble_DICOM() = default;

// Without a token the stored index is returned as it is, including 0 or a negative value. With a
// token the answer is the token's registry position plus one, so it follows the shift when an
// earlier entry is erased.
int32_t Bramble_DICOM::ItemIndex() const {
  if (!token_) return index_;
  if (token_->removed) return kBadIndex;
  const auto& registry = Registry();
  const auto found = std::find(registry.begin(), registry.end(), token_);
  return found == registry.end() ? kBadIndex : static_cast<int32_t>(found - registry.begin()) + 1;
}

// Takes dicomcore's answer for a newly added item, and an index below 1 keeps no token. Example:
// with 5 entries and index 3, entries 5, 4 and 3 are marked removed and dropped, then the new
// token becomes entry 3. With 1 entry and index 4, two placeholders are pushed before the new
// token.
void Bramble_DICOM::Adopt(int32_t index) {
  token_.reset();
  index_ = index;
  if (index < 1) return;
  auto& registry = Registry();
  // Keep step with dicomcore's list: the new data set is its last entry.
  while (registry.size() >= std::size_t(index)) {
    registry.back()->removed = true;
    registry.pop_back();
  }
  while (registry.size() + 1 < std::size_t(index)) registry.push_back(std::make_shared<Token>());
  token_ = std::make_shared<Token>();
  registry.push_back(token_);
}

int32_t Bramble_DICOM::AddItem1(std::string& FileName) {
  // The trimmed name is written back to the caller. An empty name, or a path that does not exist
  // or cannot be checked, returns -9 without calling dicomcore.
  FileName = Trim(FileName);
  std::error_code error;
  if (FileName.empty() || !std::filesystem::exists(FileName, error)) return -9;
  // Paths are the system's own bytes: a folder "Łódź" must reach dicomcore as it is.
  const int32_t result = Core().addItem1(FileName.c_str());
  // A negative result is stored as -1, with no token.
  Adopt(result < 0 ? -1 : result);
  return result;
}

int32_t Bramble_DICOM::RemoveItem() {
  // With a negative index dicomcore is not called; the object only forgets its index.
  int32_t index = ItemIndex();
  if (index < 0) {
    token_.reset();
    index_ = -1;
    return 0;
  }
  // Index 0, which can only come from an untokenised store, is taken as dicomcore's last item.
  if (index == 0) index = Core().count();
  const int32_t result = Core().removeItem(index);
  auto& registry = Registry();
  // The registry entry is erased only when the removal succeeds. Erasing it shifts every later
  // token down by one, which matches dicomcore's renumbering, and marking it removed makes any
  // other holder of the token see -1.
  if (result == 0 && std::size_t(index) <= registry.size()) {
    registry[std::size_t(index) - 1]->removed = true;
    registry.erase(registry.begin() + (index - 1));
  }
  // The object lets go of its index whatever dicomcore answered.
  token_.reset();
  index_ = -1;
  return result;
}

std::string Bramble_DICOM::GetElementValue(int32_t grupa, int32_t element) const {
  int32_t result = 0;
  // Reads up to 64000 bytes; one trailing NUL is dropped before the text is decoded with the data
  // set's character set.
  std::string text = ReadText(ItemIndex(), grupa, element, 64000, result);
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return Trim(Coding().Decode(text));
}

int32_t Bramble_DICOM::count() const { return Core().count(); }

// The vectors are read at positions 1 to Counts and position 0 is never used, so each one needs at
// least Counts+1 entries. The first vector that is too short, or the first change that fails,
// returns -i for that position; changes made before it stay in place.
int32_t Bramble_DICOM::ModifyElements(int32_t Counts, const std::vector<int32_t>& grupa,
                                      const std::vector<int32_t>& element, const std::vector<std::string>& sValue) {
  for (int32_t i = 1; i <= Counts; ++i) {
    const std::size_t at = std::size_t(i);
    if (at >= grupa.size() || at >= element.size() || at >= sValue.size()) return -i;
    if (Core().changeElement(ItemIndex(), grupa[at], element[at], Coding().Encode(sValue[at]).c_str()) != 0) return -i;
  }
  return 0;
}

// Returns true when dicomcore answers with a nonzero code.
bool Bramble_DICOM::ModifyDCMelement(int32_t grupa, int32_t element, const std::string& sValue) {
  return Core().changeElement(ItemIndex(), grupa, element, Coding().Encode(sValue).c_str()) != 0;
}

bool Bramble_DICOM::ModifyDCMelementInt(int32_t grupa, int32_t element, int32_t sValue) {
  return Core().changeElementInt(ItemIndex(), grupa, element, sValue) != 0;
}

int32_t Bramble_DICOM::AddElementItem(int32_t grupa, int32_t element, const std::string& value) {
  return Core().changeElement(ItemIndex(), grupa, element, Coding().Encode(value).c_str());
}

int32_t Bramble_DICOM::RemoveElement(int32_t grupa, int32_t element) {
  return Core().removeElement(ItemIndex(), grupa, element);
}

int32_t Bramble_DICOM::SaveFile1(const std::string& FileName, int32_t options) {
  if (Trim(FileName).empty()) return -1;
  // A name made only of spaces returns -1 without calling dicomcore; otherwise the untrimmed name
  // is passed.
  return Core().saveFile(ItemIndex(), FileName.c_str(), options);
}

// Only a RuntimeFailure from the call turns into false; the export's own result is ignored.
bool Bramble_DICOM::isDLLexists(int16_t DebugLevel, const std::string& FileName) const {
  try {
    (void)Core().testDll(DebugLevel, FileName.c_str());
    return true;
  } catch (const platform::RuntimeFailure&) {
    return false;
  }
}

int32_t Bramble_DICOM::DumpData(const std::string& FileName) const {
  if (Trim(FileName).empty()) return -1;
  return Core().dumpToFile(ItemIndex(), FileName.c_str());
}

int32_t Bramble_DICOM::ESize(int32_t grupa, int32_t element) const {
  return Core().elementSize(ItemIndex(), grupa, element);
}

std::string Bramble_DICOM::EType(int32_t grupa, int32_t element) const {
  static constexpr std::array<const char*, 31> kNames = {
      "DCM_AE", "DCM_AS", "DCM_AT", "DCM_CS", "DCM_DA", "DCM_DD",  "DCM_DS", "DCM_FD",
      "DCM_FL", "DCM_IS", "DCM_LO", "DCM_LT", "DCM_OT", "DCM_SH",  "DCM_SL", "DCM_SQ",
      "DCM_SS", "DCM_ST", "DCM_TM", "DCM_UI", "DCM_UL", "DCM_UN",  "DCM_US", "DCM_REY",
      "DCM_CTX", "DCM_PN", "DCM_OB", "DCM_OW", "DCM_DT", "DCM_DLM", "DCM_UT"};
  // A negative code gives an empty string, codes 0 to 30 index the name table by position, and any
  // higher code gives DCM_UNKNOWN.
  const int32_t code = Core().elementType(ItemIndex(), grupa, element);
  if (code < 0) return {};
  return code < static_cast<int32_t>(kNames.size()) ? kNames[std::size_t(code)] : "DCM_UNKNOWN";
}

// Counts the backslash separators, so a value with three parts gives 2 and an empty value gives 0.
int32_t Bramble_DICOM::GetCountFromMulti(int32_t grupa, int32_t element) const {
  const std::string value = GetElementValue(grupa, element);
  return static_cast<int32_t>(std::count(value.begin(), value.end(), '\\'));
}

// ktory is 1-based. For A\B\C, ktory 2 gives B and ktory 4 gives an empty string; a ktory of 1 or
// less returns the first part.
std::string Bramble_DICOM::GetValueFromMulti(int32_t grupa, int32_t element, int32_t ktory) const {
  if (GetCountFromMulti(grupa, element) + 1 < ktory) return {};
  const std::string v = Trim(GetElementValue(grupa, element));
  std::size_t start = 0;
  for (int32_t i = 1; i < ktory; ++i) {
    const std::size_t next = v.find('\\', start);
    if (next == std::string::npos) return {};
    start = next + 1;
  }
  const std::size_t end = v.find('\\', start);
  return end == std::string::npos ? v.substr(start) : v.substr(start, end - start);
}

// True only when dicomcore answers -1.
bool Bramble_DICOM::dcmElementExists(int32_t grupa, int32_t element) const {
  return Core().elementExists(ItemIndex(), grupa, element) == -1;
}

int32_t Bramble_DICOM::dcmAddElementBinary(int32_t grupa, int32_t element, int32_t size, const uint8_t* b) {
  return Core().changeElementB(ItemIndex(), grupa, element, size, b);
}

int32_t Bramble_DICOM::dcmAddElementIntArray(int32_t grupa, int32_t element, int32_t size, const int16_t* b) {
  // size counts 16-bit values; dicomcore receives the length in bytes, which is twice that.
  return Core().changeElementB(ItemIndex(), grupa, element, 2 * size, b);
}

int32_t Bramble_DICOM::dcmAddElementIntArray1(int32_t grupa, int32_t element, int32_t size, const int16_t* b) {
  return dcmAddElementIntArray(grupa, element, size, b);
}

int32_t Bramble_DICOM::createNewObject1(const std::string& ImageType, const std::string& SOPClassUID,
                                        const std::string& Modality, int32_t DCMOptions) {
  // The three texts go to code page 1250 before the call, and dicomcore's answer is adopted as the
  // object's index.
  const int32_t result = Core().createNewObject(ToAnsi(ImageType).c_str(), ToAnsi(SOPClassUID).c_str(),
                                                ToAnsi(Modality).c_str(), DCMOptions);
  Adopt(result);
  return result;
}

// Packs the value into bits 16 and up, the facility into bits 4 and up, and the severity into the
// low 4 bits. Facility 9, severity 2 and value 3 give 0x30092.
int32_t Bramble_DICOM::FORM_COND(int32_t facility, int32_t severity, int32_t value) {
  return static_cast<int32_t>((static_cast<uint32_t>(value) << 16) | (static_cast<uint32_t>(facility) << 4) |
                              static_cast<uint32_t>(severity));
}

// Splits a packed code: 0x30092 gives value "3", severity 2 (SEV_ERROR) and facility 9 (FAC_DCM).
// Codes not in the tables give UNKNOWN and FAC_UNKNOWN, and the method always returns 0.
int32_t Bramble_DICOM::AnalError(int32_t eCode, std::string& facility, std::string& servity, std::string& value) {
  value = std::to_string(eCode / 65536);
  switch (eCode & 15) {
    case 1: servity = "SEV_SUCC"; break;
    case 2: servity = "SEV_ERROR"; break;
    case 3: servity = "SEV_INFORM"; break;
    case 4: servity = "SEV_FATAL"; break;
    case 5: servity = "SEV_WARN"; break;
    default: servity = "UNKNOWN"; break;
  }
  static const std::pair<int32_t, const char*> kFacilities[] = {
      {1, "FAC_DUL"},   {2, "FAC_IDBMB"}, {3, "FAC_IDX"},   {4, "FAC_LST"},   {5, "FAC_DIAG"},   {6, "FAC_COND"},
      {7, "FAC_GQ"},    {8, "FAC_SRV"},   {9, "FAC_DCM"},   {10, "FAC_MSG"},  {11, "FAC_HUNK"},  {12, "FAC_DB"},
      {13, "FAC_CFG"},  {14, "FAC_IAP"},  {15, "FAC_HIS"},  {16, "FAC_HAP"},  {17, "FAC_IE"},    {18, "FAC_UID"},
      {19, "FAC_SQ"},   {20, "FAC_ICON"}, {21, "FAC_PRN"},  {22, "FAC_TBL"},  {23, "FAC_DMAN"},  {24, "FAC_UTL"},
      {25, "FAC_IDB"},  {26, "FAC_MUT"},  {27, "FAC_IMAN"}, {30, "FAC_ICPY"}, {31, "FAC_FIS"},   {32, "FAC_SNP"},
      {34, "FAC_LUT"},  {35, "FAC_IODV"}, {36, "FAC_THR"},  {37, "FAC_DDR"},  {38, "FAC_ATH"},   {39, "FAC_IRS"},
      {40, "FAC_TBLMB"}, {41, "FAC_CHR"}, {50, "FAC_MAXIMUM"}, {4095, "FAC_APP"}};
  const int32_t code = (eCode / 16) & 4095;
  facility = "FAC_UNKNOWN";
  for (const auto& [number, name] : kFacilities) {
    if (number == code) facility = name;
  }
  return 0;
}

// --- typed attributes --------------------------------------------------------

std::string Bramble_DICOM::ReadTagText(int32_t grupa, int32_t element, bool recode) const {
  constexpr std::size_t kCharacters = 256;
  int32_t result = 0;
  // Room for 256 characters of up to four bytes each; the cut counts characters.
  std::string text = ReadText(ItemIndex(), grupa, element, 4 * kCharacters, result);
  if (!text.empty() && text.back() == '\0') text.pop_back();
  // Anything from an inner NUL onwards is cut off.
  text = text.substr(0, text.find('\0'));
  // Without recoding the cut is 256 bytes. Encoding takes this path because decoding needs the
  // very character set it reads.
  if (!recode) return Trim(text.substr(0, kCharacters));
  return Trim(platform::LeftCharacters(Coding().Decode(text), kCharacters));
}

// Built anew on every call, so each text read or written through it also reads the character set
// tag.
DicomTextCoding Bramble_DICOM::Coding() const { return DicomTextCoding(Encoding()); }

// Only 2- or 4-byte values are read, little-endian; any other size, or a failed decode, gives 0. A
// 2-byte value comes out unsigned (bytes 0x00 0x01 give 256), while a 4-byte value can come out
// negative.
int32_t Bramble_DICOM::ReadTagNumber(int32_t grupa, int32_t element) const {
  const int32_t size = Core().elementSize(ItemIndex(), grupa, element);
  if (size != 2 && size != 4) return 0;
  uint8_t bytes[4] = {};
  if (Core().decodeElement(ItemIndex(), grupa, element, 0, bytes) != 0) return 0;
  if (size == 2) return bytes[0] | (bytes[1] << 8);
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                              (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

int32_t Bramble_DICOM::Rows() const { return Core().rows(ItemIndex()); }
int32_t Bramble_DICOM::Columns() const { return Core().columns(ItemIndex()); }
int32_t Bramble_DICOM::BitsAllocated() const { return ReadTagNumber(0x0028, 0x0100); }
int32_t Bramble_DICOM::BitsStored() const { return ReadTagNumber(0x0028, 0x0101); }
int16_t Bramble_DICOM::HighBit() const { return static_cast<int16_t>(ReadTagNumber(0x0028, 0x0102)); }
int16_t Bramble_DICOM::PixelRepresentation() const { return static_cast<int16_t>(ReadTagNumber(0x0028, 0x0103)); }
int16_t Bramble_DICOM::SamplesPerPixel() const { return static_cast<int16_t>(ReadTagNumber(0x0028, 0x0002)); }

std::string Bramble_DICOM::SeriesNumber() const {
  int32_t result = 0;
  // Uses a 128-byte buffer directly rather than going through ReadTagText.
  return Trim(Coding().Decode(ReadText(ItemIndex(), 0x0020, 0x0011, 128, result)));
}

// Read raw, without decoding, because it names the character set that every other text is decoded
// with.
std::string Bramble_DICOM::Encoding() const { return ReadTagText(0x0008, 0x0005, false); }

// Getters read through ReadTagText with recoding, and setters write through AddElementItem,
// ignoring its result.
#define BRAMBLE_TEXT_GET(Property, group, element) \
  std::string Bramble_DICOM::Property() const { return ReadTagText(group, element); }
#define BRAMBLE_TEXT_LET(Property, group, element) \
  void Bramble_DICOM::Property(const std::string& value) { (void)AddElementItem(group, element, value); }
#define BRAMBLE_TEXT(Property, group, element) \
  BRAMBLE_TEXT_GET(Property, group, element)   \
  BRAMBLE_TEXT_LET(Property, group, element)

BRAMBLE_TEXT_GET(AccessionN, 0x0008, 0x0050)
BRAMBLE_TEXT_GET(GetPhotometric, 0x0028, 0x0004)
BRAMBLE_TEXT(Name, 0x0010, 0x0010)
BRAMBLE_TEXT(ID, 0x0010, 0x0020)
BRAMBLE_TEXT(DOB, 0x0010, 0x0030)
BRAMBLE_TEXT(Sex, 0x0010, 0x0040)
BRAMBLE_TEXT(StudyID, 0x0020, 0x0010)
BRAMBLE_TEXT(ReferingPhysician, 0x0008, 0x0090)
BRAMBLE_TEXT(StudyUID, 0x0020, 0x000D)
BRAMBLE_TEXT_GET(OtherPatientID, 0x0010, 0x1000)
BRAMBLE_TEXT(SeriesUID, 0x0020, 0x000E)
BRAMBLE_TEXT(SOPUID, 0x0008, 0x0018)
BRAMBLE_TEXT(StudyDate, 0x0008, 0x0020)
BRAMBLE_TEXT(StudyTime, 0x0008, 0x0030)
BRAMBLE_TEXT(SeriesDate, 0x0008, 0x0021)
BRAMBLE_TEXT(SeriesTime, 0x0008, 0x0031)
BRAMBLE_TEXT(Modality, 0x0008, 0x0060)
BRAMBLE_TEXT(InstitutionName, 0x0008, 0x0080)
BRAMBLE_TEXT(StudyDescription, 0x0008, 0x1030)
BRAMBLE_TEXT(InstitutionalDepartmentName, 0x0008, 0x0080)
BRAMBLE_TEXT(EchoNumber, 0x0018, 0x0086)
BRAMBLE_TEXT(ImageDate, 0x0008, 0x0023)
BRAMBLE_TEXT(ImageTime, 0x0008, 0x0033)
BRAMBLE_TEXT(ImageNumber, 0x0020, 0x0013)
BRAMBLE_TEXT_GET(SOPClassUID, 0x0008, 0x0016)
BRAMBLE_TEXT_GET(Contrast, 0x0018, 0x0010)
BRAMBLE_TEXT_GET(SeriesDescription, 0x0008, 0x103E)
BRAMBLE_TEXT_GET(PatientPosition, 0x0018, 0x5100)
BRAMBLE_TEXT_GET(Age, 0x0010, 0x1010)
BRAMBLE_TEXT_GET(Weight, 0x0010, 0x1030)
BRAMBLE_TEXT_GET(StationName, 0x0008, 0x1010)
BRAMBLE_TEXT_GET(ImageType, 0x0008, 0x0008)
BRAMBLE_TEXT_GET(Manufacturer, 0x0008, 0x0070)
BRAMBLE_TEXT_GET(TransferSyntaxUID, 0x0002, 0x0010)

#undef BRAMBLE_TEXT
#undef BRAMBLE_TEXT_LET
#undef BRAMBLE_TEXT_GET

int32_t Bramble_DICOM::NumberOfFrames() const {
  // A missing or empty value counts as one frame. Text that is not entirely a base-10 integer,
  // such as 2a, throws RuntimeFailure 13.
  const std::string text = ReadTagText(0x0028, 0x0008);
  if (text.empty()) return 1;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0') throw platform::RuntimeFailure(13, "Type mismatch");
  return static_cast<int32_t>(value);
}

std::string Bramble_DICOM::TransferSyntax() const {
  const std::string uid = ReadTagText(0x0002, 0x0010);
  // An empty UID falls back to a fixed default.
  return uid.empty() ? "1.2.840.10008.1.2" : uid;
}

bool Bramble_DICOM::IsJPEGcompression() const {
  static const char* const kJpeg[] = {"1.2.840.10008.1.2.4.50", "1.2.840.10008.1.2.4.51", "1.2.840.10008.1.2.4.53",
                                      "1.2.840.10008.1.2.4.55", "1.2.840.10008.1.2.4.57", "1.2.840.10008.1.2.4.70"};
  // True only for an exact match with one of the listed UIDs, after trimming.
  const std::string syntax = Trim(TransferSyntax());
  return std::any_of(std::begin(kJpeg), std::end(kJpeg), [&](const char* uid) { return syntax == uid; });
}

// --- pixel, LUT and class operations -------------------------------------------

int32_t Bramble_DICOM::GetDCMArray1(std::vector<int16_t>& TDCM, int32_t BitsAllocated) const {
  // Rows and columns below 0 count as 0, and the product is taken in 64 bits. Only the low 16 bits
  // of BitsAllocated are compared; 16-bit data needs two bytes per value, any other width one.
  // Since each vector element holds two bytes, a 512x512 picture at 16 bits needs 524288 bytes,
  // that is 262144 elements.
  const int64_t values = int64_t{std::max(0, Rows())} * std::max(0, Columns());
  const int64_t bytes = values * ((BitsAllocated & 0xFFFF) == 16 ? 2 : 1);
  if (int64_t(TDCM.size()) * 2 < bytes) return -1;
  return Core().getDcmArray(ItemIndex(), TDCM.data(), 0, BitsAllocated);
}

int32_t Bramble_DICOM::GetDCMArrayB1(std::vector<uint8_t>& TDCMb, int32_t BitsAllocated) const {
  const int64_t values = int64_t{std::max(0, Rows())} * std::max(0, Columns());
  const int64_t bytes = values * ((BitsAllocated & 0xFFFF) == 16 ? 2 : 1);
  // The same check in bytes for a byte vector; a buffer that is too small returns -1 without
  // calling dicomcore.
  if (int64_t(TDCMb.size()) < bytes) return -1;
  return Core().getDcmArray(ItemIndex(), TDCMb.data(), 0, BitsAllocated);
}

int32_t Bramble_DICOM::Blind(int32_t Left, int32_t Top, int32_t Columns, int32_t Rows, int32_t BitsAllocated,
                             int32_t FillPattern) {
  return Core().blind(ItemIndex(), Top, Left, Columns, Rows, BitsAllocated, FillPattern);
}

int32_t Bramble_DICOM::PartImage(int32_t iLeft, int32_t iTop, int32_t iWidth, int32_t iHeight, int32_t inewCols,
                                 int32_t iNewRows, int32_t BitsAllocated, int32_t FillPattern, int32_t offsetX,
                                 int32_t offsetY) {
  return Core().zoomXY(ItemIndex(), iLeft, iTop, iWidth, iHeight, inewCols, iNewRows, BitsAllocated, FillPattern,
                       offsetX, offsetY);
}

int32_t Bramble_DICOM::dcmExpandImageS1(int32_t Width, int32_t Height, const std::string& NewFileName,
                                        int32_t newCenter, int32_t NewWidth, int32_t FrameNo, int32_t iSubstract,
                                        int32_t BitsAllocated, int32_t PixelRepresentation) {
  return Core().expandImage(ItemIndex(), Width, Height, NewFileName.c_str(), newCenter, NewWidth, FrameNo,
                            iSubstract, BitsAllocated, PixelRepresentation);
}

int32_t Bramble_DICOM::ConvertRGB2MONOCHROME() { return Core().rgbToGrey(ItemIndex()); }
int32_t Bramble_DICOM::Rotate(int32_t iDir) { return Core().rotateImage(ItemIndex(), iDir); }
int32_t Bramble_DICOM::Filter(int32_t iFilter, float GaussLevel) {
  return Core().filter(ItemIndex(), iFilter, GaussLevel);
}

int32_t Bramble_DICOM::SquareIt() {
  (void)Core().squareIt(ItemIndex(), Columns(), Rows());
  return 0;
}

int32_t Bramble_DICOM::insertArray(const std::vector<int16_t>& tbl, int32_t lSize) {
  // Never more values than the array holds.
  return Core().insertArray(ItemIndex(), tbl.data(), std::clamp<int32_t>(lSize, 0, static_cast<int32_t>(tbl.size())));
}

// No size check is made here: x must hold lSize values.
int32_t Bramble_DICOM::insertArray1(const int16_t* x, int32_t lSize) {
  return Core().insertArray(ItemIndex(), x, lSize);
}

int32_t Bramble_DICOM::insertIntoTable(std::vector<int16_t>& destTbl, const std::vector<int16_t>& inTbl,
                                       int32_t ipos, int32_t dstWidth, int32_t dstHeight, int32_t inWidth,
                                       int32_t inHeight) const {
  // The buffers are passed as they are, without checking their sizes against the given dimensions.
  return Core().insertIntoTable(destTbl.data(), inTbl.data(), ipos, dstWidth, dstHeight, inWidth, inHeight);
}

int32_t Bramble_DICOM::GetPartArray(const std::vector<int16_t>& srcTbl, std::vector<int16_t>& destTbl, int32_t ipos,
                                    int32_t srcWidth, int32_t srcHeight, int32_t destWidth,
                                    int32_t destHeight) const {
  return Core().getPart(ItemIndex(), srcTbl.data(), destTbl.data(), ipos, srcWidth, srcHeight, destWidth, destHeight);
}

int32_t Bramble_DICOM::SetLUT(int32_t NoOfEntrys, int32_t EntryPoint, int32_t BitsAllocated, const std::string& sname,
                              const std::vector<int16_t>& itbl) {
  // The three-value descriptor holds the entry count, the entry point and the bits, in that order.
  const int16_t descriptor[3] = {static_cast<int16_t>(NoOfEntrys), static_cast<int16_t>(EntryPoint),
                                 static_cast<int16_t>(BitsAllocated)};
  // NoOfEntrys is read as unsigned 16-bit and capped by the table size: 4096 entries with a
  // 1000-value table passes 1000.
  const int32_t count = std::clamp<int32_t>(static_cast<uint16_t>(NoOfEntrys), 0, static_cast<int32_t>(itbl.size()));
  return Core().setLut(ItemIndex(), Coding().Encode(sname).c_str(), descriptor, itbl.data(), count);
}

int32_t Bramble_DICOM::ModifyLUT(int16_t& iLutCount, int16_t& iBits, int16_t& iLutMap, int32_t DeltaCenter,
                                 int32_t DeltaWidth) {
  // The table is read into a 32000-value buffer. count, first and bits come back through the
  // pointers, starting from the caller's map value and bits.
  int16_t count = 32000, first = iLutMap, bits = iBits;
  std::vector<int16_t> table(32000, 0);
  const int32_t read = Core().getLutData(ItemIndex(), &count, &first, &bits, table.data());
  // Without a table to read there is nothing to shift: writing one back
  // would put 32000 zeros into the data set.
  if (read != 1) return read;
  // The table is cut to the count that was read, kept within 0..32000. modifyLut changes only
  // count and first, not the table values, and the table is then resized to the new count, with
  // zeros filling any growth.
  table.resize(std::size_t(std::clamp<int16_t>(count, 0, 32000)));
  const int32_t result = Core().modifyLut(&count, &first, DeltaCenter, DeltaWidth);
  table.resize(std::size_t(std::clamp<int16_t>(count, 0, 32000)), 0);
  (void)SetLUT(count, first, bits, "Norvik Bramble1", table);
  iLutCount = count;
  iLutMap = first;
  iBits = bits;
  return result;
}

std::string Bramble_DICOM::getSOPClassUID(const std::string& Modality) {
  static const std::pair<const char*, const char*> kClasses[] = {
      {"CR", "1.2.840.10008.5.1.4.1.1.1"},      {"CT", "1.2.840.10008.5.1.4.1.1.2"},
      {"DX", "1.2.840.10008.5.1.4.1.1.1.1.1"},  {"DM", "1.2.840.10008.5.1.4.1.1.1.2"},
      {"MR", "1.2.840.10008.5.1.4.1.1.4"},      {"US", "1.2.840.10008.5.1.4.1.1.6.1"},
      {"SC", "1.2.840.10008.5.1.4.1.1.7"},      {"XA", "1.2.840.10008.5.1.4.1.1.12.1"},
      {"RF", "1.2.840.10008.5.1.4.1.1.12.2"},   {"NM", "1.2.840.10008.5.1.4.1.1.20"},
      {"PT", "1.2.840.10008.5.1.4.1.1.128"},    {"RT", "1.2.840.10008.5.1.4.1.1.481.1"}};
  // Modality is compared case-insensitively, ASCII only. An unknown or empty modality gets the
  // same UID as CT.
  std::string upper = Modality;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [code, uid] : kClasses) {
    if (upper == code) return uid;
  }
  return "1.2.840.10008.5.1.4.1.1.2";
}

}  // namespace viewer
