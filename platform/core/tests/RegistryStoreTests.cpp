#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include <platform/RegistryStore.h>

#include "TempFolder.h"

using platform::KeyCreation;
using platform::RegistryError;
using platform::RegistryStore;

namespace {

constexpr const char* kUserKey = "Software\\Norvale\\KavrinLite\\Size";

int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RegistryError& e) {
    return e.Number();
  }
  return 0;
}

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
  const std::string file = dir.Read("registry.txt");
  std::istringstream lines(file);
  int valueLines = 0;
  for (std::string line; std::getline(lines, line);) valueLines += line.starts_with('"');
  EXPECT_EQ(valueLines, 1) << file;
}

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
  RegistryStore(dir.Path()).WriteString(kUserKey, "Value", GetParam().value, KeyCreation::CreateKey);
  RegistryStore(dir.Path()).WriteString(kUserKey, "After", "next");
  const RegistryStore reader(dir.Path());
  EXPECT_EQ(reader.LookupString(kUserKey, "Value"), GetParam().value);
  EXPECT_EQ(reader.LookupString(kUserKey, "After"), "next");
}

INSTANTIATE_TEST_SUITE_P(RegistryStore, RegistryValueTest, testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(RegistryStore, KeyNamesWithControlCharactersOrBracketsAreRefused) {
  TempFolder dir;
  RegistryStore store(dir.Path());
  for (const char* key : {"Software\\Bad\nName", "Software\\[x]"}) {
    EXPECT_EQ(ErrorNumberOf([&] { store.CreateKey(key); }), platform::registry::kBadKeyName) << key;
  }
}

TEST(RegistryStore, AFolderThatCannotBeMadeIsAccessDenied) {
  TempFolder dir;
  dir.Write("plain-file", "");
  RegistryStore store(dir / "plain-file" / "registry");
  EXPECT_FALSE(store.LookupString("Software", "v"));
  EXPECT_EQ(ErrorNumberOf([&] { store.WriteString("Software", "v", "1", KeyCreation::CreateKey); }),
            platform::registry::kAccessDenied);
}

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
  EXPECT_EQ(st.st_mode & 077, 0u);

  oldXdg ? ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  oldMachine ? ::setenv("KAVRIN_MACHINE_REGISTRY", savedMachine.c_str(), 1)
             : ::unsetenv("KAVRIN_MACHINE_REGISTRY");
}

// Every line of the file is whole: a comment, a key or a complete value.
bool IsWholeFile(const std::string& text) {
  static const std::regex kLine(R"(|;.*|\[[^\]]*\]|"(\\.|[^"\\])*"=("(\\.|[^"\\])*"|dword:[0-9a-f]{8}))");
  if (!text.empty() && text.back() != '\n') return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!std::regex_match(line, kLine)) return false;
  }
  return true;
}

TEST(RegistryStore, TwoProcessesWritingAtOnceLoseNothing) {
  TempFolder dir;
  constexpr int kValuesEach = 1000;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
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
  EXPECT_GT(reads, 1);

  const RegistryStore store(dir.Path());
  int found = 0;
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kValuesEach; ++i) {
      const auto value = store.LookupString("Software\\Writer" + std::to_string(w), "v" + std::to_string(i));
      if (value == std::to_string(i * 7)) ++found;
    }
  }
  EXPECT_EQ(found, 2 * kValuesEach);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
