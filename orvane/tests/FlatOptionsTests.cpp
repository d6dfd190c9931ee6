/*
 * Tests reading name=value options from INI-style text. GetIniOptions works on a buffer in memory,
 * and GetIniOptionsFromFile works on a file. GetOrvaneMainPath finds the install folder from the
 * machine registry, and GetOptionsFromOrvaneInf reads orvane.inf from that folder. The text cases
 * cover comments, line ends, case, cutting to the output size and which occurrence wins; the path
 * cases cover which registry value comes first and how the folder is shaped. Output buffers are
 * filled with '#' beforehand so a test can see what was and was not written.
 */
#include <orvane/FlatOptions.h>
#include <orvane/RegistryFunctions.h>

#include "RegistryFolders.h"
#include "TestFolder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvane {
namespace {

using testing::RegistryFolders;
using testing::TestFolder;
using testing::TraceCapture;
using testing::WriteFile;

struct OptionCase {
  const char* name;
  std::string text;
  const char* option;
  int outLength;
  bool found;
  const char* value;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// Only the first '=' splits name from value. Blanks around the name are skipped, but the value
// keeps its leading blank. Sections are ignored, so the first K in the text wins even though it is
// under [X].
const OptionCase kOptionCases[] = {
    {"ValueKeepsLeadingBlank", "RImageServerPort = 7654\r\n", "RImageServerPort", 64, true, " 7654"},
    {"IndentedHashIsComment", "  #RImageServer=10.0.0.1\r\nRImageServer=\r\n", "RImageServer", 64, true, ""},
    {"CommentOnly", "  # RImageServer=10.0.0.1\r\n", "RImageServer", 64, false, ""},
    {"LastLineWithoutLineEnd", "A=1\r\nRImageServer=host", "RImageServer", 64, true, "host"},
    {"EmptyLastLine", "A=1\r\nRImageServer=", "RImageServer", 64, true, ""},
    {"NameComparedWithCase", "rimageserver=host\r\n", "RImageServer", 64, false, ""},
    {"ValueCutToOutput", "K=abcdefghijklmnopqrst\r\n", "K", 15, true, "abcdefghijklmn"},
    {"OutputOfOneGivesEmpty", "K=abc\r\n", "K", 1, true, ""},
    {"EqualsInsideValueStays", "Url=a=b=c\r\n", "Url", 64, true, "a=b=c"},
    {"BareLineFeedEndsValue", "A=1\nB=2\n", "A", 64, true, "1"},
    {"FirstOccurrenceWins", "[X]\r\nK=1\r\n[Y]\r\nK=2\r\n", "K", 64, true, "1"},
    {"BlanksAroundName", "   LangFile   =pl.lng\r\n", "LangFile", 64, true, "pl.lng"},
    {"PrefixIsNoMatch", "LangFile2=x\r\n", "LangFile", 64, false, ""},
    {"NameLongerThanBufferIsNoMatch", std::string(300, 'N') + "=x\r\n", "N", 64, false, ""},
    {"EmptyText", "", "K", 64, false, ""},
};

class IniOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(IniOptionsTest, FindsTheFirstOption) {
  const OptionCase& c = GetParam();
  // The byte at outLength is a guard. With outLength 15 the 20-letter value is cut to 14 letters
  // plus the terminator, and outLength 1 leaves only the terminator.
  std::vector<char> out(static_cast<size_t>(c.outLength) + 1, '#');
  EXPECT_EQ(GetIniOptions(c.text.data(), c.option, static_cast<int>(c.text.size()), out.data(), c.outLength),
            c.found);
  if (c.found) {
  EXPECT_STREQ(out.data(), c.value);
  }
  EXPECT_EQ(out[static_cast<size_t>(c.outLength)], '#');  // nothing past the output
}

INSTANTIATE_TEST_SUITE_P(Texts, IniOptionsTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniOptionsFileTest, ReadsWholeFileOrTraces) {
  TestFolder folder;
  TraceCapture traces;
  char out[64];
  // The file holds the letter as a single byte, and the value comes back as UTF-8, as the expected
  // Język.lng shows.
  WriteFile(folder.File("a.inf"), "[Main]\r\nLangFile=J\xEAzyk.lng\r\n");
  EXPECT_TRUE(GetIniOptionsFromFile(folder.File("a.inf").c_str(), "LangFile", sizeof out, out));
  EXPECT_STREQ(out, "Język.lng");

  // An unknown option is traced both by the text parser and by the file reader.
  EXPECT_FALSE(GetIniOptionsFromFile(folder.File("a.inf").c_str(), "Other", sizeof out, out));
  EXPECT_TRUE(traces.Contains("[GetIniOptions],  unknown parameter Other"));
  EXPECT_TRUE(traces.Contains("[GetIniOptionsFromFile],  unknown option Other in file"));

  // A missing file and an empty file both fail, each with its own trace.
  EXPECT_FALSE(GetIniOptionsFromFile(folder.File("none.inf").c_str(), "LangFile", sizeof out, out));
  EXPECT_TRUE(traces.Contains("[GetIniOptionsFromFile],  error openning file"));
  WriteFile(folder.File("empty.inf"), "");
  EXPECT_FALSE(GetIniOptionsFromFile(folder.File("empty.inf").c_str(), "LangFile", sizeof out, out));
  EXPECT_TRUE(traces.Contains("[GetIniOptionsFromFile],  incorrect file"));
}

struct MainPathCase {
  const char* name;
  const char* localisation;   // nullptr: not set
  const char* uninstall;      // Orvane_is1 InstallLocation
  const char* otherUninstall; // Tovessa_is1 InstallLocation
  bool found;
  const char* folder;
};

void PrintTo(const MainPathCase& c, std::ostream* os) { *os << c.name; }

// Localisation comes before the uninstall entries and only gains a trailing slash, after leading
// blanks are trimmed and backslashes become slashes. An uninstall location gains Orvane/. A blank
// Localisation falls through to the uninstall entries, and a folder that is too long fails without
// writing anything.
const MainPathCase kMainPathCases[] = {
    {"LocalisationGainsSlash", "/opt/orvane", "/srv/", nullptr, true, "/opt/orvane/"},
    {"LocalisationBlanksAndBackslashes", "  \\opt\\orvane\\", nullptr, nullptr, true, "/opt/orvane/"},
    {"UninstallEntryGainsName", nullptr, "/opt/", nullptr, true, "/opt/Orvane/"},
    {"SecondUninstallEntry", nullptr, nullptr, "/usr/local/", true, "/usr/local/Orvane/"},
    {"NothingSet", nullptr, nullptr, nullptr, false, ""},
    {"BlankLocalisationFallsBack", "  ", nullptr, "/usr/local/", true, "/usr/local/Orvane/"},
    {"OnlyBlankValues", " ", "", nullptr, false, ""},
    {"FolderTooLong", "/opt/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     nullptr, nullptr, false, ""},
};

class MainPathTest : public ::testing::TestWithParam<MainPathCase> {
 protected:
  RegistryFolders folders_;
};

TEST_P(MainPathTest, ComesFromMachineRegistry) {
  const MainPathCase& c = GetParam();
  // The uninstall entries are subkeys of this path, named Orvane_is1 and Tovessa_is1.
  const char* uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  if (c.localisation) SetRegKeyString(HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation", c.localisation);
  if (c.uninstall) {
    SetRegKeyString(HKEY_LOCAL_MACHINE, (std::string(uninstall) + "Orvane_is1").c_str(), "InstallLocation", c.uninstall);
  }
  if (c.otherUninstall) {
    SetRegKeyString(HKEY_LOCAL_MACHINE, (std::string(uninstall) + "Tovessa_is1").c_str(), "InstallLocation",
                    c.otherUninstall);
  }
  // The user's registry does not count.
  SetRegKeyString(HKEY_CURRENT_USER, "Software\\Norvale\\Orvane", "Localisation", "/home/x/");
  char out[128];
  // On failure the first byte must still be '#', which shows nothing was written.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(GetOrvaneMainPath(out), c.found);
  if (c.found) {
    EXPECT_STREQ(out, c.folder);
  } else {
    EXPECT_EQ(out[0], '#');
  }
}

INSTANTIATE_TEST_SUITE_P(Values, MainPathTest, ::testing::ValuesIn(kMainPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrvaneInfTest, ReadsOptionFromInstallationFolder) {
  RegistryFolders folders;
  char out[127];
  // The call fails before Localisation is set, and again while the folder has no orvane.inf.
  EXPECT_FALSE(GetOptionsFromOrvaneInf("RImageServerPort", out, sizeof out));
  const std::string folder = folders.Folder().File("suite");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(SetRegKeyString(HKEY_LOCAL_MACHINE, "Software\\Norvale\\Orvane", "Localisation", folder.c_str()), 0);
  EXPECT_FALSE(GetOptionsFromOrvaneInf("RImageServerPort", out, sizeof out));
  WriteFile(folder + "/orvane.inf", "[Rimage]\r\nRImageServerPort = 7654\r\nLangFile=\r\n");
  // Unlike GetIniOptions, the value's leading blank is dropped here, and an empty value still
  // counts as found.
  EXPECT_TRUE(GetOptionsFromOrvaneInf("RImageServerPort", out, sizeof out));
  EXPECT_STREQ(out, "7654");
  EXPECT_TRUE(GetOptionsFromOrvaneInf("LangFile", out, sizeof out));
  EXPECT_STREQ(out, "");
  char small[4] = {'#', '#', '#', '#'};
  // With 4 bytes the raw value " 7654" is first cut to " 76" plus the terminator, and then the
  // blank is dropped.
  EXPECT_TRUE(GetOptionsFromOrvaneInf("RImageServerPort", small, sizeof small));
  EXPECT_STREQ(small, "76");  // cut to the buffer, then the blank goes
}

}  // namespace
}  // namespace orvane
