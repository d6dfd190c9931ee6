/*
 * Exposes a C-callable API over DICOM data sets kept in two places: a numbered list of held
 * objects reached through Objects() and ListedDataSet, and one current object in Current().object.
 * The dcm-prefixed calls address the list by index, the DCM2_ calls work on the current object,
 * and the DCM_ calls edit a file on disk through FileElementEditor without touching either store.
 * Each export runs its body inside Guard along with a fallback result code. Success is reported as
 * 0, a count, an index or a byte length; failures come back as Result codes, CTN conditions or
 * negated CTN conditions, depending on the call.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <dicomcore/ObjectExports.h>
#include <dicomcore/ObjectResultCodes.h>
#include <dicomcore/ResultCodes.h>

#include "ElementListing.h"
#include "ElementReader.h"
#include "ElementWriter.h"
#include "ExportGuard.h"
#include "FileElementEditor.h"
#include "ObjectList.h"

using namespace dicomcore;

namespace {

// Casts the signed group and element to unsigned before MakeTag combines them into one tag.
std::uint32_t Tag(std::int32_t group, std::int32_t element) {
  return MakeTag(static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(element));
}


// Yields null both when no current object is held and when its data set is not Valid; callers turn
// null into kNullObject.
CtnDataSet* CurrentDataSet() {
  auto& current = Current().object;
  return current && current->dataSet.Valid() ? &current->dataSet : nullptr;
}

// CTN's "null object" condition, for the current object when none is loaded.
constexpr std::int32_t kNullObject = 0x00050092;

// Gives 0 only when a condition came back and it is kCtnNormal. An empty optional and every other
// condition both collapse to ValueNotSet, whereas dcmChangeElementB and DCM2_ChangeSingleElement
// pass a failing condition through.
std::int32_t ChangeResult(const std::optional<Condition>& cond) {
  return cond && *cond == kCtnNormal ? 0 : Result::ValueNotSet;
}

// Reads a text value into buf, cut to capacity characters.
std::int32_t ReadText(const CtnDataSet& dataSet, std::uint32_t tag, char* buf) {
  // The room is taken as the length of the text already in buf, so the caller must pre-fill it
  // with that many non-NUL characters; the terminator then lands where the old one stood.
  const std::size_t capacity = std::strlen(buf);
  const auto found = dataSet.Find(tag);
  if (!found) return Result::TextMissing;
  std::vector<std::uint8_t> value;
  if (dataSet.Read(tag, value) != kCtnNormal) return Result::TextUnreadable;
  const std::string text(value.begin(), value.end());
  // strnlen stops at the first NUL, so a NUL-padded value such as "1.2.3\0" (6 bytes) counts as 5
  // characters.
  const std::size_t textLength = strnlen(text.c_str(), text.size());
  // When the text fits, the stored element length is returned rather than the copied count: with
  // stored length 6, text length 5 and room 10, five characters are copied and 6 is returned.
  if (capacity >= textLength) {
    std::memcpy(buf, text.c_str(), textLength);
    buf[textLength] = '\0';
    return static_cast<std::int32_t>(found->length);
  }
  // When the text is too long, it is cut to the room and the room is returned: with room 4,
  // "SMITH^J" becomes "SMIT" and the result is 4.
  std::memcpy(buf, text.c_str(), capacity);
  buf[capacity] = '\0';
  return static_cast<std::int32_t>(capacity);
}

// Lists the VRs whose raw value dcmDecodeElement will copy out; any other VR gets DecodeOtherVr
// there.
bool IsDecodedVr(std::int32_t vr) {
  switch (vr) {
    case Vr::AE: case Vr::AS: case Vr::CS: case Vr::DA: case Vr::DS: case Vr::IS: case Vr::LO: case Vr::LT:
    case Vr::SH: case Vr::SL: case Vr::ST: case Vr::TM: case Vr::UI: case Vr::UL: case Vr::US: case Vr::PN:
    case Vr::DT: case Vr::UT:
      return true;
    default:
      return false;
  }
}

// Creates an empty data set, lists it, then adds image type, SOP class UID and modality. The count
// returned by Append is used both as the new object's index for Lookup and as the result. If an
// element add fails, the object has already been listed when the error returns.
std::int32_t AddNewObject(const char* imageType, const char* sopClassUid, const char* modality,
                          std::int32_t options) {
  HeldObject object;
  // An options value of 0 is replaced by 1.
  object.options = options != 0 ? static_cast<std::uint32_t>(options) : 1u;
  if (CtnDataSet::Create(object.options, object.dataSet) != kCtnNormal) return Result::CreateRefused;
  const std::int32_t count = Objects().Append(std::move(object));
  HeldObject* added = Objects().Lookup(count);
  if (added == nullptr) return Result::CreatedNotFound;
  const struct {
    std::uint32_t tag;
    std::int32_t vr;
    const char* text;
  } elements[] = {{MakeTag(0x0008, 0x0008), Vr::CS, imageType},
                  {MakeTag(0x0008, 0x0016), Vr::UI, sopClassUid},
                  {MakeTag(0x0008, 0x0060), Vr::CS, modality}};
  for (const auto& e : elements) {
    // A null text becomes an empty value. A five-character UID like "1.2.3" grows to six bytes
    // with a trailing NUL, and "CT" stays at two.
    std::string value = e.text != nullptr ? e.text : "";
    // Texts pad with a blank, UIDs with NUL.
    if (value.size() % 2 != 0) value.push_back(e.vr == Vr::UI ? '\0' : ' ');
    if (added->dataSet.Add(e.tag, e.vr, value.data(), static_cast<std::uint32_t>(value.size())) != kCtnNormal) {
      return Result::CreateElementRefused;
    }
  }
  return count;
}

}  // namespace

// Object list, current object, open and save.

DICOMCORE_EXPORT std::int32_t dcmAddItem1(const char* path) {
  // A null path is reported as NoOptionSetOpened. A negative open result is mapped by OpenFailure.
  // Success returns the count from Append, which is also the new object's index.
  return Guard(Result::ObjectListNotCreated, [&]() -> std::int32_t {
    if (path == nullptr) return Result::NoOptionSetOpened;
    HeldObject object;
    const std::int32_t opened = OpenWithOptionSets(path, object);
    if (opened < 0) return OpenFailure(opened, Result::NoOptionSetOpened);
    return Objects().Append(std::move(object));
  });
}

DICOMCORE_EXPORT std::int32_t dcmCreateNewObject(const char* imageType, const char* sopClassUid,
                                                 const char* modality, std::int32_t options) {
  return Guard(Result::CreateNoMemory, [&] { return AddNewObject(imageType, sopClassUid, modality, options); });
}

DICOMCORE_EXPORT std::int32_t dcmRemoveItem(std::int32_t idx) {
  // Remove returning false is reported as BadIndex.
  return Guard(Result::BadIndex, [&] { return Objects().Remove(idx) ? 0 : Result::BadIndex; });
}

DICOMCORE_EXPORT std::int32_t dcmCount() {
  return Guard(0, [] { return Objects().Count(); });
}

// Copies the whole file name plus its NUL with no size limit, so out must already hold
// fileName.size() + 1 bytes.
DICOMCORE_EXPORT std::int32_t dcmFileName(std::int32_t idx, char* out) {
  return Guard(Result::BadIndex, [&]() -> std::int32_t {
    HeldObject* object = Objects().Lookup(idx);
    if (object == nullptr || out == nullptr) return Result::BadIndex;
    std::memcpy(out, object->fileName.c_str(), object->fileName.size() + 1);
    return 0;
  });
}

DICOMCORE_EXPORT std::int32_t dcmSaveFile(std::int32_t idx, const char* path, std::int32_t /*options*/) {
  return Guard(Result::BadIndex, [&]() -> std::int32_t {
    HeldObject* object = Objects().Lookup(idx);
    if (object == nullptr || path == nullptr) return Result::BadIndex;
    return SaveDataSet(*object, path);
  });
}

