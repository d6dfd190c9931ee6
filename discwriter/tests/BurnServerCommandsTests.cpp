/*
 * Tests the burn-server client exports against scripted local peers. They check the bytes each
 * export sends, how it reads good and bad replies, the recorder-lookup rules under which nothing
 * is sent, the media bin chosen from a device status block, and how a fetched log is written to a
 * file. The fixture's Serve writes a recorder configuration that points every recorder at peer_,
 * except the one reached through the Dbase entry, which is served by real_ and always answers 42.
 * Tests then call the exports by recorder name and compare what the peers recorded through
 * Requests().
 */
#include "ScriptedPeer.h"
#include "SuiteFolders.h"
#include "TraceCapture.h"

#include <discwriter/BurnServerCommands.h>
#include <discwriter/ReplyTimeouts.h>
#include <discwriter/ResultCodes.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace dw = discwriter;
namespace Result = discwriter::Result;
using discwriter::testing::Ints;
using discwriter::testing::RecorderSection;
using discwriter::testing::ScriptedPeer;
using discwriter::testing::SuiteFolders;

// Outputs start at this value; one that still holds it after a call was never written.
constexpr int kUntouched = -12345;

// Recorders of every kind, all served by one peer; a second peer stands
// behind the Dbase entry.
class DiscwriterBurnServer : public ::testing::Test {
 protected:
  void Serve(ScriptedPeer::Script script) {
    peer_ = std::make_unique<ScriptedPeer>(ScriptedPeer::Framing::LengthPrefixed, std::move(script));
    real_ = std::make_unique<ScriptedPeer>(ScriptedPeer::Framing::LengthPrefixed,
                                           [](const std::string&) { return ScriptedPeer::Reply(Ints({42})); });
    const int port = peer_->Port();
    // Five entries are written. RIM and REAL are of type Rimage, NERO (with DirectBurn=no) and
    // DIRECT are of type Nero, and DB is of type Dbase. DB's RecorderID names REAL, which is the
    // only entry on real_'s port.
    folders_.WriteOrvaneInf(RecorderSection(0, "RIM", "Rimage", port) +
                            RecorderSection(1, "NERO", "Nero", port, "DirectBurn=no\r\n") +
                            RecorderSection(2, "DIRECT", "Nero", port) +
                            RecorderSection(3, "DB", "Dbase", port, "RecorderID=REAL\r\n") +
                            RecorderSection(4, "REAL", "Rimage", real_->Port()));
  }
  // The peer gives the same payload to every request.
  void Answer(const std::string& payload) {
    Serve([payload](const std::string&) { return ScriptedPeer::Reply(payload); });
  }
  std::vector<std::string> Requests() const { return peer_->Requests(); }
  int Port() const { return peer_->Port(); }

  SuiteFolders folders_;
  std::unique_ptr<ScriptedPeer> peer_;
  std::unique_ptr<ScriptedPeer> real_;
};

