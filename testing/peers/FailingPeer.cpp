// A DICOM peer that fails on purpose: it rejects associations, stays silent,
// answers C-STORE or C-MOVE with a failure status, or drops the connection
// when a C-STORE arrives. The raw modes speak the upper layer by hand to
// send what no toolkit would: malformed PDUs and replies, and replies whose
// values CTN cannot read. Once a raw mode has replied, it appends to
// TRANSCRIPT how the other side ended the association ("A-ABORT",
// "A-RELEASE-RQ" or "closed").
// Usage: kavrin_failing_peer MODE PORT [STATUS [TRANSCRIPT]]
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/diutil.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <testing/PduBytes.h>

namespace {

// ---- raw modes ----------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

bool ReadExactly(int descriptor, std::uint8_t* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t part = read(descriptor, data + got, size - got);
    if (part <= 0) return false;
    got += static_cast<std::size_t>(part);
  }
  return true;
}

void WriteAll(int descriptor, const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t part = send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (part <= 0) return;
    sent += static_cast<std::size_t>(part);
  }
}

std::uint32_t Be32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

using testing_fixtures::Be16;
using testing_fixtures::Be32;
using testing_fixtures::Le16;
using testing_fixtures::Le32;

// One PDU: type and body; false when the peer closed.
bool ReadPdu(int descriptor, std::uint8_t& type, Bytes& body) {
  std::uint8_t header[6];
  if (!ReadExactly(descriptor, header, 6)) return false;
  type = header[0];
  body.resize(Be32(header + 2));
  return ReadExactly(descriptor, body.data(), body.size());
}

Bytes Pdu(std::uint8_t type, const Bytes& body) {
  Bytes pdu{type, 0};
  Be32(pdu, static_cast<std::uint32_t>(body.size()));
  pdu.insert(pdu.end(), body.begin(), body.end());
  return pdu;
}