// Replaces the current object only when the open succeeds. A null path goes down the same failure
// path as an open error, with -15 passed to OpenFailure. On failure any object already held is
// kept, but its options are set to 0.
DICOMCORE_EXPORT std::int32_t DCM2_LoadFile(const char* path) {
  return Guard(Result::FileNotOpened, [&]() -> std::int32_t {
    HeldObject object;
    const std::int32_t opened = path != nullptr ? OpenWithOptionSets(path, object) : -15;
    if (opened < 0) {
      if (Current().object) Current().object->options = 0;
      return OpenFailure(opened, Result::FileNotOpened);
    }
    Current().object = std::move(object);
    return 0;
  });
}

// A missing or invalid current object and a null path all answer kNullObject.
DICOMCORE_EXPORT std::int32_t DCM2_SaveFile(const char* path) {
  return Guard(kNullObject, [&]() -> std::int32_t {
    auto& current = Current().object;
    if (!current || !current->dataSet.Valid() || path == nullptr) return kNullObject;
    return SaveDataSet(*current, path);
  });
}

DICOMCORE_EXPORT std::int32_t DCM2_CloseTheObject() {
  return Guard(0, [] { Current().object.reset(); });
}

// Setting elements.

DICOMCORE_EXPORT std::int32_t dcmChangeElement(std::int32_t idx, std::int32_t group, std::int32_t element,
                                               const char* text) {
  // The value length is strlen(text), with no padding. A bad index gives BadIndex, while the
  // integer and binary setters give BadIndexOfChange.
  return Guard(Result::ValueNotSet, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return Result::BadIndex;
    if (text == nullptr) return Result::ValueNotSet;
    return ChangeResult(
        ElementWriter::SetFromText(*dataSet, Tag(group, element), text, static_cast<std::uint32_t>(std::strlen(text))));
  });
}

