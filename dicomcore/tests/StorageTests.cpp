/*
 * Sends DICOM files to a storage peer through SendFile1, SendSeries and the kept-association
 * SendSeriesA. The tests then check what arrived, the progress callbacks, the association counts
 * and the result codes. StorageTest gives each test its own storage peer and covers folders, link
 * loops, changes of SOP class, encoded syntaxes, kept associations and bad arguments.
 * FailingStoreTest swaps in peers that answer with failure or warning statuses or drop the
 * connection. CtnConfigurationTest runs each case in a child process because CTN reads its
 * configuration once per process, and BigEndianValueTest round-trips binary value representations
 * between byte orders.
 */
#include <dicomcore/NetworkExports.h>
#include <dicomcore/ResultCodes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <testing/ImageWriter.h>
#include <testing/ToolRun.h>

#include "NetworkFixtures.h"
#include "TestNames.h"

namespace {

using namespace network_tests;
using namespace testing_fixtures;
namespace Result = dicomcore::Result;

// Builds a square image spec of size by size pixels; every other field keeps its ImageSpec
// default.
ImageSpec Spec(const std::string& modality, int seriesNumber = 1, uint16_t size = 8) {
  ImageSpec spec;
  spec.modality = modality;
  spec.seriesNumber = seriesNumber;
  spec.rows = size;
  spec.columns = size;
  return spec;
}

// Every (handled, total) pair RecordProgress received, in call order.
std::vector<std::pair<int, int>> gProgress;
// Records the pair and returns 0 on every call.
std::int32_t RecordProgress(std::int32_t handled, std::int32_t total) {
  gProgress.emplace_back(handled, total);
  return 0;
}

// One storescp per test, files written beside it.
class StorageTest : public testing::Test {
 protected:
  // gProgress is global, so progress left by an earlier test must go.
  void SetUp() override { gProgress.clear(); }

  // The count passed is the number of paths, so a folder path counts as one even when it holds
  // several files; buffer stays alive for the whole call.
  std::int32_t SendSeriesOf(const std::vector<fs::path>& paths, DicomCoreProgress progress = nullptr) {
    auto buffer = PathBuffer(paths);
    return SendSeries(kHost, peer_.PortText().c_str(), kOurTitle, "STORESCP", static_cast<std::int32_t>(paths.size()),
                      buffer.data(), progress);
  }

  // Declared before peer_, so the folder exists when the peer starts and the peer is destroyed
  // before the folder.
  ScratchDir scratch_{"store"};
  StoreScpPeer peer_{scratch_ / "peer"};
};

TEST_F(StorageTest, OneImageArrivesUnchanged) {
  auto files = WriteSeries(scratch_ / "one", 1, Spec("CT", 1, 16));
  ASSERT_EQ(Result::Ok, SendFile1(kHost, peer_.PortText().c_str(), kOurTitle, "STORESCP", files[0].c_str()));
  ExpectArrivedUnchanged(files, peer_.Received());
}

TEST_F(StorageTest, SeriesArrivesOnOneAssociationWithProgress) {
  auto files = WriteSeries(scratch_ / "series", 3, Spec("MR"));
  ASSERT_EQ(Result::Ok, SendSeriesOf(files, RecordProgress));
  ExpectArrivedUnchanged(files, peer_.Received());
  // total is the number of paths given and handled counts the files sent: three files give (1,3),
  // (2,3), (3,3).
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}), gProgress);
  // All three files go over one association.
  EXPECT_EQ(1, peer_.CountAssociations());
}

TEST_F(StorageTest, FolderTreeGivenAsOnePathArrivesWhole) {
  auto first = WriteSeries(scratch_ / "tree" / "a", 2, Spec("OT", 1));
  auto second = WriteSeries(scratch_ / "tree" / "b" / "c", 3, Spec("OT", 2));
  first.insert(first.end(), second.begin(), second.end());
  ASSERT_EQ(Result::Ok, SendSeriesOf({scratch_ / "tree"}, RecordProgress));
  ExpectArrivedUnchanged(first, peer_.Received());
  // One folder path holding five files in nested folders: total stays 1 while handled runs from 1
  // to 5.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}), gProgress);
}

