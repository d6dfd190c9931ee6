/*
 * Checks the CLog file logger as callers see it, by writing through it and then reading the log
 * files back. The checks cover level filtering, the form of each line, the application name and
 * callback, and the global log. They also cover size-based rotation, and several processes or
 * users sharing one log and its ".lock" file. Each test makes its own TestFolder, so files from
 * different tests never meet. The process tests start a separate OrvaneLogWriter program from the
 * build's binary folder and judge only its exit code and the lines it leaves.
 */
#include <orvane/CLog.h>
#include <orvane/DebugOutput.h>

#include "TestFolder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using testing::TestFolder;
using testing::TraceCapture;

// Splits on '\n' only, so a final newline adds no empty entry and empty text gives no lines at
// all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------- levels

struct LevelCase {
  const char* name;
  int logLevel;
  int entryLevel;  // -1: AddLogEntry
  bool written;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// An entry is written exactly when its level is at most the log's level, with AddLogEntry counting
// as -1: for example, log level -1 takes AddLogEntry (-1 ≤ -1) but drops AddLog(0).
const LevelCase kLevelCases[] = {
    {"ZeroWritesZero", 0, 0, true},      {"ZeroWritesEntry", 0, -1, true}, {"ZeroDropsOne", 0, 1, false},
    {"SixWritesTwo", 6, 2, true},        {"SixDropsSeven", 6, 7, false},   {"MinusOneWritesEntry", -1, -1, true},
    {"MinusOneDropsZero", -1, 0, false},
};

class LogLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LogLevelTest, FiltersEntries) {
  const LevelCase& c = GetParam();
  TestFolder folder;
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), c.logLevel);
  // Both calls return whether the entry was written, so the result must agree with the line count
  // below.
  const bool result = c.entryLevel == -1 ? log.AddLogEntry("text") : log.AddLog(c.entryLevel, "text");
  EXPECT_EQ(result, c.written);
  const auto lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), c.written ? 1u : 0u);
  // Every line carries the log's own level, not the entry's.
  if (c.written) {
  EXPECT_NE(lines[0].find(" L" + std::to_string(c.logLevel) + "  "), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LogLevelTest, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShortcutCase {
  const char* name;
  int logLevel;
  bool error;
  bool warning;
  bool message;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }

// Among these levels, errors appear from level 1, warnings appear at 3 but not at 1, and messages
// appear only at 6.
const ShortcutCase kShortcutCases[] = {
    {"Zero", 0, false, false, false},
    {"One", 1, true, false, false},
    {"Three", 3, true, true, false},
    {"Six", 6, true, true, true},
};

class LogShortcutTest : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(LogShortcutTest, NeedTheirLevel) {
  const ShortcutCase& c = GetParam();
  TestFolder folder;
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), c.logLevel);
  // The shortcuts take printf-style arguments, so the texts looked for are the formatted "e1",
  // "w2" and "m3".
  EXPECT_EQ(log.LogError("e%d", 1), c.error);
  EXPECT_EQ(log.LogWarning("w%d", 2), c.warning);
  EXPECT_EQ(log.LogMessage("m%d", 3), c.message);
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("e1") != std::string::npos, c.error);
  EXPECT_EQ(text.find("w2") != std::string::npos, c.warning);
  EXPECT_EQ(text.find("m3") != std::string::npos, c.message);
}

INSTANTIATE_TEST_SUITE_P(Levels, LogShortcutTest, ::testing::ValuesIn(kShortcutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- line form

TEST(LogLineTest, HeaderNameAndTextAsWritten) {
  TestFolder folder;
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), 6);
  log.SetApplicationName("burner");
  ASSERT_TRUE(log.AddLog(2, "x=%d", 5));
  // The overload with a file and line adds "(file ..., line ...)" to the header, after a single
  // space.
  ASSERT_TRUE(log.AddLog("src/Job.cpp", 77, 2, "y=%s", "z"));
  // AddLogEntry takes its text as it is, so "%d" stays in the line rather than being formatted.
  ASSERT_TRUE(log.AddLogEntry("100%d done"));
  const auto lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 3u);
  // The header is a day-month-year date, a time in hundredths of a second, "L" with the log's
  // level, and two spaces before "name: text".
  const std::string stamp = R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.\d\d L6  )";
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + "burner: x=5"))) << lines[0];
  const std::string withSource = R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.\d\d L6 \(file src/Job\.cpp, line 77\)  )";
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(withSource + "burner: y=z"))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(stamp + "burner: 100%d done"))) << lines[2];
}

