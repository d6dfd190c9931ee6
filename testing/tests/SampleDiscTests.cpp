// The sample disc as other tools see it: DCMTK's dcmdump and DICOMDIR reader.
#include <testing/DicomDirListing.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include "StoredPixels.h"

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <cstdio>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace testing_fixtures {
namespace {

namespace fs = std::filesystem;

// KAVRIN_BIN_DIR is a string macro naming the folder that holds the make_sample_disc program.
const std::string kProgram = std::string(KAVRIN_BIN_DIR) + "/make_sample_disc";
const std::string kExplicitLittle = "1.2.840.10008.1.2.1";
const std::string kJpegLossless = "1.2.840.10008.1.2.4.70";
const std::string kJpegBaseline = "1.2.840.10008.1.2.4.50";

// Regular files only, as paths relative to root with forward slashes. Trees at different roots
// compare equal, and the set keeps them sorted.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).generic_string());
  return files;
}

// Reads the whole file; a file that cannot be opened reads as an empty string.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The disc written by the build, read by every case.
class SampleDisc : public ::testing::Test {
 protected:
  // gtest runs this before the first test of each suite using this fixture. records_ is therefore
  // loaded once and shared by every test and every subclass.
  static void SetUpTestSuite() { records_ = ReadDicomDir(First() / "DICOMDIR"); }

  // KAVRIN_SAMPLE_DISC names the disc written by the build.
  static fs::path First() { return KAVRIN_SAMPLE_DISC; }

  // The record of an image and the records above it, by type.
  static std::map<std::string, DirRecord> ImageAndParents(const std::string& fileId) {
    // For a PATIENT at depth 0, STUDY at 1, SERIES at 2 and IMAGE at 3, the stack at the image
    // holds all four. chain is keyed by record type and stays empty when no image matches.
    std::map<std::string, DirRecord> chain;
    std::vector<const DirRecord*> stack;
    for (const auto& r : records_) {
      // Cutting the stack to the record's depth drops the previous branch; the push then adds the
      // current record.
      stack.resize(static_cast<size_t>(r.depth));
      stack.push_back(&r);
      if (r.type == "IMAGE" && r.fileId == fileId) {
        for (const DirRecord* p : stack) chain[p->type] = *p;
        return chain;
      }
    }
    return chain;
  }

  // The DICOMDIR records in file order, each with its nesting depth.
  static std::vector<DirRecord> records_;
};

std::vector<DirRecord> SampleDisc::records_;

// Both trees must list the same relative paths, then each file must match in content. EXPECT_TRUE
// on == prints only the file name on failure, not two whole files.
void ExpectSameDisc(const fs::path& expected, const fs::path& actual) {
  const std::set<std::string> files = FilesUnder(expected);
  ASSERT_EQ(files, FilesUnder(actual));
  for (const auto& file : files) EXPECT_TRUE(Bytes(expected / file) == Bytes(actual / file)) << file;
}

// Another process, another time: the build's disc and a fresh one agree byte
// for byte, and so does a disc written again over an earlier one.
TEST_F(SampleDisc, IsTheSameByteForByteOnEveryRun) {
  // The first run writes into a folder that does not yet exist; the second writes over the first
  // run's disc.
  ScratchDir scratch("sample-disc");
  const fs::path again = scratch / "disc";
  for (int run = 0; run < 2; ++run) {
    // Runs the program in its own process; a non-zero exit shows its stderr.
    const ToolResult result = RunTool({kProgram, again.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectSameDisc(First(), again);
  }
}

// DICOMDIR File IDs use backslashes, which are turned into slashes to match FilesUnder. A multiset
// exposes a file listed twice, and the DICOMDIR itself is left out.
TEST_F(SampleDisc, DicomdirListsEveryFileOnTheDiscOnce) {
  std::multiset<std::string> listed;
  for (const auto& r : records_) {
    if (r.type != "IMAGE") continue;
    std::string id = r.fileId;
    std::replace(id.begin(), id.end(), '\\', '/');
    listed.insert(id);
  }
  std::multiset<std::string> onDisc;
  for (const auto& f : FilesUnder(First()))
    if (f != "DICOMDIR") onDisc.insert(f);
  EXPECT_EQ(listed, onDisc);
}

// Any text on stderr, such as a dcmdump warning, fails the test.
TEST_F(SampleDisc, DcmdumpReadsTheDicomdirWithoutAWarning) {
  const ToolResult dump = RunTool({"dcmdump", (First() / "DICOMDIR").string()});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "");
  EXPECT_NE(dump.out.find("MediaStorageDirectoryStorage"), std::string::npos);
}

// All images go to a single dcmdump call.
TEST_F(SampleDisc, DcmdumpReadsEveryListedFileWithoutAWarning) {
  std::vector<std::string> args = {"dcmdump"};
  for (const auto& r : records_) {
    if (r.type != "IMAGE") continue;
    std::string path = r.fileId;
    std::replace(path.begin(), path.end(), '\\', '/');
    args.push_back((First() / path).string());
  }
  // The count is fixed, so adding or removing an image on the disc changes it.
  ASSERT_EQ(args.size(), 37u);  // dcmdump and 36 images
  const ToolResult dump = RunTool(args);
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "");
}

// current is the ID of the latest PATIENT record. Each STUDY counts toward it, since studies
// follow their patient in record order.
TEST_F(SampleDisc, PatientsAreListedWithTheirStudies) {
  std::vector<std::string> patients;
  std::map<std::string, int> studies;
  std::string current;
  for (const auto& r : records_) {
    if (r.type == "PATIENT") patients.push_back(current = r.Value(0x0010, 0x0020));
    if (r.type == "STUDY") ++studies[current];
  }
  EXPECT_EQ(patients, (std::vector<std::string>{"KL000001", "KL000002", "KL000003"}));
  EXPECT_EQ(studies, (std::map<std::string, int>{{"KL000001", 2}, {"KL000002", 2}, {"KL000003", 1}}));
}

TEST_F(SampleDisc, PolishNameIsStoredInLatin2) {
  // operator[] yields an empty record if the image or its patient is missing, so both checks then
  // fail instead of crashing.
  const DirRecord patient = ImageAndParents("DICOM\\PAT2\\STUDY1\\CR\\IM0001")["PATIENT"];
  EXPECT_EQ(patient.Value(0x0010, 0x0010), "\xAF\xF3\xB3\xE6^\xA3ucja");  // Żółć^Łucja
  // The character set that the byte values above are written in.
  EXPECT_EQ(patient.Value(0x0008, 0x0005), "ISO_IR 101");
  const StoredPixels file = LoadStoredPixels(First() / "DICOM/PAT2/STUDY1/CR/IM0001");
  EXPECT_EQ(file.Text(0x0010, 0x0010), "\xAF\xF3\xB3\xE6^\xA3ucja");
  EXPECT_EQ(file.Text(0x0008, 0x0005), "ISO_IR 101");
}

// ---- every file: where the DICOMDIR puts it and what it holds

struct DiscFile {
  const char* name;
  const char* fileId;
  const char* patientId;
  const char* modality;
  // Refers to the namespace-level UID strings, which live for the whole program.
  const std::string& transferSyntax;
  const char* photometric;
  const char* frames;  // "" = single frame
};
void PrintTo(const DiscFile& c, std::ostream* os) { *os << c.name; }

const DiscFile kDiscFiles[] = {
    {"CtLocalizer", "DICOM\\PAT1\\STUDY1\\CTLOC\\IM0001", "KL000001", "CT", kExplicitLittle, "MONOCHROME2", ""},
    {"CtSliceFirst", "DICOM\\PAT1\\STUDY1\\CTAX\\IM0001", "KL000001", "CT", kExplicitLittle, "MONOCHROME2", ""},
    {"CtSliceMiddle", "DICOM\\PAT1\\STUDY1\\CTAX\\IM0010", "KL000001", "CT", kExplicitLittle, "MONOCHROME2", ""},
    {"CtSliceLast", "DICOM\\PAT1\\STUDY1\\CTAX\\IM0020", "KL000001", "CT", kExplicitLittle, "MONOCHROME2", ""},
    {"CtJpegLossless1", "DICOM\\PAT1\\STUDY1\\CTJPLL\\IM0001", "KL000001", "CT", kJpegLossless, "MONOCHROME2", ""},
    {"CtJpegLossless2", "DICOM\\PAT1\\STUDY1\\CTJPLL\\IM0002", "KL000001", "CT", kJpegLossless, "MONOCHROME2", ""},
    {"MrFirst", "DICOM\\PAT1\\STUDY2\\MR\\IM0001", "KL000001", "MR", kExplicitLittle, "MONOCHROME2", ""},
    {"MrLast", "DICOM\\PAT1\\STUDY2\\MR\\IM0005", "KL000001", "MR", kExplicitLittle, "MONOCHROME2", ""},
    {"MrJpegLossless", "DICOM\\PAT1\\STUDY2\\MRJPLL\\IM0001", "KL000001", "MR", kJpegLossless, "MONOCHROME2", ""},
    {"CrChest", "DICOM\\PAT2\\STUDY1\\CR\\IM0001", "KL000002", "CR", kExplicitLittle, "MONOCHROME1", ""},
    {"CrVoiLut", "DICOM\\PAT2\\STUDY1\\CRVOI\\IM0001", "KL000002", "CR", kExplicitLittle, "MONOCHROME2", ""},
    {"UsRgb", "DICOM\\PAT2\\STUDY2\\USRGB\\IM0001", "KL000002", "US", kExplicitLittle, "RGB", ""},
    {"UsJpegBaseline", "DICOM\\PAT2\\STUDY2\\USJPEG\\IM0001", "KL000002", "US", kJpegBaseline, "YBR_FULL_422", ""},
    {"UsPalette", "DICOM\\PAT2\\STUDY2\\USPAL\\IM0001", "KL000002", "US", kExplicitLittle, "PALETTE COLOR", ""},
    {"XaRun", "DICOM\\PAT3\\STUDY1\\XA\\IM0001", "KL000003", "XA", kExplicitLittle, "MONOCHROME2", "10"},
    {"XaJpegBaseline", "DICOM\\PAT3\\STUDY1\\XAJPEG\\IM0001", "KL000003", "XA", kJpegBaseline, "MONOCHROME2", "10"},
};

// Shares SampleDisc's records_ and First().
class SampleDiscFile : public SampleDisc, public ::testing::WithParamInterface<DiscFile> {};

TEST_P(SampleDiscFile, IsListedUnderItsPatientAndSeries) {
  const DiscFile& c = GetParam();
  auto chain = ImageAndParents(c.fileId);
  // Checked first, because operator[] below would insert empty records.
  ASSERT_EQ(chain.count("IMAGE"), 1u) << "not in the DICOMDIR";
  EXPECT_EQ(chain["PATIENT"].Value(0x0010, 0x0020), c.patientId);
  EXPECT_EQ(chain["SERIES"].Value(0x0008, 0x0060), c.modality);
  // The transfer syntax the DICOMDIR records for the image, which must match the file's own.
  EXPECT_EQ(chain["IMAGE"].Value(0x0004, 0x1512), c.transferSyntax);
}

TEST_P(SampleDiscFile, DcmdumpReadsItWithoutAWarning) {
  const DiscFile& c = GetParam();
  std::string path = c.fileId;
  std::replace(path.begin(), path.end(), '\\', '/');
  const ToolResult dump = RunTool({"dcmdump", (First() / path).string()});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "");
  EXPECT_NE(dump.out.find("PhotometricInterpretation"), std::string::npos);
  // dcmdump shows values in square brackets. On failure, the first 4000 characters of its output
  // are printed.
  EXPECT_NE(dump.out.find(std::string("[") + c.photometric + "]"), std::string::npos) << dump.out.substr(0, 4000);
}

