/*
 * Drives the move calls at study, series and image level against a query/retrieve peer whose only
 * known move destination is a storage peer named DEST. Each test gets a fresh archive and both
 * peers from the fixture. It then checks the returned result, how often the response callback ran
 * and which files reached DEST. The callback-free calls and a null callback return before the move
 * finishes, so those tests wait for files instead. Closed ports and peers that answer with failure
 * statuses cover the error results.
 */
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "NetworkFixtures.h"
#include "QueryArchive.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;
using namespace std::chrono_literals;

// Counters for CountResponses are globals because the callback is a plain function pointer with no
// context; SetUp resets them.
int gResponses = 0;
int gCancelAt = 0;  // 0: never
// Returns -1 once the response count passed in by the library reaches gCancelAt, and 0 otherwise;
// with gCancelAt 1 the first response already asks for the cancel.
std::int32_t CountResponses(std::int32_t responses) {
  ++gResponses;
  return gCancelAt != 0 && responses >= gCancelAt ? -1 : 0;
}

// dcmqrscp over the archive with a storescp as the move destination.
class RetrieveTest : public testing::Test {
 protected:
  // Order matters: the destination must run before the source is built, since the source is given
  // DEST's port, and the files are imported before any test queries them.
  void SetUp() override {
    gResponses = 0;
    gCancelAt = 0;
    archive_ = WriteQueryArchive(scratch_ / "archive");
    destination_ = std::make_unique<StoreScpPeer>(scratch_ / "destination", "DEST");
    source_ = std::make_unique<QrScpPeer>(scratch_ / "qr", std::vector<KnownPeer>{{"DEST", destination_->Port()}});
    source_->Import(archive_.files);
    port_ = source_->PortText();
  }

  // dcmqrscp matches strictly by hierarchy: the queries that find a series
  // or image let the library name the study and series above it.
  void FindWhatIsAbove(std::size_t study, int series) {
    // A whole-study move needs no lower-level queries.
    if (series < 0) return;
    // Each query must find at least one match before the move is tried, so a failed move is not
    // confused with an empty archive.
    ASSERT_GT(SeriesQuery(kHost, port_.c_str(), kOurTitle, "QRSCP", archive_.studies[study].uid.c_str(), 2), 0);
    ASSERT_GT(ImagesQuery(kHost, port_.c_str(), kOurTitle, "QRSCP",
                          archive_.studies[study].series[series].uid.c_str(), 2), 0);
  }

  // Declared first, so the scratch folder is destroyed after both peers that work inside it.
  ScratchDir scratch_{"move"};
  QueryArchive archive_;
  std::unique_ptr<StoreScpPeer> destination_;
  std::unique_ptr<QrScpPeer> source_;
  std::string port_;
};

struct MoveCase {
  const char* name;
  std::int32_t (*move)(const char*, const char*, const char*, const char*, const char*, const char*,
                       DicomCoreMoveResponse, std::int32_t);
  // Index into archive_.studies; series and image index further down within that study.
  std::size_t study;
  int series;  // -1: the whole study
  int image;   // -1: the whole series
  std::size_t expectedFiles;
  // Study-level moves end with Ok while series and image moves end with MoveDone, as the table
  // shows.
  std::int32_t expected;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Study 0 holds three files over two series, the first series holding two of them.
const MoveCase kMoves[] = {
    {"StudyWithTwoSeries", QueryMoveStudyCallback, 0, -1, -1, 3, Result::Ok},
    {"OneSeries", QueryMoveSeriesCallback, 0, 0, -1, 2, Result::MoveDone},
    {"OneImage", QueryMoveImagesCallback, 2, 0, 1, 1, Result::MoveDone},
};

class MoveLevelTest : public RetrieveTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveLevelTest, MovesTheFilesWithProgress) {
  const auto& c = GetParam();
  const auto& study = archive_.studies[c.study];
  // Picks the UID at the level the case moves: OneImage, for example, moves instance 1 of series 0
  // of study 2.
  std::string uid = c.series < 0 ? study.uid
                    : c.image < 0 ? study.series[c.series].uid
                                  : study.series[c.series].instanceUids[c.image];
  FindWhatIsAbove(c.study, c.series);
  EXPECT_EQ(c.expected, c.move(kHost, port_.c_str(), kOurTitle, "QRSCP", "DEST", uid.c_str(), CountResponses, 2));
  // At least one response must reach the callback, whatever the level.
  EXPECT_GE(gResponses, 1);
  // Files may still be arriving when the move returns, so the destination is polled for up to five
  // seconds.
  EXPECT_TRUE(destination_->WaitForFiles(c.expectedFiles, 5s));
  EXPECT_EQ(c.expectedFiles, destination_->Received().size());
}

INSTANTIATE_TEST_SUITE_P(Levels, MoveLevelTest, testing::ValuesIn(kMoves), CaseName());

