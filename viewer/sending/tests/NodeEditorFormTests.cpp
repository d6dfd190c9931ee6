/*
 * Drives frmServers through loading, typing and simulated clicks. A ScriptedResponder answers each
 * message box and records every one asked. Each test starts from an empty node list, the local AE
 * title "KAVRIN" and a nodes file path under the fixture's folder, so whether that file exists
 * shows whether a save reached the disk. Each test queues as many OK answers as the message boxes
 * it expects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <testing/Peers.h>

#include "Config.h"
#include "DicomServers.h"
#include "FoundationFixture.h"
#include "frmServers.h"

namespace viewer {
namespace {

class NodeEditorFormTest : public testing::FoundationFixture {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    DicomServers::Reset();
    Config::SetLocalAETitle("KAVRIN");
    Config::SetArcNemaFile(folder_ + "nodes/arcnema.txt");
    // The scope ties message boxes to responder_ and is dropped first in TearDown.
    scope_ = std::make_unique<platform::ResponderScope>(responder_);
  }
  void TearDown() override {
    scope_.reset();
    DicomServers::Reset();
    FoundationFixture::TearDown();
  }
  // Fills only the first four boxes; the calling AE title keeps what Form_Load put there.
  void Type(frmServers& form, const std::string& name, const std::string& called, const std::string& ip,
            const std::string& port) {
    form.txtFields(0).SetText(name);
    form.txtFields(1).SetText(called);
    form.txtFields(2).SetText(ip);
    form.txtFields(3).SetText(port);
  }
  platform::ScriptedResponder responder_;
  std::unique_ptr<platform::ResponderScope> scope_;
};

TEST_F(NodeEditorFormTest, FirstNodeIsTypedSavedAndReadBack) {
  frmServers form;
  form.Load();
  EXPECT_EQ(form.txtFields(4).Text(), "KAVRIN") << "the configured local AE title";
  EXPECT_EQ(form.chkDisp.Value(), platform::Checked);
  Type(form, "MY PACS", "ORTHANC", "127.0.0.1", "4242");
  platform::Simulate::Click(form.cmdUpdate);
  // No message box means both checks passed and the nodes file was written.
  EXPECT_TRUE(responder_.Asked().empty());
  DicomServers::Reset();
  // Reading the file back into a cleared list proves the record came from disk. The space in the
  // name is stored as an underscore.
  ASSERT_EQ(Config::LoadDicomServers(Config::ArcNemaFile()), 1);
  EXPECT_EQ(DicomServers::List()[0].Name, "MY_PACS");
  EXPECT_EQ(DicomServers::List()[0].Port, "4242");
}

struct RefusalCase {
  const char* name;
  const char* ip;
  const char* port;
  const char* title;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// The title tells which check refused. "Serwery DICOM" comes from the field check, for a port that
// is outside 1 to 65535 or not a number. The other title comes from the address check.
const RefusalCase kRefusals[] = {
    {"PortAboveRange", "127.0.0.1", "70000", "Serwery DICOM"},
    {"PortWithLetters", "127.0.0.1", "104a", "Serwery DICOM"},
    {"AddressOfThreeParts", "127.0.0.1.", "104", "Zapis ustawień zdalnego serwera"},
    {"AddressPartAbove255", "127.0.0.256", "104", "Zapis ustawień zdalnego serwera"},
};

class NodeRefusalTest : public NodeEditorFormTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NodeRefusalTest, BadFieldsAreNotSaved) {
  frmServers form;
  form.Load();
  Type(form, "PACS", "ORTHANC", GetParam().ip, GetParam().port);
  responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::Click(form.cmdUpdate);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Title, GetParam().title);
  // No file exists, since each refusal returns before the save.
  EXPECT_FALSE(std::filesystem::exists(Config::ArcNemaFile()));
}

INSTANTIATE_TEST_SUITE_P(Editor, NodeRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeEditorFormTest, PingAndEchoTellWhetherTheNodeAnswers) {
  testing_fixtures::StoreScpPeer peer(root_ / "scp");
  testing_fixtures::FailingPeer refusing(testing_fixtures::FailingMode::RejectAssociation);
  frmServers form;
  form.Load();
  Type(form, "PACS", peer.AeTitle(), "127.0.0.1", peer.PortText());
  // Four boxes are expected: one for Ping and one for each of the three Echo clicks.
  for (int i = 0; i < 4; ++i) responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::Click(form.plcPing);
  platform::Simulate::Click(form.plcEcho);
  form.txtFields(3).SetText(refusing.PortText());
  platform::Simulate::Click(form.plcEcho);
  // The ping refuses a three-part address with kBadDestination. Echo therefore shows the ping's
  // text under its own title and never tries the DICOM echo.
  form.txtFields(2).SetText("127.0.0");
  platform::Simulate::Click(form.plcEcho);
  ASSERT_EQ(responder_.Asked().size(), 4u);
  EXPECT_EQ(responder_.Asked()[0].Style, platform::OkOnly | platform::Information) << "ping";
  EXPECT_EQ(responder_.Asked()[1].Style, platform::OkOnly | platform::Information) << "echo";
  EXPECT_EQ(responder_.Asked()[2].Style, platform::OkOnly | platform::Exclamation) << "refused echo";
  EXPECT_EQ(responder_.Asked()[3].Style, platform::OkOnly | platform::Exclamation) << "no address: no echo";
  EXPECT_EQ(responder_.Asked()[3].Title, responder_.Asked()[2].Title);
  EXPECT_NE(responder_.Asked()[3].Prompt, responder_.Asked()[2].Prompt) << "the ping refused it first";
}

}  // namespace
}  // namespace viewer