TEST_P(SampleDiscFile, DecodesWithItsSyntaxAndFrames) {
  const DiscFile& c = GetParam();
  std::string path = c.fileId;
  std::replace(path.begin(), path.end(), '\\', '/');
  const StoredPixels image = LoadStoredPixels(First() / path);
  EXPECT_EQ(image.transferSyntaxUid, c.transferSyntax);
  // Single-frame files must yield an empty Number of Frames.
  EXPECT_EQ(image.Text(0x0028, 0x0008), c.frames);
  // std::stoul throws on empty text, so a missing attribute fails the test as an exception.
  const size_t rows = std::stoul(image.Text(0x0028, 0x0010)), columns = std::stoul(image.Text(0x0028, 0x0011));
  const size_t samples = std::stoul(image.Text(0x0028, 0x0002));
  // An empty frames string counts as one frame.
  const size_t frames = *c.frames ? std::stoul(c.frames) : 1;
  // A lower bound only: a 10-frame, single-sample image needs at least 10 × rows × columns values.
  EXPECT_GE(image.values.size(), rows * columns * samples * frames);
}

INSTANTIATE_TEST_SUITE_P(Files, SampleDiscFile, ::testing::ValuesIn(kDiscFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- content a viewer relies on

TEST_F(SampleDisc, CtSlicesReferenceTheLocalizerInOneFrameOfReference) {
  // The localizer's SOP instance UID is what every slice must reference.
  const StoredPixels localizer = LoadStoredPixels(First() / "DICOM/PAT1/STUDY1/CTLOC/IM0001");
  const std::string locUid = localizer.Text(0x0008, 0x0018);
  // previousZ is only compared from the second slice on.
  double previousZ = -1e9;
  for (int i = 1; i <= 20; ++i) {
    char name[64];
    // Builds IM0001 through IM0020 with four-digit zero padding.
    std::snprintf(name, sizeof name, "DICOM/PAT1/STUDY1/CTAX/IM%04d", i);
    const StoredPixels slice = LoadStoredPixels(First() / name);
    DcmItem* ref = nullptr;
    // The first item of the slice's referenced image sequence must point at the localizer.
    ASSERT_TRUE(slice.file->getDataset()->findAndGetSequenceItem(DcmTagKey(0x0008, 0x1140), ref, 0).good()) << name;
    OFString refUid;
    ref->findAndGetOFString(DcmTagKey(0x0008, 0x1155), refUid);
    EXPECT_EQ(refUid.c_str(), locUid) << name;
    // The slice must share the localizer's frame of reference.
    EXPECT_EQ(slice.Text(0x0020, 0x0052), localizer.Text(0x0020, 0x0052)) << name;
    const std::string position = slice.Text(0x0020, 0x0032);
    // z is the last backslash-separated value of the image position.
    const double z = std::stod(position.substr(position.rfind('\\') + 1));
    if (i > 1) {
      // Consecutive slices must lie exactly 5 mm apart.
      EXPECT_DOUBLE_EQ(z - previousZ, 5.0) << name;
    }
    previousZ = z;
  }
}

// Hounsfield units at known places of the phantom (rows and columns from the
// phantom's geometry: 0.7 mm pixels, image centre at x = y = 0).
struct HuProbe {
  const char* name;
  const char* file;
  int row;
  // Row and column in a 512-column image.
  int column;
  double low;
  // Inclusive HU bounds.
  double high;
};
void PrintTo(const HuProbe& c, std::ostream* os) { *os << c.name; }

const HuProbe kHuProbes[] = {
    {"AirOutsideBody", "CTAX/IM0010", 20, 256, -1020, -980},
    {"RightLung", "CTAX/IM0010", 263, 141, -870, -830},
    {"Heart", "CTAX/IM0010", 234, 284, 25, 65},
    {"AortaWithContrast", "CTAX/IM0010", 320, 277, 160, 200},
    {"VertebralCortex", "CTAX/IM0010", 347, 255, 680, 720},
    {"LiverUnderTheLung", "CTAX/IM0001", 255, 177, 40, 80},
    {"LosslessCopyKeepsLung", "CTJPLL/IM0001", 263, 141, -870, -830},
};

class CtPhantom : public SampleDisc, public ::testing::WithParamInterface<HuProbe> {};

TEST_P(CtPhantom, HasRealisticHounsfieldUnits) {
  const HuProbe& p = GetParam();
  const StoredPixels slice = LoadStoredPixels(First() / "DICOM/PAT1/STUDY1" / p.file);
  const double intercept = std::stod(slice.Text(0x0028, 0x1052)), slope = std::stod(slice.Text(0x0028, 0x1053));
  // HU is the stored value × slope + intercept. For RightLung the index is 263×512+141 = 134797,
  // and at() throws if the image is smaller.
  const double hu = slice.values.at(static_cast<size_t>(p.row) * 512 + p.column) * slope + intercept;
  EXPECT_GE(hu, p.low);
  EXPECT_LE(hu, p.high);
}

INSTANTIATE_TEST_SUITE_P(Probes, CtPhantom, ::testing::ValuesIn(kHuProbes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleDisc, CtOutsideTheReconstructionCircleHoldsThePaddingValue) {
  const StoredPixels slice = LoadStoredPixels(First() / "DICOM/PAT1/STUDY1/CTAX/IM0010");
  // Pixel 0 is a corner outside the circle; its raw stored value must equal the Pixel Padding
  // Value.
  EXPECT_EQ(slice.values.at(0), -2000);
  EXPECT_EQ(slice.Text(0x0028, 0x0120), "-2000");
  EXPECT_EQ(slice.Text(0x0028, 0x1052), "-1024");
}

struct LosslessCopy {
  const char* name;
  // Paths below DICOM of the JPEG Lossless file and of the file it must decode to.
  const char* copy;
  const char* original;
};
void PrintTo(const LosslessCopy& c, std::ostream* os) { *os << c.name; }

const LosslessCopy kLosslessCopies[] = {
    {"CtSlice10", "PAT1/STUDY1/CTJPLL/IM0001", "PAT1/STUDY1/CTAX/IM0010"},
    {"CtSlice11", "PAT1/STUDY1/CTJPLL/IM0002", "PAT1/STUDY1/CTAX/IM0011"},
    {"MrSlice3", "PAT1/STUDY2/MRJPLL/IM0001", "PAT1/STUDY2/MR/IM0003"},
};

class JpegLosslessCopy : public SampleDisc, public ::testing::WithParamInterface<LosslessCopy> {};

TEST_P(JpegLosslessCopy, DecodesToTheOriginalPixels) {
  const StoredPixels copy = LoadStoredPixels(First() / "DICOM" / GetParam().copy);
  const StoredPixels original = LoadStoredPixels(First() / "DICOM" / GetParam().original);
  // Every decoded value must be equal; a lossless copy allows no tolerance.
  EXPECT_TRUE(copy.values == original.values);
  EXPECT_NE(copy.Text(0x0008, 0x0018), original.Text(0x0008, 0x0018));  // a copy is an instance of its own
}

INSTANTIATE_TEST_SUITE_P(Copies, JpegLosslessCopy, ::testing::ValuesIn(kLosslessCopies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleDisc, XaMaskFrameHasNoContrastAndLaterFramesDo) {
  const StoredPixels run = LoadStoredPixels(First() / "DICOM/PAT3/STUDY1/XA/IM0001");
  DcmItem* mask = nullptr;
  // The first mask subtraction item must name the mask frame.
  ASSERT_TRUE(run.file->getDataset()->findAndGetSequenceItem(DcmTagKey(0x0028, 0x6100), mask, 0).good());
  Uint16 maskFrame = 0;
  mask->findAndGetUint16(DcmTagKey(0x0028, 0x6110), maskFrame);
  // Frame numbers count from 1, so the mask is index 0 below.
  ASSERT_EQ(maskFrame, 1);
  const size_t frameSize = 512 * 512;
  // The lowest value among one frame's 512×512 values, taken as a slice of values.
  auto darkest = [&](size_t frame) {
    return *std::min_element(run.values.begin() + frame * frameSize, run.values.begin() + (frame + 1) * frameSize);
  };
  // Vessels filled with contrast are far darker than anything in the mask.
  EXPECT_GT(darkest(0) - darkest(9), 40);
}

TEST_F(SampleDisc, VoiLutImageCarriesALutInsteadOfAWindow) {
  const StoredPixels knee = LoadStoredPixels(First() / "DICOM/PAT2/STUDY1/CRVOI/IM0001");
  DcmItem* lut = nullptr;
  // The first VOI LUT sequence item must be present.
  ASSERT_TRUE(knee.file->getDataset()->findAndGetSequenceItem(DcmTagKey(0x0028, 0x3010), lut, 0).good());
  const Uint16* descriptor = nullptr;
  unsigned long count = 0;
  ASSERT_TRUE(lut->findAndGetUint16Array(DcmTagKey(0x0028, 0x3002), descriptor, &count).good());
  ASSERT_EQ(count, 3u);
  // The descriptor's first value is the entry count, 4096; its third is the bits per entry, 12.
  EXPECT_EQ(descriptor[0], 4096);
  EXPECT_EQ(descriptor[2], 12);
  // The image carries no window centre; the LUT takes its place.
  EXPECT_EQ(knee.Text(0x0028, 0x1050), "");
}

TEST(SampleDiscProgram, RefusesAFolderThatIsNotASampleDisc) {
  ScratchDir scratch("not-a-disc");
  { std::ofstream(scratch / "keep.txt") << "someone's file"; }
  // A folder holding an unrelated file must make the program exit with 1 and "refusing" on stderr.
  // The file must stay, and no DICOMDIR may appear.
  const ToolResult run = RunTool({kProgram, scratch.Path().string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("refusing"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(scratch / "keep.txt"));
  EXPECT_FALSE(fs::exists(scratch / "DICOMDIR"));
}

TEST(SampleDiscProgram, WithoutAFolderPrintsUsage) {
  // With no folder argument, the program exits with 2 and prints usage on stderr.
  const ToolResult run = RunTool({kProgram});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("usage"), std::string::npos);
}

}  // namespace
}  // namespace testing_fixtures
