/*
 * Starts, checks and kills processes for callers that pass C strings. CreateProcessEx turns a
 * program text and an argument text into a program path and a list of words, using
 * SplitCommandLine's quoting rules. It turns backslashes into slashes in the path and working
 * folder and hands them to RunProgram, which starts the child and, if asked, waits for its exit
 * code. isRunApp and KillProccess share FindMatch, which scans the system's process list by id or
 * by exact executable name. Only KillProccess limits the match to processes of the caller's user.
 */
#include <orvane/ProcessFunctions.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>

#include <platform/ChildProcess.h>
#include <platform/Paths.h>
#include <platform/ProcessList.h>
#include <platform/RuntimeFailure.h>

#include "PathText.h"

#include <optional>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Compares the owner of the process's /proc entry with the real user id. A process that has
// already gone fails the stat and counts as not owned.
bool OwnedByCaller(int processId) {
  struct stat status {};
  return stat(("/proc/" + std::to_string(processId)).c_str(), &status) == 0 && status.st_uid == getuid();
}

// The first listed process matching the name or the id; nothing when none
// does; throws when the list cannot be read.
std::optional<int> FindMatch(const char* executableName, int processId, bool callersOnly) {
  const std::string name = executableName ? executableName : "";
  for (const platform::ProcessEntry& entry : platform::ListProcesses()) {
    // An id of 0 or an empty name turns that test off, so when both are missing nothing matches.
    // With callersOnly, a match owned by someone else is skipped and the scan goes on to later
    // entries.
    const bool matches = (processId != 0 && entry.id == processId) || (!name.empty() && entry.executableName == name);
    if (matches && (!callersOnly || OwnedByCaller(entry.id))) return entry.id;
  }
  return std::nullopt;
}

// A program of the caller's folder: its file name there. Programs on this
// system carry no ".exe"; a name written with it is found without it too.
std::string BesideCaller(const std::string& program) {
  std::string name = ToLocalPath(program.c_str());
  // Any folder the caller wrote is dropped; only the file name is looked up in the program folder.
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  std::string path = platform::ProgramFolder() + name;
  constexpr std::string_view kExe = ".exe";
  // Example: "tools\app.exe" becomes the program folder plus "app.exe"; when no such file exists,
  // the result is the folder plus "app". A name that is just ".exe" is kept as it is.
  if (name.size() > kExe.size() && name.ends_with(kExe) && access(path.c_str(), F_OK) != 0) {
    path.resize(path.size() - kExe.size());
  }
  return path;
}

}  // namespace

// Blanks and tabs outside quotes end a word. A quote toggles quoting and is dropped. A quote pair
// with nothing between still yields an empty word, because it sets inWord.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    // Backslashes are literal unless a quote follows. Before a quote, 2n backslashes give n
    // backslashes and the quote toggles quoting, while 2n+1 give n backslashes and a literal
    // quote. Example: x, three backslashes, a quote and y gives x\"y.
    if (c == '\\') {
      size_t count = 0;
      while (i < commandLine.size() && commandLine[i] == '\\') {
        ++count;
        ++i;
      }
      inWord = true;
      // Here i rests on the quote, so the loop's increment consumes it.
      if (i < commandLine.size() && commandLine[i] == '"') {
        word.append(count / 2, '\\');
        if (count % 2 == 1) {
          word += '"';
        } else {
          quoted = !quoted;
        }
      } else {
        word.append(count, '\\');
        // Steps back so that the loop's increment lands on the character after the backslashes,
        // which is then handled normally.
        --i;
      }
      continue;
    }
    if (c == '"') {
      inWord = true;
      quoted = !quoted;
      continue;
    }
    if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    word += c;
  }
  if (inWord) words.push_back(word);
  return words;
}

