/*
 * Checks the conversion of a scanner's output into DICOM: a status file, digident.ini, plus a raw
 * file of 16-bit samples. Orex2Elements yields an ElementList; Orex2DCMInt yields a DICOM object
 * the caller owns. The fixture writes both inputs into a temporary folder. Convert passes that
 * folder, an optional starter that stands in for launching the scanner program, and a progress
 * callback. The cases cover row order, patient attributes, fresh UIDs, the error code for each bad
 * status, and the rule that a scanner run must leave a newer status file. Debug output is off
 * during each test.
 */
#include <orvane/DebugOutput.h>
#include <orvane/DicomConverters.h>
#include <orvane/ErrorCodes.h>
#include <orvane/OrexConverter.h>

#include "TestFolder.h"

#include <testing/ToolRun.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// Global because the callback is a plain function pointer; SetUp clears it before each test.
std::vector<int> progressSeen;
void RecordProgress(int percent) { progressSeen.push_back(percent); }

const OrexPatient kPatient{"SZPITAL", "NOWAK^ANNA", "123", "19800101", 'F'};

class OrexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SwitchDebugString(false);
    progressSeen.clear();
  }
  void TearDown() override { SwitchDebugString(true); }

  std::string RawPath() const { return folder_.File("image.raw"); }

  // A status file for a rows x columns image in the raw file.
  void WriteStatus(int rows, int columns, const std::string& extra = "", const std::string& pels = "10000") {
    // 10000 pels per metre is a 0.1 mm pixel, hence "0.100000" in the spacing. Image Path points
    // at the raw file in the same folder.
    testing::WriteFile(folder_.File("digident.ini"),
                       "[Scan]\r\nScan Success=1\r\nScanner Status=Close\r\nImage Height=" + std::to_string(rows) +
                           "\r\nImage Width=" + std::to_string(columns) + "\r\nbiXPelsPerMeter=" + pels +
                           "\r\nbiYPelsPerMeter=" + pels + "\r\nCenter=2048\r\nWidth=4096\r\nImage Path=" +
                           RawPath() + "\r\n" + extra);
  }

  // Samples numbered by their place in the raw file, rows bottom-up.
  void WriteRaw(int rows, int columns, size_t extraBytes = 0) {
    std::string bytes;
    for (int i = 0; i < rows * columns; ++i) {
      // Each sample is little-endian: low byte, then bits 8 to 11. Sample i holds i masked to 12
      // bits, so a 3 x 2 file holds 0 to 5.
      bytes.push_back(static_cast<char>(i & 0xFF));
      bytes.push_back(static_cast<char>((i >> 8) & 0x0F));
    }
    bytes.append(extraBytes, '\0');
    testing::WriteFile(RawPath(), bytes);
  }

  int Convert(ElementList& out, bool start = false, std::function<bool(const std::string&)> starter = nullptr) {
    // A null starter makes the converter use its own way of starting the scanner program.
    return Orex2Elements(OrexSetup{folder_.Path().string(), std::move(starter)}, kPatient, &RecordProgress, start,
                         out);
  }

  testing::TestFolder folder_;
};

TEST_F(OrexTest, ObjectHoldsTheImage) {
  WriteStatus(3, 2);
  WriteRaw(3, 2);
  DICOM* object = nullptr;
  // The object is created by the call and owned by the test from here on.
  ASSERT_EQ(Orex2DCMInt(OrexSetup{folder_.Path().string(), nullptr}, &object, kPatient, nullptr, false), kOk);
  std::unique_ptr<DICOM> owned(object);
  EXPECT_EQ(object->GetDCMRows(), 3);
  EXPECT_EQ(object->GetDCMColumns(), 2);
  EXPECT_EQ(object->GetDCMModality(), 0);
  // The top image row is the last row of the raw file; working rows are bottom-up.
  EXPECT_EQ(object->Frame(0).at(2 * 4), 4);
  EXPECT_EQ(object->Frame(0).at(0), 0);

  testing::WriteFile(folder_.File("digident.ini"), "[Scan]\r\nScan Success=0\r\n");
  // Starting from a live pointer shows that a failed call resets it to null; 17 is the code for
  // Scan Success=0.
  DICOM* failed = object;
  EXPECT_EQ(Orex2DCMInt(OrexSetup{folder_.Path().string(), nullptr}, &failed, kPatient, nullptr, false), 17);
  EXPECT_EQ(failed, nullptr);
}