// One export, what it must send and what it makes of a good reply.
struct CommandCase {
  const char* name;
  // Receives the peer's port, which only CheckVersion uses because it takes a host and port
  // instead of a recorder name, and the output slot to fill.
  std::function<int(int port, int& out)> call;
  std::string payload;
  std::string reply;
  int result;
  // The expected output value; kUntouched where the export has none.
  int out;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Payloads and replies are sequences of ints built by Ints. For example, GetMediaType on NERO with
// bin 7 sends {5, 7}, and the reply {3} gives result 0 with output 3. SetServerState and
// RemoveOldEvents instead return the reply value itself as their result, for example 33 and 12.
const CommandCase kCommands[] = {
    {"GetMediaType", [](int, int& out) { return dw::CDB_GetMediaType("NERO", &out, 7); }, Ints({5, 7}), Ints({3}),
     0, 3},
    {"GetServerState", [](int, int& out) { return dw::CDB_GetServerState("RIM", &out); }, Ints({9}), Ints({2}), 0,
     2},
    {"SetServerState", [](int, int&) { return dw::CDB_SetServerState("RIM", 4, -5); }, Ints({10, 4, -5}),
     Ints({33}), 33, kUntouched},
    {"ReloadBin", [](int, int&) { return dw::CDB_ReloadBin("RIM", 2); }, Ints({11, 2}), Ints({0}), 0, kUntouched},
    {"RemoveOldEvents", [](int, int&) { return dw::CDB_removeOldEvents("RIM", 30); }, Ints({15, 30}), Ints({12}),
     12, kUntouched},
    {"Echo", [](int, int& out) { return dw::CDB_getEcho("RIM", &out); }, Ints({3}), Ints({77}), 0, 77},
    {"CheckVersion", [](int port, int& out) { return dw::CDB_CheckVersion("127.0.0.1", port, &out); }, Ints({14}),
     Ints({0x0105}), 0, 0x0105},
    {"ChangeMediaTypeToAGivenBin", [](int, int&) { return dw::CDB_ChangeMediaType("RIM", 4, 3); }, Ints({6, 4, 3}),
     Ints({0}), 0, kUntouched},
};

class DiscwriterBurnCommands : public DiscwriterBurnServer, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(DiscwriterBurnCommands, SendTheirPayloadAndReadTheReply) {
  const CommandCase& c = GetParam();
  Answer(c.reply);
  int out = kUntouched;
  EXPECT_EQ(c.call(Port(), out), c.result);
  EXPECT_EQ(out, c.out);
  const auto requests = Requests();
  // This is asserted first so that back() is never called on an empty list.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back(), c.payload);
}

INSTANTIATE_TEST_SUITE_P(Exports, DiscwriterBurnCommands, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Replies that are not the four bytes an export reads.
struct BadReplyCase {
  const char* name;
  ScriptedPeer::Answer answer;
  int result;
};

void PrintTo(const BadReplyCase& c, std::ostream* os) { *os << c.name; }

// Short, Empty and Oversized are complete replies of the wrong length; Oversized is 8 bytes where
// 4 are read. The two answers with the flag false end in ReceiveFailed, and CutInsideTheFrame
// announces 8 bytes but delivers 1. The one answer with the flag true ends in NoReplyInTime.
const BadReplyCase kBadReplies[] = {
    {"Short", ScriptedPeer::Reply("\x01\x02"), Result::BadServerReply},
    {"Empty", ScriptedPeer::Reply(""), Result::BadServerReply},
    {"Oversized", ScriptedPeer::Reply(Ints({1, 2})), Result::BadServerReply},
    {"ClosedWithoutReply", ScriptedPeer::Answer{"", false}, Result::ReceiveFailed},
    {"CutInsideTheFrame", ScriptedPeer::Answer{ScriptedPeer::Int32(8) + "\x01", false}, Result::ReceiveFailed},
    {"Silent", ScriptedPeer::Answer{"", true}, Result::NoReplyInTime},
};

class DiscwriterBurnBadReplies : public DiscwriterBurnServer, public ::testing::WithParamInterface<BadReplyCase> {
 protected:
  // A reply time limit of 1 keeps the Silent case short; TearDown sets the limit to 0 again.
  void SetUp() override { dw::SetReplyTimeoutLimit(1); }
  void TearDown() override { dw::SetReplyTimeoutLimit(0); }
};

TEST_P(DiscwriterBurnBadReplies, GiveTheirCodeAndLeaveOutputsAlone) {
  const ScriptedPeer::Answer answer = GetParam().answer;
  Serve([answer](const std::string&) { return answer; });
  int echo = kUntouched, version = kUntouched, media = kUntouched;
  // Every export tried against the same faulty peer must give the case's code and leave its output
  // at kUntouched.
  EXPECT_EQ(dw::CDB_getEcho("RIM", &echo), GetParam().result);
  EXPECT_EQ(dw::CDB_CheckVersion("127.0.0.1", Port(), &version), GetParam().result);
  EXPECT_EQ(dw::CDB_GetMediaType("NERO", &media, 1), GetParam().result);
  EXPECT_EQ(dw::CDB_SetServerState("RIM", 1, 2), GetParam().result);
  EXPECT_EQ(echo, kUntouched);
  EXPECT_EQ(version, kUntouched);
  EXPECT_EQ(media, kUntouched);
  dw::_RimageHardwareStatus loader{};
  EXPECT_EQ(dw::CDB_getLoaderState("RIM", &loader), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Replies, DiscwriterBurnBadReplies, ::testing::ValuesIn(kBadReplies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscwriterBurnServer, NobodyListeningGivesTheSendCode) {
  // Nothing listens on this port, so each export fails at sending and never reaches reading.
  const int closed = discwriter::testing::ClosedPort();
  int version = kUntouched;
  EXPECT_EQ(dw::CDB_CheckVersion("127.0.0.1", closed, &version), Result::SendFailed);
  EXPECT_EQ(dw::CDB_DialogAction("127.0.0.1", closed, "x", 1), Result::SendFailed);
  // The output block holds kStatusBlockSize bytes as ints.
  std::vector<int> block(dw::kStatusBlockSize / sizeof(int));
  EXPECT_EQ(dw::CDB_GetStatusDevice("127.0.0.1", closed, block.data()), Result::SendFailed);
  EXPECT_EQ(version, kUntouched);
}

TEST_F(DiscwriterBurnServer, UnknownRecorderOrWrongTypeSendsNothing) {
  Answer(Ints({0}));
  // The recorder name and type are checked before any connection. Unknown names give
  // CommandRecorderNotDefined; Rimage-only commands on NERO and echo on DB give WrongRecorderType.
  // The peer records no request, and ReloadBin traces the wrong type without its return line.
  discwriter::testing::TraceCapture traces;
  int out = kUntouched;
  EXPECT_EQ(dw::CDB_getEcho("NOBODY", &out), Result::CommandRecorderNotDefined);
  EXPECT_EQ(dw::CDB_GetLog("NOBODY", 1, 2, "log.txt"), Result::CommandRecorderNotDefined);
  EXPECT_EQ(dw::CDB_ChangeMediaType("NOBODY", 1, 0), Result::CommandRecorderNotDefined);
  EXPECT_EQ(dw::CDB_ReloadBin("NERO", 1), Result::WrongRecorderType);
  EXPECT_EQ(dw::CDB_getEcho("DB", &out), Result::WrongRecorderType);
  EXPECT_EQ(dw::CDB_ChangeMediaType("NERO", 1, 0), Result::WrongRecorderType);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(out, kUntouched);
  EXPECT_TRUE(traces.Contains("CDB_ReloadBin - wrong device type"));
  EXPECT_FALSE(traces.Contains("CDB_ReloadBin: return"));
  EXPECT_TRUE(traces.Contains("CDB_ChangeMediaType: urządzenie nie jest typu RIMAGE"));
}

TEST_F(DiscwriterBurnServer, MediaTypeOfADirectBurnerIsNotAsked) {
  // DIRECT is a Nero entry without DirectBurn=no; for it the export returns Ok without asking
  // anything and leaves the output alone.
  Answer(Ints({3}));
  int media = kUntouched;
  EXPECT_EQ(dw::CDB_GetMediaType("DIRECT", &media, 1), Result::Ok);
  EXPECT_EQ(media, kUntouched);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(DiscwriterBurnServer, MediaTypeOfADbaseEntryComesFromItsRealRecorder) {
  // The request for DB is sent to real_ as {5, 1}, its fixed 42 comes back, and peer_ sees
  // nothing.
  Answer(Ints({3}));
  int media = kUntouched;
  EXPECT_EQ(dw::CDB_GetMediaType("DB", &media, 1), Result::Ok);
  EXPECT_EQ(media, 42);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(real_->Requests(), std::vector<std::string>{Ints({5, 1})});
}

TEST_F(DiscwriterBurnServer, DialogActionSendsOneHundredThirtySixBytesAndWaitsForNothing) {
  Serve([](const std::string&) { return ScriptedPeer::Answer{"", false}; });
  const std::string text(200, 't');
  // The 200-character text is cut to 127 characters plus a zero, a 128-byte field, so the request
  // is 4 + 128 + 4 = 136 bytes. The peer closes without replying, yet the call returns Ok.
  EXPECT_EQ(dw::CDB_DialogAction("127.0.0.1", Port(), text.c_str(), 9), Result::Ok);
  // The call has already returned; this waits until the peer has recorded the one request.
  const auto requests = peer_->AwaitRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], Ints({12}) + std::string(127, 't') + std::string(1, '\0') + Ints({9}));
}

TEST_F(DiscwriterBurnServer, LoaderStateTakesExactlyItsBlock) {
  std::string block(dw::kLoaderStatusSize, '\0');
  // The i * 7 pattern makes any shifted or misplaced byte show up in the memcmp.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  Answer(block);
  dw::_RimageHardwareStatus loader{};
  EXPECT_EQ(dw::CDB_getLoaderState("RIM", &loader), Result::Ok);
  EXPECT_EQ(std::memcmp(loader.bytes, block.data(), block.size()), 0);
  EXPECT_EQ(Requests().back(), Ints({13}));
}

TEST_F(DiscwriterBurnServer, LoaderStateOfAnotherSizeIsNoReply) {
  // One byte short and one byte over are both rejected, and the loader block keeps its zeros.
  for (const std::size_t size : {dw::kLoaderStatusSize - 1, dw::kLoaderStatusSize + 1}) {
    peer_.reset();
    Answer(std::string(size, 'L'));
    dw::_RimageHardwareStatus loader{};
    EXPECT_EQ(dw::CDB_getLoaderState("RIM", &loader), Result::BadServerReply) << size;
    EXPECT_EQ(loader.bytes[0], 0) << size;
  }
}

std::vector<int> StatusBlock() { return std::vector<int>(dw::kStatusBlockSize / sizeof(int), -1); }

TEST_F(DiscwriterBurnServer, StatusReplyIsCutToTheBlock) {
  // The reply is 100 bytes longer than the block. The extra int pushed after the block must still
  // be -1, so the copy stops at kStatusBlockSize.
  std::string reply(dw::kStatusBlockSize + 100, 'S');
  Answer(reply);
  std::vector<int> block = StatusBlock();
  block.push_back(-1);  // a guard after the block
  EXPECT_EQ(dw::CDB_GetStatusDevice("127.0.0.1", Port(), block.data()), Result::Ok);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), dw::kStatusBlockSize),
            std::string(dw::kStatusBlockSize, 'S'));
  EXPECT_EQ(block.back(), -1);
  EXPECT_EQ(Requests().back(), Ints({2}));
}