TEST_F(StorageTest, LinkLoopInFolderIsWalkedOnce) {
  auto files = WriteSeries(scratch_ / "loop", 2);
  // The link makes loop/again lead back to loop; the walk must still send each of the two files
  // exactly once.
  fs::create_directory_symlink(scratch_ / "loop", scratch_ / "loop" / "again");
  ASSERT_EQ(Result::Ok, SendSeriesOf({scratch_ / "loop"}));
  EXPECT_EQ(2u, peer_.Received().size());
}

TEST_F(StorageTest, NewAssociationForEachChangeOfSopClass) {
  // CT, CT, MR, CT in name order.
  std::vector<fs::path> files;
  const char* modalities[] = {"CT", "CT", "MR", "CT"};
  for (int i = 0; i < 4; ++i) {
    // Names IM0 to IM3 make the name order match the list order.
    fs::path file = scratch_ / "mixed" / ("IM" + std::to_string(i));
    ImageSpec spec = Spec(modalities[i]);
    spec.instanceNumber = i + 1;
    WriteImage(spec, file);
    files.push_back(file);
  }
  ASSERT_EQ(Result::Ok, SendSeriesOf({scratch_ / "mixed"}));
  ExpectArrivedUnchanged(files, peer_.Received());
  // CT CT, then MR, then CT again form three runs of one SOP class, each on its own association.
  EXPECT_EQ(3, peer_.CountAssociations());
}

struct SyntaxCase {
  const char* name;
  TransferSyntax syntax;
  uint16_t bitsAllocated;
  uint16_t bitsStored;
};

void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }

// JpegBaseline is given 8 bits allocated and stored; the other syntaxes get 16 allocated with 12
// stored.
const SyntaxCase kSyntaxes[] = {
    {"JpegLossless", TransferSyntax::JpegLossless, 16, 12},
    {"JpegBaseline", TransferSyntax::JpegBaseline, 8, 8},
    {"ImplicitLittle", TransferSyntax::ImplicitLittle, 16, 12},
    {"ExplicitBig", TransferSyntax::ExplicitBig, 16, 12},
};

class StoredSyntaxTest : public StorageTest, public testing::WithParamInterface<SyntaxCase> {};

TEST_P(StoredSyntaxTest, EncodedFilesArriveInTheirOwnSyntax) {
  const auto& c = GetParam();
  ImageSpec spec = Spec("CT", 1, 16);
  spec.bitsAllocated = c.bitsAllocated;
  spec.bitsStored = c.bitsStored;
  spec.transferSyntax = c.syntax;
  auto files = WriteSeries(scratch_ / "coded", 2, spec);
  ASSERT_EQ(Result::Ok, SendSeriesOf(files));
  auto received = peer_.Received();
  ASSERT_EQ(2u, received.size());
  // The received transfer syntax is compared only for the JPEG cases; for the others only the
  // content is checked.
  if (c.syntax == TransferSyntax::JpegLossless || c.syntax == TransferSyntax::JpegBaseline) {
    for (const auto& file : received) EXPECT_EQ(TransferSyntaxUid(c.syntax), FileTransferSyntax(file));
  }
  ExpectArrivedUnchanged(files, received);
}

INSTANTIATE_TEST_SUITE_P(Syntaxes, StoredSyntaxTest, testing::ValuesIn(kSyntaxes), CaseName());

