/*
 * Holds the viewer's loose helpers: text replacement by whole UTF-8 characters, folder lookup and
 * removal, process lookup, unique file names, dotted numeric UIDs, opening documents with
 * xdg-open, pumped waits and user settings. A file-name counter is shared by GetUniqueFileName and
 * StepCounter. GenerateUID keeps a per-second sequence. Wait uses the message pump installed
 * through SetMessagePump, and RunHTMLPage uses the notifier installed through SetFailureNotifier,
 * so both are set before those calls need them.
 */
#include "Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include <platform/ChildExitWatch.h>
#include <platform/ChildProcess.h>
#include <platform/Paths.h>
#include <platform/ProcessList.h>
#include <platform/RegistryStore.h>
#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

#include "FailureNotice.h"
#include "PathText.h"
#include "modRegistry.h"

namespace viewer::Utils {

const char* const kOwnUIDRoot = "2.25.590417362815";

namespace {

// The default set for ReplaceInvalidChars when the caller passes an empty set.
constexpr const char* kInvalidChars = "?*/@!#%()<>^=$&' `~";
// Upper bound of the file-name counter. StepCounter wraps it to 0 past this value, and a 0 makes
// the next GetUniqueFileName seed it again.
constexpr int32_t kCounterTop = 630630630;
// UIDs longer than this go to HashedUID, and roots longer than this are refused.
constexpr size_t kMaxUIDLength = 64;
// Limit of GenerateUID's sequence within one second, and the factor joining process id and
// sequence: process 1234 with sequence 7 gives 123400007.
constexpr int64_t kSequencesPerSecond = 100000;

// Function-local statics are built on first use, so setters and Wait work whatever the order of
// static initialisation.
std::function<void()>& MessagePump() {
  static std::function<void()> pump;
  return pump;
}

FailureNotice& Failures() {
  static FailureNotice notice;
  return notice;
}

// Passes the report on to whatever handler SetFailureNotifier installed.
void NotifyFailure(const std::string& title, const std::string& text) { Failures().Notify(title, text); }

// The characters (code points) of a UTF-8 text, each as its bytes.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  // A byte takes with it the continuation bytes (10xxxxxx) that follow, so every byte of the text
  // lands in exactly one piece.
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
  // An empty search would match at every position, so the text comes back unchanged.
  if (search.empty()) return text;
  std::string out;
  size_t pos = 0;
  // Searching resumes after each hit, so replaced text is never searched again: "aa" replaced by
  // "a" in "aaa" gives "aa".
  for (size_t hit; (hit = text.find(search, pos)) != std::string::npos; pos = hit + search.size())
    out.append(text, pos, hit - pos).append(replacement);
  return out.append(text, pos);
}

std::string TrimBlanks(const std::string& s) {
  // Only spaces are trimmed, and an all-space text gives an empty one.
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Digits and single points, no component with a leading zero.
bool IsValidUIDRoot(const std::string& root) {
  // "1.2.840" passes, while "1..2", "1.02" and "1.2." fail.
  if (root.empty() || root.size() > kMaxUIDLength) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = root.find('.', start);
    const std::string part = root.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos ||
        (part.size() > 1 && part[0] == '0'))
      return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

// A UID too long for its parts is replaced by one under the UUID arc made
// from a 128-bit hash of the long form, which keeps it unique.
std::string HashedUID(const std::string& longForm) {
  // Two runs with different start values give the two independent 64-bit halves of the 128-bit
  // number.
  auto hash = [&](uint64_t h) {
    for (unsigned char c : longForm) h = (h ^ c) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  };
  unsigned __int128 value = (static_cast<unsigned __int128>(hash(0xcbf29ce484222325ull)) << 64) |
                            hash(0x84222325cbf29ce4ull);
  std::string digits;
  // A 128-bit value has at most 39 decimal digits, so with "2.25." the result stays within 44
  // characters.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return "2.25." + digits;
}

std::string Format(const std::tm& t, const char* pattern) {
  char buffer[32];
  // The patterns used here give at most 10 characters, well inside the buffer.
  std::strftime(buffer, sizeof buffer, pattern, &t);
  return buffer;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  // localtime_r fills the caller's struct, so no shared static result is involved.
  localtime_r(&when, &local);
  return local;
}

int32_t& Counter() {
  static int32_t counter = 0;
  return counter;
}

void StepCounter() {
  int32_t& counter = Counter();
  // Wraps to 0 past kCounterTop, and a 0 makes the next GetUniqueFileName reseed.
  counter = counter >= kCounterTop ? 0 : counter + 1;
}

}  // namespace

std::string GetTempPath() {
  try {
    // Any std::exception gives an empty text, which callers such as InTemporaryFolder treat as no
    // temporary folder.
    return platform::PrivateTempFolder();
  } catch (const std::exception&) {
    return {};
  }
}

std::string UserSettingsFolder() {
  // The folder where the registry store keeps the current user's values, ending in "/".
  return PathText::WithTrailingSlash(platform::RegistryStore::FolderOf(platform::RegistryRoot::CurrentUser).string());
}

std::string GetSpecialFolder(int kind) {
  // Only kind 2 is answered, with the temporary folder; any other kind, or a failed lookup, gives
  // empty text.
  if (kind != 2) return {};
  std::string folder = GetTempPath();
  // Drops one trailing "/" but leaves "/" itself intact.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string ReplaceInvalidChars(const std::string& text, const std::string& replacement, const std::string& charSet) {
  // Text and set are compared as whole UTF-8 characters, so a multi-byte letter in the set never
  // matches part of another character.
  const std::vector<std::string> set = Characters(charSet.empty() ? kInvalidChars : charSet);
  std::string out;
  for (const std::string& c : Characters(text))
    out += std::find(set.begin(), set.end(), c) != set.end() ? replacement : c;
  return out;
}

void ReplaceChar(std::string& text, const std::string& search, const std::string& replacement) {
  text = ReplaceAll(text, search, replacement);
}

std::string ReplaceCharSet(std::string& text, const std::string& charSet, const std::string& replacement) {
  // Each character of the set is replaced over the whole text in turn, so a replacement holding a
  // later character of the set is replaced again. The text is changed in place and also returned.
  for (const std::string& c : Characters(charSet)) text = ReplaceAll(text, c, replacement);
  return text;
}

std::string ReplaceSpaces(const std::string& text, const std::string& replacement) {
  return ReplaceAll(text, " ", replacement);
}

std::string StripLeadingZeros(const std::string& text) {
  const std::string trimmed = TrimBlanks(text);
  const size_t first = trimmed.find_first_not_of('0');
  // " 0042 " gives "42", and "000" gives an empty text.
  return first == std::string::npos ? std::string() : trimmed.substr(first);
}

int32_t CutAtNull(std::string& text) {
  const size_t nul = text.find('\0');
  // Without a NUL the text stays as it is and its character count is returned.
  if (nul == std::string::npos) return static_cast<int32_t>(platform::CountCharacters(text));
  const std::string before = text.substr(0, nul);
  // The text is cut at the NUL and trimmed, but the count covers the untrimmed part: "ab  "
  // followed by NUL and "x" returns 4 and leaves "ab".
  text = TrimBlanks(before);
  return static_cast<int32_t>(platform::CountCharacters(before));
}

int32_t FindProcess(const std::string& executableName) {
  // Names are compared with case folded and without their folder. They match when the wanted name
  // begins with the process's name, so "viewer" answers a request for "viewer.exe".
  const std::string wanted = platform::FoldCase(executableName);
  auto matches = [&](const std::string& exe) {
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    const std::string name = platform::FoldCase(exe.substr(exe.find_last_of("\\/") + 1));
    return !name.empty() && wanted.starts_with(name);
  };
  try {
    // The viewer asks for its own id by its own name: that is this process,
    // not the first of possibly several copies running.
    const std::string own = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    if (matches(own)) return platform::CurrentProcessId();
  } catch (const std::exception&) {
  }
  // A failed listing ends in -1, as no match does.
  try {
    for (const platform::ProcessEntry& entry : platform::ListProcesses())
      if (matches(entry.executableName)) return entry.id;
  } catch (const std::exception&) {
  }
  return -1;
}

bool DeleteFolder(const std::string& folderPath) {
  // Drive-letter and network paths are refused before any file-system call.
  auto local = PathText::Local(folderPath);
  if (!local) return false;
  while (local->size() > 1 && local->back() == '/') local->pop_back();
  // The file-system root is never removed, and "///" reduces to it.
  if (local->empty() || *local == "/") return false;
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder is refused rather than its target
  // emptied.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(*local, ec))) return false;
  std::filesystem::remove_all(*local, ec);
  // remove_all reports errors through ec, and any error returns false even when part of the tree
  // is already gone.
  return !ec;
}

double GetCounterSeed(std::chrono::system_clock::time_point reference) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - reference);
  static std::mt19937 random{std::random_device{}()};
  // Counts tenths of seconds: seconds times 10 plus a random 0 or 1, so two runs started in the
  // same second have an even chance of different seeds.
  return static_cast<double>(seconds.count()) * 10 + static_cast<double>(random() & 1u);
}

