/*
 * Checks LoadMessages and UnloadMessages against catalogue files written into a temporary folder.
 * Each file line is a quoted record of a three-digit module, a four-digit index, a colon and the
 * text. LoadMessages picks the lines of one module into an array that ends with a null-text entry.
 * It returns one less than the number of entries, or -1. UnloadMessages frees the array and nulls
 * the caller's pointer.
 */
#include <orvane/MessageCatalogue.h>

#include "TestFolder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace orvane {
namespace {

using testing::TestFolder;
using testing::TraceCapture;
using testing::WriteFile;

// Builds one record; the entry number is module * 10000 + index, so Line(39, 12, "Anuluj") gives
// "0390012:Anuluj" in quotes, numbered 390012. The end argument lets a case use a bare line feed
// or no line end.
std::string Line(int module, int index, const std::string& text, const char* end = "\r\n") {
  char number[16];
  std::snprintf(number, sizeof number, "%03d%04d", module, index);
  return "\"" + std::string(number) + ":" + text + "\"" + end;
}

struct Expected {
  int number;
  const char* text;
};

struct CatalogueCase {
  const char* name;
  std::string file;
  int module;
  int result;
  std::vector<Expected> entries;
};

void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

// The expected result is the entry count minus one, so three entries give 2 and one entry gives 0.
// A file with no line of the module gives -1 and no entries. Lines of other modules, and lines too
// short to be records, are passed over.
const CatalogueCase kCatalogueCases[] = {
    {"OnlyItsModule", Line(39, 0, "2") + Line(40, 1, "other") + Line(39, 1, "Skanuj") + Line(39, 12, "Anuluj"), 39, 2,
     {{390000, "2"}, {390001, "Skanuj"}, {390012, "Anuluj"}}},
    {"NoLineOfModule", Line(40, 0, "1") + Line(40, 1, "x"), 39, -1, {}},
    {"ShortLinesSkipped", "\"39\"\r\n\r\n" + Line(39, 0, "0"), 39, 0, {{390000, "0"}}},
    {"BareLineFeedKeepsLastLetter", Line(39, 0, "1", "\n") + Line(39, 1, "Zamknij", "\n"), 39, 1,
     {{390000, "1"}, {390001, "Zamknij"}}},
    {"LastLineWithoutLineEnd", Line(39, 0, "1") + Line(39, 1, "Koniec", ""), 39, 1, {{390000, "1"}, {390001, "Koniec"}}},
    {"EmptyText", Line(39, 0, "1") + Line(39, 1, ""), 39, 1, {{390000, "1"}, {390001, ""}}},
    {"Cp1250Decoded", Line(39, 0, "1") + Line(39, 1, "Zako\xF1\x63z"), 39, 1, {{390000, "1"}, {390001, "Zakończ"}}},
    {"Utf8Kept", Line(39, 0, "1") + Line(39, 1, "Zakończ"), 39, 1, {{390000, "1"}, {390001, "Zakończ"}}},
    {"ModuleZero", Line(0, 0, "1") + Line(0, 1, "a") + Line(1, 0, "b"), 0, 1, {{0, "1"}, {1, "a"}}},
};

class CatalogueTest : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueTest, ReadsTheModule) {
  const CatalogueCase& c = GetParam();
  TestFolder folder;
  const std::string path = folder.File("messages.txt");
  WriteFile(path, c.file);
  // A non-null dummy start shows that LoadMessages always writes the pointer.
  sAppMsg* messages = reinterpret_cast<sAppMsg*>(1);
  EXPECT_EQ(LoadMessages(path.c_str(), c.module, &messages), c.result);
  ASSERT_NE(messages, nullptr);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    EXPECT_EQ(messages[i].number, c.entries[i].number) << i;
    EXPECT_STREQ(messages[i].text, c.entries[i].text) << i;
  }
  // The entry after the last expected one must be the terminator, with null text.
  EXPECT_EQ(messages[c.entries.size()].text, nullptr);
  UnloadMessages(&messages);
  EXPECT_EQ(messages, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, CatalogueTest, ::testing::ValuesIn(kCatalogueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first entry's count may say anything: freeing follows the real entries.
TEST(CatalogueTest, ManyEntriesAndWrongCountFreedWhole) {
  // The first entry's text is a number, zero, a huge number or not a number. Whichever it is, the
  // 300 lines (index 0 plus 299 texts) give 299, and entry 299 is readable.
  for (const char* count : {"300", "0", "99999", "x"}) {
    TestFolder folder;
    std::string file = Line(39, 0, count);
    for (int i = 1; i < 300; ++i) file += Line(39, i, "text " + std::to_string(i));
    WriteFile(folder.File("m.txt"), file);
    sAppMsg* messages = nullptr;
    EXPECT_EQ(LoadMessages(folder.File("m.txt").c_str(), 39, &messages), 299);
    EXPECT_STREQ(messages[299].text, "text 299");
    UnloadMessages(&messages);
    EXPECT_EQ(messages, nullptr);
  }
}

// A missing file and a null path both give -1, set the pointer to null and leave a trace naming
// the cause. UnloadMessages then takes a null array and a null pointer.
TEST(CatalogueTest, MissingFileOrPath) {
  TestFolder folder;
  TraceCapture traces;
  sAppMsg* messages = reinterpret_cast<sAppMsg*>(1);
  EXPECT_EQ(LoadMessages(folder.File("none.txt").c_str(), 39, &messages), -1);
  EXPECT_EQ(messages, nullptr);
  EXPECT_TRUE(traces.Contains("[LoadMessages] - cannot open file"));
  messages = reinterpret_cast<sAppMsg*>(1);
  EXPECT_EQ(LoadMessages(nullptr, 39, &messages), -1);
  EXPECT_EQ(messages, nullptr);
  EXPECT_TRUE(traces.Contains("[LoadMessages] - empty file name"));
  UnloadMessages(&messages);
  UnloadMessages(nullptr);
}

}  // namespace
}  // namespace orvane