TEST(LogLineTest, EmptyApplicationNameTakesExecutableName) {
  TestFolder folder;
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), 0);
  log.SetApplicationName("named");
  log.AddLog(0, "one");
  log.SetApplicationName("");
  log.AddLog(0, "two");
  const auto lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("  named: one"), std::string::npos);
  // An empty name makes the line use the executable's file name in its place.
  EXPECT_NE(lines[1].find(std::string("  ") + ExecutableFileName() + ": two"), std::string::npos) << lines[1];
  // Pins that name, so renaming the test binary breaks this test.
  EXPECT_STREQ(ExecutableFileName(), "orvane_tests");
}

TEST(LogLineTest, CallbackGetsLevelAndBareText) {
  static std::vector<std::pair<unsigned int, std::string>> seen;
  seen.clear();
  TestFolder folder;
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), 5);
  // The callback is a plain lambda with no capture, so it can only reach a static vector.
  log.SetCallback([](unsigned int level, char* text) { seen.emplace_back(level, text); });
  log.AddLog(3, "a%d", 1);
  log.AddLogEntry("b");
  // Entries given with a file and line are written but never reach the callback; AddLogEntry
  // reaches it with level -1 cast to unsigned.
  log.AddLog("f.cpp", 1, 3, "not passed on");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(3u, std::string("a1")));
  EXPECT_EQ(seen[1], std::make_pair(static_cast<unsigned int>(-1), std::string("b")));
}

TEST(LogLineTest, ClosedOrUnopenedLogDropsEntries) {
  TestFolder folder;
  // A default-constructed log has no file, so writing and closing both fail.
  CLog never;
  EXPECT_FALSE(never.AddLog(0, "x"));
  EXPECT_FALSE(never.CloseLog());
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), 0);
  EXPECT_TRUE(log.CloseLog());
  EXPECT_FALSE(log.AddLog(0, "x"));
  // Opening and closing without an entry leaves no file, so the file is only made by a write.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LogLineTest, BackslashPathsAreAccepted) {
  TestFolder folder;
  std::string path = folder.File("x.log");
  std::string windowsForm = path;
  // The log is handed the path with backslashes, yet the line lands in the slash-separated file.
  std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
  CLog log(windowsForm.c_str(), 0);
  EXPECT_TRUE(log.AddLog(0, "x"));
  EXPECT_EQ(Lines(ReadFile(path)).size(), 1u);
}

TEST(LogLineTest, UnwritableLogTracesAndDrops) {
  TestFolder folder;
  TraceCapture traces;
  // The folder "missing" is never made, so opening fails when the first entry is written.
  CLog log(folder.File("missing/x.log").c_str(), 0);
  EXPECT_FALSE(log.AddLog(0, "x"));
  EXPECT_TRUE(traces.Contains("[OpenLog], cannot create mutex"));
}

TEST(LogLineTest, GlobalLogWritesTextUnchanged) {
  TestFolder folder;
  const std::string path = folder.File("global.log");
  // Only the level 3 and the name "suite" are checked here; the two numbers after them are not.
  InitGlobalLog(path.c_str(), 3, "suite", 1000, 2);
  // The global writer keeps "%d" as it is, like AddLogEntry.
  WriteToLog(3, "50%d");
  WriteToLog(4, "dropped");
  // An empty text at an allowed level adds no line, which is why exactly one line is expected.
  WriteToLog(0, "");
  GlobalLog.CloseLog();
  const auto lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" L3  suite: 50%d"), std::string::npos);
}

// ---------------------------------------------------------------- rotation

TEST(LogRotationTest, MovesFilesPastTheMaximumSize) {
  TestFolder folder;
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), 0);
  log.SetApplicationName("a");
  log.SetMaxSize(100);
  log.SetFileMaxNumber(3);
  // Each line is 27 + 3 + 35 + 1 = 66 bytes: the second takes the file past 100.
  const std::string text(35, 'x');
  log.AddLog(0, "%s", text.c_str());
  EXPECT_FALSE(std::filesystem::exists(path + ".1"));
  log.AddLog(0, "%s", text.c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Lines(ReadFile(path + ".1")).size(), 2u);
  // A trace of the eight lines: every second line pushes the file past 100 bytes, so it is moved
  // to ".1" and older files shift up by one. With three files the oldest move would make ".3",
  // which is not kept, so only four of the eight lines survive, in ".1" and ".2".
  for (int i = 0; i < 6; ++i) log.AddLog(0, "%s", text.c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Lines(ReadFile(path + ".1")).size(), 2u);
  EXPECT_EQ(Lines(ReadFile(path + ".2")).size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(path + ".3"));
}