TEST_F(StorageTest, KeptAssociationCarriesTheNextSeries) {
  auto first = WriteSeries(scratch_ / "first", 2, Spec("OT", 1));
  auto second = WriteSeries(scratch_ / "second", 2, Spec("OT", 2));
  // Both series go to the same peer; with last argument 0, SendSeriesA leaves the association open
  // after each call.
  for (const auto* series : {&first, &second}) {
    auto buffer = PathBuffer(*series);
    std::int32_t count = 2;
    // count is read as the number of paths and written back as the number not sent, 0 here.
    ASSERT_EQ(Result::Ok, SendSeriesA(kHost, peer_.PortText().c_str(), kOurTitle, "STORESCP", &count, buffer.data(),
                                      nullptr, 0));
    EXPECT_EQ(0, count);
  }
  // The first close ends the kept association; the second finds none left.
  EXPECT_EQ(Result::AssociationClosed, CloseAssociation());
  EXPECT_EQ(Result::NoKeptAssociation, CloseAssociation());
  first.insert(first.end(), second.begin(), second.end());
  ExpectArrivedUnchanged(first, peer_.Received());
  // Both series travelled over the one kept association.
  EXPECT_EQ(1, peer_.CountAssociations());
}

TEST_F(StorageTest, KeptSenderListsFilesItCouldNotOpenAndGoesOn) {
  auto files = WriteSeries(scratch_ / "gap", 2);
  fs::path missing = scratch_ / "gap" / "missing";
  // The middle path names no file.
  auto buffer = PathBuffer({files[0], missing, files[1]});
  std::int32_t count = 3;
  // With last argument 1 no association is kept afterwards, as the close below shows.
  ASSERT_EQ(Result::Ok, SendSeriesA(kHost, peer_.PortText().c_str(), kOurTitle, "STORESCP", &count, buffer.data(),
                                    nullptr, 1));
  // The path that could not be opened is counted in count and written to the start of the buffer,
  // while the two real files are still sent.
  EXPECT_EQ(1, count);
  EXPECT_EQ(missing.string(), std::string(buffer.data()));
  EXPECT_EQ(2u, peer_.Received().size());
  EXPECT_EQ(Result::NoKeptAssociation, CloseAssociation());
}

