/*
 * Drives ImageWindowSending against a local DICOM store peer to check that the current image or
 * the whole shown series reaches the chosen node, and which message box the user then sees. The
 * fixture clears the global server list and the current server name before and after each test, so
 * no node leaks from one test into the next, and it installs a scripted responder that answers and
 * records every message box. UseNode adds one node and makes it current; ShowDisc writes
 * lower-case files on disk while the series lists them in upper case, so sending must find each
 * file through the medium path. Every click needs an answer queued on the responder beforehand for
 * the box it raises.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>

#include "Config.h"
#include "DicomServers.h"
#include "FakeWindowView.h"
#include "FoundationFixture.h"
#include "ImageWindowSending.h"
#include "ViewerState.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_fixtures::StoreScpPeer;

class ImageSendingTest : public testing::FoundationFixture {
 protected:
  // The server list and current server are global, so they are reset here and again in TearDown.
  void SetUp() override {
    FoundationFixture::SetUp();
    DicomServers::Reset();
    Config::SetCurrentServer("");
    scope_ = std::make_unique<platform::ResponderScope>(responder_);
  }
  void TearDown() override {
    // The responder scope ends first, before the globals are reset.
    scope_.reset();
    DicomServers::Reset();
    Config::SetCurrentServer("");
    FoundationFixture::TearDown();
  }
  void UseNode(const std::string& port, const std::string& calledAE) {
    // The port is text, and the peer's AE title is the called title.
    DicomServers::List().push_back({"PACS", "127.0.0.1", port, "KAVRIN", calledAE, false, true, false});
    Config::SetCurrentServer("PACS");
  }
  // A disc of `count` images below "disc/", stored with upper-case names
  // while the files are in lower case, as discs mounted here often show them.
  void ShowDisc(int count) {
    std::vector<std::string> stored;
    for (int i = 1; i <= count; ++i) {
      testing_fixtures::ImageSpec spec;
      spec.instanceNumber = i;
      fs::create_directories(root_ / "disc/images");
      testing_fixtures::WriteImage(spec, root_ / "disc/images" / ("im" + std::to_string(i)));
      // In source this is IMAGES\\IM with two backslashes; the sender must turn it into
      // disc/images/im<i> below MainPath.
      stored.push_back("IMAGES\\\\IM" + std::to_string(i));
    }
    testing::ShowOneSeries(state_, stored);
    // MainPath ends in "disc/", so the stored names are resolved against it.
    state_.MainPath = folder_ + "disc/";
  }
  ImageWindowSending Sending() {
    // A new sender with three stub callbacks is built for each click.
    return ImageWindowSending(state_, {[](int) { return std::string(); }, [](bool) {}, [] {}});
  }

  ViewerState state_;
  platform::ScriptedResponder responder_;
  std::unique_ptr<platform::ResponderScope> scope_;
};

TEST_F(ImageSendingTest, CurrentImageAndSeriesArriveThroughTheMediumResolver) {
  StoreScpPeer peer(root_ / "scp");
  UseNode(peer.PortText(), peer.AeTitle());
  ShowDisc(3);
  state_.lCurrImage = 2;
  // Image 2 resolves to the lower-case file on disk.
  EXPECT_EQ(Sending().CurrentImagePath(), folder_ + "disc/images/im2");
  // Each successful send raises one information box, answered by the queued Ok.
  responder_.AnswerMessageBox(platform::Ok);
  Sending().mnuSendDCMImage_Click();
  // Waits up to ten seconds for the peer to receive the file.
  ASSERT_TRUE(peer.WaitForFiles(1, 10s));
  responder_.AnswerMessageBox(platform::Ok);
  Sending().mnuSendDCMSeries_Click();
  EXPECT_TRUE(peer.WaitForFiles(3, 10s));
  EXPECT_EQ(peer.Received().size(), 3u);
  // Exactly one box per send, both OkOnly with Information.
  ASSERT_EQ(responder_.Asked().size(), 2u);
  EXPECT_EQ(responder_.Asked()[0].Title, "Wysyłanie obrazu");
  EXPECT_EQ(responder_.Asked()[0].Style, platform::OkOnly | platform::Information);
  EXPECT_EQ(responder_.Asked()[1].Title, "Wysyłanie serii");
  EXPECT_EQ(responder_.Asked()[1].Style, platform::OkOnly | platform::Information);
}

struct FailureCase {
  const char* name;
  // The current server name: empty, a name not in the list, or a listed node whose peer refuses
  // the association.
  const char* current;
  bool series;
  const char* prompt;
  const char* title;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailures[] = {
    {"NoNodeImage", "", false, "Nie wybrano serwera DICOM.\r\nSprawdź ustawienia serwera DICOM.", "Wysyłanie obrazu"},
    {"NoNodeSeries", "", true, "Nie wybrano serwera DICOM.\r\nSprawdź ustawienia serwera DICOM.", "Wysyłanie serii"},
    {"UnknownNodeImage", "GONE", false, "Nie udało się wysłać danych.\r\nSprawdź ustawienia serwera DICOM.",
     "Wysyłanie obrazu"},
    {"RefusedSeries", "PACS", true, "Nie udało się wysłać danych.\r\nSprawdź ustawienia serwera DICOM.",
     "Wysyłanie serii"},
};

class ImageSendingFailureTest : public ImageSendingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImageSendingFailureTest, FailureShowsOnlyTheWarning) {
  testing_fixtures::FailingPeer peer(testing_fixtures::FailingMode::RejectAssociation);
  UseNode(peer.PortText(), "ANY");
  // Overrides the current server that UseNode set.
  Config::SetCurrentServer(GetParam().current);
  ShowDisc(2);
  responder_.AnswerMessageBox(platform::Ok);
  if (GetParam().series)
    Sending().mnuSendDCMSeries_Click();
  else
    Sending().mnuSendDCMImage_Click();
  // A failure raises just the one exclamation box, with no information box after it.
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Prompt, GetParam().prompt);
  EXPECT_EQ(responder_.Asked()[0].Title, GetParam().title);
  EXPECT_EQ(responder_.Asked()[0].Style, platform::OkOnly | platform::Exclamation);
}

INSTANTIATE_TEST_SUITE_P(Sending, ImageSendingFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// No peer is started; with an empty series neither click sends anything or asks the user.
TEST_F(ImageSendingTest, SeriesWithoutImagesSendsAndShowsNothing) {
  UseNode("104", "ANY");
  testing::ShowOneSeries(state_, {});
  Sending().mnuSendDCMImage_Click();
  Sending().mnuSendDCMSeries_Click();
  EXPECT_TRUE(responder_.Asked().empty());
}

}  // namespace
}  // namespace viewer
