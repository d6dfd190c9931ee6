/*
 * Runs a C-FIND at one level against a peer over CTN and keeps the matches in the library-wide
 * QueryResultLists, where later lookups and parent searches read them. Query holds the CTN runtime
 * lock throughout. It resets the level's stored list before connecting, proposes the FIND classes,
 * sends the identifier built from the keys and appends each pending response as a parsed record.
 * KnownParents walks the stored image and series lists for the UIDs above an image or series, and
 * LookupResult hands out stored records by index.
 */
#include "QueryService.h"

#include <dicomcore/ResultCodes.h>

#include "CtnAssociation.h"
#include "CtnDataSet.h"
#include "CtnRuntime.h"
#include "NodeAddress.h"

namespace dicomcore {

namespace {
constexpr const char* kPatientRootFind = "1.2.840.10008.5.1.4.1.2.1.1";
constexpr const char* kStudyRootFind = "1.2.840.10008.5.1.4.1.2.2.1";
constexpr const char* kPatientStudyOnlyFind = "1.2.840.10008.5.1.4.1.2.3.1";

// Only the two pending statuses, FF00 and FF01, carry a match; every other status adds no record.
bool IsPending(std::uint16_t status) { return status == 0xFF00 || status == 0xFF01; }
}  // namespace

// Models 1 and 3 pick their own classes; 2, 0 or any other value gives Study Root.
const char* FindClassForModel(std::int32_t model) {
  if (model == 1) return kPatientRootFind;
  if (model == 3) return kPatientStudyOnlyFind;
  return kStudyRootFind;
}

std::int32_t QueryService::Query(const NodeAddress& node, const QueryRecord& keys, std::int32_t model) {
  auto lock = CtnRuntime::Lock();
  auto& lists = LibraryState::Instance().Family<QueryResultLists>();
  // Peers that match strictly by hierarchy (dcmqrscp) want the study above
  // an image-level query.
  std::string studyUid;
  // Uses the series list of an earlier query, so the study is found only if a series query already
  // returned this image's series; otherwise studyUid stays empty and no UID is added.
  if (keys.level == QueryLevel::Image) {
    studyUid = KnownParents(QueryLevel::Series, keys.fields[ImageField::SeriesInstanceUID]).studyUid;
  }
  // emplace replaces any previous list of this level with an empty one before the network work
  // starts, so a call that fails early leaves an empty list rather than the old results.
  auto& stored = lists.Of(keys.level);
  stored.emplace();
  std::vector<QueryRecord>& results = *stored;

  CtnNetwork network;
  if (network.Initialize(NetworkTimeout::Service) != CtnCondition::DulNormal) return Result::QueryFailed;
  AssociationParameters parameters;
  parameters.SetPeer(node, LocalHostName());
  std::vector<const char*> classes;
  // A patient-level query offers only Patient Root. Other levels offer all three FIND classes, and
  // model picks the one the C-FIND uses.
  if (keys.level == QueryLevel::Patient) {
    classes = {kPatientRootFind};
  } else {
    classes = {kStudyRootFind, kPatientRootFind, kPatientStudyOnlyFind};
  }
  for (const char* sopClass : classes) {
    if (!CtnCondition::Succeeded(parameters.RequestServiceClass(sopClass, RoleCode::Scu))) {
      ClearCtnConditions();
      return Result::QueryFailed;
    }
  }
  CtnAssociation association;
  if (association.Request(network, parameters, node) != CtnCondition::DulNormal) return Result::QueryFailed;

  CtnDataSet identifier;
  bool exchangeWorked = true;
  // If the identifier cannot be created or built, no C-FIND is sent and exchangeWorked stays true,
  // so the call returns 0 results rather than QueryFailed.
  if (CtnDataSet::Create(0, identifier) == kCtnNormal && BuildIdentifier(keys, identifier, studyUid)) {
    const QueryLevel level = keys.level;
    bool stopped = false;
    // Runs once per response. results refers into the stored list, so each record lands directly
    // in the level's list.
    auto onResponse = [&](std::uint16_t status, const CtnDataSet* response) -> std::uint32_t {
      if (!IsPending(status) || response == nullptr) return CtnCondition::SrvNormal;
      auto record = ParseResponse(level, [&](std::uint16_t group, std::uint16_t element, std::size_t width) {
        return LookupTextWithin(*response, group, element, width);
      });
      if (!record) {
        stopped = true;
        return 0;  // stops reading responses; what was collected stays
      }
      results.push_back(std::move(*record));
      return CtnCondition::SrvNormal;
    };
    std::uint32_t condition = association.Find(parameters, FindClassForModel(model), identifier, onResponse);
    if (condition != CtnCondition::SrvNormal && condition != CtnCondition::Cancelled) ClearCtnConditions();
    // A class the peer did not accept finds nothing; a peer that went quiet,
    // aborted or answered what cannot be read leaves the query unfinished.
    exchangeWorked = stopped || condition == CtnCondition::SrvNormal || condition == CtnCondition::Cancelled ||
                     condition == CtnCondition::ServiceNotInAssociation;
  }
  // The association is ended on every path after a successful request, with the outcome passed
  // along.
  association.End(exchangeWorked);
  if (!exchangeWorked) {
    results.clear();
    return Result::QueryFailed;
  }
  // The count of pending responses parsed, for example 3 after three FF00 responses and a final
  // success.
  return static_cast<std::int32_t>(results.size());
}

// For an image, the series UID comes from the stored image list; for any other level, uid itself
// is taken as the series UID. When several stored records match, the last one wins.
QueryService::Parents QueryService::KnownParents(QueryLevel level, const std::string& uid) {
  auto& lists = LibraryState::Instance().Family<QueryResultLists>();
  Parents parents;
  std::string seriesUid = uid;
  if (level == QueryLevel::Image) {
    seriesUid.clear();
    if (lists.Of(QueryLevel::Image)) {
      for (const auto& image : *lists.Of(QueryLevel::Image)) {
        if (image.fields[ImageField::SOPInstanceUID] == uid) seriesUid = image.fields[ImageField::SeriesInstanceUID];
      }
    }
    parents.seriesUid = seriesUid;
  }
  if (!seriesUid.empty() && lists.Of(QueryLevel::Series)) {
    for (const auto& series : *lists.Of(QueryLevel::Series)) {
      if (series.fields[SeriesField::SeriesInstanceUID] == seriesUid) {
        parents.studyUid = series.fields[SeriesField::StudyInstanceUID];
      }
    }
  }
  return parents;
}

QueryService::Lookup QueryService::LookupResult(QueryLevel level, std::int32_t index) {
  auto& stored = LibraryState::Instance().Family<QueryResultLists>().Of(level);
  // The checks run in order: no stored list of the level, then a negative index, then an empty
  // list or an index past the count.
  if (!stored) return {nullptr, Result::NoQueryOfLevel};
  if (index < 0) return {nullptr, Result::ResultIndexNegative};
  const auto count = static_cast<std::int32_t>(stored->size());
  if (count == 0 || index > count) return {nullptr, Result::ResultIndexBeyond};
  // Indexes count from 1, and 0 also returns the first record. The code is the index as passed:
  // index 3 of 5 records gives element [2] and code 3.
  return {&(*stored)[static_cast<std::size_t>(index == 0 ? 0 : index - 1)], index};
}

}  // namespace dicomcore