struct RefusedCase {
  const char* name;
  // nullptr makes the test use the peer's real port, so the called title is the only bad argument.
  const char* port;
  const char* calledAe;
  std::int32_t expected;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// A 17-character called title is refused with the same code as a non-numeric port.
const RefusedCase kRefused[] = {
    {"PortNotNumeric", "port", "STORESCP", Result::SendPortNotNumeric},
    {"CalledTitleOverSixteen", nullptr, "ABCDEFGHIJKLMNOPQ", Result::SendPortNotNumeric},
};

class RefusedSendTest : public StorageTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSendTest, NothingIsSent) {
  const auto& c = GetParam();
  auto files = WriteSeries(scratch_ / "refused", 1);
  std::string port = c.port != nullptr ? c.port : peer_.PortText();
  EXPECT_EQ(c.expected, SendFile1(kHost, port.c_str(), kOurTitle, c.calledAe, files[0].c_str()));
  // A refused call must send nothing.
  EXPECT_TRUE(peer_.Received().empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, RefusedSendTest, testing::ValuesIn(kRefused), CaseName());

// Nothing sent is never a success, and no association is made for it.
struct NothingToSendCase {
  const char* name;
  // Gets the peer's port and the scratch folder, and returns the send's result.
  std::function<std::int32_t(const std::string& port, const fs::path& scratch)> send;
  std::int32_t expected;
};

// count is passed apart from paths, so cases can give a count that does not match the list.
std::int32_t SeriesOf(const std::string& port, const std::vector<fs::path>& paths, std::int32_t count) {
  auto buffer = PathBuffer(paths);
  return SendSeries(kHost, port.c_str(), kOurTitle, "STORESCP", count, buffer.data(), nullptr);
}

// Creates empty/inner with no file in either folder and returns the outer one.
fs::path EmptyFolder(const fs::path& scratch) {
  fs::create_directories(scratch / "empty" / "inner");
  return scratch / "empty";
}

// 0x1FFFF is positive as an int32, but its low 16 bits, 0xFFFF, read as -1 when signed, so it is
// refused like -1.
const NothingToSendCase kNothingToSend[] = {
    {"SeriesCountZero", [](const std::string& port, const fs::path&) { return SeriesOf(port, {}, 0); },
     Result::SendBadArguments},
    {"SeriesCountNegative",
     [](const std::string& port, const fs::path& scratch) { return SeriesOf(port, {EmptyFolder(scratch)}, -1); },
     Result::SendBadArguments},
    {"SeriesCountNegativeInLowBits",
     [](const std::string& port, const fs::path& scratch) {
       return SeriesOf(port, {EmptyFolder(scratch)}, 0x1FFFF);
     },
     Result::SendBadArguments},
    {"SeriesNullPaths",
     [](const std::string& port, const fs::path&) {
       // A count of one with no path buffer at all.
       return SendSeries(kHost, port.c_str(), kOurTitle, "STORESCP", 1, nullptr, nullptr);
     },
     Result::SendBadArguments},
    {"SeriesOfEmptyFolders",
     [](const std::string& port, const fs::path& scratch) { return SeriesOf(port, {EmptyFolder(scratch)}, 1); },
     Result::SendFileNotOpened},
    {"FileOfEmptyFolder",
     [](const std::string& port, const fs::path& scratch) {
       return SendFile1(kHost, port.c_str(), kOurTitle, "STORESCP", EmptyFolder(scratch).c_str());
     },
     Result::SendFileNotOpened},
    {"FileOfFolderWithoutDicom",
     [](const std::string& port, const fs::path& scratch) {
       // A folder whose only file is plain text, not DICOM.
       fs::create_directories(scratch / "text");
       std::ofstream(scratch / "text" / "readme.txt") << "no DICOM here\n";
       return SendFile1(kHost, port.c_str(), kOurTitle, "STORESCP", (scratch / "text").c_str());
     },
     Result::SendFileNotOpened},
    // CTN cannot inflate a deflated data set: the file is refused unopened.
    {"FileDeflated",
     [](const std::string& port, const fs::path& scratch) {
       auto files = WriteSeries(scratch / "plain", 1);
       const fs::path deflated = scratch / "deflated.dcm";
       // -999 differs from the expected result, so a failed conversion fails the case rather than
       // passing it.
       if (RunTool({"dcmconv", "+td", files[0].string(), deflated.string()}).exitCode != 0) return -999;
       return SendFile1(kHost, port.c_str(), kOurTitle, "STORESCP", deflated.c_str());
     },
     Result::SendFileNotOpened},
    {"FileNullPath",
     [](const std::string& port, const fs::path&) {
       return SendFile1(kHost, port.c_str(), kOurTitle, "STORESCP", nullptr);
     },
     Result::SendBadArguments},
};

class NothingToSendTest : public StorageTest, public testing::WithParamInterface<NothingToSendCase> {};

TEST_P(NothingToSendTest, IsAFailureWithoutAssociation) {
  EXPECT_EQ(GetParam().expected, GetParam().send(peer_.PortText(), scratch_.Path()));
  // Besides the result, the peer must see no association at all.
  EXPECT_EQ(0, peer_.CountAssociations());
}

INSTANTIATE_TEST_SUITE_P(Arguments, NothingToSendTest, testing::ValuesIn(kNothingToSend), CaseName());

TEST_F(StorageTest, MissingFileStopsTheSeries) {
  auto files = WriteSeries(scratch_ / "stop", 1);
  // The missing first path stops the series before the existing second file is sent.
  EXPECT_EQ(Result::SendFileNotOpened, SendSeriesOf({scratch_ / "nothing-here", files[0]}));
  EXPECT_TRUE(peer_.Received().empty());
}

TEST_F(StorageTest, FileWithoutSopInstanceStopsWithTheCondition) {
  ImageSpec spec = Spec("CT");
  // Removes the SOP Instance UID (0008,0018) from the written file.
  spec.attributes.push_back(Removed(Tag{0x0008, 0x0018}));
  auto files = WriteSeries(scratch_ / "no-instance", 1, spec);
  // The CTN condition is returned as it is, not mapped to a Result code.
  EXPECT_EQ(0x00070092, SendFile1(kHost, peer_.PortText().c_str(), kOurTitle, "STORESCP", files[0].c_str()))
      << "CTN's element-not-found condition";
  EXPECT_TRUE(peer_.Received().empty());
}

TEST_F(StorageTest, CountReadsOnlyLowSixteenBits) {
  auto files = WriteSeries(scratch_ / "count", 2);
  auto buffer = PathBuffer(files);
  // 65537 is 0x10001; only its low 16 bits, 1, are read, so just the first of the two files is
  // sent.
  ASSERT_EQ(Result::Ok, SendSeries(kHost, peer_.PortText().c_str(), kOurTitle, "STORESCP", 65537, buffer.data(),
                                   nullptr));
  EXPECT_EQ(1u, peer_.Received().size());
}

// Peers that fail: a failure status is not a success, a dropped connection
// ends the send with the association and network released.
class FailingStoreTest : public testing::Test {
 protected:
  ScratchDir scratch_{"store-fail"};
};

TEST_F(FailingStoreTest, FailureStatusIsReportedAsFailure) {
  FailingPeer peer(FailingMode::StoreStatus, 0xA700);
  auto files = WriteSeries(scratch_.Path(), 2);
  // A failure status for a single file gives PeerFailureStatus.
  EXPECT_EQ(Result::PeerFailureStatus, SendFile1(kHost, peer.PortText().c_str(), kOurTitle, "ANY", files[0].c_str()));

  auto buffer = PathBuffer(files);
  std::int32_t count = 2;
  // For SendSeriesA the same status is no error result: the call returns Ok, both files stay
  // counted as unsent and the first is listed at the start of the buffer.
  EXPECT_EQ(Result::Ok, SendSeriesA(kHost, peer.PortText().c_str(), kOurTitle, "ANY", &count, buffer.data(), nullptr, 1));
  ASSERT_EQ(2, count);
  EXPECT_EQ(files[0].string(), std::string(buffer.data()));
}

TEST_F(FailingStoreTest, WarningStatusCountsAsSent) {
  FailingPeer peer(FailingMode::StoreStatus, 0xB000);
  auto files = WriteSeries(scratch_.Path(), 1);
  // A warning status counts as stored.
  EXPECT_EQ(Result::Ok, SendFile1(kHost, peer.PortText().c_str(), kOurTitle, "ANY", files[0].c_str()));
}

TEST_F(FailingStoreTest, DroppedConnectionFailsAndListsWhatWasNotSent) {
  FailingPeer peer(FailingMode::DropDuringStore);
  auto files = WriteSeries(scratch_.Path(), 3);
  // A dropped connection returns a positive CTN condition rather than a Result code.
  std::int32_t stopped = SendFile1(kHost, peer.PortText().c_str(), kOurTitle, "ANY", files[0].c_str());
  EXPECT_NE(Result::Ok, stopped);
  EXPECT_GT(stopped, 0) << "a CTN condition";

  auto buffer = PathBuffer(files);
  std::int32_t count = 3;
  // SendSeriesA instead returns a negative value, leaves all three files counted as unsent and
  // lists the first one.
  EXPECT_LT(SendSeriesA(kHost, peer.PortText().c_str(), kOurTitle, "ANY", &count, buffer.data(), nullptr, 0), 0);
  EXPECT_EQ(3, count);
  EXPECT_EQ(files[0].string(), std::string(buffer.data()));
  // The failure ended the kept association and its network.
  EXPECT_EQ(Result::NoKeptAssociation, CloseAssociation());
}

}  // namespace

