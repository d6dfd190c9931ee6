/*
 * Drives the RI_ export functions against a ScriptedPeer that stands in for the burn server on
 * loopback. Each fixture test calls Serve first. Serve starts the peer with a responder that gets
 * every received request already decoded into a t_cd_task, and writes a settings file that points
 * the client at the peer's port. The test then calls an export and reads back the bytes the peer
 * received through Request or AwaitRequests, comparing them with a record built by EncodeTask.
 * Parameter tables cover priority defaults, status replies, the state-to-code map, and replies
 * that break off or never come. Further tests cover settings with no server or no port.
 */
#include "ScriptedPeer.h"
#include "SuiteFolders.h"

#include <discwriter/ReplyTimeouts.h>
#include <discwriter/ResultCodes.h>
#include <discwriter/RimageClient.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

namespace dw = discwriter;
using discwriter::SetTaskText;
using discwriter::t_cd_task;
using discwriter::testing::ScriptedPeer;
using discwriter::testing::SuiteFolders;

// Encodes a record into a std::string so it compares directly with the raw bytes the peer keeps
// for each request.
std::string Bytes(const t_cd_task& t) {
  const auto bytes = dw::EncodeTask(t);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The bool DecodeTask returns is not checked, so bytes of the wrong length give whatever
// DecodeTask leaves in this default record.
t_cd_task Record(const std::string& bytes) {
  t_cd_task t;
  dw::DecodeTask(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), t);
  return t;
}

// The server's answer to a request, made from the request.
using Responder = std::function<ScriptedPeer::Answer(const t_cd_task& request)>;

// Sends the request's own bytes back, so the reply's error field is 0 and the start, abort and
// reload exports it is used with report 0.
ScriptedPeer::Answer Echo(const t_cd_task& request) { return {Bytes(request), false}; }

class DiscwriterRimage : public ::testing::Test {
 protected:
  // The peer must exist before the settings are written, because its port goes into them.
  void Serve(Responder responder) {
    peer_ = std::make_unique<ScriptedPeer>(ScriptedPeer::Framing::TaskRecord,
                                           [responder](const std::string& bytes) { return responder(Record(bytes)); });
    folders_.WriteOrvaneInf("[Rimage]\r\nRImageServer=127.0.0.1\r\nRImageServerPort=" +
                            std::to_string(peer_->Port()) + "\r\n");
  }
  // When no request arrived this returns an empty string, so the comparison fails instead of
  // calling back on an empty list.
  std::string Request() const {
    const auto requests = peer_->AwaitRequests(1);
    return requests.empty() ? std::string() : requests.back();
  }

  SuiteFolders folders_;
  std::unique_ptr<ScriptedPeer> peer_;
};

TEST_F(DiscwriterRimage, StartSendsTheJobAsABareRecordAndReturnsTheReplysError) {
  Serve([](const t_cd_task& request) {
    t_cd_task reply = request;
    reply.error = 17;
    return ScriptedPeer::Answer{Bytes(reply), false};
  });
  // The reply copies the request but carries error 17, and RI_StartTask hands that field back as
  // its result.
  EXPECT_EQ(dw::RI_StartTask("client7", "ORD-1", "D:\\burn\\", 3, "High", "Label", "l.btw", "text"), 17);
  // Only these fields travel in a start request: size holds the full record length 4331, command
  // is 1, and every other field keeps its default.
  t_cd_task expected;
  expected.size = 4331;
  expected.command = 1;
  SetTaskText(expected.client_id, "client7");
  SetTaskText(expected.orvane_order_id, "ORD-1");
  SetTaskText(expected.image_dir, "D:\\burn\\");
  expected.number_of_copies = 3;
  SetTaskText(expected.priority, "High");
  SetTaskText(expected.label, "Label");
  SetTaskText(expected.btw_file, "l.btw");
  SetTaskText(expected.btw_text, "text");
  EXPECT_EQ(Request(), Bytes(expected));
}

