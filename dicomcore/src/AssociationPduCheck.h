#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dicomcore {

// CTN 3.2 trusts the lengths inside the PDUs it receives: an item of an
// A-ASSOCIATE-AC whose sub-item runs past it, or a UID longer than CTN's
// fixed buffers, makes it read or write outside them. Every PDU a peer sends
// is checked here, whole, before CTN sees a byte of it.
class AssociationPduCheck {
 public:
  static constexpr std::size_t kHeaderLength = 6;
  // CTN reads an AC, header and all, into a stack buffer of 24 KiB without
  // looking at the length.
  static constexpr std::uint32_t kMaxAcceptLength = 3 * 8192 - kHeaderLength;
  // CTN copies each PDV of a data set whole into a stack buffer of 16 KiB.
  static constexpr std::uint32_t kMaxPdvValue = 16384;

  // Before the answer to our A-ASSOCIATE-RQ, only AC, RJ and A-ABORT may
  // come; once associated, only P-DATA, the release PDUs and A-ABORT.
  enum class Phase { AwaitingAnswer, Associated };

  enum class Verdict {
    Sound,
    UnexpectedType,  // a PDU type that this phase does not allow
    BadLength,       // a PDU length out of bounds for its type
    BadStructure,    // an item, sub-item or PDV that does not fit or is malformed
  };

  struct AcceptedContext {
    std::uint8_t id = 0;
    std::string transferSyntax;
  };

  // The 6-byte header: the type fits the phase and the length its type.
  // `maxPdu` bounds P-DATA (the largest PDU we told the peer we take).
  static Verdict CheckHeader(const std::uint8_t* header, Phase phase, std::uint32_t maxPdu);

  // A whole PDU, header included. An AC may answer only the contexts of
  // `proposed`, each once, and `accepted` receives the contexts that the
  // peer accepted; a P-DATA PDU may only name contexts of `accepted`.
  static Verdict CheckPdu(const std::uint8_t* pdu, std::size_t length, Phase phase, std::uint32_t maxPdu,
                          const std::vector<std::uint8_t>& proposed, std::vector<AcceptedContext>& accepted);

  // The context IDs of our own A-ASSOCIATE-RQ, whole, header included.
  static std::vector<std::uint8_t> ProposedContexts(const std::uint8_t* request, std::size_t length);

  // One PDV of a sound P-DATA PDU.
  struct Pdv {
    std::uint8_t contextId;
    bool command;
    bool last;
    const std::uint8_t* data;
    std::size_t length;
  };
  // The PDVs of a P-DATA PDU that CheckPdu found sound.
  static std::vector<Pdv> SplitPdvs(const std::uint8_t* pdu, std::size_t length);
};

}  // namespace dicomcore
