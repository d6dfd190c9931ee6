/*
 * Checks that the main window's send button and menus send the tree's selection over DICOM to a
 * node read from the nodes file at start-up, and how each failure is reported. SetUp clears the
 * server list and the current server. The test then opens a disc whose program-folder
 * KavrinLite.inf points to a nodes file naming PACS at a local peer, and sets the current node
 * with Config::SetCurrentServer after Load. Real or failing peers from the testing fixtures
 * receive the files. The scripted responder answers the success and error boxes, which must be
 * queued before the press that raises them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>
#include <testing/DicomdirVariant.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>

#include "Config.h"
#include "DicomServers.h"
#include "MainWindowFixture.h"
#include "PatViewKey.h"
#include "frmChooseServer.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_fixtures::FailingMode;
using testing_fixtures::FailingPeer;
using testing_fixtures::StoreScpPeer;

// SetUp and TearDown both clear DicomServers and the current server, since these are static state,
// so a node read or chosen in one test cannot stay current in the next.
class MainSendingTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    DicomServers::Reset();
    Config::SetCurrentServer("");
  }
  void TearDown() override {
    DicomServers::Reset();
    Config::SetCurrentServer("");
    MainWindowFixture::TearDown();
  }
  // The main window on the standard disc, with the nodes file naming PACS
  // at `port` read at its start-up.
  std::unique_ptr<frmKavrinLite> Open(const std::string& port, const std::string& calledAE) {
    auto form = std::make_unique<frmKavrinLite>(HandOverWindows{}, [] {}, prog_);
    form->SetCommandLine(WriteStandardDisc("disc"));
    nodesFile_ = folder_ + "nodes/arcnema.txt";
    // The nodes line is tab-separated: the name PACS, the called AE title, the host, the port,
    // then KAVRIN. It is written with CRLF endings and a leading comment line.
    WriteFile("nodes/arcnema.txt", "# nodes\r\nPACS\t" + calledAE + "\t127.0.0.1\t" + port + "\tKAVRIN\r\n");
    // The settings file names the nodes file by absolute path. It must exist before Load, which
    // reads it during start-up.
    std::ofstream(prog_ + "KavrinLite.inf") << "arcnemafile=" << nodesFile_ << "\n";
    form->Load();
    return form;
  }
  void Click(frmKavrinLite& form, const std::string& key) { platform::Simulate::ClickNode(form.PatView.Node(key)); }
  std::string nodesFile_;
};

// received is the number of instances the clicked or ticked nodes cover on the standard disc, for
// example 2 for series p0001_s001 and 3 for entry 1. box is the title of the single success box,
// and it is empty in the rows that send ticked entries, which show none.
struct SelectionCase {
  const char* name;
  const char* clicked;
  std::vector<int> ticked;
  size_t received;  // instances at the peer
  const char* box;  // the success box's title, "" for none
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

// Ticks override the clicked patient. With p0001 current and only entry 2 ticked, just entry 2's
// one file goes. With both entries ticked, 3 + 1 = 4 files go.
const SelectionCase kSelections[] = {
    {"Image", "p0001_s001_i002", {}, 1, "Wysyłanie obrazu"},
    {"Series", "p0001_s001", {}, 2, "Wysyłanie danych"},
    {"SelectedEntry", "p0001", {}, 3, "Wysyłanie danych"},
    {"TickedEntriesWithoutBox", "p0001", {1, 2}, 4, ""},
    {"OnlyTheTickedEntry", "p0001", {2}, 1, ""},
};

class MainSelectionTest : public MainSendingTest, public ::testing::WithParamInterface<SelectionCase> {};

// The peer gets up to 10 s to store the files, and the exact count is then checked apart from the
// wait.
TEST_P(MainSelectionTest, SendButtonSendsWhatTheTreeSelects) {
  const SelectionCase& c = GetParam();
  StoreScpPeer peer(root_ / "scp");
  auto form = Open(peer.PortText(), peer.AeTitle());
  ASSERT_FALSE(form->Ended());
  ASSERT_EQ(DicomServers::UpperBound(), 1) << "the start-up reads the nodes file";
  Config::SetCurrentServer("PACS");
  Click(*form, c.clicked);
  for (int entry : c.ticked) form->PatView.Node(PatViewKey::Format(entry)).SetChecked(true);
  // *c.box tests the first character, so an empty title queues no OK and no box is expected.
  if (*c.box != '\0') responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  EXPECT_TRUE(peer.WaitForFiles(c.received, 10s));
  EXPECT_EQ(peer.Received().size(), c.received);
  if (*c.box != '\0') {
    ASSERT_EQ(responder_.Asked().size(), 1u);
    EXPECT_EQ(responder_.Asked()[0].Title, c.box);
    EXPECT_EQ(responder_.Asked()[0].Prompt, "Dane zostały wysłane do serwera DICOM.");
  }
  EXPECT_TRUE(responder_.Errors().empty());
  // After every send the status line shows the finished text, bSending is cleared and the OK
  // button is enabled again.
  EXPECT_EQ(form->lblSysInfo.Caption(), "Przesyłanie danych zakończone");
  EXPECT_FALSE(form->State().bSending);
  EXPECT_TRUE(form->plcOK.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Sending, MainSelectionTest, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

// boxes is the number of error boxes expected, and each must carry prompt with the OK-only
// exclamation style.
struct FailureCase {
  const char* name;
  const char* current;
  FailingMode mode;
  bool ticked;      // both entries ticked: one box per entry
  size_t boxes;
  const char* prompt;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const char kNotSent[] =
    "Nie udało się wysłać danych do serwera DICOM.\r\nWybierz lub sprawdź serwer w menu Użytki - Wysyłanie przez "
    "DICOM.";

// An unknown current node name, a refused association and a refused store all give the same
// prompt. With both entries ticked the refusal is reported once per entry, which makes 2 boxes.
const FailureCase kFailures[] = {
    {"UnknownNodeName", "OTHER", FailingMode::RejectAssociation, false, 1, kNotSent},
    {"RefusedAssociation", "PACS", FailingMode::RejectAssociation, false, 1, kNotSent},
    {"RefusedForEachTickedEntry", "PACS", FailingMode::RejectAssociation, true, 2, kNotSent},
    {"StoreRefused", "PACS", FailingMode::StoreStatus, false, 1, kNotSent},
};

class MainFailureTest : public MainSendingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MainFailureTest, FailureShowsItsBoxAndNeverSuccess) {
  const FailureCase& c = GetParam();
  FailingPeer peer(c.mode);
  auto form = Open(peer.PortText(), "ANY");
  Config::SetCurrentServer(c.current);
  Click(*form, "p0001");
  if (c.ticked)
    for (int entry : {1, 2}) form->PatView.Node(PatViewKey::Format(entry)).SetChecked(true);
  // One OK is queued per expected box before the press. The ASSERT on the size of Asked then fails
  // if more or fewer boxes appear.
  for (size_t i = 0; i < c.boxes; ++i) responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  ASSERT_EQ(responder_.Asked().size(), c.boxes);
  for (const auto& asked : responder_.Asked()) {
    EXPECT_EQ(asked.Prompt, c.prompt);
    EXPECT_EQ(asked.Style, platform::OkOnly | platform::Exclamation);
  }
  EXPECT_EQ(form->lblSysInfo.Caption(), "Przesyłanie danych zakończone");
}

INSTANTIATE_TEST_SUITE_P(Sending, MainFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// DCMTK's storescp as it starts without options takes uncompressed syntaxes only.
TEST_F(MainSendingTest, AJpegImageRefusedByItsSyntaxIsToldSo) {
  testing_fixtures::StoreScpPeer peer(root_ / "scp", "STORESCP", {"+x="});
  auto form = std::make_unique<frmKavrinLite>(HandOverWindows{}, [] {}, prog_);
  testing::DiscImage jpeg{"DICOM/P1/S1/IM1", "ALPHA^BETA", "12345", 1, "", 1};
  jpeg.syntax = testing_fixtures::TransferSyntax::JpegLossless;
  form->SetCommandLine(WriteDisc("jpegdisc", {jpeg}));
  nodesFile_ = folder_ + "nodes/arcnema.txt";
  WriteFile("nodes/arcnema.txt", "# nodes\r\nPACS\tSTORESCP\t127.0.0.1\t" + peer.PortText() + "\tKAVRIN\r\n");
  std::ofstream(prog_ + "KavrinLite.inf") << "arcnemafile=" << nodesFile_ << "\n";
  form->Load();
  Config::SetCurrentServer("PACS");
  Click(*form, "p0001_s001_i001");
  responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  const std::string prompt = responder_.Asked()[0].Prompt;
  // The box must name the refusal of the transfer syntax and quote its UID. It must not send the
  // user to check the server, and the peer must have stored nothing.
  EXPECT_NE(prompt.find("odrzucił składnię transferową"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("1.2.840.10008.1.2.4.70"), std::string::npos) << prompt;
  EXPECT_EQ(prompt.find("sprawdź serwer"), std::string::npos) << "the node is not to blame: " << prompt;
  EXPECT_TRUE(peer.Received().empty());
}

// With no current node, the press offers a popup of nodes. Answering it with nothing sends nothing
// and asks nothing more.
TEST_F(MainSendingTest, WithoutCurrentNodeTheButtonOffersTheChoice) {
  StoreScpPeer peer(root_ / "scp");
  auto form = Open(peer.PortText(), peer.AeTitle());
  Click(*form, "p0001");
  responder_.AnswerPopupMenu(std::nullopt);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].What, platform::ScriptedResponder::Kind::PopupMenu);
  EXPECT_EQ(peer.Received().size(), 0u);
}

// Closing the chooser by hiding it leaves no current node and re-enables the main window. Choosing
// PACS the second time makes it current, and mnuUtils_Click then shows it in mnuCurrServer's
// caption. The server editor is unloaded unchanged, and mnuSendDICOM sends the one file of the
// current series, p0001_s002.
TEST_F(MainSendingTest, ChooserFromTheUtilitiesMenuMakesTheNodeCurrentAndTheMenuSendsToIt) {
  StoreScpPeer peer(root_ / "scp");
  auto form = Open(peer.PortText(), peer.AeTitle());
  Click(*form, "p0001_s002");
  responder_.DriveModalForm([](platform::Form& chooser) {
    EXPECT_EQ(chooser.Caption(), "Wybór serwera DICOM");
    chooser.Hide();  // closed by its close box: nothing chosen
  });
  platform::Simulate::ChooseMenu(form->mnuSelectDCMServer);
  EXPECT_EQ(Config::CurrentServer(), "");
  EXPECT_TRUE(form->Enabled());
  // The second chooser comes from mnuCurrServer. Its list holds the one node from the nodes file.
  responder_.DriveModalForm([](platform::Form& form) {
    auto& chooser = dynamic_cast<frmChooseServer&>(form);
    ASSERT_EQ(chooser.cmbDICOM.ListCount(), 1);
    EXPECT_EQ(chooser.cmbDICOM.Text(), "PACS");
    platform::Simulate::Click(chooser.plcOK);
  });
  platform::Simulate::ChooseMenu(form->mnuCurrServer);
  EXPECT_EQ(Config::CurrentServer(), "PACS");
  form->mnuUtils_Click();
  EXPECT_EQ(form->mnuCurrServer.Caption(), "Bieżący węzeł DICOM: PACS");
  responder_.DriveModalForm([](platform::Form& editor) {
    EXPECT_EQ(editor.Caption(), "Serwery DICOM");
    editor.Unload();
  });
  platform::Simulate::ChooseMenu(form->mnuDCMMServer);
  EXPECT_TRUE(form->Enabled());
  responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::ChooseMenu(form->mnuSendDICOM);
  EXPECT_TRUE(peer.WaitForFiles(1, 10s));
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors()[0];
}

TEST_F(MainSendingTest, SecondClickStopsAfterTheFileInProgress) {
  // Each file takes the peer a second: the click lands while the first is sent.
  StoreScpPeer peer(root_ / "scp", "STORESCP", {"--sleep-after", "1"});
  auto form = Open(peer.PortText(), peer.AeTitle());
  Config::SetCurrentServer("PACS");
  Click(*form, "p0001");
  // The first press sends within its own call, and the peer takes a second per file. The timer
  // therefore fires 300 ms in, while the first file is in progress, and disables itself so it
  // presses only once.
  platform::Timer click(*form);
  click.SetInterval(300);
  click.OnTimer = [&] {
    click.SetEnabled(false);
    platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  };
  click.SetEnabled(true);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  EXPECT_EQ(peer.Received().size(), 1u) << "the stop comes after the file in progress, before the next";
  EXPECT_TRUE(responder_.Asked().empty()) << "a stopped batch shows no success";
  EXPECT_EQ(form->lblSysInfo.Caption(), "Przesyłanie danych zakończone");
  // The stop flag is clear again once the stopped batch has ended.
  EXPECT_FALSE(form->State().bBreak);
}


// A patient with one damaged file: the good files go, the damaged one is named.
TEST_F(MainSendingTest, ADamagedFileIsNamedAndTheOthersOfThePatientAreSent) {
  StoreScpPeer peer(root_ / "scp");
  auto form = Open(peer.PortText(), peer.AeTitle());
  Config::SetCurrentServer("PACS");
  // IM1 is one of entry 1's three files. Overwriting it leaves the DICOMDIR naming a file that no
  // longer parses.
  const fs::path damaged = root_ / "disc" / "DICOM" / "P1" / "S1" / "IM1";
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "not a DICOM file any more";
  Click(*form, "p0001");
  responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  EXPECT_TRUE(peer.WaitForFiles(2, 10s));
  EXPECT_EQ(peer.Received().size(), 2u);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  const std::string& prompt = responder_.Asked()[0].Prompt;
  // The count says 1 of 3 files was not sent, and the box must name the damaged path without
  // blaming the server.
  EXPECT_NE(prompt.find("Nie wysłano 1 z 3 plików"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find(damaged.string()), std::string::npos) << prompt;
  EXPECT_EQ(prompt.find("serwer"), std::string::npos) << "the node is not blamed: " << prompt;
  EXPECT_EQ(responder_.Asked()[0].Style, platform::OkOnly | platform::Exclamation);
}

// The same damaged file before a node that refuses the association: the
// send stops at the first good file, so none of the three went.
TEST_F(MainSendingTest, ADamagedFileBeforeARefusalCountsEveryFileAsNotSent) {
  // The association is refused before any good file goes. The first box is therefore the general
  // refusal, and the second counts 3 of 3 unsent: the damaged file plus the two good ones that
  // never went.
  FailingPeer peer(FailingMode::RejectAssociation);
  auto form = Open(peer.PortText(), "ANY");
  Config::SetCurrentServer("PACS");
  const fs::path damaged = root_ / "disc" / "DICOM" / "P1" / "S1" / "IM1";
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "not a DICOM file any more";
  Click(*form, "p0001");
  responder_.AnswerMessageBox(platform::Ok);
  responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  ASSERT_EQ(responder_.Asked().size(), 2u);
  EXPECT_EQ(responder_.Asked()[0].Prompt, kNotSent);
  const std::string& prompt = responder_.Asked()[1].Prompt;
  EXPECT_TRUE(prompt.starts_with("Nie wysłano 3 z 3 plików. ")) << prompt;
  EXPECT_NE(prompt.find(damaged.string()), std::string::npos) << prompt;
}

// A disc naming a file outside itself first: the main window's roads send
// the disc's own images only and name the outside one.
struct HostileCase {
  const char* name;
  bool link;             // a link on the disc, else the absolute path as the file ID
  const char* clicked;   // the tree node
  std::size_t received;  // instances at the peer
  const char* told;      // the start of the box's text
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// The outside file is the first image of the only series. Sending the patient or the series sends
// IM1 and IM2 (2 instances) and reports 1 of 3 unsent. Sending the image node alone sends 0 and
// reports 1 of 1.
const HostileCase kHostile[] = {
    {"AbsolutePatient", false, "p0001", 2, "Nie wysłano 1 z 3 plików"},
    {"AbsoluteSeries", false, "p0001_s001", 2, "Nie wysłano 1 z 3 plików"},
    {"AbsoluteImage", false, "p0001_s001_i001", 0, "Nie wysłano 1 z 1 plików"},
    {"LinkPatient", true, "p0001", 2, "Nie wysłano 1 z 3 plików"},
    {"LinkSeries", true, "p0001_s001", 2, "Nie wysłano 1 z 3 plików"},
    {"LinkImage", true, "p0001_s001_i001", 0, "Nie wysłano 1 z 1 plików"},
};

class MainHostileTest : public MainSendingTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(MainHostileTest, OnlyTheDiscsOwnFilesAreSent) {
  const HostileCase& c = GetParam();
  StoreScpPeer peer(root_ / "scp");
  const fs::path disc = root_ / "hostile";
  const fs::path outside = root_ / "outside" / "OUT1";
  auto image = [](const std::string& id, int number) {
    testing_fixtures::ImageSpec spec;
    spec.patientId = id;
    spec.instanceNumber = number;
    return spec;
  };
  // The outside image carries patient ID OUTSIDE, so every received file can afterwards be
  // searched for those bytes.
  testing_fixtures::WriteImage(image("OUTSIDE", 9), outside);
  testing_fixtures::WriteImage(image("PAT42", 1), disc / "DICOM" / "IM1");
  testing_fixtures::WriteImage(image("PAT42", 2), disc / "DICOM" / "IM2");
  std::string fileId = outside.string();
  // In link mode the DICOMDIR names DICOM\IM9, a relative ID whose file is a symbolic link to the
  // outside image. Otherwise it names the outside file by its absolute path.
  if (c.link) {
    fs::create_symlink(outside, disc / "DICOM" / "IM9");
    fileId = "DICOM\\IM9";
  }
  namespace tdd = testing_dicomdir;
  // This writes one patient, study and series holding three images, with the outside one listed
  // first.
  tdd::WriteDicomdir(disc / "DICOMDIR",
                     {tdd::Patient("Kowalski^Jan", "PAT42",
                                   {tdd::Study("1.2.826.0.1.42", {tdd::Series("1.2.826.0.1.42.1", "CT",
                                                                              {tdd::Image(fileId, "1.2.826.0.1.42.1.9", "1"),
                                                                               tdd::Image("DICOM\\IM1", "1.2.826.0.1.42.1.1", "2"),
                                                                               tdd::Image("DICOM\\IM2", "1.2.826.0.1.42.1.2", "3")})})})});
  auto form = std::make_unique<frmKavrinLite>(HandOverWindows{}, [] {}, prog_);
  form->SetCommandLine((disc / "DICOMDIR").string());
  nodesFile_ = folder_ + "nodes/arcnema.txt";
  WriteFile("nodes/arcnema.txt", "# nodes\r\nPACS\t" + peer.AeTitle() + "\t127.0.0.1\t" + peer.PortText() + "\tKAVRIN\r\n");
  std::ofstream(prog_ + "KavrinLite.inf") << "arcnemafile=" << nodesFile_ << "\n";
  form->Load();
  ASSERT_FALSE(form->Ended());
  Config::SetCurrentServer("PACS");
  Click(*form, c.clicked);
  responder_.AnswerMessageBox(platform::Ok);
  platform::Simulate::MouseDown(form->plcSendViaDICOM, platform::LeftButton);
  // When no instance is expected there is nothing to wait for, so the wait is skipped.
  if (c.received > 0) EXPECT_TRUE(peer.WaitForFiles(c.received, 10s));
  EXPECT_EQ(peer.Received().size(), c.received);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  const std::string& prompt = responder_.Asked()[0].Prompt;
  // rfind with position 0 only matches at the start, so this checks that the prompt begins with
  // told.
  EXPECT_EQ(prompt.rfind(c.told, 0), 0u) << prompt;
  // The box must quote the file ID exactly as the DICOMDIR holds it.
  EXPECT_NE(prompt.find(fileId), std::string::npos) << prompt;
  for (const auto& file : peer.Received()) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("OUTSIDE"), std::string::npos) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Sending, MainHostileTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
