#include "PduGate.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "CtnInputWalker.h"

namespace dicomcore {

namespace {

class SocketTransport final : public PduGate::Transport {
 public:
  explicit SocketTransport(int descriptor) : descriptor_(descriptor) {}
  ~SocketTransport() override { Close(); }

  long Send(const void* data, std::size_t size) override {
    for (;;) {
      ssize_t sent = send(descriptor_, data, size, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      return static_cast<long>(sent);
    }
  }
  long Receive(void* data, std::size_t size) override {
    for (;;) {
      // -1 also when the receive time-out of the socket passed.
      ssize_t got = recv(descriptor_, data, size, 0);
      if (got < 0 && errno == EINTR) continue;
      return static_cast<long>(got);
    }
  }
  int WaitReadable(int timeoutSeconds) override {
    pollfd waiting{descriptor_, POLLIN, 0};
    int ready;
    do {
      ready = poll(&waiting, 1, timeoutSeconds < 0 ? -1 : timeoutSeconds * 1000);
    } while (ready < 0 && errno == EINTR);
    return ready;
  }
  void Close() override {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

// A-ABORT reasons of the service provider.
constexpr std::uint8_t kUnexpectedPdu = 2;
constexpr std::uint8_t kInvalidParameter = 6;

}  // namespace

std::unique_ptr<PduGate::Transport> PduGate::SocketTransport(int descriptor) {
  return std::make_unique<dicomcore::SocketTransport>(descriptor);
}

PduGate::PduGate(std::unique_ptr<Transport> transport, std::uint32_t maxPdu)
    : transport_(std::move(transport)), maxPdu_(maxPdu) {}

int PduGate::Write(const void* data, int size) {
  if (refused_ || closed_ || size < 0) return Failed();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  NoteRequest(bytes, static_cast<std::size_t>(size));
  int written = 0;
  while (written < size) {
    long sent = transport_->Send(bytes + written, static_cast<std::size_t>(size - written));
    if (sent <= 0) return Failed();
    written += static_cast<int>(sent);
  }
  return written;
}

int PduGate::Read(void* data, int size) {
  if (refused_ || closed_ || ended_ || size < 0) return Failed();
  if (served_ == pending_.size() && FetchPdu() <= 0) {
    // CTN reads again on a result of 0 (and on EINTR): the end of the
    // stream must be a failure for it, or it spins on a closed connection.
    ended_ = true;
    return Failed();
  }
  const std::size_t count = std::min(static_cast<std::size_t>(size), pending_.size() - served_);
  std::memcpy(data, pending_.data() + served_, count);
  served_ += count;
  return static_cast<int>(count);
}

void PduGate::NoteRequest(const std::uint8_t* data, std::size_t size) {
  if (phase_ != AssociationPduCheck::Phase::AwaitingAnswer || requestWhole_) return;
  request_.insert(request_.end(), data, data + size);
  if (request_.size() < AssociationPduCheck::kHeaderLength) return;
  const std::size_t length = static_cast<std::size_t>(request_[2]) << 24 | static_cast<std::size_t>(request_[3]) << 16 |
                             static_cast<std::size_t>(request_[4]) << 8 | request_[5];
  if (request_.size() < AssociationPduCheck::kHeaderLength + length) return;
  proposed_ = AssociationPduCheck::ProposedContexts(request_.data(), AssociationPduCheck::kHeaderLength + length);
  requestWhole_ = true;
  request_.clear();
  request_.shrink_to_fit();
}

int PduGate::Failed() {
  if (errno == 0 || errno == EINTR || errno == EAGAIN) errno = ECONNRESET;
  return -1;
}

int PduGate::Poll(int timeoutSeconds) {
  if (served_ < pending_.size()) return 1;
  // Nothing more will come: what CTN takes for a time-out is the one answer
  // that ends each of its waits (it polls again after a failure).
  if (refused_ || closed_ || ended_) return 0;
  return transport_->WaitReadable(timeoutSeconds);
}

int PduGate::Close() {
  if (closed_) return 0;
  closed_ = true;
  transport_->Close();
  return 0;
}

bool PduGate::ReceiveExactly(std::uint8_t* data, std::size_t size, bool& ended) {
  std::size_t got = 0;
  ended = false;
  while (got < size) {
    long part = transport_->Receive(data + got, size - got);
    if (part == 0) ended = true;
    if (part <= 0) return false;
    got += static_cast<std::size_t>(part);
  }
  return true;
}

int PduGate::FetchPdu() {
  using Verdict = AssociationPduCheck::Verdict;
  pending_.assign(AssociationPduCheck::kHeaderLength, 0);
  served_ = 0;
  bool ended = false;
  std::size_t got = 0;
  // The end of the stream before a PDU begins is the peer closing; within one
  // it is a truncated PDU.
  long first = transport_->Receive(pending_.data(), pending_.size());
  if (first <= 0) {
    pending_.clear();
    return first == 0 ? 0 : -1;
  }
  got = static_cast<std::size_t>(first);
  if (got < pending_.size() && !ReceiveExactly(pending_.data() + got, pending_.size() - got, ended)) {
    pending_.clear();
    return -1;
  }
  Verdict header = AssociationPduCheck::CheckHeader(pending_.data(), phase_, maxPdu_);
  if (header != Verdict::Sound) {
    pending_.clear();
    Refuse(header == Verdict::UnexpectedType ? kUnexpectedPdu : kInvalidParameter);
    return -1;
  }
  const std::size_t body = static_cast<std::size_t>(pending_[2]) << 24 | static_cast<std::size_t>(pending_[3]) << 16 |
                           static_cast<std::size_t>(pending_[4]) << 8 | pending_[5];
  pending_.resize(AssociationPduCheck::kHeaderLength + body);
  if (!ReceiveExactly(pending_.data() + AssociationPduCheck::kHeaderLength, body, ended)) {
    pending_.clear();
    return -1;
  }
  std::vector<AssociationPduCheck::AcceptedContext> accepted = accepted_;
  Verdict verdict = AssociationPduCheck::CheckPdu(pending_.data(), pending_.size(), phase_, maxPdu_, proposed_, accepted);
  if (verdict != Verdict::Sound || (pending_[0] == 0x04 && !MessagesSound())) {
    pending_.clear();
    Refuse(kInvalidParameter);
    return -1;
  }
  if (pending_[0] == 0x02) {
    accepted_ = std::move(accepted);
    phase_ = AssociationPduCheck::Phase::Associated;
  }
  return 1;
}

bool PduGate::MessagesSound() {
  for (const auto& pdv : AssociationPduCheck::SplitPdvs(pending_.data(), pending_.size())) {
    std::vector<std::uint8_t>& message = pdv.command ? command_ : dataSet_;
    std::uint8_t& context = pdv.command ? commandContext_ : dataSetContext_;
    // A data set begins only after its command has ended, and a command only
    // after the data set before it: CTN reads either to its last PDV.
    if (!pdv.command && commandContext_ != 0) return false;
    if (pdv.command && dataSetContext_ != 0) return false;
    // All PDVs of a message, and a data set and its command, name one
    // context: CTN's report of another one reads an argument it never
    // passed. No context we propose is 0.
    if (context == 0) {
      if (!pdv.command && pdv.contextId != lastCommandContext_) return false;
      context = pdv.contextId;
    } else if (pdv.contextId != context) {
      return false;
    }
    // CTN gathers a command in a buffer of 8 KiB.
    const std::size_t limit = pdv.command ? kMaxCommand : kMaxMessage;
    if (pdv.length > limit - message.size()) return false;
    message.insert(message.end(), pdv.data, pdv.data + pdv.length);
    if (!pdv.last) continue;
    context = 0;
    if (pdv.command) lastCommandContext_ = pdv.contextId;
    // A command set is never empty. CTN imports commands and data sets alike
    // as implicit VR little endian, whatever syntax the peer accepted for
    // the context (a data set of more than 16 KiB through a file it writes
    // first), so that is how each is checked.
    if (message.empty() && pdv.command) return false;
    if (!CtnInputWalker::IsSound(message.data(), message.size(), CtnInputWalker::Encoding::ImplicitLittle)) {
      return false;
    }
    message.clear();
  }
  return true;
}

void PduGate::Refuse(std::uint8_t reason) {
  refused_ = true;
  SendAbort(2, reason);
}

void PduGate::Abort() { SendAbort(0, 0); }

void PduGate::SendAbort(std::uint8_t source, std::uint8_t reason) {
  if (closed_) return;
  const std::uint8_t abort[10] = {0x07, 0, 0, 0, 0, 4, 0, 0, source, reason};
  (void)transport_->Send(abort, sizeof abort);
  closed_ = true;
  transport_->Close();
}

}  // namespace dicomcore
