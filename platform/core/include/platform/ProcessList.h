#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProcessEntry {
  int id;
  std::string executableName;  // the file name of the executable, without folder
};

// The running processes in ascending id order (the snapshot order callers
// walk). A process whose executable cannot be read is named after the first
// word of its command line; kernel threads are left out.
std::vector<ProcessEntry> ListProcesses();

// The id of the first running process whose executable name is exactly
// `executableName`, or nothing.
std::optional<int> FindProcessByName(std::string_view executableName);

int CurrentProcessId();

// Sends SIGKILL to a process; false when it does not exist or may not be ended.
bool KillProcess(int id);

}  // namespace platform