TEST(LogRotationTest, FileOfExactlyMaximumSizeStays) {
  TestFolder folder;
  const std::string path = folder.File("x.log");
  testing::WriteFile(path, std::string(100, 'z'));
  CLog log(path.c_str(), 0);
  log.SetMaxSize(100);
  // The file is exactly 100 bytes and the limit is 100: it stays, so rotation needs a size above
  // the limit.
  log.RotateInt();
  EXPECT_TRUE(std::filesystem::exists(path));
  log.SetMaxSize(99);
  // With a limit of 99 the same 100 bytes is over it, so the file moves to ".1".
  log.RotateInt();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(path + ".1"));
}

TEST(LogRotationTest, UnsafeModeKeepsFileOpenUntilClosed) {
  TestFolder folder;
  const std::string path = folder.File("x.log");
  CLog log(path.c_str(), 0);
  // Without safe mode AddLog never rotates, even past the limit, and the file stays open between
  // entries.
  log.SetSafeMode(false);
  log.SetMaxSize(10);
  log.AddLog(0, "first entry");
  log.AddLog(0, "second entry");
  EXPECT_FALSE(std::filesystem::exists(path + ".1"));  // never rotated through AddLog
  // Rotation must then be asked for by calling RotateInt directly.
  log.RotateInt();
  EXPECT_TRUE(std::filesystem::exists(path + ".1"));
  log.AddLog(0, "third entry");  // the reopened file takes it
  log.CloseLog();
  // The third entry, written after rotation, is the only line in the new file, and it is there
  // once CloseLog has run.
  EXPECT_EQ(Lines(ReadFile(path)).size(), 1u);
}

// ---------------------------------------------------------------- processes

std::string WriterPath() { return std::string(KAVRIN_BIN_DIR) + "/OrvaneLogWriter"; }

// The strings in args must stay alive until posix_spawn returns, because argv only points into
// them; the writer's own path is inserted as argv[0].
pid_t Spawn(std::vector<std::string> args) {
  args.insert(args.begin(), WriterPath());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Returns -1 if the spawn fails, so callers assert a positive pid before waiting.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  // Gives -1 if waitpid fails or the child ended by a signal instead of exiting, so such an end
  // never passes as exit code 0.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct SharingCase {
  const char* name;
  int maxSize;
  int fileCount;
};

void PrintTo(const SharingCase& c, std::ostream* os) { *os << c.name; }

// Lines are about 100 bytes, 2000 in all: the files kept must hold them all.
const SharingCase kSharingCases[] = {
    {"ThreeFiles", 70000, 3},
    {"ManyRotations", 4096, 64},
};

class LogSharingTest : public ::testing::TestWithParam<SharingCase> {};

// A third writer closes the log (and so may take its lock file with it)
// while the two others still write.
TEST_P(LogSharingTest, TwoProcessesLoseAndSplitNoLine) {
  const SharingCase& c = GetParam();
  TestFolder folder;
  const std::string path = folder.File("shared.log");
  // Writers A and B write 1000 lines each, and C writes 20 and then closes while the others are
  // still running.
  const int count = 1000;
  const int early = 20;
  const pid_t a = Spawn({"write", path, "A", std::to_string(count), std::to_string(c.maxSize),
                         std::to_string(c.fileCount)});
  const pid_t b = Spawn({"write", path, "B", std::to_string(count), std::to_string(c.maxSize),
                         std::to_string(c.fileCount)});
  const pid_t shortLived = Spawn({"write", path, "C", std::to_string(early), std::to_string(c.maxSize),
                                  std::to_string(c.fileCount)});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(shortLived, 0);
  // C is waited for first, but all three run at once, so its close comes while A and B may still
  // be writing.
  EXPECT_EQ(WaitExit(shortLived), 0);
  EXPECT_EQ(WaitExit(a), 0);
  EXPECT_EQ(WaitExit(b), 0);
  EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << "left by the last writer to close the log";

  // The pattern must match the whole line, so any line split or interleaved by the other writer
  // fails the test. Each line carries its writer's letter and a four-digit number.
  const std::regex whole(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.\d\d L0  OrvaneLogWriter: ([ABC]) (\d{4}) \.{40} end)");
  std::map<std::string, int> seen;
  int files = 0;
  // Looks at the main file and ".1" up to ".fileCount-1", the files rotation can keep.
  for (int k = 0; k < c.fileCount; ++k) {
    const std::string name = k == 0 ? path : path + "." + std::to_string(k);
    if (!std::filesystem::exists(name)) continue;
    ++files;
    for (const std::string& line : Lines(ReadFile(name))) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, whole)) << name << ": " << line;
      ++seen[match[1].str() + match[2].str()];
    }
  }
  // More than one file proves that rotation really happened during the shared writing.
  EXPECT_GT(files, 1);
  // 2 × 1000 + 20 = 2020 different letter-and-number pairs must each appear, and the loop below
  // checks each appears only once.
  EXPECT_EQ(seen.size(), 2u * count + early);
  for (const auto& [line, times] : seen) EXPECT_EQ(times, 1) << line;
}

