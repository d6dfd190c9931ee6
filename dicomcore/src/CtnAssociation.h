#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CtnDataSet.h"
#include "CtnReceiveFolder.h"

namespace dicomcore {

struct NodeAddress;
class PduGate;

// CTN's condition values that callers test.
namespace CtnCondition {
inline constexpr std::uint32_t DcmNormal = 0x00010091;
inline constexpr std::uint32_t SrvNormal = 0x00010081;
inline constexpr std::uint32_t DulNormal = 0x00010011;
inline constexpr std::uint32_t AssociationRejected = 0x001A0012;
inline constexpr std::uint32_t ServiceNotInAssociation = 0x000D0082;
inline constexpr std::uint32_t Cancelled = 0x00230083;
inline constexpr std::uint32_t RequestAssociationFailed = 0x00180012;
inline constexpr std::uint32_t TcpIoError = 0x000F0012;
inline constexpr std::uint32_t ElementNotFound = 0x00070092;

inline bool Succeeded(std::uint32_t condition) { return (condition & 0xF) == 1; }
}  // namespace CtnCondition

// Role selection proposed with a SOP class.
enum class RoleCode { None = 0, Scu = 1, Scp = 2, ScuScp = 3 };

// Time-outs of the network waits, in seconds.
namespace NetworkTimeout {
inline constexpr std::chrono::seconds Verification{10};
inline constexpr std::chrono::seconds Service{180};
// The environment variable DICOMCORE_TIMEOUT (whole seconds, 1 to 3600)
// replaces both, for every wait of a network request: sites with slow peers
// and tests of silent ones set it.
std::chrono::seconds Effective(std::chrono::seconds standard);
}  // namespace NetworkTimeout

// Points CTN at the configuration file "$CTN_TARGET/runtime/ctn_cfg.txt"
// (its proposed transfer syntaxes); nothing when the variable is not set.
void UseCtnConfiguration();

// CTN's network key for a requester. Dropped when destroyed.
class CtnNetwork {
 public:
  CtnNetwork() = default;
  CtnNetwork(CtnNetwork&& other) noexcept;
  CtnNetwork& operator=(CtnNetwork&& other) noexcept;
  CtnNetwork(const CtnNetwork&) = delete;
  CtnNetwork& operator=(const CtnNetwork&) = delete;
  ~CtnNetwork();

  // CTN's condition; the network exists only after the normal one.
  std::uint32_t Initialize(std::chrono::seconds timeout);
  bool Exists() const { return key_ != nullptr; }
  std::chrono::seconds Timeout() const { return timeout_; }
  void Drop() noexcept;
  void* Key() const { return key_; }

 private:
  void* key_ = nullptr;
  std::chrono::seconds timeout_{0};
};

// CTN's association parameter block, with the library's constant values.
class AssociationParameters {
 public:
  AssociationParameters();
  ~AssociationParameters();
  AssociationParameters(AssociationParameters&&) noexcept;
  AssociationParameters& operator=(AssociationParameters&&) noexcept;

  // Called and calling titles and presentation addresses.
  void SetPeer(const NodeAddress& node, const std::string& localHost);
  // Proposes a class with the transfer syntaxes of CTN's configuration.
  std::uint32_t RequestServiceClass(const std::string& sopClass, RoleCode role);
  // Proposes a class with the given syntaxes in one presentation context (an
  // empty list: CTN's configuration for storage classes).
  std::uint32_t ProposeWithSyntaxes(const std::string& sopClass, RoleCode role,
                                    const std::vector<std::string>& syntaxes);
  void ClearContexts() noexcept;

  // What the block proposes, for diagnostics and tests: one entry a context.
  struct ProposedContext {
    int id;
    std::string abstractSyntax;
    std::vector<std::string> transferSyntaxes;
    int role;
  };
  std::vector<ProposedContext> Proposed() const;
  // The transfer syntax the peer accepted for a class; empty when none.
  std::string AcceptedSyntax(const std::string& sopClass) const;

  void* Block() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The outcome of one C-STORE.
struct StoreOutcome {
  std::uint32_t condition = 0;
  std::uint16_t status = 0;
};

// What a C-MOVE response reports.
struct MoveResponse {
  int count = 0;
  std::uint16_t status = 0;
  int remaining = 0;
  int completed = 0;
  int failed = 0;
  int warning = 0;
  bool final = false;  // the response that ended the exchange
};

// CTN's association key. Released and dropped when destroyed. Whatever CTN
// writes to disc of what the peer sends goes into the association's own
// folder, emptied after each request and removed when the association is
// dropped.
class CtnAssociation {
 public:
  CtnAssociation();
  CtnAssociation(CtnAssociation&& other) noexcept;
  CtnAssociation& operator=(CtnAssociation&& other) noexcept;
  CtnAssociation(const CtnAssociation&) = delete;
  CtnAssociation& operator=(const CtnAssociation&) = delete;
  ~CtnAssociation();

  // Whether what the peer sends may be a data set, which CTN may write to
  // disc: only then the association needs a folder of its own.
  enum class Receives { DataSets, CommandsOnly };
  // Connects (bounded by the network's time-out) and requests the
  // association. CTN's condition; a connection that cannot be made, or no
  // folder for what the peer sends (reported with its path and the reason
  // to the diagnostic sink), gives CtnCondition::RequestAssociationFailed.
  std::uint32_t Request(CtnNetwork& network, AssociationParameters& parameters, const NodeAddress& node,
                        Receives receives = Receives::DataSets);
  bool Open() const { return key_ != nullptr; }
  // A-RELEASE, then drop. Never throws.
  void Release() noexcept;
  // A-ABORT, then drop: after an exchange that failed, the peer is not
  // waited for. Never throws.
  void Abort() noexcept;
  void Drop() noexcept;
  // Ends the association the way the last exchange calls for: released
  // after one that worked, else aborted.
  void End(bool exchangeWorked) noexcept;

  std::uint32_t Echo(AssociationParameters& parameters);
  StoreOutcome Store(AssociationParameters& parameters, const std::string& sopClass, const std::string& instanceUid,
                     CtnDataSet& dataSet);
  // Calls `onResponse` for every response (pending or final) with its status
  // and identifier; its result is the condition handed back to CTN.
  using FindHandler = std::function<std::uint32_t(std::uint16_t status, const CtnDataSet* identifier)>;
  std::uint32_t Find(AssociationParameters& parameters, const std::string& sopClass, CtnDataSet& identifier,
                     const FindHandler& onResponse);
  // `onResponse` returns false to cancel the retrieve.
  using MoveHandler = std::function<bool(const MoveResponse& response)>;
  std::uint32_t Move(AssociationParameters& parameters, const std::string& sopClass, const std::string& destination,
                     CtnDataSet& identifier, const MoveHandler& onResponse);

 private:
  void* key_ = nullptr;
  // What CTN reads the peer through; it lives as long as CTN may use it.
  std::unique_ptr<PduGate> gate_;
  CtnReceiveFolder folder_;
};

}  // namespace dicomcore