namespace {

// Turns a start failure into an empty result after tracing it, so callers only test whether a
// child is present.
std::optional<platform::ChildProcess> Start(const std::string& program, const std::vector<std::string>& arguments,
                                            const std::string& workingFolder) {
  try {
    return platform::ChildProcess::Start(program, arguments, workingFolder);
  } catch (const platform::RuntimeFailure& failure) {
    OUTPUTDEBUGSTRING("[CreateProcessEx] - CreateProcess %s, %s - %s", program.c_str(),
                      arguments.empty() ? "" : arguments.front().c_str(), failure.what());
    return std::nullopt;
  }
}

// The result is the child's exit code, or kSystemCall when the wait itself fails.
int WaitFor(platform::ChildProcess& child, const std::string& program) {
  try {
    return child.Wait();
  } catch (const platform::RuntimeFailure& failure) {
    OUTPUTDEBUGSTRING("[CreateProcessEx] - WaitForSingleObject %s - %s", program.c_str(), failure.what());
    return kSystemCall;
  }
}

}  // namespace

// False only when the child could not start; otherwise exitCode holds WaitFor's result.
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments, int& exitCode) {
  auto child = Start(program, arguments, {});
  if (!child) return false;
  exitCode = WaitFor(*child, program);
  return true;
}

// Returns kProcessCreate when the start fails, kOk at once when not waiting, and otherwise
// WaitFor's result.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool wait,
               const std::string& workingFolder) {
  auto child = Start(program, arguments, workingFolder);
  if (!child) return kProcessCreate;
  return wait ? WaitFor(*child, program) : kOk;
}

// minimise and window are accepted and ignored.
extern "C" int CreateProcessEx(const char* program, const char* arguments, int programInCommandLine,
                               int besideCaller, int wait, int /*minimise*/, void* /*window*/,
                               const char* workingFolder) {
  std::string path = program ? program : "";
  if (besideCaller) {
    // Without a known program folder, nothing beside the caller can be found.
    if (platform::ProgramFolder().empty()) {
      OUTPUTERRORDEBUGSTRING(kSystemCall, "[CreateProcessEx] - cannot obtain module name from handle");
      return kSystemCall;
    }
    path = BesideCaller(path);
  }
  std::vector<std::string> words;
  if (programInCommandLine) {
    // The arguments follow the program text directly, as callers write them.
    words = SplitCommandLine(path + (arguments ? arguments : ""));
    // Example: program text "my app" in quotes followed by arguments " -v" gives the program my
    // app and the single argument -v. Only blank input yields no words.
    if (words.empty()) {
      OUTPUTERRORDEBUGSTRING(kProcessCreate, "[CreateProcessEx] - CreateProcess %s, %s", "", "(null)");
      return kProcessCreate;
    }
    path = words.front();
    words.erase(words.begin());
  } else {
    // Here the program text is used unsplit, quotes included; only the argument text is split.
    words = SplitCommandLine(arguments ? arguments : "");
  }
  if (path.empty()) {
    OUTPUTERRORDEBUGSTRING(kProcessCreate, "[CreateProcessEx] - CreateProcess %s, %s", arguments ? arguments : "",
                           "(null)");
    return kProcessCreate;
  }
  // Only the program path and working folder get backslashes turned into slashes; argument words
  // pass through unchanged. A null working folder becomes the empty string.
  return RunProgram(ToLocalPath(path.c_str()), words, wait != 0, workingFolder ? ToLocalPath(workingFolder) : "");
}

extern "C" int isRunApp(const char* executableName, int processId) {
  try {
    // Returns 1 when any process matches, whoever owns it, 0 when none does, and kSystemCall when
    // the list cannot be read.
    return FindMatch(executableName, processId, false) ? 1 : 0;
  } catch (const std::exception& failure) {
    OUTPUTDEBUGSTRING("[isRunApp] - CreateToolhelp32Snapshot %s", failure.what());
    return kSystemCall;
  }
}

extern "C" int KillProccess(const char* executableName, int processId) {
  std::optional<int> found;
  try {
    found = FindMatch(executableName, processId, true);
  } catch (const std::exception& failure) {
    OUTPUTDEBUGSTRING("[KillProccess] - CreateToolhelp32Snapshot %s", failure.what());
    return kSystemCall;
  }
  // Only the first of the caller's matching processes is killed. The result is 0 when there is
  // none and 1 once SIGKILL has been sent.
  if (!found) return 0;
  if (kill(*found, SIGKILL) != 0) {
    OUTPUTSYSTEMDEBUGSTRING("[KillProccess] - OpenProcess %s", executableName ? executableName : "");
    return kSystemCall;
  }
  return 1;
}

}  // namespace orvane
