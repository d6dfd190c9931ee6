#pragma once

namespace orvane {

// The suite's services: named programs, each started and stopped as a
// process of the calling user and watched through its process id. The
// table lives in "services.inf" of the user's configuration folder, one
// section per service (DisplayName, Program, and while it runs Pid,
// PidStart, Phase and PhaseSince). A service counts as starting for
// StartPeriod milliseconds (default 500) after its program was started and
// as stopping from the stop request until its process has ended.

// States as GetServiceState returns them; below kServicePaused it returns
// an error code instead. The pending states are the ones above kServiceStopped.
enum ServiceState : int {
  kServicePaused = 0x1000000,
  kServiceRunning = 0x1000001,
  kServiceStopped = 0x1000002,
  kServiceStopPending = 0x1000003,
  kServiceStartPending = 0x1000004,
};

extern "C" {
// Adds a service that starts the program (an absolute path) without
// arguments. True when added or already there (left unchanged).
bool OrvaneCreateService(const char* name, const char* displayName, const char* program);
bool OrvaneRemoveService(const char* name);
// A state, or 43 when no such service exists.
int GetServiceState(const char* name);
// Time-outs in milliseconds; 0 or less waits without limit. The state is
// looked at every 100 ms. 0 once settled, 43, 44 (cannot start), 45 (cannot
// stop), 1460 (time-out).
int OrvaneStartService(const char* name, int timeoutMs);
int OrvaneStopService(const char* name, int timeoutMs);
// Starts every service whose Start is "auto" (OrvaneCreateService makes them
// so), as the system does at its start; the others are left as they are.
// OrvaneCreateService installs a unit of the user's service manager
// ("systemd/user/orvane-services.service" of the user's configuration
// folder, wanted by default.target) that runs the program "orvane-services"
// beside the library, which calls this. 0, or the first failed start's code.
int OrvaneStartAutomaticServices(int timeoutMs);
}

}  // namespace orvane
