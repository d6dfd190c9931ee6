// Peers that break the protocol, by accident or on purpose: every export
// family gives its failure code, never crashes the process, never passes for
// success, ends a malformed exchange at once rather than at the time-out
// (aborting the association where the peer waits for its end), and leaves the
// library ready for the next call.
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetworkFixtures.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;
using namespace std::chrono_literals;

// Where the peer's misbehaviour ends the request.
enum class Stage { Rejected, Association, Exchange };

struct PeerCase {
  const char* name;
  FailingMode mode;
  Stage stage;
  bool silent;  // only the time-out ends it
  bool waitsForTheEnd = false;  // the peer stays after its reply and notes how we end the association
};

const PeerCase kPeers[] = {
    {"Rejected", FailingMode::RejectAssociation, Stage::Rejected, false},
    {"ClosedOnAssociate", FailingMode::CloseOnAssociate, Stage::Association, false},
    {"WrongPduType", FailingMode::WrongPduType, Stage::Association, false},
    {"PduLengthMax", FailingMode::PduLengthMax, Stage::Association, false},
    {"SubItemLongerThanItem", FailingMode::SubItemOverflow, Stage::Association, false},
    {"MaximumLengthSix", FailingMode::TinyMaxLength, Stage::Association, false},
    {"AcceptedThenSilent", FailingMode::AcceptSilent, Stage::Exchange, true},
    {"ClosedAfterRequest", FailingMode::CloseAfterRequest, Stage::Exchange, false},
    {"ClosedMidTransfer", FailingMode::CloseMidTransfer, Stage::Exchange, false},
    {"UndefinedLengthCommand", FailingMode::UndefinedLengthCommand, Stage::Exchange, false, true},
    {"TruncatedElement", FailingMode::TruncatedElement, Stage::Exchange, false, true},
    {"GarbagePdv", FailingMode::GarbagePdv, Stage::Exchange, false, true},
    {"PdvLengthNearTwoGigabytes", FailingMode::HugePdv, Stage::Exchange, false, true},
    // Sound in form, but with a value CTN would copy past its object: in the
    // reply itself (a store reply, for the senders) and in a query answer.
    {"OverlongWaveformVrInReply", FailingMode::OverlongWaveformReply, Stage::Exchange, false, true},
    {"OverlongWaveformVrInAnswer", FailingMode::OverlongWaveformAnswer, Stage::Exchange, false, true},
};

std::int32_t NoteResponse(std::int32_t) { return 0; }

// One export of a family against the peer, with the files it sends.
struct Family {
  const char* name;
  std::function<std::int32_t(const std::string& port, const std::vector<fs::path>& files)> call;
  // The failure the family reports at each stage (kAnyCondition: a CTN
  // failure condition, passed on as it is).
  std::int32_t rejected;
  std::int32_t association;
  std::int32_t exchange;
  // The same call to a sound storescp works afterwards (the others have no
  // sound peer here: an echo shows the library is ready).
  bool againOnStoreScp = false;
};

constexpr std::int32_t kAnyCondition = 0;

const Family kFamilies[] = {
    {"Echo", [](const std::string& port, const auto&) { return CEcho1(kHost, port.c_str(), kOurTitle, "ANY"); },
     Result::EchoRejected, Result::EchoFailed, Result::EchoFailed, true},
    {"Send",
     [](const std::string& port, const auto& files) {
       return SendFile1(kHost, port.c_str(), kOurTitle, "ANY", files[0].c_str());
     },
     Result::SendAssociationFailed, Result::SendAssociationFailed, kAnyCondition, true},
    {"Series",
     [](const std::string& port, const auto& files) {
       auto buffer = PathBuffer(files);
       return SendSeries(kHost, port.c_str(), kOurTitle, "ANY", static_cast<std::int32_t>(files.size()),
                         buffer.data(), nullptr);
     },
     Result::SendAssociationFailed, Result::SendAssociationFailed, kAnyCondition, true},
    {"Query",
     [](const std::string& port, const auto&) {
       return PatientQuery(kHost, port.c_str(), kOurTitle, "ANY", "", "", nullptr, 1);
     },
     Result::QueryFailed, Result::QueryFailed, Result::QueryFailed},
    {"Move",
     [](const std::string& port, const auto&) {
       return QueryMoveSeriesCallback(kHost, port.c_str(), kOurTitle, "ANY", "DEST", "1.2.3", NoteResponse, 2);
     },
     Result::MoveAssociationFailed, Result::MoveAssociationFailed, Result::MoveExchangeFailed},
    // The study level passes CTN's condition on.
    {"MoveStudy",
     [](const std::string& port, const auto&) {
       return QueryMoveStudyCallback(kHost, port.c_str(), kOurTitle, "ANY", "DEST", "1.2.3", NoteResponse, 2);
     },
     Result::MoveAssociationFailed, Result::MoveAssociationFailed, kAnyCondition},
};