Bytes Item(std::uint8_t type, const Bytes& value) {
  Bytes item{type, 0};
  Be16(item, static_cast<std::uint32_t>(value.size()));
  item.insert(item.end(), value.begin(), value.end());
  return item;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An A-ASSOCIATE-AC for the request: every context accepted with its first
// syntax; `extra` goes in front of the presentation contexts.
Bytes AcceptFor(const Bytes& request, const Bytes& extra, std::uint8_t& firstContext, std::uint32_t maxLength = 16384) {
  Bytes body(request.begin(), request.begin() + 68);
  body.insert(body.end(), extra.begin(), extra.end());
  Bytes context = Item(0x10, Text("1.2.840.10008.3.1.1.1"));
  body.insert(body.end(), context.begin(), context.end());
  firstContext = 0;
  for (std::size_t at = 68; at + 4 <= request.size();) {
    const std::uint8_t type = request[at];
    const std::size_t length = static_cast<std::size_t>(request[at + 2] << 8 | request[at + 3]);
    if (type == 0x20) {
      const std::uint8_t id = request[at + 4];
      Bytes syntax;
      for (std::size_t sub = at + 8; sub + 4 <= at + 4 + length;) {
        const std::size_t subLength = static_cast<std::size_t>(request[sub + 2] << 8 | request[sub + 3]);
        if (request[sub] == 0x40 && syntax.empty()) syntax.assign(request.begin() + sub + 4, request.begin() + sub + 4 + subLength);
        sub += 4 + subLength;
      }
      Bytes value{id, 0, 0, 0};
      Bytes sub = Item(0x40, syntax);
      value.insert(value.end(), sub.begin(), sub.end());
      Bytes accepted = Item(0x21, value);
      body.insert(body.end(), accepted.begin(), accepted.end());
      if (firstContext == 0) firstContext = id;
    }
    at += 4 + length;
  }
  Bytes maxLengthValue;
  Be32(maxLengthValue, maxLength);
  Bytes user = Item(0x51, maxLengthValue);
  Bytes uid = Item(0x52, Text("1.2.826.0.1.3680043.9.7777"));
  Bytes version = Item(0x55, Text("RAWPEER"));
  user.insert(user.end(), uid.begin(), uid.end());
  user.insert(user.end(), version.begin(), version.end());
  Bytes information = Item(0x50, user);
  body.insert(body.end(), information.begin(), information.end());
  body[0] = 0;
  body[1] = 1;
  return Pdu(0x02, body);
}

// The value of an element of a command set (empty when it has none).
Bytes CommandValue(const Bytes& command, std::uint16_t wanted) {
  for (std::size_t at = 0; at + 8 <= command.size();) {
    const std::uint16_t element = static_cast<std::uint16_t>(command[at + 2] | command[at + 3] << 8);
    const std::uint32_t length = command[at + 4] | command[at + 5] << 8 | command[at + 6] << 16 |
                                 static_cast<std::uint32_t>(command[at + 7]) << 24;
    if (length > command.size() - at - 8) break;
    if (element == wanted) return Bytes(command.begin() + at + 8, command.begin() + at + 8 + length);
    at += 8 + length;
  }
  return {};
}

// The Command Data Set Type of a command set (0x0101: no data set follows).
std::uint16_t DataSetType(const Bytes& command) {
  const Bytes type = CommandValue(command, 0x0800);
  return type.size() == 2 ? static_cast<std::uint16_t>(type[0] | type[1] << 8) : 0x0101;
}

// Reads one whole DIMSE request (command and data set) and keeps its
// command; false when the peer closed or aborted first.
bool ReadRequest(int descriptor, Bytes& command) {
  command.clear();
  bool commandDone = false;
  bool dataDone = false;
  while (!commandDone || (!dataDone && DataSetType(command) != 0x0101)) {
    std::uint8_t type = 0;
    Bytes body;
    if (!ReadPdu(descriptor, type, body) || type != 0x04) return false;
    for (std::size_t at = 0; at + 6 <= body.size();) {
      const std::uint32_t length = Be32(body.data() + at);
      const std::uint8_t control = body[at + 5];
      if (control & 1) command.insert(command.end(), body.begin() + at + 6, body.begin() + at + 4 + length);
      if ((control & 3) == 3) commandDone = true;
      if ((control & 3) == 2) dataDone = true;
      at += 4 + length;
    }
  }
  return true;
}

// A P-DATA-TF PDU of one PDV.
Bytes DataPdu(std::uint8_t context, std::uint8_t control, const Bytes& value, std::uint32_t pdvLength = 0) {
  Bytes body;
  Be32(body, pdvLength != 0 ? pdvLength : static_cast<std::uint32_t>(value.size() + 2));
  body.push_back(context);
  body.push_back(control);
  body.insert(body.end(), value.begin(), value.end());
  return Pdu(0x04, body);
}

// Implicit little-endian elements.
void Element(Bytes& out, std::uint16_t group, std::uint16_t element, const Bytes& value) {
  Le16(out, group);
  Le16(out, element);
  Le32(out, static_cast<std::uint32_t>(value.size()));
  out.insert(out.end(), value.begin(), value.end());
}
void Element(Bytes& out, std::uint16_t element, const std::string& value, std::uint32_t length) {
  Le16(out, 0x0000);
  Le16(out, element);
  Le32(out, length);
  out.insert(out.end(), value.begin(), value.end());
}
Bytes Us(std::uint16_t value) {
  Bytes out;
  Le16(out, value);
  return out;
}

// A response command to the request: its class, its message identifier, the
// given command field and status; with or without a data set to follow.
Bytes ResponseTo(const Bytes& request, std::uint16_t field, std::uint16_t status, bool dataSet) {
  Bytes command;
  Element(command, 0x0000, 0x0002, CommandValue(request, 0x0002));
  Element(command, 0x0000, 0x0100, Us(field));
  Element(command, 0x0000, 0x0120, CommandValue(request, 0x0110));
  Element(command, 0x0000, 0x0800, Us(dataSet ? 0x0102 : 0x0101));
  Element(command, 0x0000, 0x0900, Us(status));
  return command;
}

// A Data Value Representation (003A,0103) of 64 bytes: CTN copies it into a
// field of 20 bytes of the object it builds.
void OverlongWaveformVr(Bytes& out) { Element(out, 0x003A, 0x0103, Bytes(64, 'S')); }

// What a raw mode sends once the request has arrived.
Bytes MalformedReply(const std::string& mode, std::uint8_t context, const Bytes& request) {
  Bytes command;
  if (mode == "overlong-waveform-reply") {
    // The response the request asks for, with one element too many.
    const Bytes field = CommandValue(request, 0x0100);
    const std::uint16_t asked = field.size() == 2 ? static_cast<std::uint16_t>(field[0] | field[1] << 8) : 0;
    command = ResponseTo(request, static_cast<std::uint16_t>(asked | 0x8000), 0x0000, false);
    OverlongWaveformVr(command);
    return DataPdu(context, 0x03, command);
  }
  if (mode == "overlong-waveform-answer") {
    // A pending C-FIND response whose identifier carries the element.
    Bytes identifier;
    Element(identifier, 0x0008, 0x0052, Text("STUDY "));
    OverlongWaveformVr(identifier);
    return DataPdu(context, 0x03, ResponseTo(request, 0x8020, 0xFF00, true)) + DataPdu(context, 0x02, identifier);
  }
  if (mode == "undefined-length-command") {
    Element(command, 0x0002, "1.2.840.10008.1.1", 0xFFFFFFFF);
    return DataPdu(context, 0x03, command);
  }
  if (mode == "truncated-element") {
    Element(command, 0x0002, "1.2.840.1", 64);
    return DataPdu(context, 0x03, command);
  }
  if (mode == "garbage-pdv") {
    return DataPdu(0xEE, 0xF7, Bytes(37, 0xA5));
  }
  // "huge-pdv": a PDV that claims nearly 2 GiB inside a short PDU.
  return DataPdu(context, 0x03, Bytes(12, 0), 0x7FFFFFF0);
}

// ---- answers of more than 16 KiB ---------------------------------------------------

// Answers whose data set is larger than the 16 KiB CTN keeps in memory, so
// that CTN writes it into a file before it reads it. A C-FIND gets a pending
// response at the patient level (name, ID and a patient comment of 40000
// bytes), then the final one; a C-MOVE gets its final response with 1000
// failed sub-operations and their Failed SOP Instance UID List. Each P-DATA
// PDU carries at most 16000 bytes of the data set, so CTN has written a part
// of it when the last PDU comes. "large-answer" is sound;
// "large-unreadable-answer" ends with an element out of order, which CTN
// refuses to read; "large-refused-answer" ends with an element longer than
// what is left, which is refused before CTN sees the last PDU;
// "large-cut-answer" closes the connection instead of sending the last PDU.
// The small "unreadable-answer" has the element out of order without the
// comment. "large-icon-answer" is sound, and carries in place of most of the
// comment an Icon Image Sequence of two items that hold pixel data.
constexpr std::size_t kAnswerFragment = 16000;

bool IsLargeAnswerMode(const std::string& mode) {
  return mode == "large-answer" || mode == "large-unreadable-answer" || mode == "large-refused-answer" ||
         mode == "large-cut-answer" || mode == "unreadable-answer" || mode == "large-icon-answer";
}

bool IsMoveRequest(const Bytes& request) { return CommandValue(request, 0x0100) == Us(0x0021); }

// An Icon Image Sequence of undefined length whose two items hold 64 x 64
// pixels of 8 bits, the second item's values the first's plus one.
void IconSequence(Bytes& out) {
  Le16(out, 0x0088);
  Le16(out, 0x0200);
  Le32(out, 0xFFFFFFFF);
  for (std::uint8_t item = 0; item < 2; ++item) {
    Le16(out, 0xFFFE);
    Le16(out, 0xE000);
    Le32(out, 0xFFFFFFFF);
    Element(out, 0x0028, 0x0002, Us(1));
    Element(out, 0x0028, 0x0004, Text("MONOCHROME2 "));
    Element(out, 0x0028, 0x0010, Us(64));
    Element(out, 0x0028, 0x0011, Us(64));
    Element(out, 0x0028, 0x0100, Us(8));
    Element(out, 0x0028, 0x0101, Us(8));
    Element(out, 0x0028, 0x0102, Us(7));
    Element(out, 0x0028, 0x0103, Us(0));
    Bytes pixels(64 * 64);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i + item);
    Element(out, 0x7FE0, 0x0010, pixels);
    Le16(out, 0xFFFE);
    Le16(out, 0xE00D);
    Le32(out, 0);
  }
  Le16(out, 0xFFFE);
  Le16(out, 0xE0DD);
  Le32(out, 0);
}