std::string GetUniqueFileName(const std::string& folder, const std::string& suffix, const std::string& prefix) {
  int32_t& counter = Counter();
  // Seeding happens on first use and again after each wrap to 0.
  if (counter == 0) {
    std::tm reference{};
    reference.tm_year = 104;  // 2004-01-02 00:00 local time
    reference.tm_mon = 0;
    reference.tm_mday = 2;
    reference.tm_isdst = -1;
    const double seed = GetCounterSeed(std::chrono::system_clock::from_time_t(std::mktime(&reference)));
    // The seed outgrew the counter's range long ago: fold it into 1..top.
    counter = static_cast<int32_t>(std::fmod(std::fabs(seed), kCounterTop)) + 1;
  }
  StepCounter();
  // With no folder, suffix or prefix, only the stepped counter comes back, as a bare number.
  if (folder.empty() && suffix.empty() && prefix.empty()) return std::to_string(counter);

  const auto local = PathText::Local(folder);
  // A drive-letter or network folder cannot be used here and raises kBadFileName.
  if (!local) throw platform::RuntimeFailure(platform::failure::kBadFileName, "No such folder: " + folder);
  const auto now = std::chrono::system_clock::now();
  const std::tm today = LocalTime(std::chrono::system_clock::to_time_t(now));
  // Seconds since local midnight, including the fraction of the current second.
  const double sinceMidnight = today.tm_hour * 3600.0 + today.tm_min * 60.0 + today.tm_sec +
                               std::chrono::duration<double>(now.time_since_epoch()).count() -
                               std::floor(std::chrono::duration<double>(now.time_since_epoch()).count());
  char tenths[16];
  // Tenths of a second since midnight, zero-padded to six digits: 01:00:00.0 is 36000 tenths,
  // written "036000".
  std::snprintf(tenths, sizeof tenths, "%06.0f", std::round(sinceMidnight * 10));
  const std::string stamp = Format(today, "%Y%m%d") + tenths;
  // The process id keeps two copies of the viewer that start together from
  // ever making the same name.
  const std::string process = "_" + std::to_string(platform::CurrentProcessId());

  // The folder text is joined as given, so it must already end in a separator.
  std::string candidate = *local + prefix + stamp + "_" + std::to_string(counter) + process + suffix;
  while (true) {
    std::error_code ec;
    // The name itself is checked rather than a link's target, so a dangling link still counts as
    // taken.
    const bool taken = std::filesystem::exists(std::filesystem::symlink_status(candidate, ec));
    // The counter steps on every try, so the number just used is not handed out again.
    StepCounter();
    if (!taken) return candidate;
    candidate = *local + stamp + std::to_string(counter) + process + suffix;
  }
}

