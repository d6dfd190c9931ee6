/*
 * Sends a C-MOVE for one study, series or image UID and waits for the peer's responses, or runs
 * the same work on a background thread. MoveNow holds the CTN runtime lock throughout. It builds a
 * fresh network and association proposing all three MOVE classes, fills an identifier at the job's
 * level and lets the association drive the response loop through a lambda that records peer
 * failures and passes counts to the caller. RetrieveThreads keeps each background std::thread with
 * a shared done flag, joining finished ones on each Start and the rest in WaitAll or its
 * destructor.
 */
#include "RetrieveService.h"

#include <dicomcore/ResultCodes.h>

#include "CtnAssociation.h"
#include "CtnDataSet.h"
#include "CtnRuntime.h"
#include "QueryService.h"
#include "StorageSender.h"

namespace dicomcore {

namespace {
constexpr const char* kPatientRootMove = "1.2.840.10008.5.1.4.1.2.1.2";
constexpr const char* kStudyRootMove = "1.2.840.10008.5.1.4.1.2.2.2";
constexpr const char* kPatientStudyOnlyMove = "1.2.840.10008.5.1.4.1.2.3.2";

// Keeps the low 16 bits and reads them as signed: 0x00020005 gives 5, while 0x1234FFFF gives -1.
std::int32_t LowBitsSigned(std::uint32_t condition) {
  return static_cast<std::int16_t>(condition & 0xFFFF);
}
}  // namespace

// Models 1 and 3 pick their own classes; every other value, 0 and 2 included, falls to study root.
// MoveNow requests all three classes, so the chosen one is always among those proposed.
const char* MoveClassForModel(std::int32_t model) {
  if (model == 1) return kPatientRootMove;
  if (model == 3) return kPatientStudyOnlyMove;
  return kStudyRootMove;
}

std::int32_t RetrieveService::MoveNow(const MoveJob& job, MoveResponseFunction callback) {
  // Held until return; the senders and Echo take the same lock.
  auto lock = CtnRuntime::Lock();
  const bool study = job.level == MoveLevel::Study;
  CtnNetwork network;
  std::uint32_t initialised = network.Initialize(NetworkTimeout::Service);
  if (initialised != CtnCondition::DulNormal) {
    // Only study level hands back CTN's own condition; series and image levels turn every network
    // failure into one code.
    return study ? LowBitsSigned(initialised) : Result::MoveNetworkFailed;
  }
  AssociationParameters parameters;
  parameters.SetPeer(job.node, LocalHostName());
  // The class matching the level is proposed first; only the order differs, since any model may
  // need any of the three.
  std::vector<const char*> classes = study ? std::vector<const char*>{kStudyRootMove, kPatientRootMove,
                                                                      kPatientStudyOnlyMove}
                                           : std::vector<const char*>{kPatientRootMove, kStudyRootMove,
                                                                      kPatientStudyOnlyMove};
  for (const char* sopClass : classes) {
    if (!CtnCondition::Succeeded(parameters.RequestServiceClass(sopClass, RoleCode::Scu))) {
      ClearCtnConditions();
      return Result::MoveAssociationFailed;
    }
  }
  CtnAssociation association;
  if (association.Request(network, parameters, job.node) != CtnCondition::DulNormal) {
    return Result::MoveAssociationFailed;
  }

  CtnDataSet identifier;
  if (CtnDataSet::Create(0, identifier) != kCtnNormal) return Result::MoveAssociationFailed;
  auto set = [&](std::uint16_t group, std::uint16_t element, std::int32_t vr, const std::string& text) {
    (void)identifier.Modify(MakeTag(group, element), vr, text.data(), static_cast<std::uint32_t>(text.size()));
  };
  // Study gives STUDY with the UID in (0020,000D), Series gives SERIES with (0020,000E), Image
  // gives IMAGE with (0008,0018).
  const char* levelName = study ? "STUDY" : job.level == MoveLevel::Series ? "SERIES" : "IMAGE";
  std::uint16_t uidGroup = job.level == MoveLevel::Image ? 0x0008 : 0x0020;
  std::uint16_t uidElement = study ? 0x000D : job.level == MoveLevel::Series ? 0x000E : 0x0018;
  set(0x0008, 0x0052, Vr::CS, levelName);
  // Strictly hierarchical peers (dcmqrscp) want the UIDs above the level;
  // earlier queries may have found them.
  if (!study) {
    auto parents = QueryService::KnownParents(
        job.level == MoveLevel::Series ? QueryLevel::Series : QueryLevel::Image, job.uid);
    // An unknown parent is left out of the identifier rather than sent as an empty value.
    if (!parents.studyUid.empty()) set(0x0020, 0x000D, Vr::UI, parents.studyUid);
    if (!parents.seriesUid.empty()) set(0x0020, 0x000E, Vr::UI, parents.seriesUid);
  }
  set(uidGroup, uidElement, Vr::UI, job.uid);

  bool peerFailed = false;
  // Returning false cancels the move. A null callback never cancels, and the final response never
  // reaches the callback, but every response can mark the peer as failed.
  auto onResponse = [&](const MoveResponse& response) {
    if (IsFailureStatus(response.status) || response.failed > 0) peerFailed = true;
    if (callback == nullptr || response.final) return true;
    return callback(response.count) >= 0;
  };
  std::uint32_t condition =
      association.Move(parameters, MoveClassForModel(job.model), job.destinationAe, identifier, onResponse);
  if (condition != CtnCondition::SrvNormal && condition != CtnCondition::Cancelled) ClearCtnConditions();
  // A peer that went quiet, aborted or answered what cannot be read leaves
  // the retrieve unfinished.
  const bool exchangeWorked = condition == CtnCondition::SrvNormal || condition == CtnCondition::Cancelled ||
                              condition == CtnCondition::ServiceNotInAssociation;
  // ServiceNotInAssociation counts as worked because it leaves the association sound, as in the
  // senders.
  association.End(exchangeWorked);
  ClearCtnConditions();

  // Checked in order: broken exchange, peer failure, then level. A cancelled study move ends with
  // the low bits of Cancelled, not Ok.
  if (!exchangeWorked) return study ? LowBitsSigned(condition) : Result::MoveExchangeFailed;
  if (peerFailed) return Result::PeerFailureStatus;
  if (!study) return Result::MoveDone;
  return condition == CtnCondition::SrvNormal ? Result::Ok : LowBitsSigned(condition);
}

void RetrieveService::MoveOnThread(MoveJob job) {
  LibraryState::Instance().Family<RetrieveThreads>().Start(std::move(job));
}

RetrieveThreads::~RetrieveThreads() { WaitAll(); }

void RetrieveThreads::Start(MoveJob job) {
  std::lock_guard lock(mutex_);
  // Joining finished threads first keeps running_ to the retrieves still going.
  JoinFinished();
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The done flag is shared between the thread and its entry. Catching everything stops an
  // exception from leaving the thread function, where std::terminate would end the process.
  std::thread thread([job = std::move(job), done] {
    try {
      (void)RetrieveService::MoveNow(job, nullptr);
    } catch (...) {
      // Nothing reports a retrieve on a thread.
    }
    done->store(true);
  });
  running_.push_back({std::move(thread), done});
}

void RetrieveThreads::WaitAll() {
  std::vector<Running> waiting;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock and joining outside it lets Start proceed meanwhile; threads started
    // after the swap are not waited for here.
    waiting.swap(running_);
  }
  for (auto& entry : waiting) {
    if (entry.thread.joinable()) entry.thread.join();
  }
}

// Expects mutex_ to be held, as Start holds it.
void RetrieveThreads::JoinFinished() {
  for (auto it = running_.begin(); it != running_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dicomcore
