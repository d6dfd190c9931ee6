/*
 * Describes, for each query level, which DICOM attributes a C-FIND identifier carries and which
 * attributes a response is read back into, and converts between those attributes and QueryRecord
 * field slots. Each per-level table pairs a record position with a tag, a VR, a width and, at the
 * patient level, a presence bit. IdentifierTable drives BuildIdentifier, and ResponseTable drives
 * ParseResponse and FieldWidth. Response texts come in through an AttributeReader, so parsing does
 * not depend on how the data set is read; LookupTextWithin is the reader backed by a CTN data set.
 */
#include "QueryRecords.h"

#include <algorithm>
#include <cstring>

#include "CtnAssociation.h"

namespace dicomcore {

namespace {

// Sizes a record so that every position of the level's field enum, up to Count, has a slot; the
// final return only covers a level value outside the four named ones.
std::size_t FieldCount(QueryLevel level) {
  switch (level) {
    case QueryLevel::Patient: return PatientField::Count;
    case QueryLevel::Study: return StudyField::Count;
    case QueryLevel::Series: return SeriesField::Count;
    case QueryLevel::Image: return ImageField::Count;
  }
  return 0;
}

// Strips trailing spaces and NULs, the padding DICOM text values carry to reach an even length;
// for example "SMITH^JOHN " becomes "SMITH^JOHN".
std::string TrimTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Patient level: the identifier carries name, ID and birth date; a response
// must hold name and ID, the rest is optional.
const std::vector<QueryAttribute> kPatientIdentifier = {
    {PatientField::PatientName, 0x0010, 0x0010, Vr::PN, 64, 0},
    {PatientField::PatientID, 0x0010, 0x0020, Vr::LO, 64, 0},
    {PatientField::PatientDateOfBirth, 0x0010, 0x0030, Vr::DA, 64, 1},
};
// The patient response adds the three related-count attributes. Their bits 2, 4 and 8, with the
// birth date's 1, let a caller tell an absent value from an empty one.
const std::vector<QueryAttribute> kPatientResponse = {
    {PatientField::PatientName, 0x0010, 0x0010, Vr::PN, 64, 0},
    {PatientField::PatientID, 0x0010, 0x0020, Vr::LO, 64, 0},
    {PatientField::PatientDateOfBirth, 0x0010, 0x0030, Vr::DA, 64, 1},
    {PatientField::NumberOfPatientRelatedStudies, 0x0020, 0x1200, Vr::IS, 12, 2},
    {PatientField::NumberOfPatientRelatedSeries, 0x0020, 0x1202, Vr::IS, 12, 4},
    {PatientField::NumberOfPatientRelatedInstances, 0x0020, 0x1204, Vr::IS, 12, 8},
};
// The study, series and image levels each use one table both to send keys and to read responses,
// so every key sent is also read back. Widths can differ from the patient tables: the study-level
// birth date keeps at most 32 bytes.
const std::vector<QueryAttribute> kStudy = {
    {StudyField::StudyDate, 0x0008, 0x0020, Vr::DA, 64, 0},
    {StudyField::StudyTime, 0x0008, 0x0030, Vr::TM, 64, 0},
    {StudyField::AccessionNumber, 0x0008, 0x0050, Vr::SH, 64, 0},
    {StudyField::StudyID, 0x0020, 0x0010, Vr::SH, 16, 0},
    {StudyField::StudyInstanceUID, 0x0020, 0x000D, Vr::UI, 64, 0},
    {StudyField::PatientName, 0x0010, 0x0010, Vr::PN, 64, 0},
    {StudyField::PatientID, 0x0010, 0x0020, Vr::LO, 64, 0},
    {StudyField::Modality, 0x0008, 0x0060, Vr::CS, 16, 0},
    {StudyField::Sex, 0x0010, 0x0040, Vr::CS, 16, 0},
    {StudyField::StudyDescription, 0x0008, 0x1030, Vr::LO, 128, 0},
    {StudyField::PatientDateOfBirth, 0x0010, 0x0030, Vr::DA, 32, 0},
    {StudyField::NumberOfImagesRelatedStudy, 0x0020, 0x1208, Vr::IS, 16, 0},
};
const std::vector<QueryAttribute> kSeries = {
    {SeriesField::SeriesInstanceUID, 0x0020, 0x000E, Vr::UI, 64, 0},
    {SeriesField::SeriesNumber, 0x0020, 0x0011, Vr::IS, 12, 0},
    {SeriesField::SeriesDate, 0x0008, 0x0021, Vr::DA, 8, 0},
    {SeriesField::SeriesDescription, 0x0008, 0x103E, Vr::LO, 128, 0},
    {SeriesField::StudyInstanceUID, 0x0020, 0x000D, Vr::UI, 64, 0},
    {SeriesField::Modality, 0x0008, 0x0060, Vr::CS, 16, 0},
};
const std::vector<QueryAttribute> kImage = {
    {ImageField::SOPInstanceUID, 0x0008, 0x0018, Vr::UI, 64, 0},
    {ImageField::SeriesInstanceUID, 0x0020, 0x000E, Vr::UI, 64, 0},
    {ImageField::InstanceNumber, 0x0020, 0x0013, Vr::IS, 12, 0},
    {ImageField::ContentDate, 0x0008, 0x0023, Vr::DA, 8, 0},
    {ImageField::EchoNumbers, 0x0018, 0x0086, Vr::IS, 12, 0},
    {ImageField::NumberOfFrames, 0x0028, 0x0008, Vr::IS, 12, 0},
};

}  // namespace

// fields starts with one empty string per position, so any index from the level's field enum is in
// range.
QueryRecord::QueryRecord(QueryLevel level) : level(level), fields(FieldCount(level)) {}

const std::vector<QueryAttribute>& IdentifierTable(QueryLevel level) {
  switch (level) {
    case QueryLevel::Patient: return kPatientIdentifier;
    case QueryLevel::Study: return kStudy;
    case QueryLevel::Series: return kSeries;
    case QueryLevel::Image: return kImage;
  }
  // The study table also stands in for a level value outside the enum.
  return kStudy;
}

const std::vector<QueryAttribute>& ResponseTable(QueryLevel level) {
  // Only the patient level reads more attributes than it sends.
  return level == QueryLevel::Patient ? kPatientResponse : IdentifierTable(level);
}

const char* LevelName(QueryLevel level) {
  switch (level) {
    case QueryLevel::Patient: return "PATIENT";
    case QueryLevel::Study: return "STUDY";
    case QueryLevel::Series: return "SERIES";
    case QueryLevel::Image: return "IMAGE";
  }
  return "STUDY";
}

// Searches the response table, so patient-level count fields are found too; a position that no
// table lists gets 64.
std::size_t FieldWidth(QueryLevel level, std::size_t field) {
  for (const auto& attribute : ResponseTable(level)) {
    if (attribute.field == field) return attribute.width;
  }
  return 64;  // the reserved and spare fields
}

std::optional<std::string> LookupTextWithin(const CtnDataSet& dataSet, std::uint16_t group, std::uint16_t element,
                                            std::size_t width) {
  std::vector<std::uint8_t> value;
  // Any read result other than kCtnNormal, an absent tag included, yields nothing.
  if (dataSet.Read(MakeTag(group, element), value) != kCtnNormal) return std::nullopt;
  std::string text(value.begin(), value.end());
  // Cuts the text at its first NUL, because c_str ends at the earliest embedded zero: "AB\0CD"
  // keeps "AB".
  text.resize(std::strlen(text.c_str()));
  // The width is checked after the NUL cut but before trailing blanks are trimmed, so padding
  // counts toward it.
  if (text.size() > width) return std::nullopt;
  return text;
}

std::optional<QueryRecord> ParseResponse(QueryLevel level, const AttributeReader& read) {
  // Peers leave out the keys they do not support (dcmqrscp has no Series
  // Date): such a field stays empty rather than losing the whole result,
  // and so does a value too wide for the record.
  QueryRecord record(level);
  for (const auto& attribute : ResponseTable(level)) {
    auto value = read(attribute.group, attribute.element, attribute.width);
    if (!value) continue;
    record.fields[attribute.field] = TrimTrailingBlanks(*value);
    // The flag is set whenever the reader returned a value, even an empty or all-blank one;
    // attributes with flag 0 add nothing.
    record.flags |= attribute.flag;
  }
  // With this body the result is never empty.
  return record;
}

bool BuildIdentifier(const QueryRecord& keys, CtnDataSet& identifier, const std::string& studyUid) {
  // Wraps Modify so that each element write reports success as a bool. text.size() is passed as
  // the length, so an empty key writes a zero-length element.
  auto set = [&](std::uint16_t group, std::uint16_t element, std::int32_t vr, const std::string& text) {
    return CtnCondition::Succeeded(
        identifier.Modify(MakeTag(group, element), vr, text.data(), static_cast<std::uint32_t>(text.size())));
  };
  // The Study Instance UID goes in before the level's own attributes, and only when it is not
  // empty.
  if (!studyUid.empty() && !set(0x0020, 0x000D, Vr::UI, studyUid)) return false;
  for (const auto& attribute : IdentifierTable(keys.level)) {
    if (!set(attribute.group, attribute.element, attribute.vr, keys.fields[attribute.field])) return false;
  }
  // The Query/Retrieve Level element (0008,0052) is written last, with LevelName's text.
  return set(0x0008, 0x0052, Vr::CS, LevelName(keys.level));
}

}  // namespace dicomcore
