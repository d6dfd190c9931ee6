#pragma once

#include <string>
#include <vector>

namespace orvane {

// Programs are started with an argument list, never through a shell.
extern "C" {
// Starts `program` with the arguments of `arguments` (split as a Windows
// command line: blanks separate, double quotes group). With
// programInCommandLine the program is the first word of program+arguments
// instead. With besideCaller the program's file name is looked up in the
// calling program's folder. Without `wait`: 0 once started. With `wait`:
// the program's exit code. 46 when a system call fails, 47 when it cannot
// be started. `minimise` and `window` are accepted for callers' sake: a
// started program opens no window of ours to minimise.
int CreateProcessEx(const char* program, const char* arguments, int programInCommandLine, int besideCaller,
                    int wait, int minimise, void* window, const char* workingFolder);
// 1 when a running process has exactly this executable name (non-empty) or
// this id (non-zero), 0 when none has, 46 when the process list cannot be read.
int isRunApp(const char* executableName, int processId);
// Ends the first matching process of the calling user: 1 when ended, 0 when
// none matches, 46 when the list cannot be read or the process cannot be ended.
int KillProccess(const char* executableName, int processId);
}

// The words of a Windows command line: blanks and tabs separate outside
// double quotes; 2n backslashes before a quote give n and the quote groups,
// 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts a program with its arguments and, with `wait`, returns its exit
// code; the results are those of CreateProcessEx.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool wait,
               const std::string& workingFolder = {});
// Starts a program and waits for it: false when it could not be started;
// else its exit code in exitCode (46 when the wait failed).
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments, int& exitCode);

}  // namespace orvane
