/*
 * Tests RegistryStore, a registry-like store of keys holding string and dword values, kept in one
 * text file, registry.txt, in the folder it is given. Tests cover missing keys and their creation
 * with KeyCreation::CreateKey, names that ignore case and separator kind, values that must survive
 * the file unchanged, deletion, refused names, and where the per-user and machine files live. Edit
 * tests apply changes to a hand-written file and compare its exact bytes afterwards. Others fork
 * writer processes, checking that a reader never sees a torn file and that no write is lost, and
 * that a store rereads the file only when something changed it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <regex>
#include <stdexcept>
#include <sstream>
#include <thread>
#include <tuple>

#include <platform/RegistryStore.h>

#include "TempFolder.h"

using platform::KeyCreation;
using platform::RegistryError;
using platform::RegistryStore;

namespace {

constexpr const char* kUserKey = "Software\\Norvale\\KavrinLite\\Size";

// Runs the action and returns the number of the RegistryError it threw, or 0 if it threw none; any
// other exception passes through to the test.
int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RegistryError& e) {
    return e.Number();
  }
  return 0;
}

// Without CreateKey, a write to a missing key fails with kNotFound and creates nothing. With it,
// every missing key along the path is created.
TEST(RegistryStore, WritingToAMissingKeyFailsUnlessAskedToCreateIt) {
  TempFolder dir;
  RegistryStore store(dir.Path());
  EXPECT_EQ(ErrorNumberOf([&] { store.WriteString(kUserKey, "View", "1"); }),
            platform::registry::kNotFound);
  EXPECT_FALSE(store.KeyExists(kUserKey));

  store.WriteString(kUserKey, "View", "1", KeyCreation::CreateKey);
  EXPECT_EQ(store.LookupString(kUserKey, "View"), "1");
  // The keys above it exist too.
  EXPECT_TRUE(store.KeyExists("Software\\Norvale"));
  store.WriteString("Software\\Norvale", "Other", "x");
  EXPECT_EQ(store.LookupString("Software\\Norvale", "Other"), "x");
}

// Separators may be backslashes or slashes, and a trailing one is ignored; names differing only in
// case address the same key or value.
TEST(RegistryStore, KeyAndValueNamesIgnoreCaseAndSeparatorKind) {
  TempFolder dir;
  RegistryStore store(dir.Path());
  store.CreateKey("HKCU-like\\Software\\Norvale\\Orvane");
  store.WriteString("hkcu-like/SOFTWARE/norvale/orvane/", "Localisation", "/opt/orvane/");
  EXPECT_EQ(store.LookupString("HKCU-LIKE\\software\\Norvale\\Orvane", "LOCALISATION"),
            "/opt/orvane/");
  // Rewriting under another letter case replaces the value, not adds one.
  store.WriteString("HKCU-like\\Software\\Norvale\\Orvane", "localisation", "/srv/");
  EXPECT_EQ(store.LookupString("HKCU-like\\Software\\Norvale\\Orvane", "Localisation"), "/srv/");
  // Counts value lines, which begin with a quote in the file. Exactly one line shows the rewrite
  // replaced the value instead of adding a second.
  const std::string file = dir.Read("registry.txt");
  std::istringstream lines(file);
  int valueLines = 0;
  for (std::string line; std::getline(lines, line);) valueLines += line.starts_with('"');
  EXPECT_EQ(valueLines, 1) << file;
}

// The folder is never created, yet lookups give nothing rather than failing. The empty name is the
// root key and exists even here; deleting a missing value reports false.
TEST(RegistryStore, MissingKeysAndValuesAreNothing) {
  TempFolder dir;
  RegistryStore store(dir.Path() / "never-written");
  EXPECT_FALSE(store.LookupString(kUserKey, "View"));
  EXPECT_FALSE(store.KeyExists(kUserKey));
  EXPECT_TRUE(store.KeyExists(""));
  EXPECT_FALSE(store.DeleteValue(kUserKey, "View"));
}

struct ValueCase {
  const char* name;
  std::string value;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
// Values the file must keep intact: backslashes, quotes, line breaks and control bytes, text that
// looks like key and value lines, blanks at both ends, and a long value.
const ValueCase kValues[] = {
    {"Empty", ""},
    {"WindowsFolder", "C:\\Program Files\\Orvane\\"},
    {"Quotes", "say \"yes\" = \"tak\""},
    {"Polish", "Zażółć gęślą jaźń"},
    {"LineBreaks", "line 1\r\nline 2\n"},
    {"ControlBytes", std::string("a\x01\x1F\x7F" "b", 5)},
    {"LooksLikeAKeyLine", "\n[Software]\n\"x\"=\"y\""},
    {"BlanksAround", "  padded  "},
    {"Long", std::string(4000, 'x')},
};

class RegistryValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(RegistryValueTest, SurvivesTheFileUnchanged) {
  TempFolder dir;
  // Each step uses a new store, so the values are read back from the file. The second write, to a
  // key that now exists, needs no CreateKey and shows that rewriting the file keeps the first
  // value.
  RegistryStore(dir.Path()).WriteString(kUserKey, "Value", GetParam().value, KeyCreation::CreateKey);
  RegistryStore(dir.Path()).WriteString(kUserKey, "After", "next");
  const RegistryStore reader(dir.Path());
  EXPECT_EQ(reader.LookupString(kUserKey, "Value"), GetParam().value);
  EXPECT_EQ(reader.LookupString(kUserKey, "After"), "next");
}

INSTANTIATE_TEST_SUITE_P(RegistryStore, RegistryValueTest, testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

// A value has one type: a lookup of the other type gives nothing, and writing the other type
// replaces it. 0xFFFFFFFF checks the full 32-bit range.
TEST(RegistryStore, NumbersAndTextsAreTwoTypes) {
  TempFolder dir;
  RegistryStore store(dir.Path());
  store.WriteDword("Software\\Norvale", "Count", 0xFFFFFFFFu, KeyCreation::CreateKey);
  store.WriteString("Software\\Norvale", "Name", "10");
  EXPECT_EQ(store.LookupDword("Software\\Norvale", "Count"), 0xFFFFFFFFu);
  EXPECT_FALSE(store.LookupString("Software\\Norvale", "Count"));
  EXPECT_FALSE(store.LookupDword("Software\\Norvale", "Name"));
  store.WriteString("Software\\Norvale", "Count", "now text");
  EXPECT_EQ(store.LookupString("Software\\Norvale", "Count"), "now text");
}

// Deleting A\B takes A\B\C below it but not A\BC, whose name only starts alike. The parent A
// stays, a second delete reports false, and deleting the root key fails with kAccessDenied.
TEST(RegistryStore, DeletingAKeyTakesItsSubKeysButNotItsNamesakes) {
  TempFolder dir;
  RegistryStore store(dir.Path());
  store.WriteString("A\\B", "v", "1", KeyCreation::CreateKey);
  store.WriteString("A\\B\\C", "v", "2", KeyCreation::CreateKey);
  store.WriteString("A\\BC", "v", "3", KeyCreation::CreateKey);
  EXPECT_TRUE(store.DeleteKey("a\\b"));
  EXPECT_FALSE(store.KeyExists("A\\B"));
  EXPECT_FALSE(store.KeyExists("A\\B\\C"));
  EXPECT_EQ(store.LookupString("A\\BC", "v"), "3");
  EXPECT_TRUE(store.KeyExists("A"));
  EXPECT_FALSE(store.DeleteKey("A\\B"));
  EXPECT_EQ(ErrorNumberOf([&] { store.DeleteKey(""); }), platform::registry::kAccessDenied);
}

TEST(RegistryStore, DeletingAValueKeepsTheKey) {
  TempFolder dir;
  RegistryStore store(dir.Path());
  store.WriteString(kUserKey, "View", "1", KeyCreation::CreateKey);
  EXPECT_TRUE(store.DeleteValue(kUserKey, "VIEW"));
  EXPECT_FALSE(store.LookupString(kUserKey, "View"));
  EXPECT_TRUE(store.KeyExists(kUserKey));
}

// A line break or a bracket in a key name is refused with kBadKeyName, whether it comes in a key
// on the path or in its last component.
TEST(RegistryStore, KeyNamesWithControlCharactersOrBracketsAreRefused) {
  TempFolder dir;
  RegistryStore store(dir.Path());
  for (const char* key : {"Software\\Bad\nName", "Software\\[x]"}) {
    EXPECT_EQ(ErrorNumberOf([&] { store.CreateKey(key); }), platform::registry::kBadKeyName) << key;
  }
}

// The store's folder would sit under a plain file, so it cannot be made: reads give nothing, and
// writes fail with kAccessDenied.
TEST(RegistryStore, AFolderThatCannotBeMadeIsAccessDenied) {
  TempFolder dir;
  dir.Write("plain-file", "");
  RegistryStore store(dir / "plain-file" / "registry");
  EXPECT_FALSE(store.LookupString("Software", "v"));
  EXPECT_EQ(ErrorNumberOf([&] { store.WriteString("Software", "v", "1", KeyCreation::CreateKey); }),
            platform::registry::kAccessDenied);
}

// CurrentUser keeps its file in kavrin under XDG_CONFIG_HOME, and LocalMachine keeps its file in
// the folder KAVRIN_MACHINE_REGISTRY names. Both variables are saved first and put back at the
// end.
TEST(RegistryStore, RootsComeFromTheEnvironment) {
  TempFolder dir;
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldMachine = std::getenv("KAVRIN_MACHINE_REGISTRY");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedMachine = oldMachine ? oldMachine : "";
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("KAVRIN_MACHINE_REGISTRY", (dir / "machine").c_str(), 1);

  auto user = RegistryStore::ForRoot(platform::RegistryRoot::CurrentUser);
  auto machine = RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine);
  user.WriteString("K", "who", "user", KeyCreation::CreateKey);
  machine.WriteString("K", "who", "machine", KeyCreation::CreateKey);
  EXPECT_TRUE(std::filesystem::exists(dir / "config/kavrin/registry.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "machine/registry.txt"));
  EXPECT_EQ(user.LookupString("K", "who"), "user");
  EXPECT_EQ(machine.LookupString("K", "who"), "machine");
  // The per-user folder is private.
  struct stat st {};
  ASSERT_EQ(::stat((dir / "config/kavrin").c_str(), &st), 0);
  // No permission bits for group or others.
  EXPECT_EQ(st.st_mode & 077, 0u);

  oldXdg ? ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  oldMachine ? ::setenv("KAVRIN_MACHINE_REGISTRY", savedMachine.c_str(), 1)
             : ::unsetenv("KAVRIN_MACHINE_REGISTRY");
}

// A file as an administrator leaves it: comments, blank lines, a key the
// viewer never reads, a value without quotes, one without its closing quote,
// a key that cannot be named and a stray line.
const std::string kHandWritten =
    "; set up by the installer\n"
    "[Software\\Norvale\\Orvane]\n"
    "\"Localisation\"=\"/opt/orvane/\"\n"
    "\"MDPWD\"=md-secret-unquoted\n"
    "\n"
    "; passwords below are changed by the site\n"
    "\"AdminPWD\"=\"no closing quote\n"
    "[Vendor\\Unknown Section]\n"
    "\"x\"=\"y\"\n"
    "[Bad\x01Name]\n"
    "\"PrefixUID\"=\"1.2.3\"\n"
    "stray words\n";

// Replaces the first occurrence of from. It throws logic_error when from is absent, so a table row
// whose text does not occur fails instead of expecting the unchanged file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from);
  return text.replace(at, from.size(), to);
}

constexpr const char* kSuite = "Software\\Norvale\\Orvane";

// A file's bytes before, an edit made through a store, and the file's whole bytes after.
struct EditCase {
  const char* name;
  std::string before;
  std::function<void(RegistryStore&)> edit;
  std::string after;  // the whole file afterwards
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// A new value goes after the last readable value line of its key: PrefixUID lands right after
// Localisation, because the MDPWD and AdminPWD lines do not read as values. A new key is appended
// after a blank line. DeleteKey removes the header and its value lines, then appends a bare
// [Software\Norvale] header, so that parent still exists. Of two lines for one value, the later
// holds and is the one changed. A lone final \r is completed to \r\n. Root values go above the
// first header.
const EditCase kEdits[] = {
    {"ChangeTouchesOnlyItsLine", kHandWritten,
     [](RegistryStore& s) { s.WriteString(kSuite, "Localisation", "/srv/orvane/"); },
     Replace(kHandWritten, "/opt/orvane/", "/srv/orvane/")},
    {"NameKeepsItsSpelling", kHandWritten,
     [](RegistryStore& s) { s.WriteString(kSuite, "LOCALISATION", "/srv/"); },
     Replace(kHandWritten, "\"/opt/orvane/\"", "\"/srv/\"")},
    {"NewValueFollowsTheLastValueOfItsKey", kHandWritten,
     [](RegistryStore& s) { s.WriteString(kSuite, "PrefixUID", "9.9"); },
     Replace(kHandWritten, "/opt/orvane/\"\n", "/opt/orvane/\"\n\"PrefixUID\"=\"9.9\"\n")},
    {"NewKeyIsAppended", kHandWritten,
     [](RegistryStore& s) { s.WriteString("Software\\Norvale\\KavrinLite\\Size", "View", "1;2", KeyCreation::CreateKey); },
     kHandWritten + "\n[Software\\Norvale\\KavrinLite\\Size]\n\"View\"=\"1;2\"\n"},
    {"ValueOfAKeyNamedOnlyAsAParent", kHandWritten,
     [](RegistryStore& s) { s.WriteDword("Software\\Norvale", "Count", 10); },
     kHandWritten + "\n[Software\\Norvale]\n\"Count\"=dword:0000000a\n"},
    {"DeletedValueTakesOnlyItsLine", kHandWritten,
     [](RegistryStore& s) { EXPECT_TRUE(s.DeleteValue("vendor/unknown section", "X")); },
     Replace(kHandWritten, "\"x\"=\"y\"\n", "")},
    {"DeletedKeyTakesItsKeyAndValueLines", kHandWritten,
     [](RegistryStore& s) { EXPECT_TRUE(s.DeleteKey(kSuite)); },
     Replace(Replace(kHandWritten, "[Software\\Norvale\\Orvane]\n\"Localisation\"=\"/opt/orvane/\"\n", ""),
             "stray words\n", "stray words\n\n[Software\\Norvale]\n")},
    {"RepeatedValueChangesTheLineThatHolds", "[K]\n\"v\"=\"old\"\n; again\n\"V\"=\"newer\"\n",
     [](RegistryStore& s) { s.WriteString("K", "v", "newest"); },
     "[K]\n\"v\"=\"old\"\n; again\n\"v\"=\"newest\"\n"},
    {"RepeatedValueIsDeletedWhole", "[K]\n\"v\"=\"old\"\n[K]\n\"V\"=\"newer\"\n",
     [](RegistryStore& s) { s.DeleteValue("K", "v"); },
     "[K]\n[K]\n"},
    {"WindowsLineEndsStay", "; note\r\n[K]\r\n\"a\"=\"1\"\r\n",
     [](RegistryStore& s) { s.WriteString("K", "b", "2"); },
     "; note\r\n[K]\r\n\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n"},
    {"LastLineWithoutLineEnd", "[K]\n\"a\"=\"1\"",
     [](RegistryStore& s) { s.WriteString("K", "b", "2"); },
     "[K]\n\"a\"=\"1\"\n\"b\"=\"2\"\n"},
    {"LastLineEndingInACarriageReturn", "[K]\r\n\"a\"=\"1\"\r",
     [](RegistryStore& s) { s.WriteString("K", "b", "2"); },
     "[K]\r\n\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n"},
    {"RootValueBeforeTheFirstKey", "; top\n[K]\n",
     [](RegistryStore& s) { s.WriteString("", "r", "1"); },
     "; top\n\"r\"=\"1\"\n[K]\n"},
};

class RegistryEditTest : public testing::TestWithParam<EditCase> {};

// Compares the whole file, so any reformatting of lines the edit did not touch fails the row.
TEST_P(RegistryEditTest, KeepsEveryOtherByte) {
  TempFolder dir;
  dir.Write("registry.txt", GetParam().before);
  RegistryStore store(dir.Path());
  GetParam().edit(store);
  EXPECT_EQ(dir.Read("registry.txt"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(RegistryStore, RegistryEditTest, testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// The inode of the file, or 0 when stat fails. A file rewritten through a new file and a rename
// gets a new inode, so an equal inode shows the file was not replaced.
ino_t InodeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Writing values that are already there, creating existing keys (Software exists only as a
// parent), and deleting a value whose line does not read must leave the file untouched, with the
// same inode and the same bytes.
TEST(RegistryStore, StoringWhatIsThereLeavesTheFileAlone) {
  TempFolder dir;
  const auto file = dir.Write("registry.txt", kHandWritten);
  const ino_t before = InodeOf(file);
  RegistryStore store(dir.Path());
  store.WriteString(kSuite, "localisation", "/opt/orvane/");
  store.WriteString("vendor\\unknown section", "x", "y", KeyCreation::CreateKey);
  store.CreateKey(kSuite);
  store.CreateKey("Software");  // named only as a parent
  EXPECT_FALSE(store.DeleteValue(kSuite, "MDPWD"));  // its line does not read
  EXPECT_EQ(InodeOf(file), before);
  EXPECT_EQ(dir.Read("registry.txt"), kHandWritten);
}

// Lines that do not parse as values, such as an unquoted value or an unclosed quote, read as
// nothing. Values under a header that cannot be named do not join the key before it, while the
// next good header's values read normally.
TEST(RegistryStore, UnreadableLinesReadAsNothing) {
  TempFolder dir;
  dir.Write("registry.txt", kHandWritten);
  const RegistryStore store(dir.Path());
  EXPECT_EQ(store.LookupString(kSuite, "Localisation"), "/opt/orvane/");
  EXPECT_FALSE(store.LookupString(kSuite, "MDPWD"));
  EXPECT_FALSE(store.LookupString(kSuite, "AdminPWD"));
  // The values of a key that cannot be named belong to no key.
  EXPECT_FALSE(store.LookupString("Vendor\\Unknown Section", "PrefixUID"));
  EXPECT_EQ(store.LookupString("Vendor\\Unknown Section", "x"), "y");
}

// A folder stands where the file belongs, so reading it fails for any user, root included. The
// write must then fail with kAccessDenied and leave the folder in place.
TEST(RegistryStore, AFileThatCannotBeReadIsNeverReplaced) {
  TempFolder dir;
  // A folder where the file belongs cannot be read, whoever runs the test.
  std::filesystem::create_directories(dir / "registry.txt" / "inside");
  RegistryStore store(dir.Path());
  EXPECT_EQ(ErrorNumberOf([&] { store.WriteString("K", "v", "1", KeyCreation::CreateKey); }),
            platform::registry::kAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "registry.txt" / "inside"));
}

// Every line of the file is whole: a comment, a key or a complete value.
bool IsWholeFile(const std::string& text) {
  // A whole line is empty, a ; comment, a [key] header, or a quoted name = either a quoted value
  // or dword: with exactly eight lower-case hex digits. Quoted parts allow backslash escapes.
  static const std::regex kLine(R"(|;.*|\[[^\]]*\]|"(\\.|[^"\\])*"=("(\\.|[^"\\])*"|dword:[0-9a-f]{8}))");
  // A missing final line end means the file ends partway through a line.
  if (!text.empty() && text.back() != '\n') return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!std::regex_match(line, kLine)) return false;
  }
  return true;
}

// Two forked children each write 1000 values under their own key, while the parent rereads the
// file in a loop and checks that each read is whole.
TEST(RegistryStore, TwoProcessesWritingAtOnceLoseNothing) {
  TempFolder dir;
  constexpr int kValuesEach = 1000;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    // The child exits through _exit with 1 on any exception, so the parent's waitpid sees the
    // failure. _exit also skips running the inherited test framework's teardown in the child.
    if (writers[w] == 0) {
      int rc = 0;
      try {
        RegistryStore store(dir.Path());
        for (int i = 0; i < kValuesEach; ++i) {
          store.WriteString("Software\\Writer" + std::to_string(w), "v" + std::to_string(i),
                            std::to_string(i * 7), KeyCreation::CreateKey);
        }
      } catch (...) {
        rc = 1;
      }
      ::_exit(rc);
    }
  }
  // Meanwhile the file must always read whole.
  int reads = 0;
  bool torn = false;
  // Loops until both children are reaped. WNOHANG keeps the reads going while they run, and a
  // reaped pid is set to 0 so it is not waited for twice.
  for (int running = 2; running > 0;) {
    const std::string text = dir.Read("registry.txt");
    if (!IsWholeFile(text)) torn = true;
    ++reads;
    for (pid_t& w : writers) {
      int status;
      if (w > 0 && ::waitpid(w, &status, WNOHANG) == w) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        w = 0;
        --running;
      }
    }
  }
  EXPECT_FALSE(torn);
  // More than one read shows the loop went round at least twice, not only once after the writers
  // ended.
  EXPECT_GT(reads, 1);

  const RegistryStore store(dir.Path());
  int found = 0;
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kValuesEach; ++i) {
      const auto value = store.LookupString("Software\\Writer" + std::to_string(w), "v" + std::to_string(i));
      if (value == std::to_string(i * 7)) ++found;
    }
  }
  // 2000 values in all, each seven times its index as text.
  EXPECT_EQ(found, 2 * kValuesEach);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

// --- reading the file only when it changed ------------------------------------

constexpr const char* kViewer = "Software\\Norvale\\KavrinLite";
// Holds the value that the outside changes replace. Zażółć and Łódź 12 each take 10 bytes in
// UTF-8, which keeps the two files the same size.
const std::string kBefore = "[Software\\Norvale\\KavrinLite]\n\"Owner\"=\"Zażółć\"\n";
// As many bytes as kBefore: a rewrite keeps the file's size.
const std::string kAfter = "[Software\\Norvale\\KavrinLite]\n\"Owner\"=\"Łódź 12\"\n";

// Lets the file stand still for longer than its file system's clock step, so
// that the store may keep what it read.
void LetStandStill() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

// A change made by someone else than the store under test.
struct OutsideChange {
  const char* name;
  std::function<void(const TempFolder&)> change;
  std::optional<std::string> owner;  // what a lookup reads afterwards
};

void PrintTo(const OutsideChange& c, std::ostream* os) { *os << c.name; }

// Runs work in a forked child and waits for it. The child exits 1 on any exception, and any failed
// exit fails the test here. The child's stores share no memory with the parent's, so the parent
// can see its write only through the file.
void InAnotherProcess(const std::function<void()>& work) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int rc = 0;
    try {
      work();
    } catch (...) {
      rc = 1;
    }
    ::_exit(rc);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Each way the file can change without the store under test writing it.
// RewrittenWithItsTimesPutBack restores the old access and modification times, so, with kAfter's
// equal size, size and modification time alone show no change. ReplacedThroughARename gives the
// file a new inode, and Removed must make the value vanish.
const OutsideChange kOutsideChanges[] = {
    {"AnotherProcessWrites",
     [](const TempFolder& dir) {
       InAnotherProcess([&] { RegistryStore(dir.Path()).WriteString(kViewer, "Owner", "Łódź 12"); });
     },
     "Łódź 12"},
    // An editor that writes over the file keeps its inode, and here its size.
    {"RewrittenInPlace", [](const TempFolder& dir) { dir.Write("registry.txt", kAfter); }, "Łódź 12"},
    {"RewrittenWithItsTimesPutBack",
     [](const TempFolder& dir) {
       struct stat st {};
       ASSERT_EQ(::stat((dir / "registry.txt").c_str(), &st), 0);
       dir.Write("registry.txt", kAfter);
       // utimensat takes the access time first, then the modification time.
       const timespec times[2] = {st.st_atim, st.st_mtim};
       ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "registry.txt").c_str(), times, 0), 0);
     },
     "Łódź 12"},
    {"ReplacedThroughARename",
     [](const TempFolder& dir) {
       dir.Write("registry.new", kAfter);
       ASSERT_EQ(std::rename((dir / "registry.new").c_str(), (dir / "registry.txt").c_str()), 0);
     },
     "Łódź 12"},
    {"Removed", [](const TempFolder& dir) { std::filesystem::remove(dir / "registry.txt"); }, std::nullopt},
};

// Whether the file stood still before the store first read it: a file just
// written may change again within the same time stamp.
class RegistryOutsideChangeTest : public testing::TestWithParam<std::tuple<OutsideChange, bool>> {};

// Two lookups before the change let the store settle on what it read. The change must then show in
// that same store's next lookup and in a new store's.
TEST_P(RegistryOutsideChangeTest, IsSeenByTheNextLookup) {
  const auto& [outside, standing] = GetParam();
  TempFolder dir;
  dir.Write("registry.txt", kBefore);
  // Without the pause, the file's time stamp may still be current when the store first reads it,
  // which is the case the class comment describes.
  if (standing) LetStandStill();
  const RegistryStore store(dir.Path());
  ASSERT_EQ(store.LookupString(kViewer, "Owner"), "Zażółć");
  ASSERT_EQ(store.LookupString(kViewer, "Owner"), "Zażółć");
  outside.change(dir);
  EXPECT_EQ(store.LookupString(kViewer, "Owner"), outside.owner);
  EXPECT_EQ(RegistryStore(dir.Path()).LookupString(kViewer, "Owner"), outside.owner);
}

// Combine pairs every change with both values of the bool, giving ten instances with names such as
// RemovedAfterStandingStill.
INSTANTIATE_TEST_SUITE_P(RegistryStore, RegistryOutsideChangeTest,
                         testing::Combine(testing::ValuesIn(kOutsideChanges), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "AfterStandingStill" : "RightAfterItWasWritten");
                         });

// ReadCount counts for the whole process. A hundred new stores on a file standing still must
// together read it only once, so later stores must reuse what the first one read.
TEST(RegistryStore, AFileStandingStillIsReadOnceForManyLookups) {
  TempFolder dir;
  dir.Write("registry.txt", kBefore);
  LetStandStill();
  const auto before = RegistryStore::ReadCount();
  for (int i = 0; i < 100; ++i) {
    // A new store for each, as the program's callers make them.
    const RegistryStore store(dir.Path());
    ASSERT_TRUE(store.KeyExists(kViewer));
    ASSERT_EQ(store.LookupString(kViewer, "Owner"), "Zażółć");
    ASSERT_FALSE(store.LookupDword(kViewer, "Owner"));
  }
  EXPECT_EQ(RegistryStore::ReadCount() - before, 1u);
}

// Reader and writer are separate stores in one process. Each write, type change and deletion by
// the writer shows at once in the reader, even though the file stood still before the reader first
// read it.
TEST(RegistryStore, WritesOfThisProcessAreSeenAtOnce) {
  TempFolder dir;
  dir.Write("registry.txt", kBefore);
  LetStandStill();
  const RegistryStore reader(dir.Path());
  RegistryStore writer(dir.Path());
  ASSERT_EQ(reader.LookupString(kViewer, "Owner"), "Zażółć");
  writer.WriteString(kViewer, "Owner", "Łódź 12");
  EXPECT_EQ(reader.LookupString(kViewer, "Owner"), "Łódź 12");
  writer.WriteDword(kViewer, "Owner", 7);
  EXPECT_EQ(reader.LookupDword(kViewer, "Owner"), 7u);
  EXPECT_FALSE(reader.LookupString(kViewer, "Owner"));
  EXPECT_TRUE(writer.DeleteValue(kViewer, "Owner"));
  EXPECT_FALSE(reader.LookupDword(kViewer, "Owner"));
  EXPECT_TRUE(writer.DeleteKey(kViewer));
  EXPECT_FALSE(reader.KeyExists(kViewer));
}

}  // namespace