struct PriorityCase {
  const char* name;
  const char* given;
  const char* sent;
};

// Lets gtest print a case by its name in failure output instead of dumping its bytes.
void PrintTo(const PriorityCase& c, std::ostream* os) { *os << c.name; }

// An empty or null priority goes out as Normal; any other text, known or not, is sent unchanged.
const PriorityCase kPriorities[] = {
    {"Empty", "", "Normal"},
    {"Null", nullptr, "Normal"},
    {"High", "High", "High"},
    {"AnyOtherTextUnchanged", "urgent", "urgent"},
};

class DiscwriterRimagePriority : public DiscwriterRimage, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(DiscwriterRimagePriority, IsSentAsGiven) {
  Serve(Echo);
  EXPECT_EQ(dw::RI_StartTask("c", "o", "dir", 1, GetParam().given, "", "", ""), 0);
  // Echo returns the request unchanged, so decoding the recorded request shows the priority
  // exactly as the client sent it.
  EXPECT_EQ(dw::TaskText(Record(Request()).priority), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Texts, DiscwriterRimagePriority, ::testing::ValuesIn(kPriorities),
                         [](const auto& info) { return std::string(info.param.name); });

// What the server says about a job, and what RI_Status makes of it.
struct StatusCase {
  const char* name;
  const char* replyOrder;
  const char* replyClient;
  const char* state;
  const char* orderid;
  int error;
  int result;
  unsigned jobNumber;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// A reply counts only when its order and client texts match exactly, case included. The state then
// maps to its code, and the job number comes from the leading digits of orderid: 77abc gives 77,
// x1 gives 0. A reply for another order or client gives 1001 with job 0, and a nonzero error field
// gives RimageBadReply with job 0 whatever the state.
const StatusCase kStatuses[] = {
    {"CdCompleted", "ORD-1", "client7", "cd_completed", "123", 0, 2002, 123},
    {"ImageFailed", "ORD-1", "client7", "image_failed", "5", 0, 1004, 5},
    {"UnknownStateIsInProcess", "ORD-1", "client7", "files_download", "9", 0, 1001, 9},
    {"NumberStopsAtTheFirstNonDigit", "ORD-1", "client7", "cd_in_process", "77abc", 0, 2001, 77},
    {"NoDigitsIsJobZero", "ORD-1", "client7", "cd_in_process", "x1", 0, 2001, 0},
    {"AnotherOrderIsNotOurs", "ORD-2", "client7", "cd_completed", "55", 0, 1001, 0},
    {"AnotherClientIsNotOurs", "ORD-1", "client8", "cd_failed", "55", 0, 1001, 0},
    {"OrderIdsCompareWithCase", "ord-1", "client7", "cd_completed", "55", 0, 1001, 0},
    {"ErrorInTheReply", "ORD-1", "client7", "cd_completed", "55", 4, dw::Result::RimageBadReply, 0},
};

class DiscwriterRimageStatus : public DiscwriterRimage, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(DiscwriterRimageStatus, ComesFromTheReplyForOurJob) {
  const StatusCase c = GetParam();
  Serve([c](const t_cd_task&) {
    t_cd_task reply;
    SetTaskText(reply.orvane_order_id, c.replyOrder);
    SetTaskText(reply.client_id, c.replyClient);
    SetTaskText(reply.state, c.state);
    SetTaskText(reply.orderid, c.orderid);
    reply.error = c.error;
    return ScriptedPeer::Answer{Bytes(reply), false};
  });
  // Starting at 999 shows that RI_Status writes the job number in every case, zero included.
  std::uint32_t job = 999;
  EXPECT_EQ(dw::RI_Status("client7", "ORD-1", &job), c.result);
  EXPECT_EQ(job, c.jobNumber);
  // The status request is command 3 with only the client and order id set.
  t_cd_task expected;
  expected.command = 3;
  SetTaskText(expected.client_id, "client7");
  SetTaskText(expected.orvane_order_id, "ORD-1");
  EXPECT_EQ(Request(), Bytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Replies, DiscwriterRimageStatus, ::testing::ValuesIn(kStatuses),
                         [](const auto& info) { return std::string(info.param.name); });

struct StateCase {
  const char* state;
  int code;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.state; }

// Only exact lower-case texts map to their codes; a change of case, a bare prefix, the empty text
// and a trailing space all fall to 1001.
const StateCase kStates[] = {
    {"image_not_started", 1000}, {"image_in_process", 1001}, {"image_completed", 1002}, {"image_cancelled", 1003},
    {"image_failed", 1004},      {"cd_not_started", 2000},   {"cd_in_process", 2001},   {"cd_completed", 2002},
    {"cd_cancelled", 2003},      {"cd_failed", 2004},        {"CD_COMPLETED", 1001},    {"cd_", 1001},
    {"", 1001},                  {"image_completed ", 1001},
};

class DiscwriterRimageStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(DiscwriterRimageStates, MapToTheirCodes) { EXPECT_EQ(dw::RimageStateCode(GetParam().state), GetParam().code); }

// Parameter names may hold only letters, digits and underscores, and some states are empty or
// collide after cleaning, so each name starts with its index. The empty state becomes S12_, and
// image_completed with a trailing space becomes S13_image_completed_.
INSTANTIATE_TEST_SUITE_P(Texts, DiscwriterRimageStates, ::testing::ValuesIn(kStates), [](const auto& info) {
  std::string name = info.param.state;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return "S" + std::to_string(info.index) + "_" + name;
});

// LeadingNumber saturates at the largest 32-bit value instead of wrapping, and leading zeros add
// nothing.
TEST(DiscwriterRimageNumbers, StopAtTheLargest32BitValue) {
  EXPECT_EQ(dw::LeadingNumber("4294967295"), 4294967295u);
  EXPECT_EQ(dw::LeadingNumber("99999999999999999999"), 4294967295u);
  EXPECT_EQ(dw::LeadingNumber("007"), 7u);
}

TEST_F(DiscwriterRimage, AbortAndReloadSendTheirRequests) {
  Serve(Echo);
  EXPECT_EQ(dw::RI_Abort("client7", "ORD-1"), 0);
  EXPECT_EQ(dw::RI_ReloadBin("a", "b"), 0);
  // Both requests reach the same peer in call order, so they are checked by position.
  const auto requests = peer_->AwaitRequests(2);
  ASSERT_EQ(requests.size(), 2u);
  t_cd_task abort;
  abort.command = 5;
  SetTaskText(abort.client_id, "client7");
  SetTaskText(abort.orvane_order_id, "ORD-1");
  EXPECT_EQ(requests[0], Bytes(abort));
  // The reload request carries command 7 alone; the two texts passed to RI_ReloadBin do not appear
  // in it.
  t_cd_task reload;
  reload.command = 7;
  EXPECT_EQ(requests[1], Bytes(reload));
}

// Replies that break off, or never come: each export's code.
struct BrokenCase {
  const char* name;
  ScriptedPeer::Answer answer;
  int start, status, abort, reload;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// A reply shorter than the 4331-byte record makes start, status and abort give -2. RI_ReloadBin
// gives 0 once any bytes came back and -1 when none did. A peer that never answers gives -2 for
// start and -1 for the rest.
const BrokenCase kBroken[] = {
    {"ClosedAfterHundredBytes", {std::string(100, '\0'), false}, -2, -2, -2, 0},
    {"ClosedOneByteShort", {std::string(4330, '\0'), false}, -2, -2, -2, 0},
    {"ClosedWithoutData", {"", false}, -2, -2, -2, -1},
    {"Silent", {"", true}, -2, -1, -1, -1},
};

class DiscwriterRimageBroken : public DiscwriterRimage, public ::testing::WithParamInterface<BrokenCase> {
 protected:
  // A limit of 1 keeps the Silent case from waiting long; TearDown sets it back to 0 so later
  // tests do not inherit the short wait.
  void SetUp() override { dw::SetReplyTimeoutLimit(1); }
  void TearDown() override { dw::SetReplyTimeoutLimit(0); }
};

TEST_P(DiscwriterRimageBroken, RepliesGiveTheirCodes) {
  const BrokenCase c = GetParam();
  Serve([c](const t_cd_task&) { return c.answer; });
  EXPECT_EQ(dw::RI_StartTask("c", "o", "d", 1, "", "", "", ""), c.start);
  std::uint32_t job = 999;
  EXPECT_EQ(dw::RI_Status("c", "o", &job), c.status);
  // Even when the exchange fails, the job number is set to 0.
  EXPECT_EQ(job, 0u);
  EXPECT_EQ(dw::RI_Abort("c", "o"), c.abort);
  EXPECT_EQ(dw::RI_ReloadBin("", ""), c.reload);
}

INSTANTIATE_TEST_SUITE_P(Replies, DiscwriterRimageBroken, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscwriterRimage, NobodyListeningIsUnreachable) {
  // The settings name no server and only a port on which nothing listens, so every export gives -1
  // and the job number is still cleared.
  folders_.WriteOrvaneInf("RImageServerPort=" + std::to_string(discwriter::testing::ClosedPort()) + "\r\n");
  std::uint32_t job = 999;
  EXPECT_EQ(dw::RI_StartTask("c", "o", "d", 1, "", "", "", ""), -1);
  EXPECT_EQ(dw::RI_Status("c", "o", &job), -1);
  EXPECT_EQ(job, 0u);
  EXPECT_EQ(dw::RI_Abort("c", "o"), -1);
  EXPECT_EQ(dw::RI_ReloadBin("", ""), -1);
}

TEST_F(DiscwriterRimage, AHostNameMeansThisComputer) {
  Serve(Echo);
  // Written after Serve's settings, this names a host instead of an address, and the abort still
  // reaches the peer on this machine and gets 0.
  folders_.WriteOrvaneInf("RImageServer=burner.example.org\r\nRImageServerPort=" + std::to_string(peer_->Port()) +
                          "\r\n");
  EXPECT_EQ(dw::RI_Abort("c", "o"), 0);
}

TEST_F(DiscwriterRimage, WithoutAPortTheUsualOneIsTaken) {
  // The usual port may be taken by another program on this computer.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(dw::kRimageDefaultPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // With bind and listen done, the kernel queues the client's connection without any accept call;
  // if another program holds the port, the test is skipped.
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
  if (!free) {
    ::close(fd);
    GTEST_SKIP() << "port 7654 is in use";
  }
  // With no port line, the client must fall back to kRimageDefaultPort to reach the listener
  // above.
  folders_.WriteOrvaneInf("RImageServer=127.0.0.1\r\n");
  // Our listener takes the connection; nobody answers, so the wait ends.
  dw::SetReplyTimeoutLimit(1);
  // A null job pointer is accepted, and the short limit ends the wait for a reply that never
  // comes.
  EXPECT_EQ(dw::RI_Status("c", "o", nullptr), -1);  // connected, then silence
  dw::SetReplyTimeoutLimit(0);
  // The queued connection is accepted only now, which shows the client did connect to the default
  // port.
  const int accepted = ::accept(fd, nullptr, nullptr);
  EXPECT_GE(accepted, 0);
  if (accepted >= 0) ::close(accepted);
  ::close(fd);
}

TEST(DiscwriterRimageNetwork, StartsAndStops) {
  // RI_InitNetwork reports 0 on success, and RI_StopNetwork is called to undo it.
  EXPECT_EQ(dw::RI_InitNetwork(), 0);
  dw::RI_StopNetwork();
}

}  // namespace
