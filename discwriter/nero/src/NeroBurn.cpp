/*
 * Burns one copy of a folder onto a disc by running xorriso as a child process, then, when asked,
 * compares the disc with the folder. NeroBurn reads the drive letter's address from the drive
 * table beside the language file and checks the folder. It then hands a Copy to BurnCopy, which
 * builds the xorriso arguments for a write run and an optional compare run. RunXorriso starts each
 * run with its output appended to the log file and waits for it under one deadline shared by both
 * runs, so the time limit covers the whole copy. Every call, whether it fails or not, ends with
 * one summary line appended to the log.
 */
#include <nero/NeroBurn.h>

#include <orvane/CConfigFile.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// xorriso inherits the calling program's environment through this array.
extern char** environ;

namespace nero {

namespace {

namespace fs = std::filesystem;

// A drive address with this prefix names a file-backed pseudo-drive rather than a recorder.
constexpr char kPseudoDrivePrefix[] = "stdio:";
// ISO 9660 volume identifiers hold at most 32 characters.
constexpr std::size_t kVolumeIdWidth = 32;

// A null argument from the C interface becomes an empty text.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Turns backslashes into slashes, so "C:\img\a" becomes "C:/img/a"; every other character stays as
// it is.
std::string LocalPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The words that follow the numeric result in the log line; a code outside NeroResult reads
// "unknown".
const char* ResultText(int result) {
  switch (result) {
    case kNeroOk: return "burnt";
    case kNeroNoDrive: return "no such drive";
    case kNeroNoFolder: return "folder missing";
    case kNeroNotStarted: return "xorriso cannot be run";
    case kNeroWriteFailed: return "writing failed";
    case kNeroVerifyFailed: return "disc differs from the folder";
    case kNeroTimedOut: return "time limit reached";
    default: return "unknown";
  }
}

// The drive address of a letter from the drive table beside the language file.
std::optional<std::string> DriveAddress(const std::string& languageFile, char letter) {
  // A digit or symbol names no drive, so the table is not even read.
  if (!std::isalpha(static_cast<unsigned char>(letter))) return std::nullopt;
  // The table is looked for in the language file's folder, e.g. "/etc/burn/lang.ini" gives
  // "/etc/burn/nerodrives.inf".
  const fs::path table = fs::path(LocalPath(languageFile)).parent_path() / "nerodrives.inf";
  std::error_code error;
  if (!fs::is_regular_file(table, error)) return std::nullopt;
  orvane::CConfigFile drives(table.string());
  drives.EnableSave(false);
  // Keys are looked up in upper case, so 'e' and 'E' both find the line "E=/dev/sr0".
  const std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  std::string address = drives.GetString(key, "Drives", "");
  // A letter with an empty or missing entry counts as no drive.
  if (address.empty()) return std::nullopt;
  return address;
}

// Runs xorriso to its end or to the deadline, its messages appended to the
// log file (dropped without one): the calling program's own output stays
// its own. Its exit code (128 + signal when a signal ended it), or nothing
// when the deadline came first; throws when it cannot be started.
std::optional<int> RunXorriso(const std::vector<std::string>& arguments, const std::string& logFile,
                              std::optional<std::chrono::steady_clock::time_point> deadline) {
  // Each run reports problems of severity SORRY or worse, aborts on FAILURE and exits with 32 when
  // a SORRY-level problem occurred, so any nonzero code means the run went wrong.
  std::vector<std::string> all = {"xorriso", "-report_about", "SORRY", "-abort_on", "FAILURE", "-return_with",
                                  "SORRY",   "32"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // `all` is not changed after this, so the pointers into its strings stay valid through the
  // spawn.
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string output = logFile.empty() ? "/dev/null" : LocalPath(logFile);
  // A log that cannot be written does not stop the burning.
  if (const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); fd >= 0) {
    ::close(fd);
  } else {
    output = "/dev/null";
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // stderr joins stdout, so xorriso's messages land in the same log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The caller's sockets and files are not xorriso's.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  // posix_spawnp searches PATH for xorriso; a nonzero result means it could not be started.
  const int spawned = posix_spawnp(&pid, "xorriso", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("xorriso cannot be started");

  int status = 0;
  while (true) {
    // Without a deadline the wait blocks; with one it polls every 50 ms so that the deadline can
    // be checked between polls.
    const pid_t done = ::waitpid(pid, &status, deadline ? WNOHANG : 0);
    if (done == pid) break;
    // A wait interrupted by a signal is retried; any other wait error throws, which BurnCopy
    // reports like a failed start.
    if (done < 0 && errno != EINTR) throw std::runtime_error("xorriso lost");
    if (done == 0) {
      // At the deadline the child is killed and reaped so that it leaves no zombie; the caller
      // then gets no exit code.
      if (std::chrono::steady_clock::now() >= *deadline) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // E.g. xorriso ended by SIGTERM (15) gives 143.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// One copy's settings as NeroBurn gathered them; address is filled in only once both the drive and
// the folder are found.
struct Copy {
  std::string folder;
  std::string logFile;
  std::string address;
  std::string label;
  int speed;
  bool dvd;
  bool verify;
  bool eject;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

// Runs the write and, when asked, the compare, returning the first NeroResult that applies.
int BurnCopy(const Copy& copy) {
  // A pseudo-drive holds one disc: each copy begins with a blank one.
  if (copy.address.rfind(kPseudoDrivePrefix, 0) == 0) {
    std::error_code ignored;
    // The prefix's length is its array size less the zero, so "stdio:/srv/discs/test.iso" leaves
    // "/srv/discs/test.iso".
    const fs::path image = copy.address.substr(sizeof(kPseudoDrivePrefix) - 1);
    if (fs::is_regular_file(image, ignored)) fs::remove(image, ignored);
  }
  std::vector<std::string> write = {"-outdev", copy.address};
  // A label longer than 32 characters is cut, as the volume identifier holds no more.
  if (!copy.label.empty()) write.insert(write.end(), {"-volid", copy.label.substr(0, kVolumeIdWidth)});
  // E.g. speed 8 gives "8d" for a DVD and "8c" for a CD; 0 or less leaves the speed to the drive.
  if (copy.speed > 0) write.insert(write.end(), {"-speed", std::to_string(copy.speed) + (copy.dvd ? "d" : "c")});
  write.insert(write.end(), {"-map", copy.folder, "/", "-commit"});
  // When a compare follows, the eject moves to the compare run, so the disc is still in the drive
  // to be read back.
  if (copy.eject && !copy.verify) write.insert(write.end(), {"-eject", "all"});
  try {
    std::optional<int> written = RunXorriso(write, copy.logFile, copy.deadline);
    if (!written) return kNeroTimedOut;
    if (*written != 0) return kNeroWriteFailed;
    if (!copy.verify) return kNeroOk;
    // The compare reads the disc just written and checks it recursively against the folder mapped
    // to its root.
    std::vector<std::string> compare = {"-indev", copy.address, "-compare_r", copy.folder, "/"};
    if (copy.eject) compare.insert(compare.end(), {"-eject", "all"});
    std::optional<int> compared = RunXorriso(compare, copy.logFile, copy.deadline);
    if (!compared) return kNeroTimedOut;
    return *compared == 0 ? kNeroOk : kNeroVerifyFailed;
  } catch (const std::runtime_error&) {
    // Both a failed spawn and a lost child end here.
    return kNeroNotStarted;
  }
}

// Appends a line stamped with local time; a log that cannot be opened gets nothing, and the call
// goes on.
void AppendLog(const std::string& logFile, const std::string& line) {
  if (logFile.empty()) return;
  std::ofstream out(LocalPath(logFile), std::ios::app);
  std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  out << stamp << ' ' << line << '\n';
}

}  // namespace

// The drive is checked before the folder; xorriso runs only when both are found.
extern "C" int NeroBurn(std::int32_t jobTag, const char* imageDir, const char* languageFile, const char* logFile,
                        int speed, int dvd, char driveLetter, const char* label, int verify, int reserved1,
                        int reserved2, int copyFlags, std::int32_t timeLimitSeconds) {
  Copy copy;
  copy.folder = LocalPath(Text(imageDir));
  copy.logFile = Text(logFile);
  copy.label = Text(label);
  copy.speed = speed;
  copy.dvd = dvd != 0;
  copy.verify = verify != 0;
  // Only the last-copy bit is acted on; the other flag bits reach only the log line.
  copy.eject = (copyFlags & kNeroLastCopy) != 0;
  // The deadline is taken before the drive lookup, so the time limit counts from the call.
  if (timeLimitSeconds > 0) copy.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);

  int result = kNeroOk;
  std::optional<std::string> address = DriveAddress(Text(languageFile), driveLetter);
  std::error_code error;
  if (!address) {
    result = kNeroNoDrive;
  } else if (copy.folder.empty() || !fs::is_directory(copy.folder, error)) {
    result = kNeroNoFolder;
  } else {
    copy.address = *address;
    result = BurnCopy(copy);
  }
  // An unprintable letter shows as '?' so the log line stays readable; the address shows "-" when
  // the drive was not found.
  const char letter = std::isprint(static_cast<unsigned char>(driveLetter)) ? driveLetter : '?';
  AppendLog(Text(logFile), "NeroBurn job " + std::to_string(jobTag) + ": folder " + copy.folder + ", drive " +
                               std::string(1, letter) + " (" + address.value_or("-") + "), label " + copy.label +
                               ", speed " + std::to_string(speed) + ", dvd " + std::to_string(dvd) + ", verify " +
                               std::to_string(verify) + ", language " + Text(languageFile) + ", reserved " +
                               std::to_string(reserved1) + " " + std::to_string(reserved2) + ", copy flags " +
                               std::to_string(copyFlags) + ", limit " + std::to_string(timeLimitSeconds) +
                               ": result " + std::to_string(result) + " " + ResultText(result));
  return result;
}

}  // namespace nero