namespace {

// CTN proposes the syntaxes of its configuration file for a data set that has
// no meta information; the library points CTN at "$CTN_TARGET/runtime/ctn_cfg.txt".
// CTN reads that file once per process: each case runs in a process of its own.
struct ConfigurationCase {
  const char* name;
  const char* configuration;  // nullptr: no CTN_TARGET
  // Transfer syntax UID the received file must carry.
  const char* expectedSyntax;
};
void PrintTo(const ConfigurationCase& c, std::ostream* os) { *os << c.name; }

// 1.2.840.10008.1.2 is Implicit VR Little Endian and 1.2.840.10008.1.2.1 is Explicit VR Little
// Endian.
const ConfigurationCase kConfigurations[] = {
    {"NoConfigurationProposesImplicit", nullptr, "1.2.840.10008.1.2"},
    {"ConfigurationProposesExplicit", "PROPOSE/XFER/STORAGE 1.2.840.10008.1.2.1\n", "1.2.840.10008.1.2.1"},
};

class CtnConfigurationTest : public testing::TestWithParam<ConfigurationCase> {};

// The syntax the peer received, or a text saying why nothing was compared.
std::string SyntaxSentWith(const ConfigurationCase& c, const fs::path& scratch,
                           const std::function<std::int32_t(const std::vector<fs::path>&)>& send,
                           const std::function<std::vector<fs::path>()>& received) {
  // Writes the configuration under scratch/ctn/runtime and points CTN_TARGET at scratch/ctn, where
  // the library looks for it.
  if (c.configuration != nullptr) {
    fs::create_directories(scratch / "ctn" / "runtime");
    std::ofstream(scratch / "ctn" / "runtime" / "ctn_cfg.txt") << "# test configuration\n" << c.configuration;
    setenv("CTN_TARGET", (scratch / "ctn").c_str(), 1);
  } else {
    // Unset rather than left alone, so a CTN_TARGET inherited from the environment cannot supply a
    // configuration.
    unsetenv("CTN_TARGET");
  }
  auto files = WriteSeries(scratch / "part10", 1, Spec("CT"));
  fs::path raw = scratch / "raw.dcm";
  // Rewrites the Part 10 file as a bare data set without meta information, the input for which CTN
  // takes its syntaxes from the configuration.
  if (RunTool({"dcmconv", "-F", "+ti", files[0].string(), raw.string()}).exitCode != 0) return "dcmconv failed";
  // Each early return gives a text instead of a UID, so the failed comparison shows which step
  // went wrong.
  if (send({raw}) != Result::Ok) return "send failed";
  const auto got = received();
  if (got.size() != 1) return std::to_string(got.size()) + " files received";
  return FileTransferSyntax(got[0]);
}

TEST_P(CtnConfigurationTest, DataSetWithoutMetaUsesTheConfiguredSyntax) {
  // CTN reads its configuration once per process: the case runs in a fresh
  // copy of this program, also when the whole binary runs in one process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto& c = GetParam();
  // EXPECT_EXIT runs the block in a child process and passes only when the child exits 0, which it
  // does when the syntax matches, and its stderr contains "received syntax". std::exit does not
  // run destructors of local objects, so the inner scope ends the peer and scratch folder first.
  EXPECT_EXIT(
      {
        std::string syntax;
        {
          // The peer lives inside the copy, so it is stopped before the copy exits.
          ScratchDir scratch{"ctn-configuration"};
          StoreScpPeer peer{scratch / "peer"};
          syntax = SyntaxSentWith(
              c, scratch.Path(),
              [&peer](const std::vector<fs::path>& paths) {
                // Sends one path, the raw data set, on a fresh association.
                auto buffer = PathBuffer(paths);
                return SendSeries(kHost, peer.PortText().c_str(), kOurTitle, "STORESCP",
                                  static_cast<std::int32_t>(paths.size()), buffer.data(), nullptr);
              },
              [&peer] { return peer.Received(); });
        }
        std::fprintf(stderr, "received syntax %s\n", syntax.c_str());
        std::exit(syntax == c.expectedSyntax ? 0 : 1);
      },
      testing::ExitedWithCode(0), "received syntax");
}

INSTANTIATE_TEST_SUITE_P(Configurations, CtnConfigurationTest, testing::ValuesIn(kConfigurations), CaseName());

}  // namespace

