#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LibraryState.h"
#include "QueryRecords.h"

namespace dicomcore {

struct NodeAddress;

// The results of the last query of each level, kept until the next query of
// that level (or unload).
struct QueryResultLists {
  static constexpr int UnloadRank = UnloadRank::ResultLists;
  std::array<std::optional<std::vector<QueryRecord>>, 4> lists;

  std::optional<std::vector<QueryRecord>>& Of(QueryLevel level) { return lists[static_cast<std::size_t>(level)]; }
};

// FIND class of an information model: 1 Patient Root, 3 Patient/Study Only,
// anything else Study Root.
const char* FindClassForModel(std::int32_t model);

// C-FIND at one level: the number of results, or Result::QueryFailed when no
// association could be made.
class QueryService {
 public:
  static std::int32_t Query(const NodeAddress& node, const QueryRecord& keys, std::int32_t model);

  // Looks a result up for the result exports: the record, or the export's
  // code (no query yet, negative index, index beyond the list).
  struct Lookup {
    const QueryRecord* record = nullptr;
    std::int32_t code = 0;
  };
  static Lookup LookupResult(QueryLevel level, std::int32_t index);

  // The Study (and Series) Instance UID above a series or image that the
  // last queries found, for peers that match strictly by hierarchy; empty
  // texts when no query found it.
  struct Parents {
    std::string studyUid;
    std::string seriesUid;
  };
  static Parents KnownParents(QueryLevel level, const std::string& uid);
};

}  // namespace dicomcore
