// PDUs as a broken or hostile peer may send them, checked before CTN reads a
// byte, and the gate that hands CTN only what was found sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AssociationPduCheck.h"
#include "PduGate.h"

#include <testing/PduBytes.h>

namespace dicomcore {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Phase = AssociationPduCheck::Phase;
using Verdict = AssociationPduCheck::Verdict;

using testing_fixtures::Be16;
using testing_fixtures::Be32;
using testing_fixtures::Le16;
using testing_fixtures::Le32;
// Appends b to a copy of a; the builders below chain PDU parts with it.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Type, reserved byte, the body's length in four big-endian bytes, then the body: Pdu(0x03,
// {0,1,1,3}) is 10 bytes stating length 4.
Bytes Pdu(std::uint8_t type, const Bytes& body) {
  Bytes pdu{type, 0};
  Be32(pdu, static_cast<std::uint32_t>(body.size()));
  return pdu + body;
}
// lengthDelta makes the stated length differ from the value: a delta of 40 on a 6-byte value
// states 46.
Bytes Item(std::uint8_t type, const Bytes& value, int lengthDelta = 0) {
  Bytes item{type, 0};
  Be16(item, static_cast<std::uint32_t>(static_cast<int>(value.size()) + lengthDelta));
  return item + value;
}

// Context id, reserved, result, reserved, then the sub-items; result is 0 unless a case passes
// another.
Bytes Context(std::uint8_t id, const Bytes& subItems, std::uint8_t result = 0) {
  return Item(0x21, Bytes{id, 0, result, 0} + subItems);
}
Bytes Syntax(const std::string& uid) { return Item(0x40, Text(uid)); }
Bytes MaxLength(std::uint32_t value) {
  Bytes v;
  Be32(v, value);
  return Item(0x51, v);
}
Bytes User(const Bytes& subItems) { return Item(0x50, subItems); }
Bytes AppContext() { return Item(0x10, Text("1.2.840.10008.3.1.1.1")); }

// An AC with the fixed part and the given items.
Bytes Accept(const Bytes& items) {
  // The first two bytes are the protocol version, 1; the rest of the 68-byte fixed part is filled
  // with spaces.
  Bytes body{0, 1, 0, 0};
  body.resize(68, 0x20);
  return Pdu(0x02, body + items);
}
// Answers both contexts 1 and 3 with the same syntax and carries a maximum length of 16384.
Bytes SoundItems(const std::string& syntax = "1.2.840.10008.1.2") {
  return AppContext() + Context(1, Syntax(syntax)) + Context(3, Syntax(syntax)) +
         User(MaxLength(16384) + Item(0x52, Text("1.2.3")));
}
// Our RQ, proposing contexts 1 (verification) and 3 (study find).
Bytes Request() {
  Bytes body{0, 1, 0, 0};
  body.resize(68, 0x20);
  auto proposal = [](std::uint8_t id, const std::string& abstract) {
    return Item(0x20, Bytes{id, 0, 0, 0} + Item(0x30, Text(abstract)) + Syntax("1.2.840.10008.1.2"));
  };
  return Pdu(0x01, body + AppContext() + proposal(1, "1.2.840.10008.1.1") +
                       proposal(3, "1.2.840.10008.5.1.4.1.2.2.1") + User(MaxLength(16384)));
}

// A sound AC whose body is `bodyLength` bytes, padded by a sub-item that
// CTN skips.
Bytes AcceptOfBodyLength(std::size_t bodyLength) {
  const Bytes head = AppContext() + Context(1, Syntax("1.2.840.10008.1.2"));
  const Bytes known = MaxLength(16384) + Item(0x52, Text("1.2.3"));
  // Subtracts the fixed part, the head, the user item's 4-byte header, the known sub-items and the
  // padding item's own 4-byte header. For 3*8192-6 = 24570 the whole PDU is 24576 bytes with its
  // 6-byte header; the next case is one byte longer.
  const std::size_t padding = bodyLength - 68 - head.size() - 4 - known.size() - 4;
  return Accept(head + User(known + Item(0x5F, Bytes(padding, 0))));
}

// A P-DATA PDU of PDVs (context, control, value).
struct Pdv {
  std::uint8_t context;
  std::uint8_t control;
  Bytes value;
  std::uint32_t lengthOverride = 0;
};
Bytes Data(const std::vector<Pdv>& pdvs) {
  Bytes body;
  for (const auto& pdv : pdvs) {
    // The stated length covers the context and control bytes as well as the value; a non-zero
    // override replaces it with a false length.
    Be32(body, pdv.lengthOverride != 0 ? pdv.lengthOverride : static_cast<std::uint32_t>(pdv.value.size() + 2));
    body.push_back(pdv.context);
    body.push_back(pdv.control);
    body = body + pdv.value;
  }
  return Pdu(0x04, body);
}

// A C-ECHO-RSP command set, implicit little endian.
Bytes EchoResponse() {
  Bytes command;
  // Each element is group 0000, element number, four-byte little-endian length and value, with no
  // VR because the encoding is implicit.
  auto element = [&](std::uint16_t tag, const Bytes& value) {
    Le16(command, 0x0000);
    Le16(command, tag);
    Le32(command, static_cast<std::uint32_t>(value.size()));
    command = command + value;
  };
  auto us = [](std::uint16_t v) {
    Bytes out;
    Le16(out, v);
    return out;
  };
  // The 17-character UID is padded with a NUL to 18 bytes, so this first element takes 26 bytes.
  element(0x0002, Text("1.2.840.10008.1.1") + Bytes{0});
  element(0x0100, us(0x8030));
  element(0x0120, us(1));
  element(0x0800, us(0x0101));
  element(0x0900, us(0));
  return command;
}

struct PduCase {
  const char* name;
  Bytes pdu;
  Phase phase;
  Verdict expected;
};

void PrintTo(const PduCase& c, std::ostream* os) { *os << c.name; }

std::vector<PduCase> PduCases() {
  const auto awaiting = Phase::AwaitingAnswer;
  const auto associated = Phase::Associated;
  Bytes versionTwo = Accept(SoundItems());
  // Byte 7 is the 6-byte PDU header plus one: the low byte of the version field.
  versionTwo[7] = 2;
  // The check's tables come from the test below: contexts 1 and 3 proposed, only 1 accepted. The
  // mixed-length data cases state PDV lengths of value plus 2: 12, 12, 5 and 32, 11 are sound, but
  // 31, 11, 34 and 10, 10, 14, 10 are not. DataPduLongerThanWeTake passes the 16384 maximum given
  // to the check. The two AcceptOfBodyLength cases sit on either side of a 24576-byte PDU.
  return {
      {"SoundAccept", Accept(SoundItems()), awaiting, Verdict::Sound},
      {"Reject", Pdu(0x03, {0, 1, 1, 3}), awaiting, Verdict::Sound},
      {"AbortWhileAwaiting", Pdu(0x07, {0, 0, 2, 6}), awaiting, Verdict::Sound},
      {"AcceptOnceAssociated", Accept(SoundItems()), associated, Verdict::UnexpectedType},
      {"DataBeforeAnswer", Data({{1, 3, EchoResponse()}}), awaiting, Verdict::UnexpectedType},
      {"RequestFromThePeer", Pdu(0x01, Bytes(68, 0)), awaiting, Verdict::UnexpectedType},
      {"UnknownType", Pdu(0x0A, Bytes(4, 0)), associated, Verdict::UnexpectedType},
      {"RejectOfFiveBytes", Pdu(0x03, {0, 1, 1, 3, 0}), awaiting, Verdict::BadLength},
      {"ReleaseOfNoBytes", Pdu(0x06, {}), associated, Verdict::BadLength},
      {"AcceptShorterThanItsFixedPart", Pdu(0x02, Bytes(60, 0)), awaiting, Verdict::BadLength},
      {"SubItemLongerThanItsItem",
       Accept(AppContext() + Item(0x21, Bytes{1, 0, 0, 0, 0x40, 0, 0x7F, 0xFF}) + User(MaxLength(16384))), awaiting,
       Verdict::BadStructure},
      {"ItemLongerThanThePdu", Accept(AppContext() + Item(0x50, MaxLength(16384), 40)), awaiting,
       Verdict::BadStructure},
      {"TransferSyntaxOverSixtyFourBytes",
       Accept(AppContext() + Context(1, Syntax(std::string(65, '1'))) + User(MaxLength(16384))), awaiting,
       Verdict::BadStructure},
      {"AcceptedContextWithoutSyntax", Accept(AppContext() + Context(1, {}) + User(MaxLength(16384))), awaiting,
       Verdict::BadStructure},
      {"RejectedContextWithoutSyntax",
       Accept(AppContext() + Context(3, {}, 3) + Context(1, Syntax("1.2.840.10008.1.2")) + User(MaxLength(16384))),
       awaiting, Verdict::Sound},
      {"TwoSyntaxesInOneContext",
       Accept(AppContext() + Context(1, Syntax("1.2.840.10008.1.2") + Syntax("1.2.840.10008.1.2.1")) +
              User(MaxLength(16384))),
       awaiting, Verdict::BadStructure},
      {"NoUserInformation", Accept(AppContext() + Context(1, Syntax("1.2.840.10008.1.2"))), awaiting,
       Verdict::BadStructure},
      {"MaximumLengthSix", Accept(AppContext() + Context(1, Syntax("1.2.840.10008.1.2")) + User(MaxLength(6))),
       awaiting, Verdict::BadStructure},
      {"MaximumLengthUnlimited",
       Accept(AppContext() + Context(1, Syntax("1.2.840.10008.1.2")) + User(MaxLength(0))), awaiting,
       Verdict::Sound},
      {"RoleSelectionUidPastItsSubItem",
       Accept(AppContext() + Context(1, Syntax("1.2.840.10008.1.2")) +
              User(MaxLength(16384) + Item(0x54, Bytes{0, 40} + Text("1.2.3") + Bytes{1, 0}))),
       awaiting, Verdict::BadStructure},
      {"VersionNameOverSixteen",
       Accept(AppContext() + Context(1, Syntax("1.2.840.10008.1.2")) +
              User(MaxLength(16384) + Item(0x55, Text(std::string(17, 'V'))))),
       awaiting, Verdict::BadStructure},
      {"SoundData", Data({{1, 3, EchoResponse()}}), associated, Verdict::Sound},
      {"PdvLengthNearTwoGigabytes", Data({{1, 3, Bytes(12, 0), 0x7FFFFFF0}}), associated, Verdict::BadStructure},
      {"PdvOfOneByte", Data({{1, 3, {}, 1}}), associated, Verdict::BadStructure},
      {"PdvOfAContextNotAccepted", Data({{3, 3, EchoResponse()}}), associated, Verdict::BadStructure},
      {"PdvWithReservedControlBits", Data({{1, 0xF3, EchoResponse()}}), associated, Verdict::BadStructure},
      {"DataPduLongerThanWeTake", Data({{1, 2, Bytes(20000, 0)}}), associated, Verdict::BadLength},
      {"AcceptOfProtocolVersionTwo", versionTwo, awaiting, Verdict::BadStructure},
      {"AcceptOfAContextNotProposed",
       Accept(AppContext() + Context(1, Syntax("1.2.840.10008.1.2")) + Context(5, Syntax("1.2.840.10008.1.2")) +
              User(MaxLength(16384))),
       awaiting, Verdict::BadStructure},
      {"ContextAnsweredTwice",
       Accept(AppContext() + Context(1, {}, 3) + Context(1, Syntax("1.2.840.10008.1.2")) + User(MaxLength(16384))),
       awaiting, Verdict::BadStructure},
      {"AcceptFillingCtnsBuffer", AcceptOfBodyLength(3 * 8192 - 6), awaiting, Verdict::Sound},
      {"AcceptPastCtnsBuffer", AcceptOfBodyLength(3 * 8192 - 5), awaiting, Verdict::BadLength},
      // CTN finds each PDV but the first two by the length of the one two
      // before it.
      {"PdvsOfTheFirstsLengthThenAShorterLast",
       Data({{1, 0, Bytes(10, 1)}, {1, 0, Bytes(10, 2)}, {1, 2, Bytes(3, 3)}}), associated, Verdict::Sound},
      {"TwoPdvsOfDifferingLengths", Data({{1, 1, Bytes(30, 1)}, {1, 3, Bytes(9, 2)}}), associated, Verdict::Sound},
      {"ThreePdvsOfDifferingLengths", Data({{1, 1, Bytes(29, 1)}, {1, 1, Bytes(9, 2)}, {1, 3, Bytes(32, 3)}}),
       associated, Verdict::BadStructure},
      {"MiddlePdvLongerThanTheFirst",
       Data({{1, 0, Bytes(8, 1)}, {1, 0, Bytes(8, 2)}, {1, 0, Bytes(12, 3)}, {1, 2, Bytes(8, 4)}}), associated,
       Verdict::BadStructure},
  };
}

class PduCheckTest : public testing::TestWithParam<PduCase> {};

TEST_P(PduCheckTest, GivesItsVerdict) {
  const auto& c = GetParam();
  const Bytes request = Request();
  // The contexts are read from our own RQ and must come out as 1 and 3.
  const std::vector<std::uint8_t> proposed = AssociationPduCheck::ProposedContexts(request.data(), request.size());
  ASSERT_EQ((std::vector<std::uint8_t>{1, 3}), proposed);
  // Only context 1 is accepted, with Implicit VR Little Endian; 16384 is the largest PDU the check
  // takes.
  std::vector<AssociationPduCheck::AcceptedContext> accepted{{1, "1.2.840.10008.1.2"}};
  EXPECT_EQ(c.expected,
            AssociationPduCheck::CheckPdu(c.pdu.data(), c.pdu.size(), c.phase, 16384, proposed, accepted));
}

INSTANTIATE_TEST_SUITE_P(Pdus, PduCheckTest, testing::ValuesIn(PduCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the gate ----------------------------------------------------------------

// The peer: what it sends, handed over five bytes at a time; what we
// send is kept.
class Script final : public PduGate::Transport {
 public:
  Script(Bytes incoming, Bytes& sent, bool& closed) : incoming_(std::move(incoming)), sent_(sent), closed_(closed) {}
  // Every send succeeds in full and is recorded so the test can compare it.
  long Send(const void* data, std::size_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sent_.insert(sent_.end(), bytes, bytes + size);
    return static_cast<long>(size);
  }
  // At most five bytes per call, so every PDU arrives over several reads; 0 once all incoming
  // bytes are used.
  long Receive(void* data, std::size_t size) override {
    const std::size_t count = std::min({size, incoming_.size() - at_, std::size_t{5}});
    std::memcpy(data, incoming_.data() + at_, count);
    at_ += count;
    return static_cast<long>(count);
  }
  int WaitReadable(int) override { return 1; }
  void Close() override { closed_ = true; }

 private:
  Bytes incoming_;
  std::size_t at_ = 0;
  Bytes& sent_;
  bool& closed_;
};

struct GateCase {
  const char* name;
  Bytes afterAccept;  // what the peer sends once associated
  bool refused;
  std::uint8_t abortReason = 6;  // invalid parameter; 2: unexpected PDU
  std::string syntax = "1.2.840.10008.1.2";  // accepted for context 1
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

std::vector<GateCase> GateCases() {
  const Bytes command = EchoResponse();
  // The first element takes 26 bytes, so a cut at 20 falls inside its UID value.
  const Bytes firstHalf(command.begin(), command.begin() + 20);
  const Bytes secondHalf(command.begin() + 20, command.end());
  Bytes undefinedLength = command;
  // Bytes 4 to 7 hold that first element's length.
  undefinedLength[4] = undefinedLength[5] = undefinedLength[6] = undefinedLength[7] = 0xFF;  // (0000,0002)
  Bytes truncated = command;
  // The last element is 10 bytes; dropping 3 leaves its tag and three of its four length bytes.
  truncated.resize(command.size() - 3);
  Bytes identifier;  // (0010,0010) PN "DOE^J "
  Le16(identifier, 0x0010);
  Le16(identifier, 0x0010);
  Le32(identifier, 6);
  identifier = identifier + Text("DOE^J ");
  Bytes runaway = identifier;
  // The element claims 64 bytes, but only 6 follow.
  runaway[4] = 0x40;  // a value longer than the data set
  // Sound in explicit VR little endian, but CTN reads data sets as implicit
  // VR little endian whatever the accepted syntax: there the first length is
  // its VR's letters ("DA": 16708), which land it inside the second value, on
  // a Data Value Representation too long for CTN's field. Over 16 KiB, as CTN
  // reads it from a file it writes first, past the reach of its own import.
  Bytes hidden;
  Le16(hidden, 0x0009);
  Le16(hidden, 0x1001);
  hidden = hidden + Text("DA") + Bytes{0, 0};
  // The bytes 'D', 'A', 0, 0 read as a little-endian length give 0x4144, so the implicit reader
  // skips from byte 8 to byte 16716.
  const std::size_t landing = 8 + 16708;
  // The hidden element's 8-byte header and 64 bytes end the data set at byte 16788.
  const std::size_t total = landing + 8 + 64;
  Le16(hidden, 0x0009);
  Le16(hidden, 0x1002);
  hidden = hidden + Text("OB") + Bytes{0, 0};
  // Read as explicit VR, the OB value starts at byte 20 and runs to the end, covering the landing
  // spot.
  Le32(hidden, static_cast<std::uint32_t>(total - 20));
  hidden.resize(landing, 0);
  Le16(hidden, 0x003A);
  Le16(hidden, 0x0103);
  Le32(hidden, 64);
  hidden.resize(total, 'S');
  // Splitting at 16000 keeps each P-DATA PDU under the 16384 maximum.
  const Bytes hiddenHead(hidden.begin(), hidden.begin() + 16000);
  const Bytes hiddenTail(hidden.begin() + 16000, hidden.end());
  const std::string explicitLittle = "1.2.840.10008.1.2.1";
  // A command of `size` bytes, padded by an error comment.
  auto commandOf = [&](std::size_t size) {
    Bytes padded = command;
    Le16(padded, 0x0000);
    Le16(padded, 0x0902);
    // The error comment's 8-byte header plus its value brings the command to exactly size bytes:
    // 8192 is accepted, 8194 refused.
    Le32(padded, static_cast<std::uint32_t>(size - command.size() - 8));
    padded.resize(size, 'C');
    return padded;
  };
  // Here SoundItems accepts both contexts, so whole commands on 1 and on 3 pass, but a command
  // split across them, or a data set on another context than its command, is refused. AcceptAgain
  // is refused with reason 2, the others with 6.
  return {
      {"CommandInOnePdv", Data({{1, 3, command}}), false},
      {"CommandInTwoPdus", Data({{1, 1, firstHalf}}) + Data({{1, 3, secondHalf}}), false},
      {"CommandThenDataSet", Data({{1, 3, command}, {1, 2, identifier}}), false},
      {"UndefinedLengthCommandElement", Data({{1, 3, undefinedLength}}), true},
      {"TruncatedCommandElement", Data({{1, 3, truncated}}), true},
      {"EmptyCommand", Data({{1, 3, {}}}), true},
      {"DataSetInsideACommand", Data({{1, 1, firstHalf}, {1, 2, identifier}}), true},
      {"DataSetValuePastItsEnd", Data({{1, 3, command}, {1, 2, runaway}}), true},
      {"AcceptAgain", Accept(SoundItems()), true, 2},
      {"CommandFillingCtnsBuffer", Data({{1, 3, commandOf(8192)}}), false},
      {"CommandPastCtnsBuffer", Data({{1, 3, commandOf(8194)}}), true},
      {"CommandSwitchingContext", Data({{1, 1, firstHalf}, {3, 3, secondHalf}}), true},
      {"CommandsOnTwoContexts", Data({{1, 3, command}}) + Data({{3, 3, command}}), false},
      {"DataSetOnAnotherContextThanItsCommand", Data({{1, 3, command}, {3, 2, identifier}}), true},
      {"CommandInsideADataSet", Data({{1, 3, command}}) + Data({{1, 0, identifier}}) + Data({{1, 3, command}}), true},
      {"ExplicitDataSetReadAsCtnReadsIt",
       Data({{1, 3, command}}) + Data({{1, 0, hiddenHead}}) + Data({{1, 2, hiddenTail}}), true, 6, explicitLittle},
      {"ImplicitDataSetInAnExplicitContext", Data({{1, 3, command}, {1, 2, identifier}}), false, 6, explicitLittle},
  };
}

class GateTest : public testing::TestWithParam<GateCase> {};

TEST_P(GateTest, HandsOverOnlySoundPdus) {
  const auto& c = GetParam();
  const Bytes accept = Accept(SoundItems(c.syntax));
  Bytes sent;
  bool closed = false;
  PduGate gate(std::make_unique<Script>(accept + c.afterAccept, sent, closed), 16384);
  // CTN writes its RQ in two parts, then reads the header of the answer,
  // then the rest.
  const Bytes request = Request();
  // The RQ must pass unchanged, and the gate must see it before it takes an AC.
  ASSERT_EQ(10, gate.Write(request.data(), 10));
  ASSERT_EQ(static_cast<int>(request.size() - 10), gate.Write(request.data() + 10, static_cast<int>(request.size() - 10)));
  ASSERT_EQ(request, sent);
  sent.clear();
  Bytes read(accept.size());
  // Each call returns the full count asked for, though the script gives five bytes at a time.
  ASSERT_EQ(6, gate.Read(read.data(), 6));
  ASSERT_EQ(static_cast<int>(accept.size() - 6), gate.Read(read.data() + 6, static_cast<int>(accept.size() - 6)));
  EXPECT_EQ(accept, read);

  Bytes delivered(c.afterAccept.size());
  std::size_t got = 0;
  int part = 0;
  // Reads until everything has arrived or the gate returns 0 or -1.
  while (got < delivered.size() &&
         (part = gate.Read(delivered.data() + got, static_cast<int>(delivered.size() - got))) > 0) {
    got += static_cast<std::size_t>(part);
  }
  EXPECT_EQ(c.refused, gate.Refused());
  if (c.refused) {
    // Nothing of the unsound PDU reached CTN, the peer got an A-ABORT and the
    // connection is closed; later calls fail at once.
    EXPECT_LT(got, c.afterAccept.size());
    // Type 7, length 4, two reserved bytes, source 2 and the case's reason.
    EXPECT_EQ((Bytes{0x07, 0, 0, 0, 0, 4, 0, 0, 2, c.abortReason}), sent);
    EXPECT_TRUE(closed);
    EXPECT_EQ(-1, gate.Read(delivered.data(), 1));
    EXPECT_EQ(0, gate.Poll(5)) << "nothing more will come";
  } else {
    EXPECT_EQ(c.afterAccept, delivered);
    EXPECT_TRUE(sent.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, GateTest, testing::ValuesIn(GateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gate, RefusesAnAcceptWhenItSawNoRequest) {
  const Bytes accept = Accept(SoundItems());
  Bytes sent;
  bool closed = false;
  PduGate gate(std::make_unique<Script>(accept, sent, closed), 16384);
  Bytes read(accept.size());
  // No RQ was written, so an AC at the start is unexpected.
  EXPECT_EQ(-1, gate.Read(read.data(), 6));
  EXPECT_TRUE(gate.Refused());
}

TEST(Gate, EndOfStreamIsAFailureForCtn) {
  Bytes sent;
  bool closed = false;
  PduGate gate(std::make_unique<Script>(Bytes{}, sent, closed), 16384);
  std::uint8_t byte = 0;
  // CTN reads again after 0; it must see a failure or it never stops.
  EXPECT_EQ(-1, gate.Read(&byte, 1));
  EXPECT_EQ(-1, gate.Read(&byte, 1));
  // End of stream does not count as a refusal.
  EXPECT_FALSE(gate.Refused());
}

}  // namespace
}  // namespace dicomcore