namespace {

// A big-endian file sent to a peer that takes little endian: every binary
// value representation arrives with its value, standard and private alike
// (and a little-endian one to a peer that takes big endian).
struct BinaryValueCase {
  const char* name;
  testing_fixtures::Element element;
  const char* peerSyntax = "+xe";  // storescp's preferred syntax
  // Transfer syntax UID the received file must carry; Explicit VR Little Endian by default.
  const char* arrivesIn = "1.2.840.10008.1.2.1";
  // Byte order the test file is written in; big endian unless a case says otherwise.
  TransferSyntax file = TransferSyntax::ExplicitBig;
};

using testing_fixtures::Tag;

// Each case adds one element of the named VR. The OF case expects 1.2.840.10008.1.2, Implicit VR
// Little Endian. The last two cases use a peer preferring +xb and expect 1.2.840.10008.1.2.2,
// Explicit VR Big Endian.
const BinaryValueCase kBinaryValues[] = {
    {"US", Words(Tag{0x0018, 0x106C}, {0x1234, 7})},
    {"SS", Words(Tag{0x0018, 0x9219}, {0xFFFE}, "SS")},
    {"UL", Text(Tag{0x0018, 0x106E}, "UL", "305419896")},
    {"SL", Text(Tag{0x0018, 0x6020}, "SL", "-123456")},
    {"FL", Text(Tag{0x0018, 0x0013}, "FL", "1000.5\\-2.25")},
    {"FD", Text(Tag{0x0018, 0x9087}, "FD", "1000.5")},
    {"AT", Text(Tag{0x0020, 0x9165}, "AT", "(0018,9087)")},
    {"OW", Words(Tag{0x0028, 0x1201}, {1, 0x0203, 0xFFFF, 0x8000}, "OW")},
    // OF goes in implicit VR only, whatever the peer prefers.
    {"OF", Text(Tag{0x0018, 0x1638}, "OF", "0.5\\1.25\\-3.5"), "+xe", "1.2.840.10008.1.2"},
    {"PrivateFD", Text(Tag{0x0019, 0x1001}, "FD", "2.5\\-1000.125")},
    {"PrivateFL", Text(Tag{0x0019, 0x1002}, "FL", "3.75")},
    // The other way round, and big endian kept as it is.
    {"FDLittleToBigPeer", Text(Tag{0x0018, 0x9087}, "FD", "1000.5"), "+xb", "1.2.840.10008.1.2.2",
     TransferSyntax::ExplicitLittle},
    {"FDBigToBigPeer", Text(Tag{0x0018, 0x9087}, "FD", "1000.5"), "+xb", "1.2.840.10008.1.2.2"},
};

class BigEndianValueTest : public testing::TestWithParam<BinaryValueCase> {
 protected:
  ScratchDir scratch_{"store-big"};
  // Starts the peer with the case's preferred syntax option; GetParam is usable in a member
  // initializer of a parameterized fixture.
  StoreScpPeer peer_{scratch_ / "peer", "STORESCP", {GetParam().peerSyntax}};
};

TEST_P(BigEndianValueTest, ArrivesWithItsValue) {
  ImageSpec spec;
  spec.transferSyntax = GetParam().file;
  // Private cases first add the private creator (0019,0010), which reserves block 10 of group 0019
  // for (0019,1001) and (0019,1002).
  if (std::string(GetParam().name).rfind("Private", 0) == 0) {
    spec.attributes.push_back(Text(Tag{0x0019, 0x0010}, "LO", "KAVRIN TEST"));
  }
  spec.attributes.push_back(GetParam().element);
  auto files = WriteSeries(scratch_ / "big", 1, spec);
  ASSERT_EQ(Result::Ok, SendFile1(kHost, peer_.PortText().c_str(), kOurTitle, "STORESCP", files[0].c_str()));
  auto received = peer_.Received();
  ASSERT_EQ(1u, received.size());
  // The received syntax shows whether the byte order was converted on the way.
  EXPECT_EQ(GetParam().arrivesIn, FileTransferSyntax(received[0]));
  // Values must arrive unchanged whatever conversion took place.
  ExpectArrivedUnchanged(files, received);
}

INSTANTIATE_TEST_SUITE_P(ValueRepresentations, BigEndianValueTest, testing::ValuesIn(kBinaryValues), CaseName());

}  // namespace
