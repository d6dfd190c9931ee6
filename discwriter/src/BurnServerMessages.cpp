/*
 * Builds the byte payloads of burn-server commands and reads their replies. Each payload starts
 * with the command as a little-endian 32-bit integer, followed by its arguments or a task record.
 * SendBurnCommand carries one payload over TCP with a per-command timeout and returns the
 * transport code and any reply bytes. The readers then check a reply's size, and ChooseBin reads a
 * device status block to pick a bin for a media type.
 */
#include "discwriter/BurnServerMessages.h"

#include "discwriter/ReplyTimeouts.h"
#include "discwriter/ResultCodes.h"

#include <orvane/TcpMessages.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace discwriter {

namespace {

// Little-endian whatever the host order: 258 gives 02 01 00 00.
void AppendInt32(Payload& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The caller keeps offset + 4 within the span.
std::int32_t Int32At(std::span<const unsigned char> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[offset]) |
                                   static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace

// Reply timeouts in seconds: 120 for the loader commands, 500 for a media change, 30 for the rest.
int BurnCommandTimeout(BurnCommand command) {
  switch (command) {
    case kBurnEcho:
    case kBurnReloadBin:
    case kBurnLoaderState:
    case kBurnRemoveOldEvents:
      return 120;
    case kBurnChangeMediaType:
      return 500;
    default:
      return 30;
  }
}

Payload CommandPayload(BurnCommand command, std::initializer_list<std::int32_t> values) {
  Payload out;
  out.reserve(4 * (1 + values.size()));
  AppendInt32(out, command);
  for (const std::int32_t v : values) AppendInt32(out, v);
  return out;
}

Payload StartJobPayload(const t_cd_task& task, const char* studyUid) {
  Payload out = CommandPayload(kBurnStartJob);
  const TaskBytes record = EncodeTask(task);
  out.insert(out.end(), record.begin(), record.end());
  // The study UID is sent with its terminating zero, and only when it is non-empty.
  if (studyUid != nullptr && *studyUid != '\0') out.insert(out.end(), studyUid, studyUid + std::strlen(studyUid) + 1);
  return out;
}

Payload CancelPayload(const char* orderNumber) {
  Payload out = CommandPayload(kBurnCancelJob);
  // The order number goes without a terminating zero, so the payload's length marks its end; a
  // null one sends the bare command.
  if (orderNumber != nullptr) out.insert(out.end(), orderNumber, orderNumber + std::strlen(orderNumber));
  return out;
}

Payload DialogActionPayload(const char* text, std::int32_t value) {
  Payload out = CommandPayload(kBurnDialogAction);
  char field[kDialogTextSize] = {};
  // The text is cut to the field's width less one and zero-padded, so the field has a fixed width
  // on the wire.
  SetTaskText(field, text);
  out.insert(out.end(), field, field + sizeof field);
  AppendInt32(out, value);
  return out;
}

BurnReply SendBurnCommand(const char* address, int port, const Payload& payload, bool wantReply,
                          int timeoutSeconds) {
  BurnReply reply;
  char* buffer = nullptr;
  int length = 0;
  // The port key is a 32-bit number; the network takes its low 16 bits.
  reply.code = orvane::SendTCPMsg(address, static_cast<std::uint16_t>(port), payload.data(),
                                  static_cast<int>(payload.size()), wantReply ? 1 : 0, &buffer, &length,
                                  LimitedReplyTimeout(timeoutSeconds));
  if (buffer != nullptr) {
    // The buffer is freed here whatever the outcome; bytes are kept only from a successful
    // exchange.
    std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    if (reply.code == orvane::kTcpOk && length >= 0) {
      reply.received = true;
      reply.bytes.assign(buffer, buffer + length);
    }
  }
  return reply;
}

int ReadInt32Reply(std::span<const unsigned char> reply, std::int32_t& value) {
  if (reply.size() != 4) return Result::BadServerReply;
  value = Int32At(reply, 0);
  return Result::Ok;
}

int CopyStatusReply(std::span<const unsigned char> reply, unsigned char* block) {
  if (reply.empty()) return Result::BadServerReply;
  if (block != nullptr) std::memcpy(block, reply.data(), std::min(reply.size(), kStatusBlockSize));
  return Result::Ok;
}

BinChoice ChooseBin(std::span<const unsigned char> statusBlock, std::int32_t mediaMask) {
  BinChoice choice;
  // A block too short to read falls back to bin 1.
  if (statusBlock.size() < kStatusBlockSize) {
    choice.bin = 1;
    return choice;
  }
  // The block has room for the masks of eight bins; a larger count from the
  // server cannot be read past them.
  const int count = std::clamp(Int32At(statusBlock, kStatusBinCountOffset), 0, kStatusMaxBins);
  int firstActive = -1;
  for (int i = 0; i < count; ++i) {
    const std::int32_t media = Int32At(statusBlock, kStatusBinMediaOffset + 4 * static_cast<std::size_t>(i));
    const std::int32_t flags = Int32At(statusBlock, kStatusBinFlagsOffset + 4 * static_cast<std::size_t>(i));
    // A bin whose flag bit 0 is clear is not active and is skipped.
    if ((flags & 1) == 0) continue;
    // Any active bin whose media bits overlap the mask means that no change is needed.
    if ((media & mediaMask) != 0) {
      choice.alreadyHandled = true;
      return choice;
    }
    if (firstActive < 0) firstActive = i;
  }
  // Without an active bin the first bin is asked to take the media.
  choice.bin = firstActive < 0 ? 1 : firstActive + 1;
  return choice;
}

}  // namespace discwriter