TEST_F(DiscwriterBurnServer, ShortStatusReplyLeavesTheRestCleared) {
  // An 8-byte reply fills the first two ints, and the rest of the block is cleared from -1 to 0.
  Answer(Ints({7, 8}));
  std::vector<int> block = StatusBlock();
  EXPECT_EQ(dw::CDB_GetStatusDevice("127.0.0.1", Port(), block.data()), Result::Ok);
  EXPECT_EQ(block[0], 7);
  EXPECT_EQ(block[1], 8);
  EXPECT_EQ(block[2], 0);
  EXPECT_EQ(block.back(), 0);
}

TEST_F(DiscwriterBurnServer, EmptyStatusReplyIsNoStatus) {
  // An empty reply gives BadServerReply; the test expects the first int to hold kStatusBlockSize
  // and the second to be cleared.
  Answer("");
  std::vector<int> block = StatusBlock();
  EXPECT_EQ(dw::CDB_GetStatusDevice("127.0.0.1", Port(), block.data()), Result::BadServerReply);
  EXPECT_EQ(block[0], static_cast<int>(dw::kStatusBlockSize));
  EXPECT_EQ(block[1], 0);
}

// The device status a Rimage burn server reports: bins with their media
// masks and flags.
struct Bin {
  int media;
  bool active;
};

