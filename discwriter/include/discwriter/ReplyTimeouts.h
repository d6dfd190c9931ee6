#pragma once

namespace discwriter {

// The longest wait for any reply, in seconds, on top of each command's own
// time-out; 0 (the default) leaves the commands' time-outs alone. Test
// programs shorten the waits for silent servers with it.
void SetReplyTimeoutLimit(int seconds);
// The command's time-out under the limit.
int LimitedReplyTimeout(int seconds);

}  // namespace discwriter
