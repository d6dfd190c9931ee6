#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AssociationPduCheck.h"

namespace dicomcore {

// Stands between CTN and the peer's connection: CTN reads through it, and it
// hands over a PDU only once the PDU has arrived whole and is sound, down to
// the command and data set that its PDVs carry. A PDU that is not sound
// never reaches CTN: the gate sends the peer an A-ABORT at once, closes the
// connection and fails every later read and write, so the call ends now
// rather than at the time-out.
class PduGate {
 public:
  // The connection under the gate.
  class Transport {
   public:
    virtual ~Transport() = default;
    // Bytes sent, or <= 0 on failure.
    virtual long Send(const void* data, std::size_t size) = 0;
    // Bytes received, 0 at the end of the stream, < 0 on failure or time-out.
    virtual long Receive(void* data, std::size_t size) = 0;
    // > 0 readable, 0 time-out, < 0 failure; a negative time-out waits for ever.
    virtual int WaitReadable(int timeoutSeconds) = 0;
    virtual void Close() = 0;
  };

  // A TCP connection whose descriptor the transport owns from now on.
  static std::unique_ptr<Transport> SocketTransport(int descriptor);

  // The largest data set the gate takes in one message: a requester only
  // receives identifiers and command sets.
  static constexpr std::size_t kMaxMessage = 16 * 1024 * 1024;
  // The largest command set: CTN gathers one in a buffer of 8 KiB.
  static constexpr std::size_t kMaxCommand = 8192;

  PduGate(std::unique_ptr<Transport> transport, std::uint32_t maxPdu);
  PduGate(const PduGate&) = delete;
  PduGate& operator=(const PduGate&) = delete;

  // The calls CTN makes, with the results of write, read, poll and close.
  int Write(const void* data, int size);
  int Read(void* data, int size);
  int Poll(int timeoutSeconds);
  int Close();

  // Sends an A-ABORT of the service user and closes the connection. CTN's
  // own abort waits, without a time-out, for the peer to close first.
  void Abort();

  // True once the gate refused a PDU (and aborted the association).
  bool Refused() const { return refused_; }
  bool Closed() const { return closed_; }

 private:
  // Reads and checks the next PDU into pending_: > 0 ready, 0 end of stream,
  // < 0 failure or refusal.
  int FetchPdu();
  bool ReceiveExactly(std::uint8_t* data, std::size_t size, bool& ended);
  // The commands and data sets the PDVs of a sound P-DATA PDU carry.
  bool MessagesSound();
  // Keeps what CTN writes of its A-ASSOCIATE-RQ.
  void NoteRequest(const std::uint8_t* data, std::size_t size);
  void Refuse(std::uint8_t reason);
  void SendAbort(std::uint8_t source, std::uint8_t reason);
  // -1 with an errno that CTN does not retry on.
  static int Failed();

  std::unique_ptr<Transport> transport_;
  std::uint32_t maxPdu_;
  AssociationPduCheck::Phase phase_ = AssociationPduCheck::Phase::AwaitingAnswer;
  // Our A-ASSOCIATE-RQ as CTN writes it, until it is whole, then the
  // contexts it proposed.
  std::vector<std::uint8_t> request_;
  std::vector<std::uint8_t> proposed_;
  bool requestWhole_ = false;
  std::vector<AssociationPduCheck::AcceptedContext> accepted_;
  std::vector<std::uint8_t> pending_;
  std::size_t served_ = 0;
  std::vector<std::uint8_t> command_;
  std::vector<std::uint8_t> dataSet_;
  // The context of the command or data set under way (0: none), and of the
  // last command that ended.
  std::uint8_t commandContext_ = 0;
  std::uint8_t dataSetContext_ = 0;
  std::uint8_t lastCommandContext_ = 0;
  bool refused_ = false;
  bool closed_ = false;
  bool ended_ = false;  // the stream ended, failed or timed out
};

}  // namespace dicomcore