struct MisbehavingCase {
  std::string name;
  const Family* family;
  const PeerCase* peer;
};

std::vector<MisbehavingCase> AllCases() {
  std::vector<MisbehavingCase> cases;
  for (const auto& family : kFamilies) {
    for (const auto& peer : kPeers) cases.push_back({std::string(family.name) + "_" + peer.name, &family, &peer});
  }
  return cases;
}

class MisbehavingPeerTest : public testing::TestWithParam<MisbehavingCase> {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<ScratchDir>("misbehaving");
    good_ = std::make_unique<StoreScpPeer>(scratch_->Path() / "good");
    // Large enough that the data set takes several PDUs.
    ImageSpec spec;
    spec.rows = 128;
    spec.columns = 128;
    files_ = WriteSeries(scratch_->Path() / "files", 2, spec);
  }
  static void TearDownTestSuite() {
    good_.reset();
    scratch_.reset();
  }
  void TearDown() override { unsetenv("DICOMCORE_TIMEOUT"); }

  static std::unique_ptr<ScratchDir> scratch_;
  static std::unique_ptr<StoreScpPeer> good_;
  static std::vector<fs::path> files_;
};

std::unique_ptr<ScratchDir> MisbehavingPeerTest::scratch_;
std::unique_ptr<StoreScpPeer> MisbehavingPeerTest::good_;
std::vector<fs::path> MisbehavingPeerTest::files_;

TEST_P(MisbehavingPeerTest, FailsAtOnceAndTheNextCallWorks) {
  const auto& c = GetParam();
  // A silent peer is waited for; everything else must end long before.
  setenv("DICOMCORE_TIMEOUT", c.peer->silent ? "2" : "60", 1);
  FailingPeer peer(c.peer->mode);

  const auto start = std::chrono::steady_clock::now();
  const std::int32_t result = c.family->call(peer.PortText(), files_);
  const auto took = std::chrono::steady_clock::now() - start;

  const std::int32_t expected = c.peer->stage == Stage::Rejected      ? c.family->rejected
                                : c.peer->stage == Stage::Association ? c.family->association
                                                                      : c.family->exchange;
  if (expected == kAnyCondition) {
    EXPECT_GT(result, 0) << "a CTN failure condition";
    EXPECT_NE(Result::SendFileNotOpened, result);
  } else {
    EXPECT_EQ(expected, result);
  }
  if (!c.peer->silent) {
    EXPECT_LT(took, 5s) << "ended by the time-out, not at once";
  }
  if (c.peer->waitsForTheEnd) {
    EXPECT_EQ("A-ABORT", peer.LastEnding(10s)) << "a reply that cannot be read ends the association";
  }

  unsetenv("DICOMCORE_TIMEOUT");
  if (c.family->againOnStoreScp) {
    EXPECT_EQ(Result::Ok, c.family->call(good_->PortText(), files_));
  } else {
    EXPECT_EQ(Result::Ok, CEcho1(kHost, good_->PortText().c_str(), kOurTitle, "STORESCP"));
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, MisbehavingPeerTest, testing::ValuesIn(AllCases()), CaseName());

}  // namespace
