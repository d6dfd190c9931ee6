/*
 * Checks the language-file loader through modStrInfos. Each case writes a file, loads it with
 * Load_StrInfos and reads texts back with GetStrInfo(number, module). An item starts with seven
 * digits, three for the module and four for the text number, then a colon and the text; text
 * number 0 sets how many texts the module holds. The malformed cases expect -1 and exactly one
 * failure message naming the file, the line and the module. The table and the failure notifier are
 * process-wide, so every fixture here clears both in TearDown.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <platform/Text.h>

#include "FoundationFixture.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

// One expected read. GetStrInfo takes the number before the module, the reverse of the field order
// here. An empty text means the lookup must miss.
struct Lookup {
  int16_t module;
  int16_t number;
  const char* text;
};

// The name is also the gtest test suffix through the generator in INSTANTIATE_TEST_SUITE_P, so it
// must be unique and hold only letters, digits or underscores.
struct FormatCase {
  const char* name;
  std::string content;
  std::vector<Lookup> lookups;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// In CountLineSetsBounds the count item 0090000:300 sizes module 9 to texts 1..300, so 300 loads
// and 301 misses. Without a count line the bound is 1000, as the 1000 and 1001 lookups show. Items
// split at line ends and at unquoted commas, which is why QuotedItemKeepsItsCommas needs its
// quotes. Only the first colon separates, so TextAfterTheFirstColon keeps "Plik: a:b" whole.
const FormatCase kFormats[] = {
    {"CountLineSetsBounds", "0090000:300\n0090300:ostatni\n", {{9, 300, "ostatni"}, {9, 301, ""}, {9, 1, ""}}},
    {"QuotedItemKeepsItsCommas", "\"0390005:Wyjście, koniec\",0390006:dalej\n",
     {{39, 5, "Wyjście, koniec"}, {39, 6, "dalej"}}},
    {"CommentsAreSkipped", "# Moduł 39\n0390002:A\n#0390003:B\n", {{39, 2, "A"}, {39, 3, ""}}},
    {"TextsInAnyOrderLaterWins", "0390010:dziesięć\n0390002:dwa\n0390002:dwa bis\n",
     {{39, 10, "dziesięć"}, {39, 2, "dwa bis"}}},
    {"CountLineDropsEarlierTexts", "0390002:A\n0390000:5\n0390003:B\n", {{39, 2, ""}, {39, 3, "B"}, {39, 6, ""}}},
    {"ZeroCountKeepsDefaultBounds", "0390000:0\n0391000:tysiąc\n", {{39, 1000, "tysiąc"}}},
    {"LaterModuleEndsTheModuleEarly", "0390002:A\n0400001:X\n0390003:B\n",
     {{39, 2, "A"}, {39, 3, ""}, {40, 1, "X"}}},
    {"ModulesNeverLoaded", "0390002:A\n0700001:siedemdziesiąt\n0990001:x\n1000012:KavrinLite\n1010001:y\n",
     {{70, 1, ""}, {99, 1, ""}, {101, 1, ""}, {100, 12, "KavrinLite"}, {39, 2, "A"}}},
    {"EmptyTextAndItemWithoutColon", "0390002:\n0390003 bez dwukropka\n",
     {{39, 2, ""}, {39, 3, "0390003 bez dwukropka"}}},
    {"TextAfterTheFirstColon", "0390004:Plik: a:b\n", {{39, 4, "Plik: a:b"}}},
    {"CodePage1250File", "0390030:J\xEAzyk\n", {{39, 30, "Język"}}},
    {"CrLfBlankLinesAndBlanks", "0390002:A\r\n\r\n   0390003:B   \r\n,\n0390004:C", {{39, 3, "B"}, {39, 4, "C"}}},
    {"LookupMisses", "0390005:x\n",
     {{39, 0, ""}, {0, 5, ""}, {70, 5, ""}, {101, 5, ""}, {-1, 5, ""}, {39, -5, ""}, {39, 1001, ""}}},
};

// Shared by the format cases and, under the alias LanguageTable, by the plain tests. TearDown
// empties the static table and drops the notifier, whose lambda captures a local vector of the
// test that just ended.
class LanguageFormat : public testing::FoundationFixture, public ::testing::WithParamInterface<FormatCase> {
 protected:
  void TearDown() override {
    modStrInfos::Clear();
    modStrInfos::SetFailureNotifier(nullptr);
    FoundationFixture::TearDown();
  }
};

// The load must stay silent. The streamed failures.front() is evaluated only when the EXPECT
// fails, so it never reads an empty vector.
TEST_P(LanguageFormat, LoadsIntoTheTable) {
  std::vector<std::string> failures;
  modStrInfos::SetFailureNotifier([&](const std::string&, const std::string& text) { failures.push_back(text); });
  const std::string path = WriteFile("x.lang", GetParam().content);
  ASSERT_EQ(modStrInfos::Load_StrInfos(path), 0);
  EXPECT_TRUE(failures.empty()) << failures.front();
  for (const Lookup& l : GetParam().lookups)
    EXPECT_EQ(modStrInfos::GetStrInfo(l.number, l.module), l.text) << "module " << l.module << " text " << l.number;
}

INSTANTIATE_TEST_SUITE_P(Language, LanguageFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// line is the 1-based file line of the failing item, counting blank and comment lines. module is
// the module being loaded when the load failed, which can differ from the item's own digits:
// CommentWithComma and ModuleNumberNotANumber both fail while module 1 loads.
struct MalformedCase {
  const char* name;
  std::string content;
  int line;
  int module;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

const MalformedCase kMalformed[] = {
    {"TextBeyondTheDefaultThousand", "0390001:a\n0391001:b\n", 2, 39},
    {"TextBeyondTheCount", "0090000:300\n0090300:a\n0090301:b\n", 3, 9},
    {"UnquotedComma", "0390001:A\n0390002:Tak, nie\n", 2, 39},
    {"CommentWithComma", "# uwaga, ważne\n0390001:A\n", 1, 1},
    {"TextNumberNotANumber", "0010001:a\n039000x:b\n", 2, 39},
    {"CountNotANumber", "\n\n0390000:dużo\n", 3, 39},
    {"CountTooLarge", "0390000:99999999\n", 1, 39},
    {"ModuleNumberNotANumber", "abc0001:x\n", 1, 1},
    {"FailureInTheVersionModule", "0390001:a\n1000000:x\n", 2, 100},
};

using LanguageMalformed = testing::FoundationFixture;
// Same cleanup as LanguageFormat, so a failed load leaves nothing behind for the next case.
class LanguageMalformedFile : public LanguageMalformed, public ::testing::WithParamInterface<MalformedCase> {
 protected:
  void TearDown() override {
    modStrInfos::Clear();
    modStrInfos::SetFailureNotifier(nullptr);
    LanguageMalformed::TearDown();
  }
};

// The user learns which file and line failed, and the table load stops.
TEST_P(LanguageMalformedFile, IsReportedWithFileAndLine) {
  // The check expects exactly one message titled LoadExternalLanguage. Its text must hold "path,
  // wiersz N:", "/ Module number= M" and " /iErr = ". The StrInfos slot of the failing module must
  // also have no value.
  std::vector<std::pair<std::string, std::string>> failures;
  modStrInfos::SetFailureNotifier(
      [&](const std::string& title, const std::string& text) { failures.emplace_back(title, text); });
  const std::string path = WriteFile("zly.lang", GetParam().content);
  EXPECT_EQ(modStrInfos::Load_StrInfos(path), -1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].first, "LoadExternalLanguage");
  const std::string& text = failures[0].second;
  EXPECT_NE(text.find(path + ", wiersz " + std::to_string(GetParam().line) + ":"), std::string::npos) << text;
  EXPECT_NE(text.find("/ Module number= " + std::to_string(GetParam().module)), std::string::npos) << text;
  EXPECT_NE(text.find(" /iErr = "), std::string::npos) << text;
  // Modules after the failing one were not loaded.
  EXPECT_FALSE(modStrInfos::StrInfos[static_cast<size_t>(GetParam().module)].has_value());
}

INSTANTIATE_TEST_SUITE_P(Language, LanguageMalformedFile, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

using LanguageTable = LanguageFormat;

// A file that cannot be opened, including an empty path, returns -1 from both entry points without
// calling the notifier. A malformed file, by contrast, does call it.
TEST_F(LanguageTable, MissingFileFailsWithoutMessage) {
  int shown = 0;
  modStrInfos::SetFailureNotifier([&](const std::string&, const std::string&) { ++shown; });
  std::vector<std::string> texts;
  EXPECT_EQ(modStrInfos::LoadExternalLanguage(folder_ + "brak.lang", texts, 39), -1);
  EXPECT_EQ(modStrInfos::LoadExternalLanguage("", texts, 39), -1);
  EXPECT_EQ(modStrInfos::Load_StrInfos(folder_ + "brak.lang"), -1);
  EXPECT_EQ(shown, 0);
}

// With count 3, module 39 comes back as three texts, with text n at index n-1. Reading stops at
// the module-40 item, so the later 0391000 item is neither stored nor rejected as beyond the
// count. Module 41 has no items and comes back as 1000 empty entries, replacing what texts held.
TEST_F(LanguageTable, ModuleLoaderStopsAtTheFirstHigherModule) {
  const std::string path = WriteFile("a.lang", "0390000:3\n0390003:c\n0400001:x\n0391000:poza\n");
  std::vector<std::string> texts;
  ASSERT_EQ(modStrInfos::LoadExternalLanguage(path, texts, 39), 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"", "", "c"}));
  ASSERT_EQ(modStrInfos::LoadExternalLanguage(path, texts, 41), 0);
  EXPECT_EQ(texts.size(), 1000u);
}

// The second file lacks the texts of the first. Both earlier texts reading empty shows that a
// reload clears every module before filling it again.
TEST_F(LanguageTable, ReloadReplacesEveryLoadedModule) {
  ASSERT_EQ(modStrInfos::Load_StrInfos(WriteFile("a.lang", "0390002:A\n0200014:Wersja\n")), 0);
  ASSERT_EQ(modStrInfos::Load_StrInfos(WriteFile("b.lang", "0390003:B\n")), 0);
  EXPECT_EQ(modStrInfos::GetStrInfo(2, 39), "");
  EXPECT_EQ(modStrInfos::GetStrInfo(3, 39), "B");
  EXPECT_EQ(modStrInfos::GetStrInfo(14, 20), "");
}

// The shipped file: UTF-8, loads, and has every caption the windows built so far ask for.
TEST_F(LanguageTable, ShippedPolishFileHoldsTheCaptions) {
  // The file is read as raw bytes first, so the UTF-8 check sees the file itself rather than
  // decoded text.
  const std::string path = std::string(KAVRIN_SOURCE_DIR) + "/viewer/foundation/lang/orvane_polish.lang";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(platform::IsValidUtf8(bytes));
  ASSERT_EQ(modStrInfos::Load_StrInfos(path), 0);
  // Only module and number matter here; the null text is never compared.
  const Lookup kNeeded[] = {{1, 516, nullptr}, {1, 517, nullptr}, {1, 518, nullptr}, {1, 519, nullptr},
                            {1, 520, nullptr}, {1, 521, nullptr}, {20, 14, nullptr}, {20, 15, nullptr},
                            {32, 1, nullptr},  {39, 2, nullptr},  {39, 3, nullptr},  {39, 4, nullptr},
                            {39, 5, nullptr},  {39, 17, nullptr}, {39, 25, nullptr}, {39, 30, nullptr},
                            {39, 31, nullptr}, {39, 34, nullptr}, {39, 35, nullptr}, {100, 12, nullptr}};
  for (const Lookup& l : kNeeded)
    EXPECT_FALSE(modStrInfos::GetStrInfo(l.number, l.module).empty()) << l.module << "/" << l.number;
  // A multi-byte text must come through decoding unchanged.
  EXPECT_EQ(modStrInfos::GetStrInfo(30, 39), "Język");
  // No built-in password travels in the language file.
  EXPECT_EQ(modStrInfos::GetStrInfo(367, 1), "");
}

}  // namespace
}  // namespace viewer
