#include <gtest/gtest.h>

#include <filesystem>

#include "FoundationFixture.h"
#include "clsINI.h"

namespace viewer {
namespace {

// Each case reads one key of a file laid out beforehand; `after` is the
// file's content afterwards (nullptr: unchanged).
struct ReadCase {
  const char* name;
  const char* fileOnDisk;  // below the test folder
  std::string content;
  const char* section;
  const char* key;
  const char* fileName;  // as the caller names it, "<dir>" for the test folder
  const char* sDefault;
  // Whether the default is written back when the value is missing or empty; the write fails where
  // the file cannot be reached, as in DriveLetterFileIsMissing.
  bool bStore;
  std::string expected;
  std::string after;  // the key read back afterwards; "<none>": still missing or empty
};

// Cases show by name in test listings.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// LongValueCut: 300 characters are read back as 254. MissingFileWithStoreCreatesIt has no file
// beforehand, yet storing the default creates it.
const ReadCase kReads[] = {
    {"PresentValue", "KavrinLite.inf", "[Display]\r\nColor=red\r\n", "Display", "Color", "KavrinLite.inf", "blue",
     false, "red", "red"},
    {"EmptyValueStoresDefault", "KavrinLite.inf", "[Display]\r\nColor=\r\n", "Display", "Color", "KavrinLite.inf",
     "blue", true, "blue", "blue"},
    {"MissingKeyNoStore", "KavrinLite.inf", "[Display]\r\n", "Display", "Color", "KavrinLite.inf", "blue", false,
     "blue", "<none>"},
    {"FileNameAnyCase", "orvane.inf", "[Display]\r\nColor=red\r\n", "Display", "Color", "Orvane.inf", "", false, "red",
     "red"},
    {"SectionAndKeyAnyCase", "Orvane.inf", "[DISPLAY]\r\nCOLOR=red\r\n", "display", "color", "Orvane.inf", "", false,
     "red", "red"},
    {"RelativeNameJoinedToFolder", "Viewer/KavrinLite.inf", "[Tavrel]\r\nLast=x\r\n", "Tavrel", "Last",
     "Viewer\\KavrinLite.inf", "", false, "x", "x"},
    {"LongValueCut", "KavrinLite.inf", "[Display]\r\nLong=" + std::string(300, 'v') + "\r\n", "Display", "Long",
     "KavrinLite.inf", "", false, std::string(254, 'v'), std::string(254, 'v')},
    {"DriveLetterFileIsMissing", "KavrinLite.inf", "[Display]\r\nColor=red\r\n", "Display", "Color",
     "C:\\KavrinLite.inf", "blue", true, "blue", "<none>"},
    {"MissingFileWithStoreCreatesIt", "", "", "Display", "Color", "New.inf", "blue", true, "blue", "blue"},
};

class IniReadTest : public testing::FoundationFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, GetFromIni) {
  const ReadCase& c = GetParam();
  // An empty fileOnDisk leaves the folder without the file.
  if (*c.fileOnDisk) WriteFile(c.fileOnDisk, c.content);
  clsINI ini;
  EXPECT_EQ(ini.GetFromIni(c.section, c.key, c.fileName, folder_, c.sDefault, c.bStore), c.expected);
  EXPECT_EQ(ini.GetFromIni(c.section, c.key, c.fileName, folder_, "<none>", false), c.after);
}

INSTANTIATE_TEST_SUITE_P(Ini, IniReadTest, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrueCase {
  const char* name;
  const char* stored;  // nullptr: no such key
  bool save;
  const char* bValue;
  bool expected;
  const char* afterwards;  // the key's text afterwards, nullptr: still missing
};

// Cases show by name in test listings.
void PrintTo(const TrueCase& c, std::ostream* os) { *os << c.name; }

// Only "yes" in some letter case reads as true; "1" and "true" read as false. A saved default is
// lowercased, so "Yes" is stored as "yes".
const TrueCase kTrues[] = {
    {"Capitals", "YES", false, "no", true, "YES"},
    {"CapitalInitial", "Yes", false, "no", true, "Yes"},
    {"One", "1", false, "yes", false, "1"},
    {"TrueWord", "true", false, "yes", false, "true"},
    {"MissingSavesLowerCase", nullptr, true, "Yes", true, "yes"},
    {"MissingWithoutSave", nullptr, false, "Yes", true, nullptr},
    {"EmptySavesDefault", "", true, "No", false, "no"},
};

class IniTrueTest : public testing::FoundationFixture, public ::testing::WithParamInterface<TrueCase> {};

TEST_P(IniTrueTest, IsTrue) {
  const TrueCase& c = GetParam();
  // A missing key is laid out as the section header alone.
  WriteFile("KavrinLite.inf", c.stored ? std::string("[Display]\r\nFlag=") + c.stored + "\r\n" : "[Display]\r\n");
  clsINI ini;
  EXPECT_EQ(ini.isTrue("Display", "Flag", "KavrinLite.inf", folder_, c.save, c.bValue), c.expected);
  const std::string after = ini.GetFromIni("Display", "Flag", "KavrinLite.inf", folder_, "<none>", false);
  EXPECT_EQ(after, c.afterwards ? c.afterwards : "<none>");
}

INSTANTIATE_TEST_SUITE_P(Ini, IniTrueTest, ::testing::ValuesIn(kTrues),
                         [](const auto& info) { return std::string(info.param.name); });

class IniWriteTest : public testing::FoundationFixture {};

TEST_F(IniWriteTest, SaveCreatesFileOnlyInAnExistingFolder) {
  clsINI ini;
  EXPECT_TRUE(ini.SaveToINI("Display", "Color", "green", "Orvane.inf", folder_));
  EXPECT_TRUE(ini.SaveToINI("display", "color", "blue", "ORVANE.INF", folder_));
  EXPECT_EQ(ini.GetFromIni("Display", "Color", "orvane.inf", folder_, "", false), "blue");
  // The two saves differ only in case, so they touched one file: four entries, the three fixture
  // folders plus Orvane.inf.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 4);  // user, machine, tmp, Orvane.inf
  // A missing subfolder, a drive-letter path and a value with a newline all fail, and the check
  // afterwards shows the stored value unchanged.
  EXPECT_FALSE(ini.SaveToINI("Display", "Color", "x", "missing/Orvane.inf", folder_));
  EXPECT_FALSE(ini.SaveToINI("Display", "Color", "x", "D:\\Orvane.inf", folder_));
  EXPECT_FALSE(ini.SaveToINI("Display", "Color", "two\nlines", "Orvane.inf", folder_));
  EXPECT_EQ(ini.GetFromIni("Display", "Color", "Orvane.inf", folder_, "", false), "blue");
}

TEST_F(IniWriteTest, FullPathIgnoresFolder) {
  clsINI ini;
  // The folder argument does not even exist, so success shows that a full path in the file name is
  // used as given.
  EXPECT_TRUE(ini.SaveToINI("S", "K", "v", folder_ + "full.inf", "/nonexistent/"));
  EXPECT_EQ(ini.GetFromIni("S", "K", folder_ + "full.inf", "", "", false), "v");
}

}  // namespace
}  // namespace viewer
