#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include <testing/ImageWriter.h>
#include <testing/ToolRun.h>
#include <testing/Peers.h>

#include "Config.h"
#include "DicomSender.h"
#include "DicomServers.h"
#include "FoundationFixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_fixtures::FailingMode;
using testing_fixtures::FailingPeer;
using testing_fixtures::StoreScpPeer;

class SendingTest : public testing::FoundationFixture {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    DicomServers::Reset();
    Config::SetCurrentServer("");
  }
  void TearDown() override {
    DicomServers::Reset();
    Config::SetCurrentServer("");
    FoundationFixture::TearDown();
  }
  // A node named `name` at 127.0.0.1:port, made current.
  static void UseNode(const std::string& name, const std::string& port, const std::string& calledAE) {
    clsDicomServer node;
    node.Name = name;
    node.ip = "127.0.0.1";
    node.Port = port;
    // The blanks around both AE titles are kept, so every send below that returns Sent also shows
    // they do not stop the association.
    node.CallingAETitle = " KAVRIN ";
    node.CalledAETitle = calledAE + " ";
    // Only Disp is set; QR and JPEG keep the record's defaults.
    node.Disp = true;
    DicomServers::List().push_back(node);
    Config::SetCurrentServer(name);
  }
  // Writes disc/IM1 to disc/IM<count> with instance numbers 1 to count; a later call writes the
  // same paths again.
  std::vector<std::string> Images(int count) const {
    std::vector<std::string> files;
    for (int i = 1; i <= count; ++i) {
      testing_fixtures::ImageSpec spec;
      spec.instanceNumber = i;
      const std::string path = folder_ + "disc/IM" + std::to_string(i);
      fs::create_directories(folder_ + "disc");
      testing_fixtures::WriteImage(spec, path);
      files.push_back(path);
    }
    return files;
  }
};

TEST_F(SendingTest, FileAndSeriesArriveWhole) {
  StoreScpPeer peer(root_ / "scp");
  UseNode("PACS", peer.PortText(), peer.AeTitle());
  const auto files = Images(3);
  EXPECT_EQ(DicomSender::SendFile(files[0]), Sent);
  // The first image goes out twice, once alone and once with the series, which is why four stores
  // leave three received files.
  EXPECT_EQ(DicomSender::SendSeries(files), Sent);
  ASSERT_TRUE(peer.WaitForFiles(3, 10s));
  EXPECT_EQ(peer.Received().size(), 3u) << "the first image twice is one instance";
  // The data set arrives as it was sent (the file meta header is the peer's own).
  auto dump = [](const fs::path& file) {
    // dcmdump -q +L prints every element with long values in full. Lines of group 0002 and the "#
    // Dicom-" header lines are dropped, so only the data set is compared.
    const auto run = testing_fixtures::RunTool({"dcmdump", "-q", "+L", file.string()});
    std::string kept;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (line.find("(0002,") == std::string::npos && line.find("# Dicom-") == std::string::npos) kept += line + "\n";
    return kept;
  };
  std::vector<std::string> sent, received;
  for (const auto& file : files) sent.push_back(dump(file));
  for (const auto& file : peer.Received()) received.push_back(dump(file));
  // Sorting both sets of dumps makes the comparison independent of the order of arrival.
  std::sort(sent.begin(), sent.end());
  std::sort(received.begin(), received.end());
  EXPECT_EQ(received, sent);
}