// Builds a full status block of zeros with the bin count at kStatusBinCountOffset. The mask of the
// i-th listed bin goes at the media offset plus 4i and its flag (1 or 0) at the flags offset plus
// 4i, each as a 4-byte int from Int32.
std::string StatusWithBins(int count, std::initializer_list<Bin> bins) {
  std::string block(dw::kStatusBlockSize, '\0');
  auto put = [&block](std::size_t offset, int value) {
    const std::string v = ScriptedPeer::Int32(value);
    block.replace(offset, 4, v);
  };
  put(dw::kStatusBinCountOffset, count);
  int i = 0;
  for (const Bin& bin : bins) {
    put(dw::kStatusBinMediaOffset + 4 * i, bin.media);
    put(dw::kStatusBinFlagsOffset + 4 * i, bin.active ? 1 : 0);
    ++i;
  }
  return block;
}

struct BinCase {
  const char* name;
  std::string status;
  int media;
  int result;
  int bin;  // the bin command 6 carries; 0: command 6 not sent
};

void PrintTo(const BinCase& c, std::ostream* os) { *os << c.name; }

// Bins are numbered from 1. In the first case, media 6 against the active mask 4 counts as already
// handled, so command 6 is never sent. The count is clamped to 8 (100000 reads eight bins), and a
// negative count reads no bins. When no bin read is active, bin 1 is asked.
const BinCase kBins[] = {
    {"AnActiveBinAlreadyTakesTheMedia", StatusWithBins(3, {{1, true}, {2, false}, {4, true}}), 6,
     Result::MediaAlreadyHandled, 0},
    {"AnInactiveBinDoesNotCount", StatusWithBins(3, {{1, true}, {8, false}, {2, true}}), 8, 0, 1},
    {"FirstActiveBinTakesNewMedia", StatusWithBins(3, {{8, false}, {1, true}, {2, true}}), 8, 0, 2},
    {"NoActiveBinAsksTheFirst", StatusWithBins(2, {{1, false}, {2, false}}), 8, 0, 1},
    {"BinsBeyondTheCountAreNotRead", StatusWithBins(1, {{1, false}, {8, true}}), 8, 0, 1},
    {"ACountBeyondEightReadsEight", StatusWithBins(100000, {{1, false}, {1, false}, {1, false}, {1, false},
                                                             {1, false}, {1, false}, {1, false}, {2, true}}),
     8, 0, 8},
    {"ANegativeCountReadsNone", StatusWithBins(-3, {{8, true}}), 8, 0, 1},
};