TEST_F(OrexTest, RowsAreReversedAndAttributesSet) {
  WriteStatus(3, 2);
  WriteRaw(3, 2);
  ElementList out;
  ASSERT_EQ(Convert(out), kOk);
  // Raw rows (0,1), (2,3), (4,5) come out as 4,5 then 2,3 then 0,1, each sample as low byte then
  // high byte.
  const std::vector<unsigned char> expected = {4, 0, 5, 0, 2, 0, 3, 0, 0, 0, 1, 0};
  ASSERT_NE(out.Find(0x7FE0, 0x0010), nullptr);
  EXPECT_EQ(*out.Find(0x7FE0, 0x0010), expected);
  // Text values of odd length get a trailing blank, as "123 " and "F " show.
  EXPECT_EQ(out.Text(0x0028, 0x0030), "0.100000\\0.100000 ");
  EXPECT_EQ(out.Text(0x0010, 0x0010), "NOWAK^ANNA");
  EXPECT_EQ(out.Text(0x0010, 0x0020), "123 ");
  EXPECT_EQ(out.Text(0x0010, 0x0040), "F ");
  EXPECT_EQ(out.Text(0x0028, 0x1050), "2048");
  // The instance UID is written both in the file meta group and in the data set.
  EXPECT_EQ(out.Text(0x0008, 0x0018), out.Text(0x0002, 0x0003));
  EXPECT_EQ(out.Text(0x0008, 0x0018).rfind("1.2.840.114062.2.", 0), 0u);
  // A small image gives one progress call, at 0.
  EXPECT_EQ(progressSeen, std::vector<int>{0});
  // Odd UIDs are padded with NUL by the writer, never with a blank.
  for (const auto& uid : {out.Text(0x0008, 0x0018), out.Text(0x0020, 0x000D), out.Text(0x0020, 0x000E)}) {
    EXPECT_EQ(uid.find(' '), std::string::npos) << uid;
  }
}

TEST_F(OrexTest, SavedFileReadsInDcmdump) {
  WriteStatus(3, 2);
  WriteRaw(3, 2);
  ElementList out;
  ASSERT_EQ(Convert(out), kOk);
  const std::string file = folder_.File("cr.dcm");
  ASSERT_EQ(out.Save(file), kOk);
  // dcmdump must parse the saved file. The bracketed UID and the first three pixel words show the
  // values as written.
  const auto dump = testing_fixtures::RunTool({"dcmdump", "-q", "-Un", file});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("(0008,0018) UI [" + std::string(out.Text(0x0008, 0x0018).c_str()) + "]"),
            std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find("(0028,0010) US 3"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("(7fe0,0010) OW 0004\\0005\\0002"), std::string::npos) << dump.out;
}

TEST_F(OrexTest, ProgressPerChunk) {
  WriteStatus(512, 1024);  // 1048576 bytes: two full chunks
  WriteRaw(512, 1024);
  ElementList out;
  ASSERT_EQ(Convert(out), kOk);
  // One progress value per chunk, so two chunks give two calls.
  EXPECT_EQ(progressSeen, (std::vector<int>{0, 25}));
}

TEST_F(OrexTest, TwoConversionsInOneSecondGetDistinctUids) {
  WriteStatus(1, 1);
  WriteRaw(1, 1);
  std::set<std::string> uids;
  for (int i = 0; i < 2; ++i) {
    ElementList out;
    ASSERT_EQ(Convert(out), kOk);
    uids.insert(out.Text(0x0008, 0x0018));
    uids.insert(out.Text(0x0020, 0x000D));
    uids.insert(out.Text(0x0020, 0x000E));
  }
  // Three UIDs from each of two runs must all differ.
  EXPECT_EQ(uids.size(), 6u);
}

