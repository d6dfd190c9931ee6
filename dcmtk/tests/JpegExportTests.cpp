#include "JpegTestBed.h"

#include <dcmtklib/ResultCodes.h>
#include <testing/ToolRun.h>
#include <testing/ScopedVariable.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace dcmtklib {
namespace {

using testing::JpegTestBed;
using testing::ReadBytes;

// The exports keep their settings per process, so each scenario runs in a
// process of its own, which binds the functions by name as the viewer does.
std::string CallExports(std::vector<std::string> calls) {
  calls.insert(calls.begin(), std::string(KAVRIN_BIN_DIR) + "/DcmtkJpegExportCall");
  const auto result = testing_fixtures::RunTool(calls);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

using testing_fixtures::ScopedVariable;

std::string Expected(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(JpegExportTest, CompressDecompressAndSizeThroughTheBoundNames) {
  JpegTestBed bed("[Compress]\nEncode=Lossless\n");
  const std::string input = bed.Image("in.dcm", testing::SignedCt(16));
  const std::string log = bed.Path("jpeg.log");

  EXPECT_EQ(CallExports({"log", log, "0", "compress", input, bed.Path("jpeg.dcm"), "decompress", bed.Path("jpeg.dcm"),
                         bed.Path("back.dcm"), "toarray", bed.Path("jpeg.dcm")}),
            Expected({"SetJpegLog", "JpegCompressDcmFile 0", "JpegDecompressDcmFile 0",
                      "JpegDecompressToArray 0 24 20 960 x"}));
  EXPECT_EQ(testing::DumpedTransferSyntax(bed.Path("jpeg.dcm")), "1.2.840.10008.1.2.4.57");
  EXPECT_EQ(testing::PixelBytes(bed.Path("back.dcm")), testing::PixelBytes(input));
  EXPECT_NE(ReadBytes(log).find("successfully finished."), std::string::npos);
}

struct DicomDirOrderCase {
  const char* name;
  std::vector<std::string> calls;  // "$in", "$out", "$jpeg", "$dicomdir", "$medium" stand for paths of the test bed
  std::string output;
};

void PrintTo(const DicomDirOrderCase& c, std::ostream* os) { *os << c.name; }

// DCMTK's decoder list is shared by the whole process: a DICOMDIR call must
// leave the JPEG functions able to decode, whichever came first.
const DicomDirOrderCase kDicomDirOrders[] = {
    {"DicomDirBetweenDecompressions",
     {"decompress", "$jpeg", "$out", "dicomdir", "$dicomdir", "$medium", "decompress", "$jpeg", "$out"},
     "JpegDecompressDcmFile 0\nCreateDicomDirFromDir 0\nJpegDecompressDcmFile 0\n"},
    {"DicomDirFirst",
     {"dicomdir", "$dicomdir", "$medium", "decompress", "$jpeg", "$out", "toarray", "$jpeg"},
     "CreateDicomDirFromDir 0\nJpegDecompressDcmFile 0\nJpegDecompressToArray 0 24 20 960 x\n"},
    {"DicomDirAfterCompression",
     {"compress", "$in", "$jpeg", "dicomdir", "$dicomdir", "$medium", "decompress", "$jpeg", "$out"},
     "JpegCompressDcmFile 0\nCreateDicomDirFromDir 0\nJpegDecompressDcmFile 0\n"},
};

class DicomDirOrderTest : public ::testing::TestWithParam<DicomDirOrderCase> {};

TEST_P(DicomDirOrderTest, JpegDecodingStillWorks) {
  JpegTestBed bed("[Compress]\nEncode=Lossless\n");
  const std::string input = bed.Image("in.dcm", testing::SignedCt(16));
  std::filesystem::create_directories(bed.Path("medium"));
  bed.Image("medium/IM1", testing::SignedCt(16));
  // The compressed copy is made in a process of its own, so that the
  // scenario's process starts with no codec registered.
  ASSERT_EQ(CallExports({"compress", input, bed.Path("jpeg.dcm")}), "JpegCompressDcmFile 0\n");

  std::vector<std::string> calls = GetParam().calls;
  for (std::string& call : calls) {
    if (call == "$in") call = input;
    if (call == "$out") call = bed.Path("back.dcm");
    if (call == "$jpeg") call = bed.Path("jpeg.dcm");
    if (call == "$dicomdir") call = bed.Path("medium/DICOMDIR");
    if (call == "$medium") call = bed.Path("medium");
  }
  EXPECT_EQ(CallExports(calls), GetParam().output);
  EXPECT_EQ(testing::PixelBytes(bed.Path("back.dcm")), testing::PixelBytes(input));
  EXPECT_TRUE(std::filesystem::exists(bed.Path("medium/DICOMDIR")));
}

INSTANTIATE_TEST_SUITE_P(Orders, DicomDirOrderTest, ::testing::ValuesIn(kDicomDirOrders),
                         [](const auto& info) { return std::string(info.param.name); });

// A DICOMDIR call with a log of its own takes DCMTK's messages only for the
// call: the JPEG log gets its lines again afterwards.
TEST(JpegExportTest, JpegLogKeepsItsLinesAfterADicomDirLog) {
  JpegTestBed bed("");
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  std::filesystem::create_directories(bed.Path("medium"));
  bed.Image("medium/IM1", testing::Grey8());
  const std::string jpegLog = bed.Path("jpeg.log");
  const std::string dicomDirLog = bed.Path("dicomdir.log");
  EXPECT_EQ(CallExports({"log", jpegLog, "0", "decompress", input, bed.Path("out.dcm"), "dicomdirlog",
                         bed.Path("medium/DICOMDIR"), bed.Path("medium"), dicomDirLog, "4", "decompress",
                         bed.Path("none.dcm"), bed.Path("out.dcm")}),
            Expected({"SetJpegLog", "JpegDecompressDcmFile 0", "CreateDicomDirFromDir 0", "JpegDecompressDcmFile 1"}));
  EXPECT_NE(ReadBytes(dicomDirLog).find("was added to dicom dir"), std::string::npos) << ReadBytes(dicomDirLog);
  EXPECT_EQ(ReadBytes(dicomDirLog).find("none.dcm"), std::string::npos) << ReadBytes(dicomDirLog);
  EXPECT_NE(ReadBytes(jpegLog).find("reading file: " + bed.Path("none.dcm")), std::string::npos) << ReadBytes(jpegLog);
}

TEST(JpegExportTest, DicomDirWithoutADataDictionarySaysSo) {
  JpegTestBed bed("");
  std::filesystem::create_directories(bed.Path("medium"));
  bed.Image("medium/IM1", testing::Grey8());
  ScopedVariable dictionary("DCMDICTPATH", bed.Path("no-such.dic"));
  EXPECT_EQ(CallExports({"dicomdir", bed.Path("medium/DICOMDIR"), bed.Path("medium")}), "CreateDicomDirFromDir -2\n");
  EXPECT_FALSE(std::filesystem::exists(bed.Path("medium/DICOMDIR")));
}

struct SettingsFailureCase {
  const char* name;
  std::vector<std::string> calls;  // "$in" and "$out" stand for files of the test bed
  std::string output;
};

void PrintTo(const SettingsFailureCase& c, std::ostream* os) { *os << c.name; }

template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

std::vector<std::string> WithPaths(std::vector<std::string> calls, const JpegTestBed& bed, const std::string& input) {
  for (std::string& call : calls) {
    if (call == "$in") call = input;
    if (call == "$out") call = bed.Path("out.dcm");
  }
  return calls;
}

// A fresh machine names no installation folder: the settings are looked for
// beside the program, where there are none, so every default applies.
TEST(JpegExportTest, WithoutAnInstallationFolderTheDefaultsServe) {
  JpegTestBed bed("");
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  ScopedVariable registry("KAVRIN_MACHINE_REGISTRY", bed.Path("empty-registry"));

  EXPECT_EQ(CallExports({"log", bed.Path("jpeg.log"), "0", "compress", input, bed.Path("jpeg.dcm"), "decompress",
                         bed.Path("jpeg.dcm"), bed.Path("back.dcm"), "toarray", bed.Path("jpeg.dcm")}),
            Expected({"SetJpegLog", "JpegCompressDcmFile 0", "JpegDecompressDcmFile 0",
                      "JpegDecompressToArray 0 32 24 768 x"}));
  EXPECT_EQ(testing::DumpedTransferSyntax(bed.Path("jpeg.dcm")), "1.2.840.10008.1.2.4.70") << "\"LosslessSV1\"";
  EXPECT_EQ(testing::PixelBytes(bed.Path("back.dcm")), testing::PixelBytes(input));
}

const SettingsFailureCase kNoDictionary[] = {
    {"Compress", {"compress", "$in", "$out", "compress", "$in", "$out"}, "JpegCompressDcmFile 28\n"},
    {"Decompress", {"decompress", "$in", "$out", "decompress", "$in", "$out"}, "JpegDecompressDcmFile 28\n"},
};

class NoDictionaryTest : public ::testing::TestWithParam<SettingsFailureCase> {};

// Only the first call of a direction reports the missing dictionary; later
// calls go on and fail on the file instead.
TEST_P(NoDictionaryTest, FirstCallOfTheDirectionSaysSo) {
  JpegTestBed bed("");
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  ScopedVariable dictionary("DCMDICTPATH", bed.Path("no-such.dic"));

  std::vector<std::string> calls = {"log", bed.Path("jpeg.log"), "0"};
  for (const std::string& call : WithPaths(GetParam().calls, bed, input)) calls.push_back(call);
  const std::string output = CallExports(calls);
  EXPECT_EQ(output.rfind("SetJpegLog\n" + GetParam().output, 0), 0u) << output;
  EXPECT_EQ(output.find(" 28\n", output.find('\n') + 1 + GetParam().output.size()), std::string::npos) << output;
  EXPECT_NE(ReadBytes(bed.Path("jpeg.log")).find("no data dictionary loaded, check environment variable: DCMDICTPATH"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Functions, NoDictionaryTest, ::testing::ValuesIn(kNoDictionary),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegExportTest, NullPathsFailWithoutCrashing) {
  // The helper cannot pass a null pointer, so an empty path stands in for
  // what a careless caller hands over.
  JpegTestBed bed("");
  EXPECT_EQ(CallExports({"log", bed.Path("jpeg.log"), "0", "compress", "", bed.Path("out.dcm"), "toarray", ""}),
            Expected({"SetJpegLog", "JpegCompressDcmFile 1", "JpegDecompressToArray 1 -1 -1 -1 x"}));
  EXPECT_NE(ReadBytes(bed.Path("jpeg.log")).find("no input file given"), std::string::npos);
}

}  // namespace
}  // namespace dcmtklib