DICOMCORE_EXPORT std::int32_t dcmChangeElementInt(std::int32_t idx, std::int32_t group, std::int32_t element,
                                                  std::int32_t value) {
  return Guard(Result::ValueNotSet, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return Result::BadIndexOfChange;
    return ChangeResult(ElementWriter::SetFromInteger(*dataSet, Tag(group, element), value));
  });
}

// Rejects a negative length, and a null data pointer with a positive length. The value is then
// written through the same text setter as dcmChangeElement. A failing CTN condition is returned as
// is rather than collapsed.
DICOMCORE_EXPORT std::int32_t dcmChangeElementB(std::int32_t idx, std::int32_t group, std::int32_t element,
                                                std::int32_t length, const void* data) {
  return Guard(Result::NoMemory, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return Result::BadIndexOfChange;
    if (length < 0 || (data == nullptr && length > 0)) return Result::ValueNotSet;
    // An odd length gets a zero byte: DICOM values have even lengths.
    std::vector<char> copy(static_cast<std::size_t>(length) + (length % 2), '\0');
    if (length > 0) std::memcpy(copy.data(), data, static_cast<std::size_t>(length));
    const auto cond = ElementWriter::SetFromText(*dataSet, Tag(group, element), copy.data(),
                                                 static_cast<std::uint32_t>(copy.size()));
    if (!cond) return Result::ValueNotSet;
    return *cond == kCtnNormal ? 0 : static_cast<std::int32_t>(*cond);
  });
}

// Works like dcmChangeElement on the current object, but without a current object it gives
// kNullObject and a failing CTN condition is returned unchanged.
DICOMCORE_EXPORT std::int32_t DCM2_ChangeSingleElement(std::int32_t group, std::int32_t element, const char* text) {
  return Guard(Result::ValueNotSet, [&]() -> std::int32_t {
    CtnDataSet* dataSet = CurrentDataSet();
    if (dataSet == nullptr) return kNullObject;
    if (text == nullptr) return Result::ValueNotSet;
    const auto cond =
        ElementWriter::SetFromText(*dataSet, Tag(group, element), text, static_cast<std::uint32_t>(std::strlen(text)));
    if (!cond) return Result::ValueNotSet;
    return *cond == kCtnNormal ? 0 : static_cast<std::int32_t>(*cond);
  });
}

