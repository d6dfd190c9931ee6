#include "AssociationPduCheck.h"

#include <algorithm>

namespace dicomcore {

namespace {

constexpr std::uint8_t kAssociateAccept = 0x02;
constexpr std::uint8_t kAssociateReject = 0x03;
constexpr std::uint8_t kData = 0x04;
constexpr std::uint8_t kReleaseRequest = 0x05;
constexpr std::uint8_t kReleaseReply = 0x06;
constexpr std::uint8_t kAbort = 0x07;

// The fixed part of an AC before its items: version, reserved, two AE
// titles and 32 reserved bytes.
constexpr std::size_t kAcceptFixed = 68;
// CTN copies UIDs into buffers of 64 characters and a NUL, and the
// implementation version name into 16 and a NUL.
constexpr std::size_t kUidMax = 64;
constexpr std::size_t kVersionNameMax = 16;
constexpr std::uint32_t kSmallestPeerPdu = 1024;

std::uint16_t Be16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] << 8 | at[1]); }
std::uint32_t Be32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

using Verdict = AssociationPduCheck::Verdict;

// Walks items (type, reserved, 16-bit length, value) from `at` to `end`,
// calling `visit(type, value, length)`; false when one does not fit or the
// visitor refuses it.
template <class Visit>
bool Items(const std::uint8_t* at, const std::uint8_t* end, Visit&& visit) {
  while (at < end) {
    if (end - at < 4) return false;
    const std::uint8_t type = at[0];
    const std::size_t length = Be16(at + 2);
    at += 4;
    if (length > static_cast<std::size_t>(end - at)) return false;
    if (!visit(type, at, length)) return false;
    at += length;
  }
  return true;
}

bool PresentationContext(const std::uint8_t* value, std::size_t length,
                         std::vector<AssociationPduCheck::AcceptedContext>& accepted) {
  if (length < 4) return false;
  const std::uint8_t id = value[0];
  const std::uint8_t result = value[2];
  if (result > 4) return false;
  int syntaxes = 0;
  std::string syntax;
  bool sound = Items(value + 4, value + length, [&](std::uint8_t type, const std::uint8_t* sub, std::size_t size) {
    if (type != 0x40 || size > kUidMax || ++syntaxes > 1) return false;
    syntax.assign(reinterpret_cast<const char*>(sub), size);
    return true;
  });
  if (!sound) return false;
  if (result == 0) {
    // An accepted context names the one syntax the peer chose.
    if (syntaxes != 1 || syntax.empty()) return false;
    while (!syntax.empty() && (syntax.back() == '\0' || syntax.back() == ' ')) syntax.pop_back();
    accepted.push_back({id, syntax});
  }
  return true;
}

bool UserInformation(const std::uint8_t* value, std::size_t length) {
  return Items(value, value + length, [](std::uint8_t type, const std::uint8_t* sub, std::size_t size) {
    switch (type) {
      case 0x51:  // maximum length: CTN cuts our messages to it and never
                  // ends on a tiny one; 0 means no limit
        return size == 4 && (Be32(sub) == 0 || Be32(sub) >= kSmallestPeerPdu);
      case 0x53:  // asynchronous operations window
        return size == 4;
      case 0x52:  // implementation class UID
        return size >= 1 && size <= kUidMax;
      case 0x55:  // implementation version name
        return size >= 1 && size <= kVersionNameMax;
      case 0x54: {  // SCP/SCU role selection: UID length, UID, two roles
        if (size < 2) return false;
        const std::size_t uid = Be16(sub);
        return uid >= 1 && uid <= kUidMax && size == 2 + uid + 2;
      }
      default:
        // Extended negotiation and the like: CTN skips them by their length.
        return true;
    }
  });
}

Verdict Accept(const std::uint8_t* body, std::size_t length, const std::vector<std::uint8_t>& proposed,
               std::vector<AssociationPduCheck::AcceptedContext>& accepted) {
  if (length < kAcceptFixed) return Verdict::BadLength;
  // CTN's report of a protocol version it does not speak formats an
  // argument it never passes.
  if ((Be16(body) & 0x0001) == 0) return Verdict::BadStructure;
  std::vector<AssociationPduCheck::AcceptedContext> found;
  // CTN leaves the abstract syntax of a context it did not propose
  // uninitialised and compares it later, and finds a context by the first
  // answer with its ID.
  std::vector<std::uint8_t> unanswered = proposed;
  auto answer = [&](std::uint8_t id) {
    auto at = std::find(unanswered.begin(), unanswered.end(), id);
    if (at == unanswered.end()) return false;
    unanswered.erase(at);
    return true;
  };
  int applicationContexts = 0;
  int userInformation = 0;
  bool sound = Items(body + kAcceptFixed, body + length,
                     [&](std::uint8_t type, const std::uint8_t* value, std::size_t size) {
                       switch (type) {
                         case 0x10:
                           return ++applicationContexts == 1 && size >= 1 && size <= kUidMax;
                         case 0x21:
                           return size >= 1 && answer(value[0]) && PresentationContext(value, size, found);
                         case 0x50:
                           return ++userInformation == 1 && UserInformation(value, size);
                         default:
                           return false;
                       }
                     });
  if (!sound || applicationContexts != 1 || userInformation != 1) return Verdict::BadStructure;
  accepted = std::move(found);
  return Verdict::Sound;
}