std::string ComposeUID(const std::string& root, const std::tm& localTime, int32_t processId, int32_t sequence,
                       int32_t seriesNumber, int32_t imageNumber) {
  std::string base = TrimBlanks(root);
  // One trailing dot is dropped, so "1.2." is checked as "1.2".
  if (!base.empty() && base.back() == '.') base.pop_back();
  // Any root that fails the check is replaced by the viewer's own root.
  if (!IsValidUIDRoot(base)) base = kOwnUIDRoot;
  // "72" and the second join the root's last component, which must then not
  // begin with a zero.
  const bool lastIsZero = base == "0" || base.ends_with(".0");
  // Root "1.2.3" at second 05 gives "1.2.37205", while root "1.0" gives "1.0.7205".
  std::string uid = base + (lastIsZero ? "." : "") + "72" + Format(localTime, "%S");
  std::string when = Format(localTime, "%y%m%d%H%M");
  // Leading zeros go but one digit always stays: a ten-digit text starting with "0" loses that
  // zero, and an all-zero text keeps one "0".
  when.erase(0, std::min(when.find_first_not_of('0'), when.size() - 1));
  uid += "." + when;
  uid += "." + std::to_string(static_cast<int64_t>(processId) * kSequencesPerSecond + sequence);
  if (seriesNumber > 0) uid += "." + std::to_string(seriesNumber);
  if (imageNumber > 0) uid += "." + std::to_string(imageNumber);
  // Beyond 64 characters the UID is replaced by its hashed form.
  return uid.size() <= kMaxUIDLength ? uid : HashedUID(uid);
}

std::string GenerateUID(int32_t seriesNumber, int32_t imageNumber) {
  static std::time_t lastSecond = 0;
  static int64_t sequence = 0;
  std::time_t now = std::time(nullptr);
  // The clock may step back; a second already used keeps counting.
  if (now < lastSecond) now = lastSecond;
  // Within one second the sequence counts up, and a new second restarts it at 0.
  if (now == lastSecond) {
    if (++sequence >= kSequencesPerSecond) {
      while ((now = std::time(nullptr)) <= lastSecond) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      sequence = 0;
    }
  } else {
    sequence = 0;
  }
  lastSecond = now;
  // The site's root is read once a run: a missing value is written back on
  // every read, which would cost a registry write per UID.
  static const std::string root = modRegistry::GetPrefixUID();
  return ComposeUID(root, LocalTime(now), platform::CurrentProcessId(),
                    static_cast<int32_t>(sequence), seriesNumber, imageNumber);
}

