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

int gMoveResponses = 0;
std::int32_t CountMoveResponses(std::int32_t) {
  ++gMoveResponses;
  return 0;
}

// Orthanc is slow to start, so each case walks a whole road on one instance.
// It knows us (our calling title) and the move destination.
class OrthancTest : public testing::Test {
 protected:
  ScratchDir scratch_{"orthanc"};
  StoreScpPeer destination_{scratch_ / "destination", "DEST"};
  OrthancPeer orthanc_{scratch_ / "orthanc", {{kOurTitle, 104}, {"DEST", destination_.Port()}}};
  std::string port_ = orthanc_.PortText();
};

TEST_F(OrthancTest, EchoChecksTheCalledTitle) {
  EXPECT_EQ(Result::Ok, CEcho1(kHost, port_.c_str(), kOurTitle, "ORTHANC"));
  EXPECT_EQ(Result::EchoRejected, CEcho1(kHost, port_.c_str(), kOurTitle, "NOT_ORTHANC"));
}

TEST_F(OrthancTest, SentSeriesCanBeFoundAndMovedOn) {
  QueryArchive archive = WriteQueryArchive(scratch_ / "archive");
  auto buffer = PathBuffer(archive.files);
  ASSERT_EQ(Result::Ok, SendSeries(kHost, port_.c_str(), kOurTitle, "ORTHANC",
                                   static_cast<std::int32_t>(archive.files.size()), buffer.data(), nullptr));
  EXPECT_EQ(static_cast<int>(archive.files.size()), orthanc_.CountInstances());

  EXPECT_EQ(2, PatientQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", "", "", nullptr, 1));
  EXPECT_EQ(3, StudyQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", "", "", "", "", "", "", 2));
  EXPECT_EQ(1, StudyQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", "", "Beta^Bob", "", "", "", "", 2));
  const auto& study = archive.studies[0];
  EXPECT_EQ(2, SeriesQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", study.uid.c_str(), 2));
  EXPECT_EQ(2, ImagesQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", study.series[0].uid.c_str(), 2));
  char uid[65], number[13], date[9], echoes[13], frames[13];
  EXPECT_EQ(1, GetImages(1, uid, number, date, echoes, frames));

  EXPECT_EQ(Result::MoveDone, QueryMoveSeriesCallback(kHost, port_.c_str(), kOurTitle, "ORTHANC", "DEST",
                                                      study.series[0].uid.c_str(), CountMoveResponses, 2));
  EXPECT_GE(gMoveResponses, 1);
  ASSERT_TRUE(destination_.WaitForFiles(2, 10s));
  ExpectArrivedUnchanged({archive.files[0], archive.files[1]}, destination_.Received());

  EXPECT_EQ(Result::Ok, QueryMoveStudyCallback(kHost, port_.c_str(), kOurTitle, "ORTHANC", "DEST",
                                               archive.studies[2].uid.c_str(), CountMoveResponses, 2));
  EXPECT_TRUE(destination_.WaitForFiles(4, 10s));
}

}  // namespace