bool KnownContext(std::uint8_t id, const std::vector<AssociationPduCheck::AcceptedContext>& accepted) {
  for (const auto& context : accepted)
    if (context.id == id) return true;
  return false;
}

Verdict Data(const std::uint8_t* body, std::size_t length,
             const std::vector<AssociationPduCheck::AcceptedContext>& accepted) {
  std::size_t at = 0;
  std::uint32_t first = 0;
  while (at < length) {
    if (length - at < 4) return Verdict::BadStructure;
    const std::uint32_t item = Be32(body + at);
    at += 4;
    // Each PDV holds at least its context and its control byte.
    if (item < 2 || item > length - at || item - 2 > AssociationPduCheck::kMaxPdvValue) return Verdict::BadStructure;
    // CTN steps to the next PDV by the length of the one before the current
    // one (DUL_NextPDV), which lands on it only while every PDV but the last
    // is as long as the first: elsewhere it reads a length from inside a
    // value and walks off the PDU.
    if (first == 0) {
      first = item;
    } else if (at + item < length && item != first) {
      return Verdict::BadStructure;
    }
    const std::uint8_t context = body[at];
    const std::uint8_t control = body[at + 1];
    if ((control & 0xFC) != 0 || !KnownContext(context, accepted)) return Verdict::BadStructure;
    at += item;
  }
  return Verdict::Sound;
}

}  // namespace

Verdict AssociationPduCheck::CheckHeader(const std::uint8_t* header, Phase phase, std::uint32_t maxPdu) {
  const std::uint8_t type = header[0];
  const std::uint32_t length = Be32(header + 2);
  if (phase == Phase::AwaitingAnswer) {
    switch (type) {
      case kAssociateAccept:
        return length >= kAcceptFixed && length <= kMaxAcceptLength ? Verdict::Sound : Verdict::BadLength;
      case kAssociateReject:
      case kAbort:
        return length == 4 ? Verdict::Sound : Verdict::BadLength;
      default:
        return Verdict::UnexpectedType;
    }
  }
  switch (type) {
    case kData:
      return length >= 6 && length <= maxPdu ? Verdict::Sound : Verdict::BadLength;
    case kReleaseRequest:
    case kReleaseReply:
    case kAbort:
      return length == 4 ? Verdict::Sound : Verdict::BadLength;
    default:
      return Verdict::UnexpectedType;
  }
}

Verdict AssociationPduCheck::CheckPdu(const std::uint8_t* pdu, std::size_t length, Phase phase,
                                      std::uint32_t maxPdu, const std::vector<std::uint8_t>& proposed,
                                      std::vector<AcceptedContext>& accepted) {
  if (pdu == nullptr || length < kHeaderLength) return Verdict::BadLength;
  Verdict header = CheckHeader(pdu, phase, maxPdu);
  if (header != Verdict::Sound) return header;
  if (Be32(pdu + 2) != length - kHeaderLength) return Verdict::BadLength;
  const std::uint8_t* body = pdu + kHeaderLength;
  const std::size_t bodyLength = length - kHeaderLength;
  switch (pdu[0]) {
    case kAssociateAccept: return Accept(body, bodyLength, proposed, accepted);
    case kData: return Data(body, bodyLength, accepted);
    default: return Verdict::Sound;  // the fixed 4-byte PDUs: CTN reads them field by field
  }
}

std::vector<AssociationPduCheck::Pdv> AssociationPduCheck::SplitPdvs(const std::uint8_t* pdu, std::size_t length) {
  std::vector<Pdv> pdvs;
  std::size_t at = kHeaderLength;
  while (at + 6 <= length) {
    const std::uint32_t item = Be32(pdu + at);
    if (item < 2 || item > length - at - 4) break;
    const std::uint8_t control = pdu[at + 5];
    pdvs.push_back({pdu[at + 4], (control & 0x01) != 0, (control & 0x02) != 0, pdu + at + 6, item - 2});
    at += 4 + item;
  }
  return pdvs;
}

std::vector<std::uint8_t> AssociationPduCheck::ProposedContexts(const std::uint8_t* request, std::size_t length) {
  std::vector<std::uint8_t> ids;
  if (request == nullptr || length < kHeaderLength + kAcceptFixed || request[0] != 0x01) return ids;
  // The RQ has the same fixed part as the AC; its contexts are items 0x20.
  (void)Items(request + kHeaderLength + kAcceptFixed, request + length,
              [&](std::uint8_t type, const std::uint8_t* value, std::size_t size) {
                if (type == 0x20 && size >= 1) ids.push_back(value[0]);
                return true;
              });
  return ids;
}

}  // namespace dicomcore