struct StatusCase {
  const char* name;
  std::string status;  // replaces the whole status file when not empty
  std::string pels;
  size_t extraRawBytes;
  bool rawMissing;
  int result;
};

// 16 means missing keys or a resolution that is not a positive number; 17 a failed scan; 18 a
// reader left open. A raw file one byte longer than rows x columns x 2, or missing, gives
// kFileRead. A resolution above 16 bits is accepted.
const StatusCase kStatusCases[] = {
    {"ScanFailed", "Scan Success=0\nScanner Status=Close\n", "10000", 0, false, 17},
    {"ReaderOpen", "Scan Success=1\nScanner Status=Open\n", "10000", 0, false, 18},
    {"KeysMissing", "Scan Success=1\nScanner Status=Close\n", "10000", 0, false, 16},
    {"SuccessMissing", "Scanner Status=Close\n", "10000", 0, false, 16},
    {"PelsZero", "", "0", 0, false, 16},
    {"PelsNegative", "", "-5", 0, false, 16},
    {"PelsNotANumber", "", "many", 0, false, 16},
    {"PelsAbove16Bits", "", "100000", 0, false, kOk},
    {"RawOneByteLong", "", "10000", 1, false, kFileRead},
    {"RawMissing", "", "10000", 0, true, kFileRead},
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class OrexStatusTest : public OrexTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(OrexStatusTest, GivesItsCode) {
  const StatusCase& c = GetParam();
  // The status is written first even when c.status then replaces it, so pels only count in cases
  // with an empty status.
  WriteStatus(2, 2, "", c.pels);
  if (!c.status.empty()) testing::WriteFile(folder_.File("digident.ini"), c.status);
  if (!c.rawMissing) WriteRaw(2, 2, c.extraRawBytes);
  ElementList out;
  EXPECT_EQ(Convert(out), c.result);
  // Pixel data is added only on success.
  EXPECT_EQ(out.Find(0x7FE0, 0x0010) != nullptr, c.result == kOk);
}

INSTANTIATE_TEST_SUITE_P(Status, OrexStatusTest, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrexTest, MissingOrEmptyStatusFile) {
  ElementList out;
  // A missing or empty status file gives 15; out is reused for the second call.
  EXPECT_EQ(Convert(out), 15);
  testing::WriteFile(folder_.File("digident.ini"), "");
  EXPECT_EQ(Convert(out), 15);
}

TEST_F(OrexTest, ScannerThatWritesAFreshStatusIsRead) {
  WriteRaw(2, 2);
  std::string started;
  ElementList out;
  // The starter writes the status while the run is in progress, so the file is newer than the
  // start and is accepted. It also receives the program's full path in the folder.
  EXPECT_EQ(Convert(out, true,
                    [&](const std::string& program) {
                      started = program;
                      WriteStatus(2, 2);
                      return true;
                    }),
            kOk);
  EXPECT_EQ(started, (folder_.Path() / "scanner_interface.exe").string());
}

// The status left by an earlier scan must not be filed under this patient.
TEST_F(OrexTest, StaleStatusAfterAScannerRunIsRefused) {
  WriteStatus(2, 2);
  WriteRaw(2, 2);
  const auto old = std::filesystem::last_write_time(folder_.File("digident.ini"));
  // Backdating by 30 s makes the status older than the run. The starter reports success but writes
  // nothing, so the run ends with 17 and no pixel data.
  std::filesystem::last_write_time(folder_.File("digident.ini"), old - std::chrono::seconds(30));
  ElementList out;
  EXPECT_EQ(Convert(out, true, [](const std::string&) { return true; }), 17);
  EXPECT_EQ(out.Find(0x7FE0, 0x0010), nullptr);
}

TEST_F(OrexTest, ScannerThatCannotStartIsAnError) {
  WriteStatus(2, 2);
  WriteRaw(2, 2);
  ElementList out;
  // 18 when the starter reports failure.
  EXPECT_EQ(Convert(out, true, [](const std::string&) { return false; }), 18);
  // The real starter, with no program in the folder.
  EXPECT_EQ(Convert(out, true), 18);
}

}  // namespace
}  // namespace orvane
