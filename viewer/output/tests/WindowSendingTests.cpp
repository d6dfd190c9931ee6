// Sending the series from the image window's menu to real peers: what the
// boxes tell must be what reached the node.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Responder.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>

#include "Config.h"
#include "DicomServers.h"
#include "EnvironmentScope.h"
#include "ImageWindowAssembly.h"
#include "OwnDisc.h"
#include "SampleCt.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_fixtures::TransferSyntax;

// Each test gets its own environment, its own disc and an assembled image window; the responder
// scope sends the window's boxes to the scripted responder, which gives the queued answers and
// records every prompt.
class WindowSending : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    // The boxes' own words: no language file read by an earlier window.
    modStrInfos::Clear();
    // The server list and current server are reset so that a node set up by an earlier test is
    // never the one sent to; TearDown repeats this.
    DicomServers::Reset();
    Config::SetCurrentServer("");
    window.Move(0, 0, 15000, 10000);
  }
  void TearDown() override {
    DicomServers::Reset();
    Config::SetCurrentServer("");
  }

  // One series of the syntaxes given, IM1 first; `missing` images are gone
  // from the disc after the DICOMDIR listed them.
  void Show(const std::vector<TransferSyntax>& syntaxes, const std::vector<std::string>& missing = {}) {
    // One 16x16 CT image per syntax given, numbered from 1: three syntaxes give instances 1, 2 and
    // 3.
    std::vector<testing_fixtures::ImageSpec> images;
    for (size_t i = 0; i < syntaxes.size(); ++i) {
      testing_fixtures::ImageSpec spec;
      spec.modality = "CT";
      spec.rows = 16;
      spec.columns = 16;
      spec.instanceNumber = static_cast<int>(i + 1);
      spec.transferSyntax = syntaxes[i];
      images.push_back(spec);
    }
    // The callback sees each written file; any named in `missing` is deleted at once, so the
    // DICOMDIR still lists it. Write must report 0.
    ASSERT_EQ(disc.Write(images,
                         [&](const fs::path& file) {
                           for (const auto& name : missing)
                             if (file.filename() == name) fs::remove(file);
                         }),
              0);
    ASSERT_GE(disc.Open(assembly), 1);
    testing::SampleCt::Settle(window);
    // The first image must be the shown one, since the tests rely on which image is shown.
    ASSERT_EQ(window.State().lCurrImage, 1);
  }
  void UseNode(const std::string& port, const std::string& calledAE) {
    // A single entry named PACS on the loopback address, calling itself KAVRIN and calling the
    // peer's AE title, is made the current server.
    DicomServers::List().push_back({"PACS", "127.0.0.1", port, "KAVRIN", calledAE, false, true, false});
    Config::SetCurrentServer("PACS");
  }
  // The prompts come out in the order they were asked, matching the order of `told` in the count
  // cases.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const auto& asked : responder.Asked()) prompts.push_back(asked.Prompt);
    return prompts;
  }

  // Members are built in declaration order: the environment exists before the disc and window, and
  // `window` can bind only after `assembly` is built.
  testing::EnvironmentScope env;
  testing::OwnDisc disc;
  ImageWindowAssembly assembly;
  frmImageNew& window = assembly.Window();
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

