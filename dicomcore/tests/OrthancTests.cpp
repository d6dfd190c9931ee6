/*
 * Runs whole scenarios against one Orthanc instance per test. The cases are an echo with the right
 * and a wrong called title; sending the query archive, querying it at each level and moving a
 * series and a study to a store SCP; and sending a big-endian file, then fetching it back over
 * Orthanc's REST interface to compare dumps. Members are built in declaration order: the
 * destination exists before Orthanc is configured with its port.
 */
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <testing/Element.h>

#include "NetworkFixtures.h"
#include "QueryArchive.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;
using namespace std::chrono_literals;

// This counter is shared by every test in the process and is never reset, so checks on it can only
// say that at least one response came.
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
  // Orthanc is told our title at port 104 and DEST at the destination peer's port. This needs
  // destination_ to be declared, and so built, before orthanc_.
  OrthancPeer orthanc_{scratch_ / "orthanc", {{kOurTitle, 104}, {"DEST", destination_.Port()}}};
  // Kept as a member so the c_str() pointers passed to the calls stay valid for the whole test.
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
  // All five archive files must be stored before the queries, or the counts below would not hold.
  EXPECT_EQ(static_cast<int>(archive.files.size()), orthanc_.CountInstances());

  // The archive has two patients; model 1 is the one the patient level accepts.
  EXPECT_EQ(2, PatientQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", "", "", nullptr, 1));
  // Empty keys match all three studies; the name key narrows them to Beta^Bob's single study.
  EXPECT_EQ(3, StudyQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", "", "", "", "", "", "", 2));
  EXPECT_EQ(1, StudyQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", "", "Beta^Bob", "", "", "", "", 2));
  const auto& study = archive.studies[0];
  // Study 1 has two series, and its first series holds two images.
  EXPECT_EQ(2, SeriesQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", study.uid.c_str(), 2));
  EXPECT_EQ(2, ImagesQuery(kHost, port_.c_str(), kOurTitle, "ORTHANC", study.series[0].uid.c_str(), 2));
  char uid[65], number[13], date[9], echoes[13], frames[13];
  // Reads row 1 of the image list that the ImagesQuery above just filled.
  EXPECT_EQ(1, GetImages(1, uid, number, date, echoes, frames));

  // The first series of study 1 holds archive files F1 and F2, which were written first. This is
  // why two files are awaited and why archive.files[0] and [1] are compared.
  EXPECT_EQ(Result::MoveDone, QueryMoveSeriesCallback(kHost, port_.c_str(), kOurTitle, "ORTHANC", "DEST",
                                                      study.series[0].uid.c_str(), CountMoveResponses, 2));
  EXPECT_GE(gMoveResponses, 1);
  ASSERT_TRUE(destination_.WaitForFiles(2, 10s));
  ExpectArrivedUnchanged({archive.files[0], archive.files[1]}, destination_.Received());

  // studies[2] is Beta^Bob's study of two images, so the destination holds four files once it
  // arrives. This study move is expected to return Ok, unlike the series move's MoveDone.
  EXPECT_EQ(Result::Ok, QueryMoveStudyCallback(kHost, port_.c_str(), kOurTitle, "ORTHANC", "DEST",
                                               archive.studies[2].uid.c_str(), CountMoveResponses, 2));
  EXPECT_TRUE(destination_.WaitForFiles(4, 10s));
}

}  // namespace

namespace {

// A big-endian file with every binary value representation CTN writes
// correctly in explicit VR reaches Orthanc with its values.
TEST_F(OrthancTest, BigEndianFileArrivesWithItsValues) {
  ImageSpec spec;
  spec.transferSyntax = TransferSyntax::ExplicitBig;
  spec.attributes = {Words(Tag{0x0018, 0x106C}, {0x1234, 7}),
                     Words(Tag{0x0018, 0x9219}, {0xFFFE}, "SS"),
                     Text(Tag{0x0018, 0x106E}, "UL", "305419896"),
                     Text(Tag{0x0018, 0x6020}, "SL", "-123456"),
                     Text(Tag{0x0018, 0x0013}, "FL", "1000.5\\-2.25"),
                     Text(Tag{0x0018, 0x9087}, "FD", "1000.5"),
                     Text(Tag{0x0020, 0x9165}, "AT", "(0018,9087)"),
                     Words(Tag{0x0028, 0x1201}, {1, 0x0203, 0xFFFF, 0x8000}, "OW"),
                     Text(Tag{0x0019, 0x0010}, "LO", "KAVRIN TEST"),
                     Text(Tag{0x0019, 0x1001}, "FD", "2.5\\-1000.125")};
  // A single image written in explicit VR big endian with the listed attributes, including a
  // private block.
  auto files = WriteSeries(scratch_ / "big", 1, spec);
  ASSERT_EQ(Result::Ok, SendFile1(kHost, port_.c_str(), kOurTitle, "ORTHANC", files[0].c_str()));
  // Each test has its own Orthanc, so the first quoted string in the instance list is the ID of
  // the one file just sent.
  const std::string list = orthanc_.Get("/instances");
  const auto open = list.find('"');
  ASSERT_NE(std::string::npos, open) << list;
  const std::string id = list.substr(open + 1, list.find('"', open + 1) - open - 1);
  const fs::path stored = scratch_ / "stored.dcm";
  {
    std::ofstream out(stored, std::ios::binary);
    // Writes Orthanc's stored copy to disc so that dcmdump can read it.
    out << orthanc_.Get("/instances/" + id + "/file");
  }
  // DumpDataSet skips the meta group, so a transfer syntax changed by Orthanc does not matter;
  // only the values are compared.
  EXPECT_EQ(DumpDataSet(files[0]), DumpDataSet(stored));
}

}  // namespace
