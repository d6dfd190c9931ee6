/*
 * Caps reply timeouts at a process-wide limit in seconds; a limit of 0, or any negative setting,
 * means no cap.
 */
#include "discwriter/ReplyTimeouts.h"

#include <algorithm>
#include <atomic>

namespace discwriter {

namespace {
std::atomic<int> limit{0};
}

void SetReplyTimeoutLimit(int seconds) { limit.store(std::max(seconds, 0)); }

int LimitedReplyTimeout(int seconds) {
  const int l = limit.load();
  return l > 0 ? std::min(seconds, l) : seconds;
}

}  // namespace discwriter
