/*
 * Lists running processes from /proc. Each all-digit entry is a process id, named by
 * ExecutableName, and the list is sorted by id. FindProcessByName scans a fresh list for an exact
 * name match.
 */
#include <platform/ProcessList.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The executable's file name; for processes of other users, whose
// executable link cannot be read, the first word of the command line.
std::optional<std::string> ExecutableName(const std::filesystem::path& procDir) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink(procDir / "exe", ec);
  if (!ec) {
    std::string name = exe.filename().string();
    constexpr std::string_view kDeleted = " (deleted)";
    // The kernel appends " (deleted)" to the link target once the executable file is removed;
    // stripping it keeps the name matchable. The size check keeps a name that is only that suffix.
    if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) {
      name.resize(name.size() - kDeleted.size());
    }
    return name;
  }
  std::ifstream in(procDir / "cmdline", std::ios::binary);
  // cmdline holds NUL-separated arguments; c_str below stops at the first NUL, so only the part of
  // the first argument after its last slash is returned.
  std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (cmdline.empty()) return std::nullopt;  // a kernel thread
  return FileNameOf(cmdline.c_str());
}

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> list;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Skips entries that are not processes, such as "self".
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // Processes that vanish mid-scan yield nothing and are left out.
    if (auto exe = ExecutableName(it->path())) list.push_back({std::stoi(name), std::move(*exe)});
  }
  std::sort(list.begin(), list.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return list;
}

std::optional<int> FindProcessByName(std::string_view executableName) {
  for (const auto& p : ListProcesses()) {
    // Because the list is sorted, the lowest matching id is returned.
    if (p.executableName == executableName) return p.id;
  }
  return std::nullopt;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

// Zero and negative ids are refused, since kill would take them as process groups.
bool KillProcess(int id) { return id > 0 && ::kill(id, SIGKILL) == 0; }

}  // namespace platform
