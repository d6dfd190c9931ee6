// DICOMDIRs from the builder as DCMTK and dcmdump read them.
#include <testing/DicomDirListing.h>
#include <testing/DicomDirWriter.h>
#include <testing/FixtureError.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace testing_fixtures {
namespace {

namespace fs = std::filesystem;

// Makes 8-bit images; every field left unset keeps the ImageSpec default, so two files differ only
// in patient, series, instance and syntax.
ImageSpec Tiny(const std::string& patientId, int series, int instance, TransferSyntax syntax) {
  ImageSpec spec;
  spec.patientId = patientId;
  spec.patientName = "Test^" + patientId;
  spec.seriesNumber = series;
  spec.instanceNumber = instance;
  spec.bitsAllocated = spec.bitsStored = 8;
  spec.transferSyntax = syntax;
  return spec;
}

// Two patients; the second patient's series holds a JPEG lossless image.
void WriteSmallMedium(const fs::path& root) {
  // The folder names are upper case and at most eight characters long, so the writer accepts them
  // as file IDs.
  WriteImage(Tiny("P1", 1, 1, TransferSyntax::ExplicitLittle), root / "IMAGES/P1/IM1");
  WriteImage(Tiny("P1", 1, 2, TransferSyntax::ExplicitLittle), root / "IMAGES/P1/IM2");
  WriteImage(Tiny("P2", 1, 1, TransferSyntax::JpegLossless), root / "IMAGES/P2/IM1");
}

// Reads the whole file for an exact byte comparison; a missing file gives an empty string.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only these three fields of a listed record are compared; the defaulted == checks all three.
struct Row {
  std::string type;
  int depth;
  std::string fileId;
  bool operator==(const Row&) const = default;
};

// Lets gtest print rows readably when an expectation fails.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.type << "@" << r.depth << " " << r.fileId; }

std::vector<Row> Rows(const fs::path& dicomdir) {
  std::vector<Row> rows;
  for (const auto& r : ReadDicomDir(dicomdir)) rows.push_back({r.type, r.depth, r.fileId});
  return rows;
}

// Records come in depth-first order: P1's study, series and two images, then P2's branch. Only
// image records carry a file ID, with backslashes as the separator.
const std::vector<Row> kSmallMedium = {
    {"PATIENT", 0, ""}, {"STUDY", 1, ""},  {"SERIES", 2, ""}, {"IMAGE", 3, "IMAGES\\P1\\IM1"},
    {"IMAGE", 3, "IMAGES\\P1\\IM2"},       {"PATIENT", 0, ""}, {"STUDY", 1, ""}, {"SERIES", 2, ""},
    {"IMAGE", 3, "IMAGES\\P2\\IM1"},
};

struct EncodingCase {
  const char* name;
  bool undefinedLengths;
  const char* dumpMark;  // how dcmdump describes the record sequence
};
// Gives gtest the case name instead of a byte dump when it prints a parameter.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

const EncodingCase kEncodings[] = {
    {"UndefinedLengths", true, "Sequence with undefined length"},
    {"ExplicitLengths", false, "Sequence with explicit length"},
};

class DicomDirWriterEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DicomDirWriterEncoding, ListsPatientsStudiesSeriesAndImagesDepthFirst) {
  ScratchDir scratch;
  WriteSmallMedium(scratch.Path());
  DicomDirOptions options;
  options.undefinedLengths = GetParam().undefinedLengths;
  WriteDicomDir(scratch.Path(), options);

  EXPECT_EQ(Rows(scratch / "DICOMDIR"), kSmallMedium);
  const ToolResult dump = RunTool({"dcmdump", (scratch / "DICOMDIR").string()});
  EXPECT_EQ(dump.exitCode, 0);
  // An empty error stream means dcmdump raised no warning while parsing the file.
  EXPECT_EQ(dump.err, "");
  EXPECT_NE(dump.out.find(std::string("DirectoryRecordSequence")), std::string::npos);
  EXPECT_NE(dump.out.find(GetParam().dumpMark), std::string::npos);
}

// Uses each case's name as the test name suffix, so names must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(Encodings, DicomDirWriterEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DicomDirWriter, RecordsTheJpegSyntaxOfACompressedFile) {
  ScratchDir scratch;
  WriteSmallMedium(scratch.Path());
  WriteDicomDir(scratch.Path());
  std::string syntax;
  for (const auto& r : ReadDicomDir(scratch / "DICOMDIR"))
    if (r.fileId == "IMAGES\\P2\\IM1") syntax = r.Value(0x0004, 0x1512);
  EXPECT_EQ(syntax, "1.2.840.10008.1.2.4.70");
}

// A fixed file-set UID takes the generated one out of the output, so the same input must give
// identical bytes; the UID must also appear in the meta header element (0002,0003).
TEST(DicomDirWriter, SameFilesGiveTheSameBytesAndTheChosenFileSetUid) {
  ScratchDir one, two;
  WriteSmallMedium(one.Path());
  WriteSmallMedium(two.Path());
  DicomDirOptions options;
  options.fileSetUid = "1.2.3.4";
  WriteDicomDir(one.Path(), options);
  WriteDicomDir(two.Path(), options);
  EXPECT_TRUE(Bytes(one / "DICOMDIR") == Bytes(two / "DICOMDIR"));
  const ToolResult dump = RunTool({"dcmdump", "-M", (one / "DICOMDIR").string()});
  EXPECT_NE(dump.out.find("(0002,0003) UI [1.2.3.4]"), std::string::npos) << dump.out;
}

TEST(DicomDirWriter, WritingAgainReplacesTheOldDicomdirAndSkipsIt) {
  ScratchDir scratch;
  WriteSmallMedium(scratch.Path());
  WriteDicomDir(scratch.Path());
  // The second run finds the first run's DICOMDIR on disk; the expected rows show that it is not
  // listed as a file, and no backup file is left behind.
  WriteDicomDir(scratch.Path());
  EXPECT_EQ(Rows(scratch / "DICOMDIR"), kSmallMedium);
  EXPECT_FALSE(fs::exists(scratch / "DICOMDIR.BAK"));
}

struct RefusedCase {
  const char* name;
  const char* file;
  bool dicom;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// File IDs on a medium are upper-case components of at most 8 characters.
const RefusedCase kRefused[] = {
    {"LowerCaseComponent", "images/im1", true},
    {"ComponentOfNineCharacters", "IMAGES/ABCDEFGHI", true},
    {"NotADicomFile", "IMAGES/README", false},
};

class DicomDirWriterRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DicomDirWriterRefuses, AFileThatCannotBeOnAMedium) {
  ScratchDir scratch;
  const fs::path file = scratch / GetParam().file;
  // The dicom flag picks between a valid image at a bad path and a good path holding plain text.
  if (GetParam().dicom) {
    WriteImage(Tiny("P1", 1, 1, TransferSyntax::ExplicitLittle), file);
  } else {
    fs::create_directories(file.parent_path());
    // The temporary stream is flushed and closed at the end of the statement, before the writer
    // runs.
    std::ofstream(file) << "not DICOM";
  }
  EXPECT_THROW(WriteDicomDir(scratch.Path()), FixtureError);
}

INSTANTIATE_TEST_SUITE_P(Cases, DicomDirWriterRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DicomDirListing, RefusesAMissingFile) {
  ScratchDir scratch;
  EXPECT_THROW(ReadDicomDir(scratch / "DICOMDIR"), FixtureError);
}

}  // namespace
}  // namespace testing_fixtures
