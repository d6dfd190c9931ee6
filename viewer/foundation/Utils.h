#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Small shared services of the viewer: system folders, text replacement,
// processes, folder deletion, unique temporary names, new DICOM UIDs, the
// help page, waiting, address checks and the user-setting wrappers.
namespace viewer::Utils {

// The user's private temporary folder (mode 0700, ending in "/"); "" when
// none can be had. The shared temporary folder is open to every user, so
// everything the viewer keeps "in the temporary folder" goes here.
std::string GetTempPath();
// 2: the same folder without its trailing "/"; 0 (Windows folder) and 1
// (system folder) have no counterpart here and give "", as any other kind.
std::string GetSpecialFolder(int kind);
// The user's own settings folder, beside the per-user registry file
// ($XDG_CONFIG_HOME/kavrin/, else ~/.config/kavrin/), ending in "/". What
// the user keeps (node list, display choices) lives here, never in the
// temporary folder, which the system may empty at any reboot.
std::string UserSettingsFolder();

// The text with each character of `charSet` (empty: the usual set of
// characters unfit for file names) replaced by `replacement`.
std::string ReplaceInvalidChars(const std::string& text, const std::string& replacement,
                                const std::string& charSet);
void ReplaceChar(std::string& text, const std::string& search, const std::string& replacement);
// For each character of `charSet` in turn, every occurrence becomes `replacement`.
std::string ReplaceCharSet(std::string& text, const std::string& charSet, const std::string& replacement);
std::string ReplaceSpaces(const std::string& text, const std::string& replacement);
std::string StripLeadingZeros(const std::string& text);
// Cuts the text before its first NUL (trimming blanks) and gives the number
// of characters before it; a text without NUL stays and gives its length.
int32_t CutAtNull(std::string& text);

// The process id of a running program by executable name ("kavrinlite.exe"
// finds "KavrinLite": the name must begin with the executable's name,
// regardless of case); the own process when the name is the own program's;
// -1 when none runs.
int32_t FindProcess(const std::string& executableName);
// Deletes a folder with everything in it; false on any failure or for a
// path that is no folder.
bool DeleteFolder(const std::string& folderPath);

// A path in `folder` at which no file exists yet, made of the prefix, the
// date and time, the process id and a counter; with all three arguments
// empty, the next counter value alone.
std::string GetUniqueFileName(const std::string& folder, const std::string& suffix, const std::string& prefix);
// Whole seconds from `reference` to now, times 10, plus 0 or 1 at random.
double GetCounterSeed(std::chrono::system_clock::time_point reference);

// A new DICOM UID: the "PrefixUID" root (else the program's own), the date
// and time, the process and a sequence number, then the series and image
// numbers when above 0. Unique within and across processes; at most 64
// characters of digits and single points.
std::string GenerateUID(int32_t seriesNumber, int32_t imageNumber);
// The UID for given parts (the root as configured, local time, process id,
// sequence number within that process and second).
std::string ComposeUID(const std::string& root, const std::tm& localTime, int32_t processId, int32_t sequence,
                       int32_t seriesNumber, int32_t imageNumber);
// The root used when "PrefixUID" is empty or not a valid UID root.
extern const char* const kOwnUIDRoot;

// Opens a page or document with the desktop's opener (xdg-open) and returns
// at once. A failure to start it, or the opener's failing end (seen later, on
// the user-interface thread), is told in Polish through the failure
// notifier, titled "Run HTML Page".
void RunHTMLPage(const std::string& document);
// Returns after `milliseconds`, letting pending window messages through
// every 250 ms.
void Wait(int32_t milliseconds);
// True for a dotted IPv4 address: four decimal parts of 0 to 255.
bool IsValidIP(const std::string& text);

// The per-user setting of `application` ("Orvane" when empty); `defaultValue`
// when it is empty.
std::string GetUserSetting(const std::string& settingName, const std::string& section, const std::string& application,
                           const std::string& defaultValue);
// Stores nothing while the section's key does not exist: read any setting
// of the section first (GetUserSetting creates the key), or create the key.
void SaveUserSetting(const std::string& settingName, const std::string& section, const std::string& text,
                     const std::string& application);

// Hooks the program wires to its windows: the message pump run while
// waiting, and the message box for failures (title, text). Without them
// nothing is pumped and failures go to standard error.
void SetMessagePump(std::function<void()> pump);
void SetFailureNotifier(std::function<void(const std::string& title, const std::string& text)> notifier);

}  // namespace viewer::Utils
