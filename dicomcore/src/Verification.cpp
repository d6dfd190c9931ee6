/*
 * Checks a peer with C-ECHO under the CTN runtime lock. It proposes only the verification class,
 * in the role named by the text, then sends two echoes; the second alone decides the result and
 * whether the association ends normally.
 */
#include "Verification.h"

#include <dicomcore/ResultCodes.h>

#include "CtnAssociation.h"
#include "CtnRuntime.h"
#include "NodeAddress.h"

namespace dicomcore {

namespace {
constexpr const char* kVerificationClass = "1.2.840.10008.1.1";

// Exact, case-sensitive match: "scu" or an empty text gives RoleCode::None.
RoleCode RoleFromText(const std::string& role) {
  if (role == "SCU") return RoleCode::Scu;
  if (role == "SCP") return RoleCode::Scp;
  if (role == "SCUSCP") return RoleCode::ScuScp;
  return RoleCode::None;
}
}  // namespace

std::int32_t Verification::Echo(const NodeAddress& node, const std::string& role) {
  auto lock = CtnRuntime::Lock();
  CtnNetwork network;
  if (network.Initialize(NetworkTimeout::Verification) != CtnCondition::DulNormal) return Result::EchoNetworkFailed;
  AssociationParameters parameters;
  parameters.SetPeer(node, LocalHostName());
  if (!CtnCondition::Succeeded(parameters.RequestServiceClass(kVerificationClass, RoleFromText(role)))) {
    ClearCtnConditions();
    return Result::EchoProposalFailed;
  }
  CtnAssociation association;
  std::uint32_t requested = association.Request(network, parameters, node, CtnAssociation::Receives::CommandsOnly);
  // Only a rejection returns early; other failed requests go on to the echoes.
  if (requested == CtnCondition::AssociationRejected) {
    ClearCtnConditions();
    return Result::EchoRejected;
  }
  // A failed request leaves no association: both echoes fail below.
  (void)association.Echo(parameters);
  std::uint32_t second = association.Echo(parameters);
  association.End(CtnCondition::Succeeded(second));
  ClearCtnConditions();
  return CtnCondition::Succeeded(second) ? Result::Ok : Result::EchoFailed;
}

}  // namespace dicomcore