Bytes AnswerDataSet(const std::string& mode, bool move) {
  Bytes data;
  if (move) {
    std::string failed;
    for (int i = 1; i <= 1000; ++i) {
      if (i > 1) failed += '\\';
      failed += "1.2.826.0.1.3680043.9.7777.1." + std::to_string(i);
    }
    if (failed.size() % 2 != 0) failed += '\0';
    Element(data, 0x0008, 0x0058, Text(failed));
  } else {
    Element(data, 0x0008, 0x0052, Text("PATIENT "));
    Element(data, 0x0010, 0x0010, Text("ŻÓŁTOWSKA^JADWIGA"));
    Element(data, 0x0010, 0x0020, Text("PL-20000"));
    if (mode == "large-icon-answer") {
      Element(data, 0x0010, 0x4000, Bytes(10000, 'k'));
      IconSequence(data);
    } else if (mode != "unreadable-answer") {
      Element(data, 0x0010, 0x4000, Bytes(40000, 'k'));
    }
  }
  if (mode == "large-unreadable-answer" || mode == "unreadable-answer") {
    Element(data, 0x0008, 0x0020, Text("20240229"));
  }
  if (mode == "large-refused-answer") {
    Le16(data, 0x0010);
    Le16(data, 0x4001);
    Le32(data, 64);
    data.insert(data.end(), 4, 'x');
  }
  return data;
}

