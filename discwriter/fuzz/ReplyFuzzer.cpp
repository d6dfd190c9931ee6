// Feeds arbitrary bytes, as a server would send them, to every reader of
// replies: task records of the Rimage server, 32-bit answers, device status
// blocks and the bin choice made from them.
#include <discwriter/BurnServerMessages.h>
#include <discwriter/RimageClient.h>
#include <discwriter/t_cd_task.h>

#include <orvane/DebugOutput.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace dw = discwriter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  const std::span<const unsigned char> input(data, size);

  // A record: the input padded or cut to one record, and the input as it is.
  std::vector<unsigned char> record(dw::kTaskRecordSize, 0);
  if (size > 0) std::memcpy(record.data(), data, std::min(size, record.size()));
  dw::t_cd_task reply;
  dw::DecodeTask(input, reply);
  if (!dw::DecodeTask(record, reply)) std::abort();
  if (reply.history != nullptr) std::abort();
  // Whatever came in goes out again as a well-formed record that reads back
  // to the same bytes.
  const dw::TaskBytes again = dw::EncodeTask(reply);
  dw::t_cd_task second;
  if (!dw::DecodeTask(again, second) || dw::EncodeTask(second) != again) std::abort();

  dw::t_cd_task request;
  dw::SetTaskText(request.client_id, "client");
  dw::SetTaskText(request.orvane_order_id, "order");
  std::uint32_t job = 0;
  (void)dw::RimageStatusOf(request, reply, job);
  (void)dw::RimageStateCode(dw::TaskText(reply.state));

  std::int32_t value = 0;
  (void)dw::ReadInt32Reply(input, value);

  std::vector<unsigned char> block(dw::kStatusBlockSize, 0);
  (void)dw::CopyStatusReply(input, block.data());
  for (const std::int32_t mask : {0, 1, 6, -1}) (void)dw::ChooseBin(block, mask);
  (void)dw::ChooseBin(input, 1);
  return 0;
}