class DiscwriterMediaBins : public DiscwriterBurnServer, public ::testing::WithParamInterface<BinCase> {};

TEST_P(DiscwriterMediaBins, ChosenFromTheDeviceStatus) {
  const BinCase& c = GetParam();
  const std::string status = c.status;
  Serve([status](const std::string& request) {
    // Only the status request {2} gets the built block; any other request, command 6 included,
    // gets {0}.
    return ScriptedPeer::Reply(request == Ints({2}) ? status : Ints({0}));
  });
  discwriter::testing::TraceCapture traces;
  EXPECT_EQ(dw::CDB_ChangeMediaType("RIM", c.media, 0), c.result);
  std::vector<std::string> expected{Ints({2})};
  if (c.bin != 0) expected.push_back(Ints({6, c.media, c.bin}));
  EXPECT_EQ(Requests(), expected);
  if (c.result == Result::MediaAlreadyHandled)
    EXPECT_TRUE(traces.Contains("CDB_ChangeMediaType: urządzenie już obsługuje żądany typ płytek"));
}

INSTANTIATE_TEST_SUITE_P(Status, DiscwriterMediaBins, ::testing::ValuesIn(kBins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscwriterBurnServer, ChangeMediaTypeStopsWhenTheStatusFails) {
  // An empty status reply stops the change before command 6, and the trace carries the status
  // call's code.
  Answer("");
  discwriter::testing::TraceCapture traces;
  EXPECT_EQ(dw::CDB_ChangeMediaType("RIM", 8, 0), Result::BadServerReply);
  EXPECT_EQ(Requests(), std::vector<std::string>{Ints({2})});
  EXPECT_TRUE(traces.Contains("CDB_ChangeMediaType: CDB_GetStatusDevice zwróciła 1290"));
}

class DiscwriterBurnLog : public DiscwriterBurnServer {};

TEST_F(DiscwriterBurnLog, ReplyReplacesTheWholeFile) {
  const auto path = folders_.Root() / "server.log";
  // The old 5000-byte file must end up as exactly the 8 new bytes, so the reply replaces the file
  // rather than overwriting its start.
  discwriter::testing::WriteFile(path, std::string(5000, 'o'));
  Answer("new log\n");
  EXPECT_EQ(dw::CDB_GetLog("NERO", 3, 4, path.c_str()), Result::Ok);
  EXPECT_EQ(discwriter::testing::ReadFile(path), "new log\n");
  EXPECT_EQ(Requests().back(), Ints({7, 3, 4}));
}

TEST_F(DiscwriterBurnLog, BackslashesNameFolders) {
  std::filesystem::create_directories(folders_.Root() / "logs");
  // Backslashes in the given path are taken as folder separators.
  const std::string path = folders_.Root().string() + "\\logs\\server.log";
  Answer("x");
  EXPECT_EQ(dw::CDB_GetLog("RIM", 0, 0, path.c_str()), Result::Ok);
  EXPECT_EQ(discwriter::testing::ReadFile(folders_.Root() / "logs" / "server.log"), "x");
}

TEST_F(DiscwriterBurnLog, AFileThatCannotBeWrittenGivesTwenty) {
  Answer("x");
  // Both a path in a missing folder and a null path give LogFileWrite.
  const auto path = folders_.Root() / "missing" / "server.log";
  EXPECT_EQ(dw::CDB_GetLog("RIM", 0, 0, path.c_str()), Result::LogFileWrite);
  EXPECT_EQ(dw::CDB_GetLog("RIM", 0, 0, nullptr), Result::LogFileWrite);
}

TEST_F(DiscwriterBurnLog, NoReplyWritesNoFile) {
  // The peer closes without a reply, so the call gives ReceiveFailed and no file is created.
  Serve([](const std::string&) { return ScriptedPeer::Answer{"", false}; });
  const auto path = folders_.Root() / "server.log";
  EXPECT_EQ(dw::CDB_GetLog("RIM", 0, 0, path.c_str()), Result::ReceiveFailed);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