// Sends the answer; false when the mode ends the connection in its middle.
bool SendLargeAnswer(int descriptor, const std::string& mode, std::uint8_t context, const Bytes& request) {
  const bool move = IsMoveRequest(request);
  if (move) {
    Bytes command = ResponseTo(request, 0x8021, 0xB000, true);
    Element(command, 0x0000, 0x1021, Us(0));
    Element(command, 0x0000, 0x1022, Us(1000));
    Element(command, 0x0000, 0x1023, Us(0));
    WriteAll(descriptor, DataPdu(context, 0x03, command));
  } else {
    WriteAll(descriptor, DataPdu(context, 0x03, ResponseTo(request, 0x8020, 0xFF00, true)));
  }
  const Bytes data = AnswerDataSet(mode, move);
  for (std::size_t at = 0; at < data.size(); at += kAnswerFragment) {
    const std::size_t end = std::min(data.size(), at + kAnswerFragment);
    const bool last = end == data.size();
    if (last && mode == "large-cut-answer") return false;
    const Bytes fragment(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(end));
    WriteAll(descriptor, DataPdu(context, last ? 0x02 : 0x00, fragment));
  }
  if (!move) WriteAll(descriptor, DataPdu(context, 0x03, ResponseTo(request, 0x8020, 0x0000, false)));
  return true;
}

void HoldUntilClosed(int descriptor) {
  std::uint8_t sink[4096];
  while (read(descriptor, sink, sizeof sink) > 0) {
  }
}

// Reads what the other side sends after our reply until it closes, and notes
// how it ended the association.
void NoteEnding(int descriptor, const std::string& transcript) {
  std::string ending = "closed";
  std::uint8_t type = 0;
  Bytes body;
  while (ReadPdu(descriptor, type, body)) {
    if (type == 0x07) ending = "A-ABORT";
    if (type == 0x05) ending = "A-RELEASE-RQ";
  }
  if (!transcript.empty()) std::ofstream(transcript, std::ios::app) << ending << "\n";
}

// As NoteEnding, but a release request is answered, as a sound peer does
// after a sound answer.
void NoteEndingAfterAnswer(int descriptor, const std::string& transcript) {
  std::string ending = "closed";
  std::uint8_t type = 0;
  Bytes body;
  while (ReadPdu(descriptor, type, body)) {
    if (type == 0x07) ending = "A-ABORT";
    if (type == 0x05) {
      ending = "A-RELEASE-RQ";
      WriteAll(descriptor, Pdu(0x06, Bytes(4, 0)));
    }
  }
  if (!transcript.empty()) std::ofstream(transcript, std::ios::app) << ending << "\n";
}

