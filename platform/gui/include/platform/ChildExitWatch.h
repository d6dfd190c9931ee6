#pragma once

#include <functional>

#include <platform/ChildProcess.h>

namespace platform {

// Watches a started program without holding up the user-interface thread:
// once it has ended (and is reaped), `onExit` runs on that thread, from the
// message loop, with its exit code as ChildProcess::Wait gives it. A watch
// whose program outlives the application is dropped with it.
void WatchChildExit(ChildProcess child, std::function<void(int exitCode)> onExit);

// Watches whose program has not ended yet, or whose `onExit` still runs.
int PendingChildWatches();

}  // namespace platform
