/*
 * Exercises CConfigFile with parameterized gtest tables: how files are read, what the typed
 * getters return, the form Save writes, how comments are marked, and section and key handling. It
 * also covers the text helpers Trim, CompareNoCase and WriteLn. File tests write into a
 * TestFolder, and TraceCapture checks the debug traces. Each case's name labels its test through
 * PrintTo and the instantiation lambdas.
 */
#include <orvane/CConfigFile.h>

#include "TestFolder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvane {
namespace {

using testing::ReadFile;
using testing::TestFolder;
using testing::TraceCapture;
using testing::WriteFile;

// ---------------------------------------------------------------- reading

struct LoadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  bool found;
  const char* value;  // GetValue: the value as stored
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// Reading rules shown here: lines end in CRLF or LF, blanks around a line are dropped, and a blank
// after '=' stays in the value. Only the first '=' splits, and a key-only word gets an empty
// value. Section and key names ignore case, a repeated section continues, and a later key wins.
// Lines starting with ; or # are not keys. Bytes that are not UTF-8 are read as code page 1250,
// and a 70000-character line does not swallow the next one.
const LoadCase kLoadCases[] = {
    {"CrLf", "[Main]\r\nKey=Value\r\n", "Main", "Key", true, "Value"},
    {"BareLf", "[Main]\nKey=Value\n", "Main", "Key", true, "Value"},
    {"LastLineWithoutLineEnd", "[Main]\r\nKey=Value", "Main", "Key", true, "Value"},
    {"NamesIgnoreCase", "[MAIN]\r\nKEY=v\r\n", "main", "key", true, "v"},
    {"BlanksAroundEqualsKeepValueBlank", "[S]\r\nk = v\r\n", "S", "k", true, " v"},
    {"TabsAndBlanksAroundLine", " \t k=v \t\r\n", "", "k", true, "v"},
    {"WordWithoutEquals", "[S]\r\nword\r\n", "S", "word", true, ""},
    {"LeadingEqualsMakesKey", "[S]\r\n=word\r\n", "S", "word", true, ""},
    {"EqualsInsideValueStays", "[S]\r\nurl=a=b\r\n", "S", "url", true, "a=b"},
    {"TrailingEqualsStay", "[S]\r\ncode=YWJj==\r\n", "S", "code", true, "YWJj=="},
    {"KeysBeforeFirstHeader", "a=1\r\n[S]\r\nb=2\r\n", "", "a", true, "1"},
    {"EmptyHeaderIsUnnamedSection", "a=1\r\n[S]\r\n[]\r\nc=3\r\n", "", "c", true, "3"},
    {"TextAfterBracketJoinsName", "[A] b\r\nk=v\r\n", "A b", "k", true, "v"},
    {"HeaderWithoutBracket", "[Broken\r\nk=v\r\n", "Broken", "k", true, "v"},
    {"RepeatedSectionContinues", "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n", "S", "b", true, "2"},
    {"RepeatedKeyTakesLaterValue", "[S]\r\na=1\r\na=2\r\n", "S", "a", true, "2"},
    {"CommentLinesAreNoKeys", "[S]\r\n;k=1\r\n#j=2\r\n", "S", "k", false, ""},
    {"KeyOfOtherSection", "[S]\r\na=1\r\n[T]\r\n", "T", "a", false, ""},
    {"Cp1250Decoded", "[S]\r\nname=\xA3\xF3\x64\x9F\r\n", "S", "name", true, "Łódź"},
    {"Utf8Kept", "[S]\r\nname=Łódź\r\n", "S", "name", true, "Łódź"},
    {"LongLineKeepsRest", "[S]\r\nbig=" + std::string(70000, 'x') + "\r\nafter=1\r\n", "S", "after", true, "1"},
};

class ConfigLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ConfigLoadTest, FindsTheValue) {
  const LoadCase& c = GetParam();
  TestFolder folder;
  const std::string path = folder.File("a.inf");
  WriteFile(path, c.file);
  CConfigFile config(path);
  st_key* key = config.GetKey(c.key, c.section);
  // ASSERT stops the test before key->value is read when a key was unexpectedly missing.
  ASSERT_EQ(key != nullptr, c.found);
  if (key) {
  EXPECT_EQ(key->value, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening a missing file neither fails nor creates it, and destroying an unmodified object writes
// nothing.
TEST(ConfigLoadTest, MissingFileLeavesEmptyObject) {
  TestFolder folder;
  const std::string path = folder.File("missing.inf");
  {
    CConfigFile config(path);
    EXPECT_EQ(config.SectionCount(), 0);
    EXPECT_FALSE(config.IsModified());
    EXPECT_FALSE(config.Load(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Load adds a second file's content: b takes the later value, a stays, c is added, and the file
// name stays the first one.
TEST(ConfigLoadTest, LoadMergesIntoExistingContent) {
  TestFolder folder;
  WriteFile(folder.File("a.inf"), "[S]\r\na=1\r\nb=1\r\n");
  WriteFile(folder.File("b.inf"), "[S]\r\nb=2\r\nc=2\r\n");
  CConfigFile config(folder.File("a.inf"));
  ASSERT_TRUE(config.Load(folder.File("b.inf")));
  EXPECT_EQ(config.GetValue("a", "S"), "1");
  EXPECT_EQ(config.GetValue("b", "S"), "2");
  EXPECT_EQ(config.GetValue("c", "S"), "2");
  EXPECT_EQ(config.GetFileName(), folder.File("a.inf"));
}

// Loading stays silent even for a repeated section, and the debug switch is back at 1 afterwards,
// as the later GetValue trace shows.
TEST(ConfigLoadTest, LoadIsSilentAndRestoresDebugSwitch) {
  TestFolder folder;
  WriteFile(folder.File("a.inf"), "[S]\r\na=1\r\n[S]\r\n");
  TraceCapture traces;
  CConfigFile config(folder.File("a.inf"));
  EXPECT_TRUE(traces.All().empty());
  EXPECT_EQ(getSwitchDebugString(), 1);
  config.GetValue("missing", "S");
  EXPECT_TRUE(traces.Contains("[CConfigFile::GetValue] Key <missing> in section <S> doesn't exists"));
}

// A file that is only read is never rewritten, whatever its form.
TEST(ConfigLoadTest, ReadingNeverRewritesTheFile) {
  TestFolder folder;
  const std::string path = folder.File("dcmjpeg.inf");
  const std::string original = "; settings\r\n[JPEG]\r\nQuality = 90\r\nword\r\n; trailing\r\n";
  WriteFile(path, original);
  {
    CConfigFile config(path);
    // The stored value " 90" keeps its blank, yet GetInt still reads 90.
    EXPECT_EQ(config.GetInt("Quality", "JPEG", 75), 90);
    EXPECT_FALSE(config.IsModified());
  }
  EXPECT_EQ(ReadFile(path), original);
}

// ---------------------------------------------------------------- typed getters

struct GetterCase {
  const char* name;
  const char* value;  // nullptr: the key is missing
  bool boolean;       // GetBool with the default false
  int integer;        // GetInt with the default -1
  float real;         // GetFloat with the default -1
};

void PrintTo(const GetterCase& c, std::ostream* os) { *os << c.name; }

// GetBool is true for "1", "10", "1.5e2", " True " and "YES" but false for "0", "2", "on" and
// "False". GetInt stops at the first character that is not a digit ("1.5e2" gives 1, " 42abc"
// gives 42), while GetFloat reads exponents (150). A missing key gives the defaults.
const GetterCase kGetterCases[] = {
    {"One", "1", true, 1, 1.0f},
    {"Ten", "10", true, 10, 10.0f},
    {"TrueBetweenBlanks", " True ", true, 0, 0.0f},
    {"YesUpper", "YES", true, 0, 0.0f},
    {"Zero", "0", false, 0, 0.0f},
    {"FalseWord", "False", false, 0, 0.0f},
    {"On", "on", false, 0, 0.0f},
    {"Two", "2", false, 2, 2.0f},
    {"DigitsThenText", " 42abc", false, 42, 42.0f},
    {"Negative", "-7", false, -7, -7.0f},
    {"Exponent", "1.5e2", true, 1, 150.0f},
    {"PlusSign", "+3.25", false, 3, 3.25f},
    {"Missing", nullptr, false, -1, -1.0f},
};

class ConfigGetterTest : public ::testing::TestWithParam<GetterCase> {};

TEST_P(ConfigGetterTest, ReadsTheValue) {
  const GetterCase& c = GetParam();
  CConfigFile config;
  if (c.value) config.SetValue("k", c.value, "", "S");
  EXPECT_EQ(config.GetBool("k", "S", false), c.boolean);
  EXPECT_EQ(config.GetInt("k", "S", -1), c.integer);
  EXPECT_FLOAT_EQ(config.GetFloat("k", "S", -1.0f), c.real);
}

INSTANTIATE_TEST_SUITE_P(Values, ConfigGetterTest, ::testing::ValuesIn(kGetterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty value counts as missing: defaults are returned, the default string is trimmed, and the
// missing key is traced.
TEST(ConfigGetterTest, EmptyValueGivesDefaults) {
  CConfigFile config;
  config.SetValue("empty", "", "", "S");
  TraceCapture traces;
  EXPECT_TRUE(config.GetBool("empty", "S", true));
  EXPECT_EQ(config.GetInt("empty", "S", 5), 5);
  EXPECT_EQ(config.GetString("empty", "S", "  fallback \t"), "fallback");
  EXPECT_TRUE(traces.Contains("[CConfigFile::GetString] Key <empty> in section <S> doesn't exists, return default value."));
}

// Unlike Trim, GetString keeps '=' at the ends.
TEST(ConfigGetterTest, GetStringTrimsBlanksButKeepsEquals) {
  CConfigFile config;
  config.SetValue("k", "  YWJj==  ", "", "S");
  EXPECT_EQ(config.GetString("k", "S", ""), "YWJj==");
}

// ---------------------------------------------------------------- writing

struct SaveCase {
  const char* name;
  std::string file;
  std::string saved;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// Saved form: LF line ends, a blank line before each named header, and the unnamed section first
// with no header. A blank after '=' is kept, a word gains '=', and a comment before a key gets a
// blank line above it. Comments after the last key are dropped, repeated sections are merged at
// the first one's place, and code page 1250 text is written as UTF-8.
const SaveCase kSaveCases[] = {
    {"KeyValueBlankKept", "[S]\r\nk = v\r\n", "\n[S]\nk= v\n"},
    {"WordGainsEquals", "[S]\r\nword\r\n", "\n[S]\nword=\n"},
    {"CommentsBeforeSectionAndKey", "; top\r\n[Main]\r\n# about k\r\nk=v\r\n",
     "\n; top\n[Main]\n\n# about k\nk=v\n"},
    {"UnnamedSectionFirstWithoutHeader", "a=1\r\n[S]\r\nb=2\r\n", "a=1\n\n[S]\nb=2\n"},
    {"TrailingCommentDropped", "[S]\r\nb=2\r\n; end\r\n", "\n[S]\nb=2\n"},
    {"EmptySectionKept", "[Empty]\r\n[S]\r\nb=2\r\n", "\n[Empty]\n\n[S]\nb=2\n"},
    {"RepeatedSectionJoined", "[S]\r\na=1\r\n[T]\r\nc=3\r\n[S]\r\nb=2\r\n", "\n[S]\na=1\nb=2\n\n[T]\nc=3\n"},
    {"Cp1250SavedAsUtf8", "[S]\r\nn=\xB3\r\n", "\n[S]\nn=ł\n"},
    {"LongLineAndRestKept", "[S]\r\nbig=" + std::string(70000, 'y') + "\r\nafter=1\r\n",
     "\n[S]\nbig=" + std::string(70000, 'y') + "\nafter=1\n"},
};

class ConfigSaveTest : public ::testing::TestWithParam<SaveCase> {};

// Loading and saving the saved file again must give the same bytes.
TEST_P(ConfigSaveTest, WritesTheFileForm) {
  const SaveCase& c = GetParam();
  TestFolder folder;
  const std::string path = folder.File("a.inf");
  WriteFile(path, c.file);
  CConfigFile config(path);
  ASSERT_TRUE(config.Save());
  EXPECT_EQ(ReadFile(path), c.saved);
  // What was saved reads back the same.
  CConfigFile again(path);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(ReadFile(path), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CommentCase {
  const char* name;
  const char* comment;
  const char* written;
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }

// Lines without ; or # gain "# ", blank lines are dropped, and blank-only text gives no comment.
const CommentCase kCommentCases[] = {
    {"WordGetsMark", "one", "# one"},
    {"SemicolonKept", "; one", "; one"},
    {"HashKept", "#one", "#one"},
    {"EveryLineMarked", "one\ntwo", "# one\n# two"},
    {"MarkedLinesKept", "\n; one\n# two", "; one\n# two"},
    {"Empty", "  ", ""},
};

class ConfigCommentTest : public ::testing::TestWithParam<CommentCase> {};

// KeyCount of 1 after reloading shows the comment did not come back as a key.
TEST_P(ConfigCommentTest, SavesCommentThatReadsBack) {
  const CommentCase& c = GetParam();
  CConfigFile config;
  EXPECT_EQ(config.CommentStr(c.comment), c.written);

  TestFolder folder;
  const std::string path = folder.File("c.inf");
  config.SetFileName(path);
  config.SetValue("key", "v", "", "S");
  ASSERT_TRUE(config.SetKeyComment("key", c.comment, "S"));
  ASSERT_TRUE(config.Save());
  CConfigFile again(path);
  EXPECT_EQ(again.KeyCount(), 1) << ReadFile(path);
  EXPECT_EQ(again.GetValue("key", "S"), "v");
}

INSTANTIATE_TEST_SUITE_P(Comments, ConfigCommentTest, ::testing::ValuesIn(kCommentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// SetBool writes True, SetFloat writes six decimals, and a key comment gets its own line after a
// blank one.
TEST(ConfigSaveTest, KeyCommentStandsOnItsOwnLine) {
  TestFolder folder;
  const std::string path = folder.File("c.inf");
  CConfigFile config;
  config.SetFileName(path);
  config.SetInt("Port", 104, "", "Net");
  config.SetKeyComment("Port", "listening", "Net");
  config.SetBool("On", true, "", "Net");
  config.SetFloat("Gain", 1.5f, "", "Net");
  ASSERT_TRUE(config.Save());
  EXPECT_EQ(ReadFile(path), "\n[Net]\n\n# listening\nPort=104\nOn=True\nGain=1.500000\n");
}

// The destructor saves changed content.
TEST(ConfigSaveTest, ChangesAreSavedWhenDestroyed) {
  TestFolder folder;
  const std::string path = folder.File("scaner.inf");
  WriteFile(path, "[Scan]\r\nDpi=300\r\n");
  {
    CConfigFile config(path);
    config.SetString("Source", "TWAIN", "", "Device");
    config.SetInt("Dpi", 600, "", "Scan");
  }
  CConfigFile again(path);
  EXPECT_EQ(again.GetInt("Dpi", "Scan", 0), 600);
  EXPECT_EQ(again.GetString("Source", "Device", ""), "TWAIN");
}

// EnableSave(false) stops only the save at destruction; an explicit Save still writes.
TEST(ConfigSaveTest, DisabledSaveKeepsFileButExplicitSaveWrites) {
  TestFolder folder;
  const std::string path = folder.File("a.inf");
  WriteFile(path, "[S]\r\na=1\r\n");
  {
    CConfigFile config(path);
    config.EnableSave(false);
    config.SetString("a", "2", "", "S");
  }
  EXPECT_EQ(ReadFile(path), "[S]\r\na=1\r\n");
  {
    CConfigFile config(path);
    config.EnableSave(false);
    config.SetString("a", "2", "", "S");
    EXPECT_TRUE(config.Save());
  }
  EXPECT_EQ(ReadFile(path), "\n[S]\na=2\n");
}

// After Clear, both content and name are gone, and the name is checked first, as the second trace
// shows.
TEST(ConfigSaveTest, RefusesWithoutContentOrName) {
  TestFolder folder;
  TraceCapture traces;
  CConfigFile empty;
  empty.SetFileName(folder.File("x.inf"));
  EXPECT_FALSE(empty.Save());
  EXPECT_TRUE(traces.Contains("[CConfigFile::Save] Nothing to save."));

  CConfigFile config;
  config.SetFileName(folder.File("y.inf"));
  config.SetValue("a", "1", "", "S");
  config.Clear();
  EXPECT_FALSE(config.Save());
  EXPECT_TRUE(traces.Contains("[CConfigFile::Save] No filename has been set."));
  EXPECT_FALSE(std::filesystem::exists(folder.File("y.inf")));
}

// A failed write leaves the object modified.
TEST(ConfigSaveTest, UnwritableFileFails) {
  TestFolder folder;
  CConfigFile config;
  config.SetFileName(folder.File("no/such/folder.inf"));
  config.SetValue("a", "1", "", "S");
  config.EnableSave(false);
  EXPECT_FALSE(config.Save());
  EXPECT_TRUE(config.IsModified());
}

// ---------------------------------------------------------------- structure

TEST(ConfigStructureTest, SectionsAndKeysByNameAndPosition) {
  // CreateSection refuses a name that differs only in case and then adds none of its keys.
  // Duplicate key names may share a section: lookup by name and DeleteKey both take the first, so
  // "x" shows 3 after the deletion. Indexes out of range give null.
  CConfigFile config;
  ASSERT_TRUE(config.CreateSection("A", ""));
  EXPECT_FALSE(config.CreateSection("a", "again"));
  ASSERT_TRUE(config.CreateSection("B", "", {{"x", "1", ""}, {"y", "2", "c"}, {"x", "3", ""}}));
  EXPECT_EQ(config.SectionCount(), 2);
  EXPECT_EQ(config.KeyCount(), 3);
  EXPECT_FALSE(config.CreateSection("b", "", {{"z", "9", ""}}));
  EXPECT_EQ(config.KeyCount(), 3);

  EXPECT_EQ(config.GetFirstSection()->name, "A");
  EXPECT_EQ(config.GetNextSection("a")->name, "B");
  EXPECT_EQ(config.GetNextSection("B"), nullptr);
  EXPECT_EQ(config.GetNextSection("none"), nullptr);
  ASSERT_NE(config.GetKey(1, "B"), nullptr);
  EXPECT_EQ(config.GetKey(1, "B")->name, "y");
  EXPECT_EQ(config.GetKey(3, "B"), nullptr);
  EXPECT_EQ(config.GetKey(-1, "B"), nullptr);
  EXPECT_EQ(config.GetKey("X", "b")->value, "1");

  EXPECT_TRUE(config.DeleteKey("x", "B"));
  EXPECT_EQ(config.GetKey("x", "B")->value, "3");
  EXPECT_FALSE(config.DeleteKey("q", "B"));
  EXPECT_FALSE(config.DeleteKey("x", "Q"));
  EXPECT_TRUE(config.DeleteSection("a"));
  EXPECT_FALSE(config.DeleteSection("a"));
  EXPECT_EQ(config.SectionCount(), 1);
  CConfigFile none;
  EXPECT_EQ(none.GetFirstSection(), nullptr);
}

// SetValue creates the missing section and key. CreateKey on an existing key replaces its value
// and comment instead of adding another.
TEST(ConfigStructureTest, SetValueCreatesOnlyWhatTheFlagsAllow) {
  CConfigFile config;
  EXPECT_TRUE(config.SetValue("k", "1", "first", "New"));
  EXPECT_TRUE(config.SetValue("k", "2", "", "New"));
  EXPECT_EQ(config.GetKey("k", "New")->comment, "first");  // an empty comment keeps the old one
  EXPECT_TRUE(config.CreateKey("k", "3", "second", "New"));
  EXPECT_EQ(config.GetKey("k", "New")->comment, "second");
  EXPECT_EQ(config.GetSection("New")->keys.size(), 1u);
  EXPECT_FALSE(config.SetKeyComment("k", "c", "Missing"));
  EXPECT_FALSE(config.SetKeyComment("missing", "c", "New"));
  EXPECT_FALSE(config.SetSectionComment("Missing", "c"));
}

// File names are compared ignoring case, and only a real change marks the object modified.
TEST(ConfigStructureTest, SetFileNameMarksModifiedOnlyOnRealChange) {
  TraceCapture traces;
  CConfigFile config;
  config.SetFileName("a.inf");
  EXPECT_FALSE(config.IsModified());
  config.SetFileName("A.INF");
  EXPECT_FALSE(config.IsModified());
  config.SetFileName("b.inf");
  EXPECT_TRUE(config.IsModified());
  EXPECT_TRUE(traces.Contains("[CConfigFile::SetFileName] The filename has changed from <A.INF> to <b.inf>."));
}

// ---------------------------------------------------------------- text functions

struct TrimCase {
  const char* name;
  const char* text;
  const char* trimmed;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

// Trim drops blanks, tabs, CR, LF and '=' at both ends and keeps them inside.
const TrimCase kTrimCases[] = {
    {"Both", "  =a b= \r\n", "a b"}, {"Nothing", "ab", "ab"},  {"OnlyTrimmed", " =\t\r\n", ""},
    {"Empty", "", ""},               {"InnerKept", "a = b", "a = b"},
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, StringAndCharArrayAgree) {
  const TrimCase& c = GetParam();
  std::string text = c.text;
  Trim(text);
  EXPECT_EQ(text, c.trimmed);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s", c.text);
  Trim(buffer);
  EXPECT_STREQ(buffer, c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimTest, ::testing::ValuesIn(kTrimCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  int sign;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

// Only the sign is checked; a shorter prefix orders first.
const CompareCase kCompareCases[] = {
    {"EqualIgnoringCase", "Main", "mAIN", 0}, {"Smaller", "abc", "abd", -1}, {"Greater", "b", "A", 1},
    {"PrefixSmaller", "ab", "abc", -1},       {"LongerGreater", "abc", "AB", 1}, {"BothEmpty", "", "", 0},
};

class CompareNoCaseTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareNoCaseTest, OrdersTexts) {
  const CompareCase& c = GetParam();
  const int result = CompareNoCase(c.a, c.b);
  EXPECT_EQ((result > 0) - (result < 0), c.sign);
}

INSTANTIATE_TEST_SUITE_P(Texts, CompareNoCaseTest, ::testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

// WriteLn returns the characters written, newline included. 65533 characters fit (65534 with the
// newline); 65534 give -1 and write nothing.
TEST(WriteLnTest, WritesLineOrRefusesTooLongText) {
  std::ostringstream out;
  EXPECT_EQ(WriteLn(out, "%s=%d", "k", 5), 4);
  EXPECT_EQ(out.str(), "k=5\n");
  const std::string longest(65533, 'x');
  EXPECT_EQ(WriteLn(out, "%s", longest.c_str()), 65534);
  const std::string tooLong(65534, 'x');
  const auto before = out.str().size();
  EXPECT_EQ(WriteLn(out, "%s", tooLong.c_str()), -1);
  EXPECT_EQ(out.str().size(), before);
}

}  // namespace
}  // namespace orvane