// count is in 16-bit samples, so the byte length is count * 2: a 512 by 512 image of 262144
// samples is stored as 524288 bytes. The result of Replace is discarded, so 0 is returned whenever
// the argument checks pass.
DICOMCORE_EXPORT std::int32_t dcmInsertArray(std::int32_t idx, const std::uint16_t* pixels, std::int32_t count) {
  return Guard(Result::BadIndex, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr || count < 0 || (pixels == nullptr && count > 0)) return Result::BadIndex;
    (void)ElementWriter::Replace(*dataSet, ElementReader::kPixelData, Vr::OW, pixels,
                                 static_cast<std::uint32_t>(count) * 2);
    return 0;
  });
}

DICOMCORE_EXPORT std::int32_t dcmRemoveElement(std::int32_t idx, std::int32_t group, std::int32_t element) {
  return Guard(Result::RemoveRefused, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return Result::BadIndexOfChange;
    return dataSet->Remove(Tag(group, element)) == kCtnNormal ? 0 : Result::RemoveRefused;
  });
}

// A bad index returns 0 rather than an error. Otherwise the result of Blind passes through
// unchanged.
DICOMCORE_EXPORT std::int32_t dcmBlind(std::int32_t idx, std::int32_t top, std::int32_t left, std::int32_t width,
                                       std::int32_t height, std::int32_t bits, std::int32_t fill) {
  return Guard(Result::NoMemory, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return 0;
    return ElementWriter::Blind(*dataSet, top, left, width, height, bits, fill);
  });
}

// Whole-file element editors. The options are those of the opening set; the
// output is written as every save is.

DICOMCORE_EXPORT std::int32_t DCM_ChangeElement(const char* path, std::int32_t group, std::int32_t element,
                                                const char* value, const char* outPath, std::int32_t /*options*/) {
  // A null value is written as an empty string, as a single change.
  return Guard(Result::FileNotOpened, [&] {
    return FileElementEditor::Apply(path, {{Tag(group, element), value != nullptr ? value : ""}}, outPath);
  });
}

DICOMCORE_EXPORT std::int32_t DCM_ChangeElements(const char* path, const char* buffer, std::int32_t length,
                                                 const char* outPath, std::int32_t /*spare*/,
                                                 std::int32_t /*options*/) {
  return Guard(Result::FileNotOpened, [&] {
    // Differs from DCM_ChangeStringField only in the false flag given to ParseTriples and in not
    // clearing CTN conditions first.
    return FileElementEditor::Apply(path, FileElementEditor::ParseTriples(buffer, length, false), outPath);
  });
}

DICOMCORE_EXPORT std::int32_t DCM_ChangeStringField(const char* path, const char* buffer, std::int32_t length,
                                                    const char* outPath, std::int32_t /*options*/) {
  return Guard(Result::FileNotOpened, [&] {
    ClearCtnConditions();
    return FileElementEditor::Apply(path, FileElementEditor::ParseTriples(buffer, length, true), outPath);
  });
}

DICOMCORE_EXPORT std::int32_t DCM_ChangeElementsC(const char* path, const std::int16_t* groups,
                                                  const std::int16_t* elements, const char* const* values,
                                                  std::int32_t count, const char* outPath, std::int32_t /*options*/) {
  return Guard(Result::FileNotOpened, [&]() -> std::int32_t {
    std::vector<FileElementEditor::Change> changes;
    // Null arrays with a positive count give ValueNotSet. A count of zero or less applies an empty
    // change list.
    if (count > 0 && (groups == nullptr || elements == nullptr || values == nullptr)) return Result::ValueNotSet;
    for (std::int32_t i = 0; i < count; ++i) {
      // Going through uint16 keeps short group numbers from sign-extending: a group 0x8010 passed
      // as the short -32752 reaches Tag as 0x8010.
      changes.push_back({Tag(static_cast<std::uint16_t>(groups[i]), static_cast<std::uint16_t>(elements[i])),
                         values[i] != nullptr ? values[i] : ""});
    }
    return FileElementEditor::Apply(path, changes, outPath);
  });
}