// A node that takes uncompressed images only, and a series whose shown
// first image is uncompressed: the second is refused, by its own syntax.
TEST_F(WindowSending, ARefusedSeriesNamesTheSyntaxOfTheRefusedImage) {
  testing_fixtures::StoreScpPeer peer(env.root / "scp", "STORESCP", {"+x="});
  UseNode(peer.PortText(), peer.AeTitle());
  Show({TransferSyntax::ExplicitLittle, TransferSyntax::JpegLossless, TransferSyntax::ExplicitLittle});
  // A single Ok is queued because exactly one box is expected.
  responder.AnswerMessageBox(platform::Ok);
  platform::Simulate::ChooseMenu(window.mnuSendDCMSeries);
  ASSERT_EQ(responder.Asked().size(), 1u);
  const std::string& prompt = responder.Asked()[0].Prompt;
  EXPECT_NE(prompt.find("odrzucił składnię transferową"), std::string::npos) << prompt;
  // The box must name the second image's syntax and not the first image's, which the node took.
  EXPECT_NE(prompt.find("1.2.840.10008.1.2.4.70"), std::string::npos) << prompt;
  EXPECT_EQ(prompt.find("1.2.840.10008.1.2.1"), std::string::npos) << "the shown image was not refused: " << prompt;
  EXPECT_EQ(responder.Asked()[0].Title, "Wysyłanie serii");
  // Only the first image arrived: nothing after the refused image was sent.
  EXPECT_EQ(peer.Received().size(), 1u) << "the send stops at the refused image";
}

// A series of three whose third file is gone: the count of files not sent
// takes in those the send never delivered.
enum class Node { None, Refusing, Taking };

// `told` holds the expected start of each box and `received` the number of files the peer must end
// up holding.
struct CountCase {
  const char* name;
  Node node;
  std::vector<std::string> told;  // the start of each box, in order
  size_t received;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// IM3 is removed in every case; with a taking node IM1 and IM2 arrive, so 2 files are received and
// 1 of 3 is reported unsent.
const CountCase kCounts[] = {
    {"NoCurrentNode", Node::None, {"Nie wybrano serwera DICOM.", "Nie wysłano 3 z 3 plików. "}, 0},
    {"NodeRefusesTheAssociation", Node::Refusing,
     {"Nie udało się wysłać danych.", "Nie wysłano 3 z 3 plików. "}, 0},
    {"NodeTakesTheOthers", Node::Taking, {"Nie wysłano 1 z 3 plików: nie ma ich na płycie"}, 2},
};

class WindowSendingCounts : public WindowSending, public ::testing::WithParamInterface<CountCase> {};

TEST_P(WindowSendingCounts, TellHowManyFilesWereNotSent) {
  const CountCase& c = GetParam();
  // At most one peer is made per case and it lives until the test ends; with Node::None no server
  // is set, as SetUp cleared it.
  std::unique_ptr<testing_fixtures::StoreScpPeer> taking;
  std::unique_ptr<testing_fixtures::FailingPeer> refusing;
  if (c.node == Node::Taking) {
    taking = std::make_unique<testing_fixtures::StoreScpPeer>(env.root / "scp");
    UseNode(taking->PortText(), taking->AeTitle());
  } else if (c.node == Node::Refusing) {
    refusing = std::make_unique<testing_fixtures::FailingPeer>(testing_fixtures::FailingMode::RejectAssociation);
    UseNode(refusing->PortText(), "ANY");
  }
  Show({TransferSyntax::ExplicitLittle, TransferSyntax::ExplicitLittle, TransferSyntax::ExplicitLittle}, {"IM3"});
  // One Ok is queued per expected box so each box gets an answer.
  for (size_t i = 0; i < c.told.size(); ++i) responder.AnswerMessageBox(platform::Ok);
  platform::Simulate::ChooseMenu(window.mnuSendDCMSeries);
  const std::vector<std::string> prompts = Prompts();
  ASSERT_EQ(prompts.size(), c.told.size()) << (prompts.empty() ? "" : prompts.back());
  for (size_t i = 0; i < prompts.size(); ++i) EXPECT_TRUE(prompts[i].starts_with(c.told[i])) << prompts[i];
  EXPECT_NE(prompts.back().find("IM3"), std::string::npos) << "the missing file is named: " << prompts.back();
  if (taking) {
    // The peer is given up to 10 seconds to hold the files before they are counted.
    EXPECT_TRUE(taking->WaitForFiles(c.received, 10s));
    EXPECT_EQ(taking->Received().size(), c.received);
  }
}

INSTANTIATE_TEST_SUITE_P(Sending, WindowSendingCounts, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
