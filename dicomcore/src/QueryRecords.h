#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CtnDataSet.h"

namespace dicomcore {

enum class QueryLevel { Patient = 0, Study = 1, Series = 2, Image = 3 };

// Field positions of each level's record.
namespace PatientField {
enum : std::size_t { PatientID, PatientDateOfBirth, PatientName, NumberOfPatientRelatedStudies,
                     NumberOfPatientRelatedSeries, NumberOfPatientRelatedInstances, Count };
}
namespace StudyField {
enum : std::size_t { PatientID, PatientName, AccessionNumber, StudyDescription, Sex, Modality, StudyID, StudyDate,
                     StudyInstanceUID, NumberOfImagesRelatedStudy, StudyTime, PatientDateOfBirth, Count };
}
namespace SeriesField {
enum : std::size_t { SeriesInstanceUID, SeriesNumber, SeriesDate, SeriesDescription, Modality, StudyInstanceUID,
                     Count };
}
namespace ImageField {
enum : std::size_t { SOPInstanceUID, InstanceNumber, ContentDate, EchoNumbers, NumberOfFrames, SeriesInstanceUID,
                     Count };
}

// One result (or the keys of a query): the level's texts by field position,
// and for the patient level which optional attributes the response held
// (1 birth date, 2 studies, 4 series, 8 instances).
struct QueryRecord {
  QueryLevel level = QueryLevel::Study;
  std::vector<std::string> fields;
  std::uint32_t flags = 0;

  explicit QueryRecord(QueryLevel level);
};

// One attribute of a level's table: where it goes in the record, its tag,
// value representation and the widest text the record keeps.
struct QueryAttribute {
  std::size_t field;
  std::uint16_t group;
  std::uint16_t element;
  std::int32_t vr;  // Vr::
  std::size_t width;
  std::uint32_t flag;  // patient level: the bit set when an optional one is present
};

// The attributes of the identifier of a level, in the order they are sent.
const std::vector<QueryAttribute>& IdentifierTable(QueryLevel level);
// The attributes read from a response, in parse order.
const std::vector<QueryAttribute>& ResponseTable(QueryLevel level);
// Query/Retrieve Level text.
const char* LevelName(QueryLevel level);
// Widest text of a field (what a caller's output buffer holds, less one).
std::size_t FieldWidth(QueryLevel level, std::size_t field);

// The text of an attribute (up to its first NUL) when present and at most
// `width` bytes long.
std::optional<std::string> LookupTextWithin(const CtnDataSet& dataSet, std::uint16_t group, std::uint16_t element,
                                            std::size_t width);

// Reads one text attribute of a response: nothing when absent or wider than
// `width`.
using AttributeReader = std::function<std::optional<std::string>(std::uint16_t, std::uint16_t, std::size_t)>;

// Turns a pending response into a record, trailing blanks removed. An
// attribute that is missing, or wider than its field, leaves the field empty.
std::optional<QueryRecord> ParseResponse(QueryLevel level, const AttributeReader& read);

// Builds the identifier of a query from the keys (empty keys give empty
// elements). `studyUid`, when not empty, adds the Study Instance UID that a
// strictly hierarchical peer needs above an image-level query. False when CTN
// refused an element.
bool BuildIdentifier(const QueryRecord& keys, CtnDataSet& identifier, const std::string& studyUid = {});

}  // namespace dicomcore
