#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CtnAssociation.h"
#include "LibraryState.h"

namespace dicomcore {

struct NodeAddress;

// The caller's progress function: (files handled so far, paths given).
using ProgressFunction = std::int32_t (*)(std::int32_t handled, std::int32_t total);

// The association that the collecting sender keeps open between calls.
struct KeptAssociation {
  static constexpr int UnloadRank = UnloadRank::KeptAssociation;
  CtnNetwork network;
  AssociationParameters parameters;
  CtnAssociation association;
  std::string key;  // SOP class and proposed syntaxes the association was made for
};

// C-STORE of files and folders, one association per run of files of the same
// SOP class (and transfer syntaxes). The meta group is removed before a data
// set is sent; a peer's failure status counts as a failure.
class StorageSender {
 public:
  // Stops at the first failure (SendFile1, SendSeries). `syntaxes` is the
  // export's list for files in a native syntax (empty: CTN's configuration).
  static std::int32_t SendStopping(const NodeAddress& node, const std::vector<std::string>& paths,
                                   const std::vector<std::string>& syntaxes, ProgressFunction progress);

  // Goes on past failed files and keeps the association unless closeAfter
  // (SendSeriesA). On return `count` and `paths` list the files not sent,
  // as many as fit the bytes the caller's paths took.
  static std::int32_t SendCollecting(const NodeAddress& node, std::int32_t& count, char* paths,
                                     ProgressFunction progress, bool closeAfter);

  // CloseAssociation.
  static std::int32_t CloseKept();
};

// The syntaxes proposed for a file whose meta group names `fileSyntax`: a
// compressed syntax alone (CTN cannot decode it), else the file's own syntax,
// Implicit VR Little Endian and the export's list.
std::vector<std::string> ProposedSyntaxes(const std::string& fileSyntax, const std::vector<std::string>& exportList);

// True for a C-STORE or C-MOVE status that is neither success (0000) nor a
// warning (Bxxx); pending and cancel are not final failures.
bool IsFailureStatus(std::uint16_t status);

}  // namespace dicomcore
