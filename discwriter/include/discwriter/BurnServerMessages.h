#pragma once

#include "discwriter/t_cd_task.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace discwriter {

// The numbered commands of the suite's burn servers: one request per TCP
// connection through orvane's length-prefixed messages, at most one reply.
enum BurnCommand : std::int32_t {
  kBurnStartJob = 1,
  kBurnDeviceStatus = 2,
  kBurnEcho = 3,
  kBurnCancelJob = 4,
  kBurnMediaType = 5,
  kBurnChangeMediaType = 6,
  kBurnGetLog = 7,
  kBurnServerState = 9,
  kBurnSetServerState = 10,
  kBurnReloadBin = 11,
  kBurnDialogAction = 12,
  kBurnLoaderState = 13,
  kBurnVersion = 14,
  kBurnRemoveOldEvents = 15,
};

// Seconds to wait for the reply to a command.
int BurnCommandTimeout(BurnCommand command);

// The device status block that command 2 fills.
inline constexpr std::size_t kStatusBlockSize = 16764;
inline constexpr std::size_t kStatusBinCountOffset = 6960;
inline constexpr std::size_t kStatusBinMediaOffset = 6964;
inline constexpr std::size_t kStatusBinFlagsOffset = 6996;
// Room for media masks before the flags begin.
inline constexpr int kStatusMaxBins = 8;
// The loader and hardware state that command 13 returns.
inline constexpr std::size_t kLoaderStatusSize = 1192;
inline constexpr std::size_t kDialogTextSize = 128;

using Payload = std::vector<char>;

// The command number followed by 32-bit values.
Payload CommandPayload(BurnCommand command, std::initializer_list<std::int32_t> values = {});
// A job for a burn server: the record, then the study UID with its zero when
// there is one (a null or empty UID adds nothing).
Payload StartJobPayload(const t_cd_task& task, const char* studyUid);
// The order's number as decimal text, without a zero.
Payload CancelPayload(const char* orderNumber);
// At most 127 characters of text in 128 zero-filled bytes, then the value.
Payload DialogActionPayload(const char* text, std::int32_t value);

// One exchange with a burn server. code is SendTCPMsg's code; bytes holds
// the reply's payload when one was asked for and came.
struct BurnReply {
  int code = 0;
  bool received = false;
  std::vector<unsigned char> bytes;
};
BurnReply SendBurnCommand(const char* address, int port, const Payload& payload, bool wantReply,
                          int timeoutSeconds);

// Reading replies. Each gives 0, or 1290 when the reply has the wrong size.
// A 32-bit answer: exactly four bytes.
int ReadInt32Reply(std::span<const unsigned char> reply, std::int32_t& value);
// The device status: the caller's block (kStatusBlockSize bytes) gets the
// reply copied over its start, cut to the block's size; an empty reply is
// no status.
int CopyStatusReply(std::span<const unsigned char> reply, unsigned char* block);

// The bin for a change of media type when the caller leaves the choice open.
struct BinChoice {
  bool alreadyHandled = false;  // an active bin already takes the media
  std::int32_t bin = 0;         // 1-based
};
BinChoice ChooseBin(std::span<const unsigned char> statusBlock, std::int32_t mediaMask);

}  // namespace discwriter