INSTANTIATE_TEST_SUITE_P(Rotation, LogSharingTest, ::testing::ValuesIn(kSharingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- other users

// What another user's process gets from a log that this user opened first:
// whether its entry is written, and what it says on standard error.
struct OtherUserCase {
  const char* name;
  mode_t logMode;       // as an administrator left the log
  bool written;         // the other user's entry lands in the log
  const char* told;     // a text on its standard error, or "" for silence
};
void PrintTo(const OtherUserCase& c, std::ostream* os) { *os << c.name; }

const OtherUserCase kOtherUsers[] = {
    {"SharedLogSharesItsLock", 0666, true, ""},
    {"PrivateLogIsToldNotLostSilently", 0644, false, "cannot be written"},
};

class LogOtherUserTest : public ::testing::TestWithParam<OtherUserCase> {};

TEST_P(LogOtherUserTest, SecondUserWritesOrIsTold) {
  // The child switches to uid and gid 65534, which only root may do, so the test is skipped for
  // other users.
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  const OtherUserCase& c = GetParam();
  TestFolder folder;
  // The folder is opened to all users so that the other user can reach the log and its lock file.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  const std::string path = folder.File("suite.log");
  WriteFile(path, "");
  // The log's mode is set before the first writer opens it, to stand in for how an administrator
  // left it.
  chmod(path.c_str(), c.logMode);
  {
    // The first writer is closed at the end of this block, before the second user starts.
    CLog first(path.c_str(), 0);
    ASSERT_TRUE(first.AddLog(0, "first user"));
  }
  int errors[2];
  // The child's standard error goes into this pipe, so the parent can read what the second user
  // was told.
  ASSERT_EQ(pipe(errors), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is set before the user, because once the user is 65534 the group can no longer be
    // changed; exit code 3 marks a failed switch.
    dup2(errors[1], 2);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    CLog second(path.c_str(), 0);
    const bool ok = second.AddLog(0, "second user");
    // A second entry checks that a refused writer reports once, not at every entry.
    second.AddLog(0, "second user again");
    _exit(ok ? 0 : 1);
  }
  // The parent closes its copy of the write end, so read reaches end of file when the child exits.
  close(errors[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) told.append(buffer, std::size_t(n));
  close(errors[0]);
  EXPECT_EQ(WaitExit(child), c.written ? 0 : 1);
  EXPECT_EQ(ReadFile(path).find("second user") != std::string::npos, c.written);
  if (*c.told) {
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    // The first and last newline being the same position means at most one line of text came out.
    EXPECT_EQ(told.find('\n'), told.rfind('\n')) << "told once, not at every entry: " << told;
  } else {
    EXPECT_EQ(told, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Users, LogOtherUserTest, ::testing::ValuesIn(kOtherUsers),
                         [](const auto& info) { return std::string(info.param.name); });

// The lock file goes with the last writer to close the log; one that closes
// while another still has the log open leaves it a lock to take.
TEST(LogLockFileTest, GoesWithTheLastWriterToClose) {
  TestFolder folder;
  const std::string path = folder.File("two.log");
  {
    // Two logs in one process share a path, and so also share its lock file.
    CLog first(path.c_str(), 0);
    CLog second(path.c_str(), 0);
    EXPECT_TRUE(first.AddLog(0, "first"));
    // Closing the first log must leave a lock that the second can still take for its write.
    EXPECT_TRUE(first.CloseLog());
    EXPECT_TRUE(second.AddLog(0, "second"));
  }
  // The lock file is gone once both logs are destroyed at the end of the block above.
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
  EXPECT_EQ(Lines(ReadFile(path)).size(), 2u);
}

// A writer that ended while it held the log's lock does not block the others.
TEST(LogSharingTest, LockOfEndedWriterIsFree) {
  TestFolder folder;
  const std::string path = folder.File("held.log");
  // The "hold" run exits with status 0 after writing one line, which is why two lines are expected
  // in the end.
  ASSERT_EQ(WaitExit(Spawn({"hold", path})), 0);
  CLog log(path.c_str(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(log.AddLog(0, "after"));
  // A write that must wait for a dead writer's lock would go past this two-second limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(Lines(ReadFile(path)).size(), 2u);
}

}  // namespace
}  // namespace orvane