// One way of failing before any store: the current name, the node's listed name and its port, for
// a file or a series.
struct FailureCase {
  const char* name;
  const char* current;  // the current node's name
  const char* node;     // the name in the list
  const char* port;     // "" = the peer's
  bool series;
  SendResult expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// An empty current name gives NoCurrentNode. A name that matches no node (another name, another
// letter case, or the chooser's placeholder text) or an unusable port gives NotSent.
const FailureCase kFailures[] = {
    {"NoCurrentNode", "", "PACS", "", false, NoCurrentNode},
    {"NoCurrentNodeSeries", "", "PACS", "", true, NoCurrentNode},
    {"UnknownName", "OTHER", "PACS", "", false, NotSent},
    {"NameInOtherCase", "pacs", "PACS", "", true, NotSent},
    {"ChooserTextWithoutNodes", "Brak_definicji", "PACS", "", false, NotSent},
    {"PortNotNumeric", "PACS", "PACS", "abc", false, NotSent},
    {"NothingListens", "PACS", "PACS", "free", true, NotSent},
};

class SendFailureTest : public SendingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SendFailureTest, FailureIsNeverTakenForASend) {
  const FailureCase& c = GetParam();
  StoreScpPeer peer(root_ / "scp");
  std::string port = c.port;
  if (port.empty()) port = peer.PortText();
  // "free" becomes a port from FreePort, where nothing listens.
  if (port == "free") port = std::to_string(testing_fixtures::FreePort());
  UseNode(c.node, port, peer.AeTitle());
  // This overrides the name UseNode made current, so the current name and the listed name can
  // differ.
  Config::SetCurrentServer(c.current);
  const auto files = Images(2);
  EXPECT_EQ(c.series ? DicomSender::SendSeries(files) : DicomSender::SendFile(files[0]), c.expected);
  // The peer runs throughout, so receiving nothing shows no store took place.
  EXPECT_EQ(peer.Received().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sending, SendFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct PeerFailureCase {
  const char* name;
  FailingMode mode;
  bool series;
};

void PrintTo(const PeerFailureCase& c, std::ostream* os) { *os << c.name; }

// Each case is one peer behaviour: it refuses the association, answers a store with a failure
// status, or drops the connection during a store.
const PeerFailureCase kPeerFailures[] = {
    {"RefusedAssociation", FailingMode::RejectAssociation, false},
    {"RefusedAssociationSeries", FailingMode::RejectAssociation, true},
    {"StoreRefused", FailingMode::StoreStatus, false},
    {"DroppedDuringStore", FailingMode::DropDuringStore, true},
};

class PeerFailureTest : public SendingTest, public ::testing::WithParamInterface<PeerFailureCase> {};

TEST_P(PeerFailureTest, PeerFailureIsNotSent) {
  FailingPeer peer(GetParam().mode);
  UseNode("PACS", peer.PortText(), "ANY");
  const auto files = Images(2);
  EXPECT_EQ(GetParam().series ? DicomSender::SendSeries(files) : DicomSender::SendFile(files[0]), NotSent);
}

INSTANTIATE_TEST_SUITE_P(Sending, PeerFailureTest, ::testing::ValuesIn(kPeerFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendingTest, FileThatCannotBeSentIsNotSent) {
  StoreScpPeer peer(root_ / "scp");
  UseNode("PACS", peer.PortText(), peer.AeTitle());
  const std::string text = WriteFile("notes.txt", "no DICOM here");
  // Both a path with no file and a readable text file: SendSeries gives NotSent for either, and
  // SendFile gives something other than Sent.
  for (const std::string& file : {folder_ + "none", text}) {
    EXPECT_NE(DicomSender::SendFile(file), Sent) << file;
    EXPECT_EQ(DicomSender::SendSeries({file}), NotSent) << file;
  }
  // A missing file is the file's fault, never the node's.
  EXPECT_EQ(DicomSender::SendFile(folder_ + "none"), Unreadable);
  // A text file can be read but is not DICOM, so it counts as NotSent rather than Unreadable.
  EXPECT_EQ(DicomSender::SendFile(text), NotSent);
  EXPECT_EQ(peer.Received().size(), 0u);
}

TEST_F(SendingTest, EchoAnswersForARealPeerOnly) {
  StoreScpPeer peer(root_ / "scp");
  // Echo gives 0 only when the peer answers; a refused association and a port with no listener
  // both give nonzero.
  EXPECT_EQ(DicomSender::Echo("127.0.0.1", peer.PortText(), "KAVRIN", peer.AeTitle()), 0);
  FailingPeer refusing(FailingMode::RejectAssociation);
  EXPECT_NE(DicomSender::Echo("127.0.0.1", refusing.PortText(), "KAVRIN", "ANY"), 0);
  EXPECT_NE(DicomSender::Echo("127.0.0.1", std::to_string(testing_fixtures::FreePort()), "KAVRIN", "ANY"), 0);
}

TEST_F(SendingTest, SeriesArrivesWholeAtOrthanc) {
  testing_fixtures::OrthancPeer orthanc(root_ / "orthanc", {});
  UseNode("ORTHANC", orthanc.PortText(), orthanc.AeTitle());
  EXPECT_EQ(DicomSender::SendSeries(Images(4)), Sent);
  // Four images with distinct instance numbers make four instances.
  EXPECT_EQ(orthanc.CountInstances(), 4);
}

}  // namespace
}  // namespace viewer
