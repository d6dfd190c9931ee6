/*
 * Checks Utils and modSQL helpers: text cleanup, replacement and SQL escaping through one table;
 * cutting at NUL; IPv4 validation; process lookup; folder deletion and the private temporary
 * folder; unique file names; sliced waiting that pumps messages; and opening documents with
 * xdg-open found on PATH, reporting failures through the notifier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <stdlib.h>

#include <platform/ProcessList.h>

#include "FoundationFixture.h"
#include "Utils.h"
#include "modSQL.h"

namespace viewer {
namespace {

// operation is a plain function pointer, so only captureless lambdas can fill it.
struct TextCase {
  const char* name;
  std::string (*operation)(const std::string&);
  std::string input;
  std::string expected;
};

// Cases show by name in test listings.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// StripLeadingZeros also trims blanks and reduces all-zero text to "". An empty set selects the
// default invalid characters, and backslash is not among them. The own set "łx" replaces the
// two-byte "ł" with a single "-" and leaves the space alone. ReplaceCharSet replaces each set
// character without rescanning the result: "xa,y" becomes "x" + "a a" + "a a" + "y". EscapeText
// keeps pairs that are already doubled, so "'''" gains only one apostrophe.
const TextCase kTexts[] = {
    {"StripZeros", Utils::StripLeadingZeros, "0042", "42"},
    {"StripZerosAndBlanks", Utils::StripLeadingZeros, " 007 ", "7"},
    {"StripAllZeros", Utils::StripLeadingZeros, "000", ""},
    {"StripSingleZero", Utils::StripLeadingZeros, "0", ""},
    {"InvalidCharsDefaultSet", [](const std::string& t) { return Utils::ReplaceInvalidChars(t, "_", ""); },
     "a?b*c/d@e!f#g%h(i)j<k>l^m=n$o&p'q r`s~t\\u", "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t\\u"},
    {"InvalidCharsOwnSetPolish", [](const std::string& t) { return Utils::ReplaceInvalidChars(t, "-", "łx"); },
     "żółw x", "żó-w -"},
    {"SpacesInAeTitle", [](const std::string& t) { return Utils::ReplaceSpaces(t, "_"); }, "MY PACS 1", "MY_PACS_1"},
    {"CharDecimalSeparator",
     [](const std::string& t) {
       std::string s = t;
       Utils::ReplaceChar(s, ",", ".");
       return s;
     },
     "1,5,25", "1.5.25"},
    {"CharSetLongerReplacementNotRescanned",
     [](const std::string& t) {
       std::string s = t;
       return Utils::ReplaceCharSet(s, "a,", "a a");
     },
     "xa,y", "xa aa ay"},
    {"EscapeApostrophe", [](const std::string& t) { return modSQL::EscapeText(t, "'"); }, "a'b''c", "a''b''c"},
    {"EscapeAtEnd", [](const std::string& t) { return modSQL::EscapeText(t, "'\\"); }, "O'\\", "O''\\\\"},
    {"EscapeTriple", [](const std::string& t) { return modSQL::EscapeText(t, "'"); }, "'''", "''''"},
    {"UnescapeBackslashes", modSQL::UnescapeText, "C:\\\\\\\\images", "C:\\\\images"},
    {"UnescapeApostrophes", modSQL::UnescapeText, "O''Brien", "O'Brien"},
};

class TextHelperTest : public ::testing::TestWithParam<TextCase> {};

// One test body serves every row of the table.
TEST_P(TextHelperTest, Result) { EXPECT_EQ(GetParam().operation(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Utils, TextHelperTest, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The count is the number of characters before the NUL, while the kept text is also trimmed: " ab
// \0" gives 4 and "ab". Text without a NUL gives its length and stays untrimmed. "żó\0" gives 2, a
// count of characters, not of bytes.
TEST(UtilsCutAtNull, CountsAndCuts) {
  struct Case {
    std::string text;
    int32_t count;
    std::string after;
  };
  const Case cases[] = {
      {std::string("ab cd\0xyz", 9), 5, "ab cd"},
      {std::string(" ab \0", 5), 4, "ab"},
      {std::string("\0abc", 4), 0, ""},
      {" no nul ", 8, " no nul "},
      {std::string("żó\0", 5), 2, "żó"},
  };
  for (Case c : cases) {
    // CutAtNull changes its argument in place, so each case works on its own copy.
    std::string text = c.text;
    EXPECT_EQ(Utils::CutAtNull(text), c.count) << c.after;
    EXPECT_EQ(text, c.after);
  }
}

// Valid text is exactly four dot-separated parts, each of digits only, from 0 to 255, and at most
// three digits long. Empty parts, a fifth part, signs, blanks and "0004" are refused.
TEST(UtilsIsValidIP, DottedQuadsOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"192.168.1.10", true}, {"0.0.0.0", true},      {"255.255.255.255", true}, {".1.2.3", false},
      {"1..2.3", false},      {"1.2.3", false},       {"300.1.2.3", false},      {"1.2.3.4.5", false},
      {"1.2.3.4.", false},    {"1.2.3.-4", false},    {"1.2.3.4 ", false},       {"a.b.c.d", false},
      {"", false},            {"1.2.3.0004", false},
  };
  for (auto [text, valid] : cases) EXPECT_EQ(Utils::IsValidIP(text), valid) << text;
}

TEST(UtilsFindProcess, OwnNameGivesOwnProcess) {
  // /proc/self/exe names this test binary. FindProcess is given that name with ".exe" added and
  // must find this process, or give -1 when no process matches.
  const std::string own = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  EXPECT_EQ(Utils::FindProcess(own + ".exe"), platform::CurrentProcessId());
  EXPECT_EQ(Utils::FindProcess("no-such-program-anywhere.exe"), -1);
}

class UtilsFolderTest : public testing::FoundationFixture {};

// The file inside is made read-only, yet the whole tree must still go; the trailing backslash in
// the path is accepted too. A symlink to a folder, a file, a missing path, "/" and a drive-letter
// path are all refused, and the symlink's target survives.
TEST_F(UtilsFolderTest, DeleteFolderRemovesEverythingButRefusesNonFolders) {
  WriteFile("gone/a/b.txt", "x");
  std::filesystem::permissions(folder_ + "gone/a/b.txt", std::filesystem::perms::owner_read);
  WriteFile("keep/file.txt", "x");
  std::filesystem::create_directory_symlink(folder_ + "keep", folder_ + "link");
  EXPECT_TRUE(Utils::DeleteFolder(folder_ + "gone\\"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "gone"));
  EXPECT_FALSE(Utils::DeleteFolder(folder_ + "link"));
  EXPECT_FALSE(Utils::DeleteFolder(folder_ + "keep/file.txt"));
  EXPECT_FALSE(Utils::DeleteFolder(folder_ + "missing"));
  EXPECT_FALSE(Utils::DeleteFolder("/"));
  EXPECT_FALSE(Utils::DeleteFolder("C:\\Temp"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "keep/file.txt"));
}

// The temporary folder lies under the fixture folder's "tmp/" and ends in a slash.
// GetSpecialFolder(2) returns the same path without that slash. Permissions are owner-only, and
// indices 0 and 7 give "".
TEST_F(UtilsFolderTest, TemporaryFolderIsThePrivateOne) {
  const std::string temp = Utils::GetTempPath();
  EXPECT_TRUE(temp.starts_with(folder_ + "tmp/"));
  EXPECT_EQ(Utils::GetSpecialFolder(2) + "/", temp);
  const auto perms = std::filesystem::status(temp).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  EXPECT_EQ(Utils::GetSpecialFolder(0), "");
  EXPECT_EQ(Utils::GetSpecialFolder(7), "");
}

// The first name carries the prefix and the extension and lies in the given folder. Each later
// call must give a new name that does not exist yet. Called with empty arguments, the function
// returns only the counter's digits.
TEST_F(UtilsFolderTest, UniqueNamesSkipTakenOnesAndDropThePrefix) {
  const std::string first = Utils::GetUniqueFileName(folder_, ".bmp", "ref");
  const std::string name = std::filesystem::path(first).filename().string();
  EXPECT_TRUE(name.starts_with("ref")) << name;
  EXPECT_TRUE(name.ends_with(".bmp")) << name;
  EXPECT_EQ(first.substr(0, folder_.size()), folder_);

  // Every later name is taken already: the next free one has no prefix and
  // no "_" before its counter.
  std::ofstream(first) << "x";
  std::set<std::string> names{first};
  for (int i = 0; i < 20; ++i) {
    const std::string next = Utils::GetUniqueFileName(folder_, ".bmp", "ref");
    EXPECT_TRUE(names.insert(next).second) << next;
    EXPECT_FALSE(std::filesystem::exists(next));
  }
  const std::string counterOnly = Utils::GetUniqueFileName("", "", "");
  EXPECT_EQ(counterOnly.find_first_not_of("0123456789"), std::string::npos) << counterOnly;
}

// The date and the tenths of a second since midnight, as names carry them.
std::string StampIn(std::chrono::milliseconds ahead) {
  // Adds ahead to the current time, so the caller can compute the stamps of moments just before
  // and after now.
  const auto now = std::chrono::system_clock::now() + ahead;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The result is rounded to the nearest tenth: 10:00:00.460 gives 360000 + 4.6, which rounds to
  // 360005.
  const long tenths = std::lround((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 10 + millis / 100.0);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%06ld", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, tenths);
  return text;
}

TEST_F(UtilsFolderTest, TakenCandidateGivesTheShortForm) {
  // A call with empty arguments exposes the counter. The next call uses counter + 1, and a taken
  // candidate moves it on to counter + 2.
  const long long counter = std::stoll(Utils::GetUniqueFileName("", "", ""));
  const std::string pid = std::to_string(platform::CurrentProcessId());
  // Take the first candidate for every stamp of the next half second.
  std::set<std::string> stamps;
  // The stamps run from 100 ms before to 500 ms after now, every 50 ms, so the first candidate is
  // taken whichever stamp the next call computes.
  for (int ms = -100; ms <= 500; ms += 50) stamps.insert(StampIn(std::chrono::milliseconds(ms)));
  for (const std::string& stamp : stamps)
    std::ofstream(folder_ + "ref" + stamp + "_" + std::to_string(counter + 1) + "_" + pid + ".bmp") << "x";

  const std::string name = std::filesystem::path(Utils::GetUniqueFileName(folder_, ".bmp", "ref")).filename().string();
  const std::string tail = std::to_string(counter + 2) + "_" + pid + ".bmp";
  // The short form is the stamp, then the counter, pid and extension, with no prefix and no "_"
  // before the counter.
  ASSERT_TRUE(name.ends_with(tail)) << name;
  EXPECT_TRUE(stamps.count(name.substr(0, name.size() - tail.size()))) << name;
}

// Waiting 600 ms must pump messages three times and take at least that long. Wait(0) pumps
// nothing, which is why the count stays 3.
TEST(UtilsWait, SleepsInSlicesAndPumpsMessages) {
  int pumped = 0;
  Utils::SetMessagePump([&] { ++pumped; });
  const auto start = std::chrono::steady_clock::now();
  Utils::Wait(600);
  const auto took = std::chrono::steady_clock::now() - start;
  Utils::Wait(0);
  Utils::SetMessagePump(nullptr);
  EXPECT_EQ(pumped, 3);
  EXPECT_GE(took, std::chrono::milliseconds(600));
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Saves PATH in SetUp and restores it in TearDown, since the tests point PATH at their own
// folders; TearDown also clears the failure notifier.
class RunHTMLPageTest : public testing::FoundationFixture {
 protected:
  void SetUp() override {
    FoundationFixture::SetUp();
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    Utils::SetFailureNotifier(nullptr);
    FoundationFixture::TearDown();
  }
  std::string oldPath_;
};

TEST_F(RunHTMLPageTest, DocumentIsOneArgumentOfTheOpener) {
  // A stand-in opener that records its arguments, one a line.
  const std::string out = folder_ + "args.txt";
  // The script writes its arguments to a ".part" file and renames it when done, so the polling
  // loop never reads a half-written file.
  const std::string opener = WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out + ".part\"\nmv \"" +
                                                           out + ".part\" \"" + out + "\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // Putting the test's bin folder first on PATH makes this script the xdg-open that gets run.
  setenv("PATH", (folder_ + "bin:" + oldPath_).c_str(), 1);

  struct Case {
    std::string document;
    std::string argument;
  };
  // Shell metacharacters pass through as one unchanged argument. A leading dash gains "./" so the
  // opener cannot read it as an option. Backslashes become slashes, and URLs pass through as
  // given.
  const Case cases[] = {
      {"help page.htm; rm -rf x", "help page.htm; rm -rf x\n"},
      {"-help.htm", "./-help.htm\n"},
      {"docs\\opis.htm", "docs/opis.htm\n"},
      {"https://example.invalid/a?b=1", "https://example.invalid/a?b=1\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(out);
    Utils::RunHTMLPage(c.document);
    // Polls for up to 500 × 10 ms, since the opener may still be running after RunHTMLPage
    // returns.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(out), c.argument) << c.document;
  }
}

TEST_F(RunHTMLPageTest, MissingOpenerIsReportedInPolish) {
  // PATH then points only at a folder without xdg-open, so the opener cannot be found.
  setenv("PATH", (folder_ + "empty").c_str(), 1);
  std::vector<std::string> titles;
  std::vector<std::string> texts;
  Utils::SetFailureNotifier([&](const std::string& title, const std::string& text) {
    titles.push_back(title);
    texts.push_back(text);
  });
  Utils::RunHTMLPage("/opt/kavrin/Viewer.htm");
  // Exactly one report must arrive, with this title and the full message text.
  EXPECT_EQ(titles, std::vector<std::string>{"Run HTML Page"});
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Nie można otworzyć dokumentu:\n/opt/kavrin/Viewer.htm\n"
                      "Nie znaleziono programu xdg-open, który otwiera strony i dokumenty (pakiet xdg-utils). "
                      "Poproś administratora o jego instalację.");
}

}  // namespace
}  // namespace viewer