void ServeRaw(int descriptor, const std::string& mode, const std::string& transcript) {
  std::uint8_t type = 0;
  Bytes request;
  if (!ReadPdu(descriptor, type, request) || type != 0x01 || request.size() < 68) return;
  if (mode == "close-on-associate") return;
  if (mode == "wrong-pdu-type") {
    WriteAll(descriptor, Pdu(0x0A, Bytes(4, 0)));
    HoldUntilClosed(descriptor);
    return;
  }
  if (mode == "pdu-length-max") {
    Bytes header{0x02, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    header.resize(200, 0x41);
    WriteAll(descriptor, header);
    HoldUntilClosed(descriptor);
    return;
  }
  std::uint8_t context = 0;
  Bytes extra;
  if (mode == "sub-item-overflow") {
    // An accepted context whose transfer syntax sub-item claims 0x7FFF bytes.
    extra = {0x21, 0, 0, 8, 1, 0, 0, 0, 0x40, 0, 0x7F, 0xFF};
  }
  // A maximum length of 6 leaves no room for any PDV.
  WriteAll(descriptor, AcceptFor(request, extra, context, mode == "tiny-max-length" ? 6 : 16384));
  if (mode == "sub-item-overflow" || mode == "accept-silent" || mode == "tiny-max-length") {
    HoldUntilClosed(descriptor);
    return;
  }
  if (mode == "close-mid-transfer") {
    // The first P-DATA PDU only: a larger request is cut off in its middle.
    Bytes body;
    (void)ReadPdu(descriptor, type, body);
    return;
  }
  Bytes command;
  if (!ReadRequest(descriptor, command)) return;
  if (mode == "close-after-request") return;
  if (IsLargeAnswerMode(mode)) {
    if (SendLargeAnswer(descriptor, mode, context, command)) NoteEndingAfterAnswer(descriptor, transcript);
    return;
  }
  WriteAll(descriptor, MalformedReply(mode, context, command));
  NoteEnding(descriptor, transcript);
}

bool IsRawMode(const std::string& mode) {
  static const char* const kRaw[] = {"close-on-associate", "wrong-pdu-type",   "pdu-length-max",
                                     "sub-item-overflow",  "accept-silent",    "close-mid-transfer",
                                     "close-after-request", "undefined-length-command", "truncated-element",
                                     "garbage-pdv",        "huge-pdv",         "tiny-max-length",
                                     "overlong-waveform-reply", "overlong-waveform-answer"};
  for (const char* raw : kRaw)
    if (mode == raw) return true;
  return IsLargeAnswerMode(mode);
}

int RunRaw(const std::string& mode, int port, const std::string& transcript) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) {
    return 1;
  }
  for (;;) {
    int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) continue;
    ServeRaw(connection, mode, transcript);
    close(connection);
  }
}

// ---- modes on DCMTK -------------------------------------------------------------

void AcceptEveryContext(T_ASC_Association* association) {
  T_ASC_Parameters* parameters = association->params;
  int count = ASC_countPresentationContexts(parameters);
  for (int i = 0; i < count; ++i) {
    T_ASC_PresentationContext context;
    ASC_getPresentationContext(parameters, i, &context);
    if (context.transferSyntaxCount > 0) {
      ASC_acceptPresentationContext(parameters, context.presentationContextID, context.proposedTransferSyntaxes[0]);
    }
  }
}

