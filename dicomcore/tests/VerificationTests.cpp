/*
 * Checks the result code that CEcho, and its two other names, return against each kind of peer.
 * Each case's start function builds a Peer whose owned members keep a store SCP or a failing peer
 * running. The test holds that Peer until its body ends. The port text in the Peer is what CEcho
 * is given. ClosedPort starts nothing, so its Peer carries only a port.
 */
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "NetworkFixtures.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;

// Starts what the case talks to and gives its port ("" for a closed port).
struct Peer {
  // Members are destroyed in reverse order, so storeScp stops before the scratch folder it writes
  // into is removed.
  std::unique_ptr<ScratchDir> folder;
  std::unique_ptr<StoreScpPeer> storeScp;
  std::unique_ptr<FailingPeer> failing;
  std::string port;
};

Peer StoreScp() {
  Peer peer;
  peer.folder = std::make_unique<ScratchDir>("echo");
  peer.storeScp = std::make_unique<StoreScpPeer>(peer.folder->Path());
  peer.port = peer.storeScp->PortText();
  return peer;
}

Peer Failing(FailingMode mode) {
  Peer peer;
  peer.failing = std::make_unique<FailingPeer>(mode);
  peer.port = peer.failing->PortText();
  return peer;
}

Peer ClosedPort() {
  Peer peer;
  // A port number from FreePort with no peer started on it; the table expects EchoFailed for it.
  peer.port = std::to_string(FreePort());
  return peer;
}

struct EchoCase {
  const char* name;
  std::function<Peer()> start;
  const char* callingAe;
  const char* role;
  std::int32_t expected;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

const EchoCase kEchoes[] = {
    {"StoreScpAnswersBothEchoes", StoreScp, kOurTitle, "", Result::Ok},
    {"RoleScuStillEchoes", StoreScp, kOurTitle, "SCU", Result::Ok},
    {"RejectedAssociation", [] { return Failing(FailingMode::RejectAssociation); }, kOurTitle, "", Result::EchoRejected},
    {"ClosedPort", ClosedPort, kOurTitle, "", Result::EchoFailed},
    // Waits out the ten-second time-out rather than hanging.
    {"SilentPeerTimesOut", [] { return Failing(FailingMode::Silent); }, kOurTitle, "", Result::EchoFailed},
    {"CallingTitleOverSixteenRefused", StoreScp, "SEVENTEEN_LETTERS", "", Result::EchoNetworkFailed},
};

class EchoTest : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoTest, GivesTheResultOfTheSecondEcho) {
  const auto& c = GetParam();
  // Held by value until the test ends, so the peer's servers stay up through the CEcho call.
  Peer peer = c.start();
  // The last argument is the role; the table expects Ok for both "" and "SCU" against the store
  // SCP.
  EXPECT_EQ(c.expected, CEcho(kHost, peer.port.c_str(), c.callingAe, "STORESCP", c.role));
}

INSTANTIATE_TEST_SUITE_P(Peers, EchoTest, testing::ValuesIn(kEchoes), CaseName());

TEST(Echo, SecondNameIsTheSameFunction) {
  Peer peer = StoreScp();
  EXPECT_EQ(Result::Ok, CEcho1(kHost, peer.port.c_str(), kOurTitle, "STORESCP"));
  EXPECT_EQ(Result::Ok, CEchoNew(kHost, peer.port.c_str(), kOurTitle, "STORESCP"));
  // Each of the two calls above opens one association with the same peer, hence 2.
  EXPECT_EQ(2, peer.storeScp->CountAssociations());
}

}  // namespace
