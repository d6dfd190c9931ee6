/*
 * Checks SplitCommandLine, CreateProcessEx, isRunApp and KillProccess, using the helper program
 * built beside the tests. CreateProcessEx takes the program, the arguments, a flag putting the
 * program in the command line, a flag looking it up beside the caller, a wait flag, and last a
 * working folder. It returns the child's exit code when waiting and 0 when not. Running processes
 * are copies of the helper under a per-test name, so lookups by name find only them.
 */
#include <orvane/ErrorCodes.h>
#include <orvane/ProcessFunctions.h>

#include "TestFolder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TestFolder;

// KAVRIN_BIN_DIR comes from the build and names the folder holding the helper.
const std::string kHelper = std::string(KAVRIN_BIN_DIR) + "/OrvaneProcessHelper";

struct SplitCase {
  const char* name;
  const char* line;
  std::vector<std::string> words;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Blanks and tabs separate words, and quotes group words and are dropped. A backslash before a
// quote gives a literal quote, and backslashes before other characters stay. Before a quote, an
// even run of backslashes is halved: "a\\" gives a\. Empty quotes make an empty word.
const SplitCase kSplits[] = {
    {"Blanks", "  a  b\tc ", {"a", "b", "c"}},
    {"QuotedBlank", "\"/tmp/my file.dcm\" out", {"/tmp/my file.dcm", "out"}},
    {"QuoteInsideWord", "a\"b c\"d", {"ab cd"}},
    {"EmptyQuotes", "\"\" x", {"", "x"}},
    {"EscapedQuote", "a\\\"b", {"a\"b"}},
    {"BackslashesKeptBeforeLetters", "c:\\dir\\file", {"c:\\dir\\file"}},
    {"EvenBackslashesBeforeQuote", "\"a\\\\\" b", {"a\\", "b"}},
    {"Nothing", "   ", {}},
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheWords) { EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(Lines, SplitCommandLineTest, ::testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.name); });

struct RunCase {
  const char* name;
  const char* program;  // "@" stands for the helper's full path
  const char* arguments;
  int programInCommandLine;
  int besideCaller;
  int result;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// With the beside-caller flag, the program is found next to the calling program even when given as
// a Windows-style relative path ending in .exe. A missing or empty program gives kProcessCreate.
const RunCase kRuns[] = {
    {"ExitCodeWithSeparateProgram", "@", "exit 3", 0, 0, 3},
    {"ExitCodeWithProgramInLine", "@", " exit 0", 1, 0, 0},
    {"ProgramBesideTheCaller", "OrvaneProcessHelper", " exit 5", 1, 1, 5},
    {"BesideTheCallerWithWindowsName", "tools\\OrvaneProcessHelper.exe", "exit 6", 0, 1, 6},
    {"MissingProgram", "/nonexistent/program", "exit 0", 0, 0, kProcessCreate},
    {"NoProgram", "", nullptr, 1, 0, kProcessCreate},
};

class CreateProcessTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CreateProcessTest, WaitsForTheExitCode) {
  const RunCase& c = GetParam();
  const std::string program = std::string(c.program) == "@" ? kHelper : c.program;
  EXPECT_EQ(CreateProcessEx(program.c_str(), c.arguments, c.programInCommandLine, c.besideCaller, 1, 0, nullptr,
                            nullptr),
            c.result);
}

INSTANTIATE_TEST_SUITE_P(Programs, CreateProcessTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreateProcessExTest, PassesWordsUntouchedToTheProgram) {
  TestFolder folder;
  const std::string out = folder.File("args out.txt");
  // Shell syntax in the arguments reaches the helper word for word, so no shell expands it. The
  // quoted output path keeps its blank.
  const std::string arguments = " args \"" + out + "\" \"two words\" ;rm${IFS}-rf $(id) 'q'";
  ASSERT_EQ(CreateProcessEx(kHelper.c_str(), arguments.c_str(), 1, 0, 1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(ReadFile(out), "two words\n;rm${IFS}-rf\n$(id)\n'q'\n");
}

TEST(CreateProcessExTest, RunsInTheWorkingFolder) {
  TestFolder folder;
  // relative.txt is written inside the given working folder, not the test's current folder.
  ASSERT_EQ(CreateProcessEx(kHelper.c_str(), "args relative.txt here", 0, 0, 1, 0, nullptr,
                            folder.Path().c_str()),
            0);
  EXPECT_EQ(ReadFile(folder.File("relative.txt")), "here\n");
}

// A copy of the helper under a name of this test's own, so that no other
// process on the machine can match it.
class RunningProcessTest : public ::testing::Test {
 protected:
  // owner_all makes the copy executable.
  RunningProcessTest() {
    fs::copy_file(kHelper, program_);
    fs::permissions(program_, fs::perms::owner_all);
  }
  // Polls until isRunApp gives the expected answer, for at most 10 s (the
  // machine may be busy).
  static bool Becomes(const char* name, int id, int expected) {
    // 200 tries at 50 ms each gives the 10 s limit.
    for (int i = 0; i < 200; ++i) {
      if (isRunApp(name, id) == expected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  TestFolder folder_;
  // The process id keeps names apart between test runs on one machine.
  std::string name_ = "orvhelp" + std::to_string(getpid());
  std::string program_ = folder_.File(name_);
};

TEST_F(RunningProcessTest, FoundByExactNameOrIdAndKilled) {
  EXPECT_EQ(isRunApp(name_.c_str(), 0), 0);
  // Without waiting, the call returns 0 while the helper sleeps for 30 s.
  ASSERT_EQ(CreateProcessEx(program_.c_str(), "sleep 30000", 0, 0, 0, 0, nullptr, nullptr), 0);
  ASSERT_TRUE(Becomes(name_.c_str(), 0, 1));
  // Only the exact file name matches. A prefix, a longer name or the full path does not.
  EXPECT_EQ(isRunApp(name_.substr(0, name_.size() - 1).c_str(), 0), 0) << "a shorter name is another program";
  EXPECT_EQ(isRunApp((name_ + "x").c_str(), 0), 0);
  EXPECT_EQ(isRunApp(program_.c_str(), 0), 0) << "a path is not a name";
  // With an empty name, the id alone is looked up; here it is this test's own process.
  EXPECT_EQ(isRunApp("", getpid()), 1);

  // 1 when a matching process was found to end, 0 once none is left.
  EXPECT_EQ(KillProccess(name_.c_str(), 0), 1);
  EXPECT_TRUE(Becomes(name_.c_str(), 0, 0));
  EXPECT_EQ(KillProccess(name_.c_str(), 0), 0);
}

TEST_F(RunningProcessTest, KilledById) {
  ASSERT_EQ(CreateProcessEx(program_.c_str(), "sleep 30000", 0, 0, 0, 0, nullptr, nullptr), 0);
  ASSERT_TRUE(Becomes(name_.c_str(), 0, 1));
  int id = 0;
  // The id is found by reading each /proc entry's exe link. Entries that are not processes, or
  // cannot be read, set the error and are skipped.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    const auto exe = fs::read_symlink(entry.path() / "exe", error);
    if (!error && exe.filename() == name_) id = std::stoi(entry.path().filename().string());
  }
  ASSERT_NE(id, 0);
  EXPECT_EQ(KillProccess("", id), 1);
  EXPECT_TRUE(Becomes("", id, 0));
}

}  // namespace
}  // namespace orvane