void Serve(T_ASC_Association* association, const std::string& mode, Uint16 status) {
  for (;;) {
    T_ASC_PresentationContextID context = 0;
    T_DIMSE_Message message;
    DcmDataset* detail = nullptr;
    OFCondition received = DIMSE_receiveCommand(association, DIMSE_BLOCKING, 0, &context, &message, &detail);
    delete detail;
    if (received == DUL_PEERREQUESTEDRELEASE) {
      ASC_acknowledgeRelease(association);
      return;
    }
    if (received.bad()) return;
    switch (message.CommandField) {
      case DIMSE_C_ECHO_RQ:
        DIMSE_sendEchoResponse(association, context, &message.msg.CEchoRQ, STATUS_Success, nullptr);
        break;
      case DIMSE_C_STORE_RQ: {
        if (mode == "drop-during-store") return;
        DcmDataset* dataSet = nullptr;
        DIMSE_receiveDataSetInMemory(association, DIMSE_BLOCKING, 0, &context, &dataSet, nullptr, nullptr);
        delete dataSet;
        T_DIMSE_C_StoreRSP response{};
        response.MessageIDBeingRespondedTo = message.msg.CStoreRQ.MessageID;
        OFStandard::strlcpy(response.AffectedSOPClassUID, message.msg.CStoreRQ.AffectedSOPClassUID,
                            sizeof response.AffectedSOPClassUID);
        OFStandard::strlcpy(response.AffectedSOPInstanceUID, message.msg.CStoreRQ.AffectedSOPInstanceUID,
                            sizeof response.AffectedSOPInstanceUID);
        response.DataSetType = DIMSE_DATASET_NULL;
        response.DimseStatus = mode == "store-status" ? status : STATUS_Success;
        response.opts = O_STORE_AFFECTEDSOPCLASSUID | O_STORE_AFFECTEDSOPINSTANCEUID;
        DIMSE_sendStoreResponse(association, context, &message.msg.CStoreRQ, &response, nullptr);
        break;
      }
      case DIMSE_C_MOVE_RQ: {
        DcmDataset* identifier = nullptr;
        DIMSE_receiveDataSetInMemory(association, DIMSE_BLOCKING, 0, &context, &identifier, nullptr, nullptr);
        delete identifier;
        T_DIMSE_C_MoveRSP response{};
        response.MessageIDBeingRespondedTo = message.msg.CMoveRQ.MessageID;
        OFStandard::strlcpy(response.AffectedSOPClassUID, message.msg.CMoveRQ.AffectedSOPClassUID,
                            sizeof response.AffectedSOPClassUID);
        response.DataSetType = DIMSE_DATASET_NULL;
        response.opts = O_MOVE_AFFECTEDSOPCLASSUID | O_MOVE_NUMBEROFREMAININGSUBOPERATIONS |
                        O_MOVE_NUMBEROFCOMPLETEDSUBOPERATIONS | O_MOVE_NUMBEROFFAILEDSUBOPERATIONS |
                        O_MOVE_NUMBEROFWARNINGSUBOPERATIONS;
        response.DimseStatus = STATUS_Pending;
        response.NumberOfRemainingSubOperations = 1;
        DIMSE_sendMoveResponse(association, context, &message.msg.CMoveRQ, &response, nullptr, nullptr);
        response.DimseStatus = status;
        response.NumberOfRemainingSubOperations = 0;
        response.NumberOfFailedSubOperations = 1;
        DIMSE_sendMoveResponse(association, context, &message.msg.CMoveRQ, &response, nullptr, nullptr);
        break;
      }
      default:
        return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  int port = std::atoi(argv[2]);
  Uint16 status = static_cast<Uint16>(argc > 3 ? std::strtoul(argv[3], nullptr, 0) : 0xA700);
  if (IsRawMode(mode)) return RunRaw(mode, port, argc > 4 ? argv[4] : "");
  T_ASC_Network* network = nullptr;
  if (ASC_initializeNetwork(NET_ACCEPTOR, port, 30, &network).bad()) return 1;
  std::vector<T_ASC_Association*> silent;
  for (;;) {
    T_ASC_Association* association = nullptr;
    if (mode == "silent") {
      // Take the connection and never say a word.
      if (ASC_receiveAssociation(network, &association, ASC_DEFAULTMAXPDU).good()) {
        silent.push_back(association);
      } else {
        ASC_dropAssociation(association);
        ASC_destroyAssociation(&association);
      }
      continue;
    }
    if (ASC_receiveAssociation(network, &association, ASC_DEFAULTMAXPDU).bad()) {
      ASC_dropAssociation(association);
      ASC_destroyAssociation(&association);
      continue;
    }
    if (mode == "reject") {
      T_ASC_RejectParameters reason = {ASC_RESULT_REJECTEDPERMANENT, ASC_SOURCE_SERVICEUSER,
                                       ASC_REASON_SU_CALLEDAETITLENOTRECOGNIZED};
      ASC_rejectAssociation(association, &reason);
    } else {
      AcceptEveryContext(association);
      if (ASC_acknowledgeAssociation(association).good()) Serve(association, mode, status);
    }
    ASC_dropAssociation(association);
    ASC_destroyAssociation(&association);
  }
}