TEST_F(RetrieveTest, MovedFilesEqualTheArchive) {
  const auto& series = archive_.studies[0].series[0];
  FindWhatIsAbove(0, 0);
  ASSERT_EQ(Result::MoveDone, QueryMoveSeriesCallback(kHost, port_.c_str(), kOurTitle, "QRSCP", "DEST",
                                                      series.uid.c_str(), CountResponses, 2));
  ASSERT_TRUE(destination_->WaitForFiles(2, 5s));
  // Series 0 of study 0 consists of the first two archive files, which must arrive unchanged.
  ExpectArrivedUnchanged({archive_.files[0], archive_.files[1]}, destination_->Received());
}

TEST_F(RetrieveTest, CallbackCancelsTheStudy) {
  // No hierarchy queries here, since a study move needs none.
  gCancelAt = 1;
  EXPECT_EQ(Result::MoveCancelled, QueryMoveStudyCallback(kHost, port_.c_str(), kOurTitle, "QRSCP", "DEST",
                                                          archive_.studies[0].uid.c_str(), CountResponses, 2));
  // Exactly one callback: no further response is reported once the cancel was asked.
  EXPECT_EQ(1, gResponses) << "no callback after the cancel was asked";
}

TEST_F(RetrieveTest, WithoutCallbackRunsOnAThread) {
  FindWhatIsAbove(1, 0);
  // Without a callback the move runs on its own thread and returns Ok at once, hence the
  // ten-second wait for the file.
  EXPECT_EQ(Result::Ok, QueryMoveImages(kHost, port_.c_str(), kOurTitle, "QRSCP", "DEST",
                                        archive_.studies[1].series[0].instanceUids[0].c_str(), 2));
  EXPECT_TRUE(destination_->WaitForFiles(1, 10s));
  // A null callback takes the same threaded path.
  EXPECT_EQ(Result::Ok, QueryMoveStudyCallback(kHost, port_.c_str(), kOurTitle, "QRSCP", "DEST",
                                               archive_.studies[2].uid.c_str(), nullptr, 2));
  EXPECT_TRUE(destination_->WaitForFiles(3, 10s));
}

TEST_F(RetrieveTest, UnknownDestinationIsAFailure) {
  FindWhatIsAbove(0, 0);
  // DEST is the only destination the source knows, so NOWHERE ends in a failure status and nothing
  // arrives.
  EXPECT_EQ(Result::PeerFailureStatus,
            QueryMoveSeriesCallback(kHost, port_.c_str(), kOurTitle, "QRSCP", "NOWHERE",
                                    archive_.studies[0].series[0].uid.c_str(), CountResponses, 2));
  EXPECT_TRUE(destination_->Received().empty());
}

struct FailedMoveCase {
  const char* name;
  std::int32_t (*move)(const char*, const char*, const char*, const char*, const char*, const char*,
                       DicomCoreMoveResponse, std::int32_t);
  std::int32_t expectedClosedPort;
};

void PrintTo(const FailedMoveCase& c, std::ostream* os) { *os << c.name; }

// Every level expects the same result when nothing answers on the port.
const FailedMoveCase kFailedMoves[] = {
    {"Study", QueryMoveStudyCallback, Result::MoveAssociationFailed},
    {"Series", QueryMoveSeriesCallback, Result::MoveAssociationFailed},
    {"Image", QueryMoveImagesCallback, Result::MoveAssociationFailed},
};

class FailedMoveTest : public testing::TestWithParam<FailedMoveCase> {};

TEST_P(FailedMoveTest, ClosedPortAndFailingPeer) {
  // The FreePort number serves as the closed port of the first call, which must fail to associate.
  std::string closed = std::to_string(FreePort());
  EXPECT_EQ(GetParam().expectedClosedPort,
            GetParam().move(kHost, closed.c_str(), kOurTitle, "QRSCP", "DEST", "1.2.3", CountResponses, 2));
  // One pending response, then a failure with one failed sub-operation.
  FailingPeer peer(FailingMode::MoveStatus, 0xA702);
  EXPECT_EQ(Result::PeerFailureStatus,
            GetParam().move(kHost, peer.PortText().c_str(), kOurTitle, "ANY", "DEST", "1.2.3", CountResponses, 2));
  // Completed with failed sub-operations is no success either.
  FailingPeer partial(FailingMode::MoveStatus, 0xB000);
  EXPECT_EQ(Result::PeerFailureStatus,
            GetParam().move(kHost, partial.PortText().c_str(), kOurTitle, "ANY", "DEST", "1.2.3", CountResponses, 2));
}

INSTANTIATE_TEST_SUITE_P(Levels, FailedMoveTest, testing::ValuesIn(kFailedMoves), CaseName());

// Without a callback, a move to an unreachable node still returns Ok, and within two seconds, so
// the caller does not wait on the connection attempt.
TEST(RetrieveThread, ReturnsAtOnceWhenTheNodeCannotBeReached) {
  std::string closed = std::to_string(FreePort());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Result::Ok, QueryMoveSeries(kHost, closed.c_str(), kOurTitle, "QRSCP", "DEST", "1.2.3", 2));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