// Only fields given as non-empty text are changed; the rest keep their file values. If every field
// is null or empty, the file is rewritten with no changes.
DICOMCORE_EXPORT std::int32_t DCM_MakeAnonymize(const char* path, const char* outPath, const char* patientName,
                                                const char* patientId, const char* studyUid, const char* seriesUid,
                                                const char* sopInstanceUid, std::int32_t /*options*/) {
  return Guard(Result::FileNotOpened, [&] {
    std::vector<FileElementEditor::Change> changes;
    const std::pair<std::uint32_t, const char*> fields[] = {
        {MakeTag(0x0010, 0x0010), patientName}, {MakeTag(0x0010, 0x0020), patientId},
        {MakeTag(0x0020, 0x000D), studyUid},    {MakeTag(0x0020, 0x000E), seriesUid},
        {MakeTag(0x0008, 0x0018), sopInstanceUid}};
    for (const auto& [tag, text] : fields) {
      if (text != nullptr && text[0] != '\0') changes.push_back({tag, text});
    }
    return FileElementEditor::Apply(path, changes, outPath);
  });
}

// Reading elements.

DICOMCORE_EXPORT std::int32_t dcmGetStringElement(std::int32_t idx, std::int32_t group, std::int32_t element,
                                                  char* buf) {
  // A null buffer is reported as BadIndex, like a bad index. The room and return rules are those
  // of ReadText.
  return Guard(Result::TextNoMemory, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr || buf == nullptr) return Result::BadIndex;
    return ReadText(*dataSet, Tag(group, element), buf);
  });
}

DICOMCORE_EXPORT std::int32_t dcmPatientName(std::int32_t idx, char* buf) {
  return dcmGetStringElement(idx, 0x0010, 0x0010, buf);
}

DICOMCORE_EXPORT std::int32_t dcmPatientID(std::int32_t idx, char* buf) {
  return dcmGetStringElement(idx, 0x0010, 0x0020, buf);
}

// Unlike ReadText, the full value including its padding is copied with no size limit, so out needs
// value.size() + 1 bytes. Failures to find the object or the element are returned as negated CTN
// conditions, and success returns the byte count.
DICOMCORE_EXPORT std::int32_t DCM2_GetStringElement(std::int32_t group, std::int32_t element, char* out) {
  return Guard(Result::CurrentTextNoMemory, [&]() -> std::int32_t {
    CtnDataSet* dataSet = CurrentDataSet();
    if (dataSet == nullptr) return -kNullObject;
    const std::uint32_t tag = Tag(group, element);
    if (!dataSet->Find(tag)) {
      ClearCtnConditions();
      return -static_cast<std::int32_t>(0x00070092);  // CTN's "element not found"
    }
    std::vector<std::uint8_t> value;
    if (dataSet->Read(tag, value) != kCtnNormal) return Result::CurrentTextUnreadable;
    if (out == nullptr) return Result::CurrentTextUnreadable;
    std::memcpy(out, value.data(), value.size());
    out[value.size()] = '\0';
    return static_cast<std::int32_t>(value.size());
  });
}

DICOMCORE_EXPORT std::int32_t dcmElementExists(std::int32_t idx, std::int32_t group, std::int32_t element) {
  return Guard(Result::ElementAbsent, [&] {
    // A bad index answers "absent": there is no element to speak of.
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return Result::ElementAbsent;
    return dataSet->Find(Tag(group, element)) ? Result::ElementPresent : Result::ElementAbsent;
  });
}

// -1 marks a bad index; otherwise the result is whatever ElementReader::Length reports.
DICOMCORE_EXPORT std::int32_t dcmElementSize(std::int32_t idx, std::int32_t group, std::int32_t element) {
  return Guard(-1, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    return dataSet == nullptr ? -1 : ElementReader::Length(*dataSet, Tag(group, element));
  });
}

// Returns the element's VR number, or -1 when the index or the element is missing.
DICOMCORE_EXPORT std::int32_t dcmElementType(std::int32_t idx, std::int32_t group, std::int32_t element) {
  return Guard(-1, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return -1;
    const auto found = dataSet->Find(Tag(group, element));
    return found ? found->vr : -1;
  });
}

