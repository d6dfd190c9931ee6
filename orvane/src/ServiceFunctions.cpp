/*
 * Keeps a per-user table of services and runs each one as an ordinary child process. Each service
 * is a section of a config file in the current user's store folder. It holds the program, the
 * start mode, and the pid, process start time and phase of the last start or stop. ServiceTable
 * loads the file under an exclusive file lock and writes it back with Commit. Each query derives
 * the state from the pid's /proc entry and the recorded phase. Start and stop both poll through
 * AwaitSettled, which opens its own ServiceTable on each check, so every table object must be gone
 * before a wait begins.
 */
#include <orvane/ServiceFunctions.h>

#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>

#include <platform/ChildProcess.h>
#include <platform/RegistryStore.h>
#include <platform/RuntimeFailure.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane {

namespace {

// Interval between state checks while waiting.
constexpr int kPollStepMs = 100;
// How long a started service reports start-pending, unless its table entry has a StartPeriod.
constexpr int kDefaultStartPeriodMs = 500;

std::filesystem::path TablePath() {
  return platform::RegistryStore::FolderOf(platform::RegistryRoot::CurrentUser) / "services.inf";
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The service table, locked against the other processes of the user while
// the object lives; Commit writes it back.
class ServiceTable {
 public:
  ServiceTable() : path_(TablePath()) {
    std::error_code ignored;
    std::filesystem::create_directories(path_.parent_path(), ignored);
    // O_CLOEXEC keeps programs started while the table is held from inheriting the descriptor, and
    // with it the lock. If the lock file cannot be opened, the table is used unlocked.
    lock_ = open((path_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ >= 0) {
      // flock blocks until other holders close their descriptors; only an interrupting signal
      // makes it retry. A second ServiceTable in the same process opens a new descriptor and would
      // block on this one's lock.
      while (flock(lock_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
    table_.EnableSave(false);
    table_.Load(path_.string());
    table_.SetFileName(path_.string());
  }
  ~ServiceTable() {
    if (lock_ >= 0) close(lock_);  // releases the lock
  }
  ServiceTable(const ServiceTable&) = delete;
  ServiceTable& operator=(const ServiceTable&) = delete;

  // The empty name never names a service.
  bool Has(const std::string& name) { return !name.empty() && table_.GetSection(name) != nullptr; }
  std::string Get(const std::string& name, const char* key) { return table_.GetString(key, name); }
  long long GetNumber(const std::string& name, const char* key, long long fallback) {
    const std::string text = Get(name, key);
    try {
      // Empty or unparsable text gives the fallback. Leading digits are enough, so "12ab" reads as
      // 12.
      return text.empty() ? fallback : std::stoll(text);
    } catch (const std::exception&) {
      return fallback;
    }
  }
  void Set(const std::string& name, const char* key, const std::string& value) {
    table_.SetString(key, value, "", name);
  }
  void Remove(const std::string& name) { table_.DeleteSection(name); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const st_section& section : table_.GetSectionList()) names.push_back(section.name);
    return names;
  }

  bool Commit() {
    // With no sections left, the file is deleted rather than saved empty; this succeeds when the
    // file is gone afterwards.
    if (table_.SectionCount() == 0) return std::filesystem::remove(path_) || !std::filesystem::exists(path_);
    return table_.Save();
  }

 private:
  std::filesystem::path path_;
  int lock_ = -1;
  CConfigFile table_;
};

// state is the one-letter process state; startTicks is the start time, counted in clock ticks
// since boot.
struct ProcessStatus {
  char state;
  unsigned long long startTicks;
};

// The state letter and start time of a process from the system's table.
std::optional<ProcessStatus> StatusOf(long long pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The name in parentheses may hold blanks or ')', so the fields are taken after the last ')'.
  // Example: "42 (a) b) S 1 ..." yields "S" as values[0].
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  std::vector<std::string> values;
  while (fields >> field) values.push_back(field);
  // After the name: state is field 3 of the line, the start time field 22.
  if (values.size() < 20 || values[0].empty()) return std::nullopt;
  return ProcessStatus{values[0][0], std::stoull(values[19])};
}

// The state of a service in the table (which must hold it).
int StateIn(ServiceTable& table, const std::string& name) {
  // A missing Pid reads as 0, which StatusOf rejects, so such a service is stopped.
  const auto status = StatusOf(table.GetNumber(name, "Pid", 0));
  // Another process with a reused id is not the service.
  if (!status || status->state == 'Z' || status->state == 'X' ||
      std::to_string(status->startTicks) != table.Get(name, "PidStart")) {
    // Zombie ('Z') and dead ('X') processes count as stopped, so a child that has ended but has
    // not yet been reaped reads as stopped. An empty PidStart, left when the start time could not
    // be read, never matches.
    return kServiceStopped;
  }
  // 'T' is a process stopped by a signal, reported as paused.
  if (status->state == 'T') return kServicePaused;
  // OrvaneStopService sets Phase "stop" after sending SIGTERM, and it holds for as long as the
  // process lives.
  if (table.Get(name, "Phase") == "stop") return kServiceStopPending;
  const long long since = table.GetNumber(name, "PhaseSince", 0);
  // Example: with PhaseSince 1000 and a period of 500, the service is start-pending at 1300 and
  // running from 1500.
  if (NowMs() - since < table.GetNumber(name, "StartPeriod", kDefaultStartPeriodMs)) return kServiceStartPending;
  return kServiceRunning;
}

// Every state above kServiceStopped counts as pending, and every value below kServicePaused counts
// as an error code; these two tests depend on that ordering of the constants.
bool IsPending(int state) { return state > kServiceStopped; }
bool IsError(int state) { return state < kServicePaused; }

// Polls the state until it is settled (or, with untilSettled false, until
// it is no longer pending for a start); the settled state, an error code,
// or nothing on time-out.
std::optional<int> AwaitSettled(const std::string& name, int timeoutMs) {
  // Returns as soon as the state is an error or is not pending. Time is counted in sleep steps
  // only, and a timeoutMs of zero or less waits without limit. Example: 250 gives checks at 0,
  // 100, 200 and 300 ms, then an empty result.
  int waited = 0;
  while (true) {
    const int state = GetServiceState(name.c_str());
    if (IsError(state) || !IsPending(state)) return state;
    if (timeoutMs > 0 && waited > timeoutMs) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
    waited += kPollStepMs;
  }
}

// The unit file and its link in default.target.wants both carry this name.
constexpr const char* kStarterUnit = "orvane-services.service";

// The program that starts the automatic services, built beside this library.
std::filesystem::path StarterProgram() {
  Dl_info info{};
  // dladdr on a function of this library gives the path of the shared object that holds it; the
  // starter is looked for in the same folder. The result is empty when that path is not found.
  if (dladdr(reinterpret_cast<void*>(&OrvaneStartAutomaticServices), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return std::filesystem::path(info.dli_fname).parent_path() / "orvane-services";
}

// Services of the table with Start=auto start with the user's session (and
// with the machine where the user's manager lingers): a unit of the user's
// service manager runs the starter. Written once; an existing unit is kept.
bool InstallSessionStart() {
  // The systemd user folder is taken as a sibling of the current user's store folder.
  const std::filesystem::path folder = platform::RegistryStore::FolderOf(platform::RegistryRoot::CurrentUser)
                                           .parent_path() / "systemd" / "user";
  const std::filesystem::path unit = folder / kStarterUnit;
  std::error_code error;
  if (std::filesystem::exists(unit, error)) return true;
  const std::filesystem::path starter = StarterProgram();
  if (starter.empty()) return false;
  std::filesystem::create_directories(folder / "default.target.wants", error);
  std::string quoted;
  // Quotes and backslashes are escaped for the quoted ExecStart word, and '%' is doubled so that
  // systemd does not read it as a specifier. Example: /opt/a%b/x becomes /opt/a%%b/x.
  for (char c : starter.string()) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c == '%' ? std::string("%%") : std::string(1, c);
  }
  {
    // The inner block closes the unit file before the link to it is made.
    std::ofstream out(unit, std::ios::trunc);
    out << "[Unit]\nDescription=Orvane suite services that start automatically\n\n"
        << "[Service]\nType=oneshot\nRemainAfterExit=yes\nExecStart=\"" << quoted << "\"\n\n"
        << "[Install]\nWantedBy=default.target\n";
    if (!out) return false;
  }
  const std::filesystem::path wanted = folder / "default.target.wants" / kStarterUnit;
  // create_symlink fails on an existing name, so any old link is removed first and a failure to
  // remove it is ignored. The relative target points from default.target.wants up to the unit. The
  // result reports only whether the link was made.
  std::filesystem::remove(wanted, error);
  std::filesystem::create_symlink(std::filesystem::path("..") / kStarterUnit, wanted, error);
  return !error;
}

}  // namespace

// Names are gathered under the table lock and started only after the lock is released, because
// OrvaneStartService takes the lock itself. Every automatic service is tried, and the first
// failing result is returned: for example, results kOk, kTimeout, kServiceStart give kTimeout.
extern "C" int OrvaneStartAutomaticServices(int timeoutMs) {
  std::vector<std::string> automatic;
  {
    ServiceTable table;
    for (const std::string& name : table.Names())
      if (table.Get(name, "Start") == "auto") automatic.push_back(name);
  }
  int first = kOk;
  for (const std::string& name : automatic) {
    const int result = OrvaneStartService(name.c_str(), timeoutMs);
    if (result != kOk && first == kOk) first = result;
  }
  return first;
}

// An existing name returns true without touching its entry.
extern "C" bool OrvaneCreateService(const char* name, const char* displayName, const char* program) {
  const std::string service = name ? name : "";
  const std::string path = program ? program : "";
  ServiceTable table;
  if (table.Has(service)) {
    OUTPUTDEBUGSTRING("[OrvaneCreateService] - OpenService %s", service.c_str());
    return true;
  }
  // Services start on their own later: only an absolute path says for sure
  // which program that will be.
  if (service.empty() || service.find_first_of("[]\r\n") != std::string::npos || path.empty() || path[0] != '/') {
    // Names are used as section names of the table, so empty names and names holding brackets or
    // line breaks are refused, as are program paths that are not absolute.
    OUTPUTERRORDEBUGSTRING(kProcessCreate, "[OrvaneCreateService] - CreateService %s", service.c_str());
    return false;
  }
  table.Set(service, "DisplayName", displayName ? displayName : "");
  table.Set(service, "Program", path);
  // New services are marked to start automatically.
  table.Set(service, "Start", "auto");
  if (!table.Commit()) {
    OUTPUTSYSTEMDEBUGSTRING("[OrvaneCreateService] - OpenSCManager %s", service.c_str());
    return false;
  }
  // A failed unit install is only traced; the service counts as created either way.
  if (!InstallSessionStart())
    OUTPUTSYSTEMDEBUGSTRING("[OrvaneCreateService] - automatic start of %s not installed", service.c_str());
  return true;
}

extern "C" bool OrvaneRemoveService(const char* name) {
  const std::string service = name ? name : "";
  ServiceTable table;
  if (!table.Has(service)) {
    OUTPUTERRORDEBUGSTRING(kServiceMissing, "[OrvaneRemoveService] - OpenService %s", service.c_str());
    return false;
  }
  // Only the entry goes; a running program of the service is not stopped.
  table.Remove(service);
  if (!table.Commit()) {
    OUTPUTSYSTEMDEBUGSTRING("[OrvaneRemoveService] - DeleteService %s", service.c_str());
    return false;
  }
  return true;
}

extern "C" int GetServiceState(const char* name) {
  const std::string service = name ? name : "";
  ServiceTable table;
  // An unknown or empty name gives kServiceMissing, which is both traced and returned.
  if (!table.Has(service)) {
    OUTPUTERRORDEBUGSTRING(kServiceMissing, "[GetServiceState] - OpenService %s", service.c_str());
    return kServiceMissing;
  }
  return StateIn(table, service);
}

extern "C" int OrvaneStartService(const char* name, int timeoutMs) {
  const std::string service = name ? name : "";
  // A start or stop in progress is waited out first. An error ends the call here, and a service
  // that has settled as running or paused counts as already started.
  const auto before = AwaitSettled(service, timeoutMs);
  if (!before) {
    OUTPUTERRORDEBUGSTRING(kTimeout, "[OrvaneStartService] - timeout before start service %s", service.c_str());
    return kTimeout;
  }
  if (IsError(*before)) return *before;
  if (*before != kServiceStopped) return kOk;
  {
    ServiceTable table;
    if (!table.Has(service)) {
      OUTPUTERRORDEBUGSTRING(kServiceMissing, "[OrvaneStartService] - OpenService %s", service.c_str());
      return kServiceMissing;
    }
    // Checked again under the lock, because another process may have started the service after the
    // first wait.
    if (StateIn(table, service) == kServiceStopped) {
      try {
        // Left running when the object goes; it is reaped when it ends.
        platform::ChildProcess child = platform::ChildProcess::Start(table.Get(service, "Program"), {});
        // The start time is read at once, so that StateIn can tell this process apart from a later
        // one reusing its id.
        const auto status = StatusOf(child.Id());
        table.Set(service, "Pid", std::to_string(child.Id()));
        table.Set(service, "PidStart", status ? std::to_string(status->startTicks) : "");
        table.Set(service, "Phase", "start");
        table.Set(service, "PhaseSince", std::to_string(NowMs()));
        // If the record cannot be saved, the program is killed so that no untracked service is
        // left running.
        if (!table.Commit()) {
          child.Kill();
          OUTPUTSYSTEMDEBUGSTRING("[OrvaneStartService] - StartService %s", service.c_str());
          return kServiceStart;
        }
      } catch (const platform::RuntimeFailure& failure) {
        OUTPUTERRORDEBUGSTRING(kServiceStart, "[OrvaneStartService] - StartService %s: %s", service.c_str(),
                               failure.what());
        return kServiceStart;
      }
    }
  }
  // Waits out the start period; any state that is not an error gives kOk.
  const auto after = AwaitSettled(service, timeoutMs);
  if (!after) {
    OUTPUTERRORDEBUGSTRING(kTimeout, "[OrvaneStartService] - timeout after start service %s", service.c_str());
    return kTimeout;
  }
  return IsError(*after) ? *after : kOk;
}

extern "C" int OrvaneStopService(const char* name, int timeoutMs) {
  const std::string service = name ? name : "";
  // Same first wait as for a start; a service already stopped needs no stop.
  const auto before = AwaitSettled(service, timeoutMs);
  if (!before) {
    OUTPUTERRORDEBUGSTRING(kTimeout, "[OrvaneStopService] - timeout before start service %s", service.c_str());
    return kTimeout;
  }
  if (IsError(*before)) return *before;
  if (*before == kServiceStopped) return kOk;
  {
    ServiceTable table;
    if (!table.Has(service)) {
      OUTPUTERRORDEBUGSTRING(kServiceMissing, "[OrvaneStopService] - OpenService %s", service.c_str());
      return kServiceMissing;
    }
    const int state = StateIn(table, service);
    if (state != kServiceStopped) {
      // pid is positive here, since StatusOf accepted the same value inside StateIn.
      const pid_t pid = static_cast<pid_t>(table.GetNumber(service, "Pid", 0));
      // A paused service must go on to see the request.
      if (state == kServicePaused) kill(pid, SIGCONT);
      // SIGTERM asks the program to end. Its exit is not awaited here but by the poll below.
      if (pid <= 0 || kill(pid, SIGTERM) != 0) {
        OUTPUTSYSTEMDEBUGSTRING("[OrvaneStopService] - ControlService %s", service.c_str());
        return kServiceStop;
      }
      // The stop phase keeps the state at stop-pending until the process is gone; the result of
      // Commit is ignored.
      table.Set(service, "Phase", "stop");
      table.Set(service, "PhaseSince", std::to_string(NowMs()));
      table.Commit();
    }
  }
  // Ends once the process is gone and stop-pending clears, or at the time-out.
  const auto after = AwaitSettled(service, timeoutMs);
  if (!after) {
    OUTPUTERRORDEBUGSTRING(kTimeout, "[OrvaneStopService] - timeout after start service %s", service.c_str());
    return kTimeout;
  }
  return IsError(*after) ? *after : kOk;
}

}  // namespace orvane
