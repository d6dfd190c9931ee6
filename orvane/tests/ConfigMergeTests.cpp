/*
 * Checks that MergeInfFiles adds to the target file the sections and keys it lacks from the source
 * file. Keys already in the target keep the target's value, and names are matched without regard
 * to case. The source file is never changed. Each case compares the whole target file afterwards,
 * so the exact form of the output is fixed by these tests.
 */
#include <orvane/ConfigMerge.h>
#include <orvane/ErrorCodes.h>

#include "TestFolder.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

using testing::ReadFile;
using testing::TestFolder;
using testing::TraceCapture;
using testing::WriteFile;

struct MergeCase {
  const char* name;
  const char* target;
  const char* source;
  int result;
  const char* merged;  // the target afterwards; nullptr: unchanged
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

// The CRLF input comes back as LF, and each named section is preceded by a blank line. A key added
// together with its comment gets a blank line before it. Keys before any section header merge at
// the top.
const MergeCase kMergeCases[] = {
    {"TargetValueWins", "[Main]\r\nPort=104\r\n", "[Main]\r\nPort=4242\r\n", kOk, "\n[Main]\nPort=104\n"},
    {"MissingKeyAppendedWithComment", "[Main]\r\nPort=104\r\nAet=PACS\r\n", "[Main]\r\n; new\r\nHost=pacs\r\nPort=1\r\n",
     kOk, "\n[Main]\nPort=104\nAet=PACS\n\n; new\nHost=pacs\n"},
    {"MissingSectionAppendedOnce", "[A]\r\na=1\r\n", "; about B\r\n[B]\r\nb=2\r\nc=3\r\n", kOk,
     "\n[A]\na=1\n\n; about B\n[B]\nb=2\nc=3\n"},
    {"NamesIgnoreCase", "[MAIN]\r\nPORT=104\r\n", "[main]\r\nport=1\r\nhost=h\r\n", kOk,
     "\n[MAIN]\nPORT=104\nhost=h\n"},
    {"UnnamedSectionMerged", "a=1\r\n[S]\r\nx=1\r\n", "b=2\r\n", kOk, "a=1\nb=2\n\n[S]\nx=1\n"},
    {"SourceWithoutKeys", "[A]\r\na=1\r\n", "[B]\r\n[C]\r\n", kFileTooShort, nullptr},
    {"EmptySource", "[A]\r\na=1\r\n", "", kFileTooShort, nullptr},
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, AddsWhatTheTargetLacks) {
  const MergeCase& c = GetParam();
  TestFolder folder;
  const std::string target = folder.File("orvane.inf");
  const std::string source = folder.File("update.inf");
  WriteFile(target, c.target);
  WriteFile(source, c.source);
  // A source with no keys, even if it has sections, gives kFileTooShort and leaves the target as
  // it was.
  EXPECT_EQ(MergeInfFiles(target.c_str(), source.c_str()), c.result);
  EXPECT_EQ(ReadFile(target), c.merged ? c.merged : c.target);
  EXPECT_EQ(ReadFile(source), c.source);  // the source is only read
}

INSTANTIATE_TEST_SUITE_P(Files, MergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MergeTest, MissingFilesNameSourceFirst) {
  TestFolder folder;
  const std::string target = folder.File("t.inf");
  const std::string source = folder.File("s.inf");
  TraceCapture traces;
  EXPECT_EQ(MergeInfFiles(target.c_str(), source.c_str()), kFileRead);
  // The trace names the source before the target and includes the error number, whichever of the
  // two files is missing.
  EXPECT_TRUE(traces.Contains("[MergeInfFiles] - file " + source + " or " + target + " - OrvaneError 13"));
  WriteFile(target, "[A]\r\na=1\r\n");
  EXPECT_EQ(MergeInfFiles(target.c_str(), source.c_str()), kFileRead);
  EXPECT_EQ(ReadFile(target), "[A]\r\na=1\r\n");
  // A folder passed as the target also counts as a read failure.
  EXPECT_EQ(MergeInfFiles(folder.Path().c_str(), target.c_str()), kFileRead);  // a folder is no file
}

}  // namespace
}  // namespace orvane
