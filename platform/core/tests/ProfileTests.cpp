/*
 * Tests reading, writing and deleting keys in INI-style profile files through the platform's
 * Profile functions. A sample file drives a table of reads covering blanks, quotes, comments,
 * letter case and repeated sections. A table of writes compares each file's exact bytes
 * afterwards, so only the written line may change, while line ends, the byte order mark and the
 * code page are kept. Other tests cover the value length limit, case-insensitive file and folder
 * names, refused writes, deletions and several threads writing one file.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <platform/Profile.h>

#include "TempFolder.h"

namespace {

// One file holding what the readers below look for.
const char* const kSample =
    "; settings of the display\r\n"
    "[Display]\r\n"
    "ShowReference = yes \r\n"
    "RefInCorner=no\r\n"
    "Quoted=\"  with blanks  \"\r\n"
    "Single='x'\r\n"
    "HalfQuoted=\"open\r\n"
    "Empty=\r\n"
    "Equation=a=b\r\n"
    ";Commented=1\r\n"
    "\r\n"
    "[ tavrel ]\r\n"
    "ShowReference=tavrel\r\n"
    "[Display]\r\n"
    "Later=only in the second [Display]\r\n";

// One read: the section and key asked for and the value expected. DEFAULT is the default passed
// in, so it marks a key that was not found.
struct ReadCase {
  const char* name;
  const char* section;
  const char* key;
  const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
// Against kSample: 'ShowReference = yes ' loses the blanks on both sides. "open keeps its quote
// because it has no closing one. The ; line is no key. [ tavrel ] matches Tavrel. Later sits in a
// second [Display] section, and only the first section of a name is searched, so it reads as
// missing.
const ReadCase kReads[] = {
    {"BlanksAroundValueGo", "Display", "ShowReference", "yes"},
    {"SectionAndKeyIgnoreCase", "dISPLAY", "refincorner", "no"},
    {"EnclosingQuotesGo", "Display", "Quoted", "  with blanks  "},
    {"SingleQuotesGo", "Display", "Single", "x"},
    {"UnpairedQuoteStays", "Display", "HalfQuoted", "\"open"},
    {"EmptyValueIsEmptyNotDefault", "Display", "Empty", ""},
    {"OnlyTheFirstEqualsSignSplits", "Display", "Equation", "a=b"},
    {"CommentLineIsNoKey", "Display", "Commented", "DEFAULT"},
    {"BlanksInSectionHeaderGo", "Tavrel", "ShowReference", "tavrel"},
    {"FirstOfTwoSectionsOfOneName", "Display", "Later", "DEFAULT"},
    {"MissingKey", "Display", "Nothing", "DEFAULT"},
    {"MissingSection", "Nothing", "ShowReference", "DEFAULT"},
};

class ProfileReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, ReadsTheValueOrTheDefault) {
  TempFolder dir;
  const auto file = dir.Write("KavrinLite.inf", kSample);
  const auto& c = GetParam();
  // 255 is the buffer size; every value in kSample fits it.
  EXPECT_EQ(platform::ReadProfileString(c.section, c.key, "DEFAULT", 255, file.string()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileReadTest, testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Profile, AMissingFileReadsAsAMissingKey) {
  TempFolder dir;
  EXPECT_EQ(platform::ReadProfileString("Display", "x", "d", 255, (dir / "none.inf").string()), "d");
}

// The size counts the terminator: a buffer of 255 holds 254 letters, a buffer of 1 holds none, and
// a buffer of 4 cuts the default 'default' to 'def'.
TEST(Profile, ValuesAreCutToTheBufferLessItsTerminator) {
  TempFolder dir;
  const std::string polish(300, 'x');
  const auto file = dir.Write("a.inf", "[S]\nlong=" + polish + "\nletters=żółćżółć\n");
  EXPECT_EQ(platform::ReadProfileString("S", "long", "", 255, file.string()), std::string(254, 'x'));
  // The limit counts letters, not the bytes of their UTF-8 form.
  EXPECT_EQ(platform::ReadProfileString("S", "letters", "", 6, file.string()), "żółćż");
  EXPECT_EQ(platform::ReadProfileString("S", "letters", "", 1, file.string()), "");
  EXPECT_EQ(platform::ReadProfileString("S", "none", "default", 4, file.string()), "def");
}

// orvane.inf and viewer/kavrinlite.inf are asked for as Orvane.inf and Viewer\KavrinLite.inf. Each
// component, folder or file, matches ignoring case, and backslashes separate folders.
TEST(Profile, FileAndFolderNamesIgnoreCase) {
  TempFolder dir;
  dir.Write("orvane.inf", "[Display]\nShowReference=yes\n");
  dir.Write("viewer/kavrinlite.inf", "[Tavrel]\nk=v\n");
  const std::string folder = dir.Path().string() + "/";
  EXPECT_EQ(platform::ReadProfileString("Display", "ShowReference", "", 255, folder + "Orvane.inf"),
            "yes");
  EXPECT_EQ(platform::ReadProfileString("Tavrel", "k", "", 255, folder + "Viewer\\KavrinLite.inf"),
            "v");

  // Writing through another letter case changes the one existing file.
  ASSERT_TRUE(platform::WriteProfileString("Display", "RefInCorner", "no", folder + "ORVANE.INF"));
  // No second file appears under the spelling asked for, and the new key is appended after the
  // last line of the existing section.
  EXPECT_FALSE(std::filesystem::exists(dir / "ORVANE.INF"));
  EXPECT_EQ(dir.Read("orvane.inf"), "[Display]\nShowReference=yes\nRefInCorner=no\n");
}

// The file may be created but its folder may not: a write into a missing folder fails and leaves
// no folder behind.
TEST(Profile, WritingCreatesTheFileOnlyWhenItsFolderExists) {
  TempFolder dir;
  const std::string file = (dir / "New.inf").string();
  ASSERT_TRUE(platform::WriteProfileString("Display", "Color", "255", file));
  EXPECT_EQ(dir.Read("New.inf"), "[Display]\nColor=255\n");
  EXPECT_FALSE(platform::WriteProfileString("Display", "Color", "1", (dir / "none/New.inf").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

// before is the file's whole content; after is its exact bytes once the key is written.
struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
// Keys match ignoring case, but a replaced line takes the spelling given, so A=1 becomes a=9. A
// new key goes after the last key of its section, ahead of the blank lines before the next
// section. A new section goes at the end, after a missing line end is added. A code page 1250 file
// stays so while the new value fits that code page; Ωmega does not fit, so the whole file turns to
// UTF-8.
const WriteCase kWrites[] = {
    {"ReplacesInPlaceKeepingComments",
     "; top\n[Display]\nA=1\n; note\nB=2\n", "display", "a", "9",
     "; top\n[Display]\na=9\n; note\nB=2\n"},
    {"AddsKeyBeforeTheBlankLinesOfItsSection",
     "[Display]\nA=1\n\n[Other]\nB=2\n", "Display", "New", "x",
     "[Display]\nA=1\nNew=x\n\n[Other]\nB=2\n"},
    {"AddsSectionAtTheEnd", "[Display]\nA=1", "Tavrel", "k", "v",
     "[Display]\nA=1\n[Tavrel]\nk=v\n"},
    {"KeepsWindowsLineEnds", "[Display]\r\nA=1\r\n", "Display", "B", "2",
     "[Display]\r\nA=1\r\nB=2\r\n"},
    {"EmptyValue", "[Display]\nA=1\n", "Display", "A", "", "[Display]\nA=\n"},
    // A file that is not UTF-8 stays in code page 1250, its other lines byte for byte.
    {"KeepsCodePage1250", "[Tekst]\nA=B\xB3\xB9" "d\n", "Tekst", "B", "żółw",
     "[Tekst]\nA=B\xB3\xB9" "d\nB=\xBF\xF3\xB3w\n"},
    {"Cp1250BecomesUtf8RatherThanLoseALetter", "[Tekst]\nA=B\xB3\xB9" "d\n", "Tekst", "B", "Ωmega",
     "[Tekst]\nA=Błąd\nB=Ωmega\n"},
    {"KeepsTheByteOrderMark", "\xEF\xBB\xBF[Tekst]\nA=1\n", "Tekst", "A", "2",
     "\xEF\xBB\xBF[Tekst]\nA=2\n"},
    {"KeepsUtf8", "[Tekst]\nA=Błąd\n", "Tekst", "B", "żółw", "[Tekst]\nA=Błąd\nB=żółw\n"},
};

class ProfileWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyWhatItWrites) {
  TempFolder dir;
  const auto& c = GetParam();
  const auto file = dir.Write("x.inf", c.before);
  ASSERT_TRUE(platform::WriteProfileString(c.section, c.key, c.value, file.string()));
  EXPECT_EQ(dir.Read("x.inf"), c.after);
  // Reading back through the same functions must give the written value, whatever encoding the
  // file was kept in.
  EXPECT_EQ(platform::ReadProfileString(c.section, c.key, "?", 255, file.string()), c.value);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileWriteTest, testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// These writes would add lines, close a section header early, split a key at '=' or leave no key
// at all. Each is refused, and the file keeps every byte.
TEST(Profile, WritesThatWouldBreakTheFileAreRefused) {
  TempFolder dir;
  const auto file = dir.Write("x.inf", "[S]\nA=1\n").string();
  EXPECT_FALSE(platform::WriteProfileString("S", "A", "1\n[Evil]\nB=2", file));
  EXPECT_FALSE(platform::WriteProfileString("S]x", "A", "1", file));
  EXPECT_FALSE(platform::WriteProfileString("S", "A=B", "1", file));
  EXPECT_FALSE(platform::WriteProfileString("S", "", "1", file));
  EXPECT_EQ(dir.Read("x.inf"), "[S]\nA=1\n");
}

// Section and key names match ignoring case. Deleting in a missing section, or in a missing file,
// still reports success and creates nothing.
TEST(Profile, DeletesAKeyOrASection) {
  TempFolder dir;
  const auto file = dir.Write("x.inf", "[A]\nk=1\nm=2\n[B]\nk=3\n").string();
  EXPECT_TRUE(platform::DeleteProfileKey("a", "K", file));
  EXPECT_EQ(dir.Read("x.inf"), "[A]\nm=2\n[B]\nk=3\n");
  EXPECT_TRUE(platform::DeleteProfileSection("A", file));
  EXPECT_EQ(dir.Read("x.inf"), "[B]\nk=3\n");
  EXPECT_TRUE(platform::DeleteProfileKey("None", "k", file));
  EXPECT_TRUE(platform::DeleteProfileKey("B", "k", (dir / "missing.inf").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.inf"));
}

// Four threads each write 50 keys into their own section of one new file. All 200 must read back,
// so no write may lose the keys of another.
TEST(Profile, WritersAtOnceLoseNoKey) {
  TempFolder dir;
  const std::string file = (dir / "shared.inf").string();
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([w, &file] {
      for (int i = 0; i < 50; ++i) {
        platform::WriteProfileString("W" + std::to_string(w), "k" + std::to_string(i), "v", file);
      }
    });
  }
  for (auto& t : writers) t.join();
  int found = 0;
  for (int w = 0; w < 4; ++w) {
    for (int i = 0; i < 50; ++i) {
      found += platform::ReadProfileString("W" + std::to_string(w), "k" + std::to_string(i), "", 255,
                                           file) == "v";
    }
  }
  EXPECT_EQ(found, 200);
}

}  // namespace