namespace {

// The opener's exit status in the user's words; xdg-open gives 2 for a
// document it cannot find and 3 when nothing on the desktop opens its kind.
std::string OpenerFailure(int exitCode) {
  switch (exitCode) {
    case 2:
      return "Dokument nie istnieje lub nie można go odczytać.";
    case 3:
      return "Nie znaleziono programu, który otwiera ten rodzaj dokumentu (na przykład przeglądarki "
             "internetowej). Poproś administratora o jego instalację.";
    default:
      return "Program otwierający dokument (xdg-open) zakończył się błędem (kod " + std::to_string(exitCode) + ").";
  }
}

}  // namespace

void RunHTMLPage(const std::string& document) {
  const std::string failed = "Nie można otworzyć dokumentu:\n" + document;
  try {
    // The document is one argument of the opener, never part of a command
    // line; a name that looks like an option is made a plain path.
    std::string target = document.find("://") != std::string::npos ? document : platform::ToSlashes(document);
    // A name such as "-h" becomes "./-h", so the opener reads it as a path.
    if (target.starts_with('-')) target = "./" + target;
    // The opener may start and still fail (no browser, no handler, no
    // document): its end is watched without holding up the windows.
    platform::WatchChildExit(platform::ChildProcess::Start("xdg-open", {target}), [failed](int exitCode) {
      // Runs when the child ends; exit code 0 reports nothing.
      if (exitCode != 0) NotifyFailure("Run HTML Page", failed + "\n" + OpenerFailure(exitCode));
    });
  } catch (const platform::RuntimeFailure& failure) {
    // The user reads Polish: the opener's own words are no help to him.
    const std::string why = failure.Number() == platform::failure::kFileNotFound
                                ? "Nie znaleziono programu xdg-open, który otwiera strony i dokumenty "
                                  "(pakiet xdg-utils). Poproś administratora o jego instalację."
                                : "Nie można uruchomić programu xdg-open.";
    // A missing opener (kFileNotFound) gets its own Polish explanation; other start failures get a
    // general one.
    NotifyFailure("Run HTML Page", failed + "\n" + why);
  } catch (const std::exception&) {
    // Any other exception reports only the document.
    NotifyFailure("Run HTML Page", failed);
  }
}

void Wait(int32_t milliseconds) {
  auto left = std::chrono::milliseconds(milliseconds);
  while (left.count() > 0) {
    // 600 ms sleeps 250, 250 and 100 ms, pumping after each slice; zero or a negative value
    // returns at once.
    const auto slice = std::min(left, std::chrono::milliseconds(250));
    std::this_thread::sleep_for(slice);
    left -= slice;
    // Without an installed pump the wait only sleeps.
    if (MessagePump()) MessagePump()();
  }
}

bool IsValidIP(const std::string& text) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // stoi cannot fail here, since the part is at most three checked digits.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255)
      return false;
    ++parts;
    // Exactly four parts are needed: "1.2.3" and "1.2.3.4.5" fail, while leading zeros as in "010"
    // pass.
    if (dot == std::string::npos) return parts == 4;
    if (parts == 4) return false;
    start = dot + 1;
  }
}

std::string GetUserSetting(const std::string& settingName, const std::string& section, const std::string& application,
                           const std::string& defaultValue) {
  // An empty application name falls back to a fixed default, and an empty stored value also gives
  // defaultValue.
  std::string value = modRegistry::GetAppSetting(settingName, section, application.empty() ? "Orvane" : application);
  return value.empty() ? defaultValue : value;
}

void SaveUserSetting(const std::string& settingName, const std::string& section, const std::string& text,
                     const std::string& application) {
  // Uses the same default application as GetUserSetting, so a save and a read that both pass an
  // empty name meet.
  modRegistry::SaveAppSetting(settingName, section, text, application.empty() ? "Orvane" : application);
}

// An empty function turns pumping in Wait off.
void SetMessagePump(std::function<void()> pump) { MessagePump() = std::move(pump); }

void SetFailureNotifier(std::function<void(const std::string&, const std::string&)> notifier) {
  // Later reports from NotifyFailure, such as RunHTMLPage's, go to this handler.
  Failures().SetHandler(std::move(notifier));
}

}  // namespace viewer::Utils
