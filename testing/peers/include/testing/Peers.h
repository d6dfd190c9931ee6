#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <platform/ChildProcess.h>

// Real DICOM peers for network tests, started on free ports and stopped when
// the object goes away. They listen for 127.0.0.1 and run with TCP_NODELAY=1.
namespace testing_fixtures {

// A TCP port on 127.0.0.1 that nothing listens on right now, below the
// kernel's range for outgoing connections and given to no other test process.
int FreePort();

// A running peer program; killed when destroyed.
class PeerProcess {
 public:
  PeerProcess(const std::string& program, const std::vector<std::string>& arguments, int port);
  PeerProcess(PeerProcess&&) noexcept = default;
  PeerProcess& operator=(PeerProcess&&) noexcept = default;
  ~PeerProcess();
  int Port() const { return port_; }
  std::string PortText() const { return std::to_string(port_); }
  int ProcessId() const { return process_->Id(); }

 private:
  std::unique_ptr<platform::ChildProcess> process_;
  int port_;
};

// DCMTK's storescp: accepts every transfer syntax (+xa) and writes what it
// receives into `folder`, one file per instance named by SOP Instance UID.
class StoreScpPeer {
 public:
  // The received files go into `folder`/received, the log beside it.
  StoreScpPeer(std::filesystem::path folder, const std::string& aeTitle = "STORESCP",
               const std::vector<std::string>& extraOptions = {});
  int Port() const { return process_.Port(); }
  std::string PortText() const { return process_.PortText(); }
  const std::string& AeTitle() const { return aeTitle_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // The files received so far, sorted.
  std::vector<std::filesystem::path> Received() const;
  // Waits until at least `count` files arrived.
  bool WaitForFiles(std::size_t count, std::chrono::milliseconds timeout) const;
  // Associations the peer has accepted so far (from its log).
  int CountAssociations() const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path log_;
  std::string aeTitle_;
  PeerProcess process_;
};

// A move destination known to a query/retrieve peer.
struct KnownPeer {
  std::string aeTitle;
  int port;
};

// DCMTK's dcmqrscp in its default forking mode over a database in `folder`,
// which Import() fills (through dcmqridx) before or while it runs.
class QrScpPeer {
 public:
  QrScpPeer(std::filesystem::path folder, const std::vector<KnownPeer>& destinations,
            const std::string& aeTitle = "QRSCP");
  int Port() const { return process_->Port(); }
  std::string PortText() const { return process_->PortText(); }
  const std::string& AeTitle() const { return aeTitle_; }
  // Copies the files into the database folder and indexes them.
  void Import(const std::vector<std::filesystem::path>& files);

 private:
  std::filesystem::path folder_;
  std::string aeTitle_;
  std::unique_ptr<PeerProcess> process_;
};

// Orthanc with a temporary configuration and storage folder; DICOM and HTTP
// on free ports of 127.0.0.1; the called AE title is checked.
class OrthancPeer {
 public:
  OrthancPeer(std::filesystem::path folder, const std::vector<KnownPeer>& modalities,
              const std::string& aeTitle = "ORTHANC");
  int Port() const { return dicomPort_; }
  std::string PortText() const { return std::to_string(dicomPort_); }
  const std::string& AeTitle() const { return aeTitle_; }
  // GET on Orthanc's REST interface; the body, or "" on failure.
  std::string Get(const std::string& path) const;
  // "CountInstances" of the statistics page (-1 when unreadable).
  int CountInstances() const;
  // Sends files to Orthanc through its REST interface (storage for queries).
  void Upload(const std::vector<std::filesystem::path>& files) const;

 private:
  std::filesystem::path folder_;
  std::string aeTitle_;
  int dicomPort_;
  int httpPort_;
  std::unique_ptr<PeerProcess> process_;
};

// Our own misbehaving peer (built on DCMTK), for failures real peers do not
// give on demand.
enum class FailingMode {
  RejectAssociation,  // A-ASSOCIATE-RJ to every request
  Silent,             // accepts the connection, never answers
  StoreStatus,        // answers every C-STORE with the given status
  DropDuringStore,    // closes the connection when a C-STORE arrives
  MoveStatus,         // answers C-MOVE with one pending, then the status with 1 failed sub-operation
  // Raw modes: the upper layer spoken by hand.
  CloseOnAssociate,        // closes the connection when the A-ASSOCIATE-RQ arrives
  WrongPduType,            // answers the A-ASSOCIATE-RQ with a PDU of type 0x0A
  PduLengthMax,            // answers with an AC header whose length is 0xFFFFFFFF
  SubItemOverflow,         // an AC whose item 0x21 holds a 0x40 sub-item of length 0x7FFF
  AcceptSilent,            // accepts, then never answers
  CloseMidTransfer,        // accepts, closes after the first P-DATA PDU of the request
  CloseAfterRequest,       // accepts, closes once the whole request has arrived
  UndefinedLengthCommand,  // replies with a command element of undefined length
  TruncatedElement,        // replies with a command element longer than its PDV
  GarbagePdv,              // replies with a PDV of an unknown context and bad control bits
  HugePdv,                 // replies with a PDV length of 0x7FFFFFF0
  TinyMaxLength,           // accepts with a maximum PDU length of 6
  OverlongWaveformReply,   // replies with the response asked for, plus a Data Value Representation of 64 bytes
  OverlongWaveformAnswer,  // replies with a pending C-FIND response whose identifier carries that element
  // Answers whose data set exceeds 16 KiB and comes in several PDUs: to a
  // C-FIND a pending response (patient level: name, ID) and a final success,
  // to a C-MOVE a final response with 1000 failed sub-operations and their
  // Failed SOP Instance UID List.
  LargeAnswer,             // sound
  LargeUnreadableAnswer,   // sound in form, but ends with an element out of order, which CTN cannot read
  LargeRefusedAnswer,      // its last element runs past the identifier's end
  LargeCutAnswer,          // closes the connection after the identifier's first PDU
  UnreadableAnswer,        // a small identifier with an element out of order
  // A C-FIND answer of about 18 KiB whose Icon Image Sequence has two items
  // holding pixel data (64 x 64, 8 bits), beside the patient's name and ID.
  LargeIconAnswer,
};

class FailingPeer {
 public:
  explicit FailingPeer(FailingMode mode, unsigned status = 0xA700);
  FailingPeer(const FailingPeer&) = delete;
  FailingPeer& operator=(const FailingPeer&) = delete;
  ~FailingPeer();
  int Port() const { return process_->Port(); }
  std::string PortText() const { return process_->PortText(); }
  // How our side ended the last association a raw mode replied on:
  // "A-ABORT", "A-RELEASE-RQ" or "closed"; "" when none has ended within
  // `wait`.
  std::string LastEnding(std::chrono::milliseconds wait) const;

 private:
  std::filesystem::path transcript_;
  std::unique_ptr<PeerProcess> process_;
};

}  // namespace testing_fixtures