// Copies the raw value bytes with no size limit, so out must hold the element's full length. A
// missing object, a missing element, a failed read and a null out all give -1; a VR outside
// IsDecodedVr gives DecodeOtherVr.
DICOMCORE_EXPORT std::int32_t dcmDecodeElement(std::int32_t idx, std::int32_t group, std::int32_t element,
                                               std::int32_t /*spare*/, void* out) {
  return Guard(-1, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return -1;
    const std::uint32_t tag = Tag(group, element);
    const auto found = dataSet->Find(tag);
    if (!found) return -1;
    if (!IsDecodedVr(found->vr)) return Result::DecodeOtherVr;
    std::vector<std::uint8_t> value;
    if (dataSet->Read(tag, value) != kCtnNormal || out == nullptr) return -1;
    if (!value.empty()) std::memcpy(out, value.data(), value.size());
    return 0;
  });
}

// A bad index yields 0; otherwise the result is FirstUs of the element.
DICOMCORE_EXPORT std::int32_t dcmGetUS(std::int32_t idx, std::int32_t group, std::int32_t element) {
  return Guard(Result::NoMemory, [&] {
    CtnDataSet* dataSet = ListedDataSet(idx);
    return dataSet == nullptr ? 0 : ElementReader::FirstUs(*dataSet, Tag(group, element));
  });
}

// Copies at most maxCount 16-bit values: with maxCount 3 and a 10-byte value, only 6 bytes are
// copied. With an item tag, the element is treated as a sequence and the value comes from the
// first item holding that tag. Copied is returned even when no item holds it, in which case out is
// left untouched.
DICOMCORE_EXPORT std::int32_t dcmGetUSArray(std::int32_t idx, std::int32_t group, std::int32_t element,
                                            std::uint16_t* out, std::int32_t maxCount, std::int32_t itemGroup,
                                            std::int32_t itemElement) {
  return Guard(Result::NoMemory, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return 0;
    const std::uint32_t tag = Tag(group, element);
    if (!dataSet->Find(tag)) return Result::ElementMissing;
    // Never more than the caller said its array holds.
    const std::size_t room = maxCount > 0 ? std::size_t(maxCount) * 2 : 0;
    const auto copy = [&](const std::vector<std::uint8_t>& value) {
      const std::size_t n = std::min(room, value.size());
      if (n > 0 && out != nullptr) std::memcpy(out, value.data(), n);
    };
    std::vector<std::uint8_t> value;
    // Only the low 16 bits of itemGroup are tested, so 0x00010000 also selects a direct read of
    // the element.
    if ((itemGroup & 0xFFFF) == 0) {
      const std::int32_t read = ElementReader::ReadValue(*dataSet, tag, value);
      if (read != 0) return read;
      copy(value);
      return Result::Copied;
    }
    const std::uint32_t itemTag = Tag(itemGroup, itemElement);
    for (const CtnDataSet& item : dataSet->Items(tag)) {
      if (!item.Find(itemTag)) continue;
      const std::int32_t read = ElementReader::ReadValue(item, itemTag, value);
      if (read != 0) return read;
      copy(value);
      break;
    }
    return Result::Copied;
  });
}

// Rows and Columns are read as the first US value of (0028,0010) and (0028,0011), and are 0 for a
// bad index.
DICOMCORE_EXPORT std::int32_t dcmRows(std::int32_t idx) { return dcmGetUS(idx, 0x0028, 0x0010); }

DICOMCORE_EXPORT std::int32_t dcmColumns(std::int32_t idx) { return dcmGetUS(idx, 0x0028, 0x0011); }

// Element listing.

DICOMCORE_EXPORT std::int32_t dcmDumpToFile(std::int32_t idx, const char* path) {
  // A bad index gives BadIndex. Otherwise the result of ElementListing::WriteFile is returned
  // unchanged.
  return Guard(Result::ListingNotCreated, [&]() -> std::int32_t {
    CtnDataSet* dataSet = ListedDataSet(idx);
    if (dataSet == nullptr) return Result::BadIndex;
    return ElementListing::WriteFile(*dataSet, path);
  });
}

// Lists the current object the same way, answering kNullObject when none is loaded.
DICOMCORE_EXPORT std::int32_t DCM2_ImageDumpToFile(const char* path) {
  return Guard(Result::ListingNotCreated, [&]() -> std::int32_t {
    CtnDataSet* dataSet = CurrentDataSet();
    if (dataSet == nullptr) return kNullObject;
    return ElementListing::WriteFile(*dataSet, path);
  });
}
