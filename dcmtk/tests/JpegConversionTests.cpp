/*
 * Tests JpegLibrary's Compress, Decompress and DecompressToArray. Each call is run through
 * ExportGuard, which turns it into a result code. Each test builds a JpegTestBed from a settings
 * text whose [Compress], [Decompress] and [Global] sections steer the library. The outputs are
 * checked by their dumped transfer syntax and their pixel bytes, and the log through a file the
 * library writes. Decompression results are compared with what DCMTK's dcmcjpeg and dcmdjpeg tools
 * produce, on generated images and on every JPEG-coded file of the sample disc when it is present.
 */
#include "ExportGuard.h"
#include "JpegFailure.h"
#include "JpegLibrary.h"
#include "JpegTestBed.h"

#include <platform/Paths.h>
#include <testing/ImageWriter.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/oflog/oflog.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

namespace dcmtklib {
namespace {

using testing::DumpedTransferSyntax;
using testing::JpegTestBed;
using testing::PixelBytes;
using testing::ReadBytes;
using testing_fixtures::ImageSpec;

// Cases print as their names.
template <typename Case>
  requires requires(const Case& c) { c.name; }
// Lets gtest print any case with a name member as that name. The non-template overloads below take
// precedence.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// The DICOM UIDs of Explicit VR Little Endian and Implicit VR Little Endian.
constexpr const char* kExplicitLittle = "1.2.840.10008.1.2.1";
constexpr const char* kImplicitLittle = "1.2.840.10008.1.2";

// The lambda drops whatever the call returns, so the code compared in the tests is the one
// ExportGuard gives.
int Compress(JpegLibrary& library, const std::string& in, const std::string& out) {
  return ExportGuard([&] { library.Compress(in.c_str(), out.c_str()); });
}

int Decompress(JpegLibrary& library, const std::string& in, const std::string& out) {
  return ExportGuard([&] { library.Decompress(in.c_str(), out.c_str()); });
}

// A library whose log is a file of the test bed.
struct LoggedLibrary {
  // logPath is declared before library, so it is built first. SetLog runs before any call, which
  // makes every line of the test land in this file.
  explicit LoggedLibrary(const JpegTestBed& bed) : logPath(bed.Path("jpeg.log")) {
    library.SetLog(logPath.c_str(), 0);
  }
  // Reads the whole file each time, so a check sees everything written so far.
  std::string LogText() const { return ReadBytes(logPath); }

  std::string logPath;
  JpegLibrary library;
};

// ---- Compression: each "Encode" word gives its transfer syntax.

struct EncodeCase {
  const char* name;
  const char* word;
  const char* uid;
  // lossy words get an 8-bit grey image instead.
  bool lossless;  // lossless words take the signed 16-bit CT and must give it back unchanged
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// The words are case-sensitive: "baseline" in lower case is refused below.
const EncodeCase kEncodeCases[] = {
    {"LosslessSV1", "LosslessSV1", "1.2.840.10008.1.2.4.70", true},
    {"Lossless", "Lossless", "1.2.840.10008.1.2.4.57", true},
    {"Baseline", "Baseline", "1.2.840.10008.1.2.4.50", false},
    {"Extended", "Extended", "1.2.840.10008.1.2.4.51", false},
    {"Spectral", "Spectral", "1.2.840.10008.1.2.4.53", false},
    {"Progressive", "Progressive", "1.2.840.10008.1.2.4.55", false},
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesTheNamedSyntax) {
  const EncodeCase& c = GetParam();
  // Quality matters only for the lossy words.
  JpegTestBed bed(std::string("[Compress]\nEncode=") + c.word + "\nQuality=90\n");
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", c.lossless ? testing::SignedCt(16) : testing::Grey8());
  const std::string output = bed.Path("out.dcm");

  ASSERT_EQ(Compress(logged.library, input, output), kOk) << logged.LogText();
  EXPECT_EQ(DumpedTransferSyntax(output), c.uid);
  // The report line quotes both paths exactly as the caller passed them.
  EXPECT_NE(logged.LogText().find("Compress input file " + input + " to " + output + " successfully finished."),
            std::string::npos);
  // For lossless words, decoding back must give explicit little endian and the very same pixel
  // bytes.
  if (c.lossless) {
    const std::string back = bed.Path("back.dcm");
    ASSERT_EQ(Decompress(logged.library, output, back), kOk) << logged.LogText();
    EXPECT_EQ(DumpedTransferSyntax(back), kExplicitLittle);
    EXPECT_EQ(PixelBytes(back), PixelBytes(input));
  }
}

INSTANTIATE_TEST_SUITE_P(Words, EncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lossless round trips of signed CT images stay bit-exact.

struct RoundTripCase {
  const char* name;
  const char* settings;
  std::function<ImageSpec()> image;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// Cover 12- and 16-bit signed CT, RGB, and inputs stored implicit or big endian, all through the
// lossless words.
const RoundTripCase kRoundTrips[] = {
    {"Signed16Predictor1", "[Compress]\nEncode=LosslessSV1\n", [] { return testing::SignedCt(16); }},
    {"Signed16Predictor7", "[Compress]\nEncode=Lossless\nSelectionValue=7\n", [] { return testing::SignedCt(16); }},
    {"Signed12Predictor6", "[Compress]\nEncode=Lossless\n", [] { return testing::SignedCt(12); }},
    {"RgbPredictor1", "[Compress]\nEncode=LosslessSV1\n", [] { return testing::Rgb8(); }},
    {"ImplicitInput", "[Compress]\nEncode=LosslessSV1\n",
     [] {
       ImageSpec spec = testing::SignedCt(16);
       spec.transferSyntax = testing_fixtures::TransferSyntax::ImplicitLittle;
       return spec;
     }},
    {"BigEndianInput", "[Compress]\nEncode=LosslessSV1\n",
     [] {
       ImageSpec spec = testing::SignedCt(16);
       spec.transferSyntax = testing_fixtures::TransferSyntax::ExplicitBig;
       return spec;
     }},
};

class LosslessRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LosslessRoundTripTest, GivesThePixelsBack) {
  JpegTestBed bed(GetParam().settings);
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", GetParam().image());
  ASSERT_EQ(Compress(logged.library, input, bed.Path("jpeg.dcm")), kOk) << logged.LogText();
  ASSERT_EQ(Decompress(logged.library, bed.Path("jpeg.dcm"), bed.Path("back.dcm")), kOk) << logged.LogText();
  // The round trip must keep every pixel byte of the input.
  EXPECT_EQ(PixelBytes(bed.Path("back.dcm")), PixelBytes(input));
}

INSTANTIATE_TEST_SUITE_P(Images, LosslessRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegCompressTest, ReEncodesAJpegCodedInput) {
  JpegTestBed bed("[Compress]\nEncode=Lossless\n");
  LoggedLibrary logged(bed);
  ImageSpec spec = testing::SignedCt(16);
  // The plain copy is written from the same spec before its syntax is switched, so it gives the
  // pixel reference for the JPEG-coded input.
  const std::string original = bed.Image("original.dcm", spec);
  spec.transferSyntax = testing_fixtures::TransferSyntax::JpegLossless;
  const std::string input = bed.Image("in.dcm", spec);

  ASSERT_EQ(Compress(logged.library, input, bed.Path("out.dcm")), kOk) << logged.LogText();
  // The output takes the settings' syntax (.57), not the input's.
  EXPECT_EQ(DumpedTransferSyntax(bed.Path("out.dcm")), "1.2.840.10008.1.2.4.57");
  EXPECT_EQ(PixelBytes(bed.Path("out.dcm")), PixelBytes(original));
}

TEST(JpegCompressTest, UnknownEncodeWordWritesNothing) {
  JpegTestBed bed("[Compress]\nEncode=baseline\n");
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", testing::Grey8());

  // The unknown word fails the call before any output file is created.
  EXPECT_EQ(Compress(logged.library, input, bed.Path("out.dcm")), kFailed);
  EXPECT_FALSE(std::filesystem::exists(bed.Path("out.dcm")));
  EXPECT_NE(logged.LogText().find("\"Encode\" names no JPEG process: \"baseline\""), std::string::npos);
}

// The settings change between the two calls, yet the second output still has Baseline's UID (.50).
// So the changed file is not read again.
TEST(JpegCompressTest, SettingsAreReadOncePerProcess) {
  JpegTestBed bed("[Compress]\nEncode=Baseline\n");
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  ASSERT_EQ(Compress(logged.library, input, bed.Path("first.dcm")), kOk);
  bed.WriteSettings("[Compress]\nEncode=Progressive\n");

  ASSERT_EQ(Compress(logged.library, input, bed.Path("second.dcm")), kOk);
  EXPECT_EQ(DumpedTransferSyntax(bed.Path("second.dcm")), "1.2.840.10008.1.2.4.50");
}

// ---- Decompression gives what DCMTK's dcmdjpeg gives.

struct DecodeSource {
  std::string name;
  std::string file;  // a sample disc file, or "" for a file made by dcmcjpeg
  std::function<ImageSpec()> image;
  std::vector<std::string> dcmcjpegOptions;
};

void PrintTo(const DecodeSource& c, std::ostream* os) { *os << c.name; }

// The five generated sources are made by dcmcjpeg with the listed options. Disc files are added
// only when the sample disc folder exists.
std::vector<DecodeSource> DecodeSources() {
  std::vector<DecodeSource> sources = {
      {"Extended12BitCt", "", [] { return testing::SignedCt(12); }, {"+ee"}},
      {"Extended8Bit", "", [] { return testing::Grey8(); }, {"+ee"}},
      {"Baseline8BitRgb", "", [] { return testing::Rgb8(); }, {"+eb"}},
      {"LosslessPredictor6Ct", "", [] { return testing::SignedCt(16); }, {"+el", "+sv", "6"}},
      {"Progressive8Bit", "", [] { return testing::Grey8(); }, {"+ep"}},
  };
  // Every JPEG-coded file of the sample disc.
  const std::filesystem::path disc = KAVRIN_SAMPLE_DISC;
  if (std::filesystem::exists(disc)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(disc)) {
      // The DICOMDIR file and anything that is not a regular file are skipped.
      if (!entry.is_regular_file() || entry.path().filename() == "DICOMDIR") continue;
      DcmFileFormat file;
      // ERM_metaOnly reads just the meta header, which is enough for the transfer syntax. Files
      // that fail to load are skipped.
      if (file.loadFile(entry.path().c_str(), EXS_Unknown, EGL_noChange, 0, ERM_metaOnly).bad()) continue;
      OFString syntax;
      file.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, syntax);
      // Only encapsulated (compressed) syntaxes are kept as decode sources.
      if (!DcmXfer(syntax.c_str()).isEncapsulated()) continue;
      const std::string relative = std::filesystem::relative(entry.path(), disc).string();
      std::string name = "Disc_" + relative;
      // gtest accepts parameter names made only of letters, digits and underscores, so every other
      // character becomes '_'.
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      sources.push_back({name, entry.path().string(), nullptr, {}});
    }
  }
  return sources;
}

class DecompressTest : public ::testing::TestWithParam<DecodeSource> {};

TEST_P(DecompressTest, PixelsEqualDcmdjpeg) {
  const DecodeSource& source = GetParam();
  // Empty settings, so the library runs on its defaults.
  JpegTestBed bed("");
  LoggedLibrary logged(bed);
  std::string input = source.file;
  // An empty file means the case is generated: a plain image is written and coded by dcmcjpeg with
  // the case's options.
  if (input.empty()) {
    const std::string plain = bed.Image("plain.dcm", source.image());
    input = bed.Path("in.dcm");
    std::vector<std::string> argv = {"dcmcjpeg"};
    argv.insert(argv.end(), source.dcmcjpegOptions.begin(), source.dcmcjpegOptions.end());
    argv.insert(argv.end(), {plain, input});
    testing::RunDcmtkTool(argv);
  }
  // The reference is the same input decoded by DCMTK's own tool.
  testing::RunDcmtkTool({"dcmdjpeg", input, bed.Path("reference.dcm")});

  ASSERT_EQ(Decompress(logged.library, input, bed.Path("ours.dcm")), kOk) << logged.LogText();
  EXPECT_EQ(DumpedTransferSyntax(bed.Path("ours.dcm")), kExplicitLittle);
  const std::vector<std::uint8_t> ours = PixelBytes(bed.Path("ours.dcm"));
  // Guards against two empty results comparing equal.
  EXPECT_FALSE(ours.empty());
  EXPECT_TRUE(ours == PixelBytes(bed.Path("reference.dcm")));
}

// DecodeSources() runs while tests are registered, so the disc is scanned once, before any test
// runs.
INSTANTIATE_TEST_SUITE_P(Files, DecompressTest, ::testing::ValuesIn(DecodeSources()),
                         [](const auto& info) { return info.param.name; });

// An input that is not compressed is written in the syntax named by [Decompress], with its pixels
// unchanged.
TEST(JpegDecompressTest, WritesTheSettingsSyntaxForAnUncompressedInput) {
  JpegTestBed bed("[Decompress]\nTransferSyntax=LittleEndianImplicit\n");
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", testing::SignedCt(12));

  ASSERT_EQ(Decompress(logged.library, input, bed.Path("out.dcm")), kOk);
  EXPECT_EQ(DumpedTransferSyntax(bed.Path("out.dcm")), kImplicitLittle);
  EXPECT_EQ(PixelBytes(bed.Path("out.dcm")), PixelBytes(input));
}

// What the DICOMDIR functions do when they end must not leave JPEG files
// undecodable for the next call.
TEST(JpegDecompressTest, DecodersComeBackAfterAnotherPartRemovedThem) {
  // A first decode succeeds before DCMTK's codec registrations are cleaned up.
  JpegTestBed bed("");
  LoggedLibrary logged(bed);
  ImageSpec spec = testing::SignedCt(16);
  spec.transferSyntax = testing_fixtures::TransferSyntax::JpegLossless;
  const std::string input = bed.Image("in.dcm", spec);
  ASSERT_EQ(Decompress(logged.library, input, bed.Path("first.dcm")), kOk);

  // These calls remove DCMTK's global decoder and encoder registrations.
  DJDecoderRegistration::cleanup();
  DJEncoderRegistration::cleanup();
  // Both directions must work again after the cleanup.
  ASSERT_EQ(Decompress(logged.library, input, bed.Path("second.dcm")), kOk) << logged.LogText();
  ASSERT_EQ(Compress(logged.library, bed.Path("second.dcm"), bed.Path("third.dcm")), kOk) << logged.LogText();
  // Requires the default compression to keep the pixels of the first decode.
  EXPECT_EQ(PixelBytes(bed.Path("third.dcm")), PixelBytes(bed.Path("first.dcm")));
}

// ---- Bad input: a code and a line in the log, the input untouched.

enum class Direction { Compress, Decompress };

struct BadInputCase {
  // Selects which call is made with the paths.
  const char* name;
  Direction direction;
  // Makes the input and output paths in the test bed.
  std::function<std::pair<std::string, std::string>(const JpegTestBed&)> paths;
  // Text that must appear somewhere in the log.
  const char* logText;
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

std::pair<std::string, std::string> MissingInput(const JpegTestBed& bed) {
  return {bed.Path("missing.dcm"), bed.Path("out.dcm")};
}
std::pair<std::string, std::string> NotDicom(const JpegTestBed& bed) {
  testing::WriteBytes(bed.Path("notes.txt"), "not a DICOM file\n");
  return {bed.Path("notes.txt"), bed.Path("out.dcm")};
}
// The output's parent folder does not exist.
std::pair<std::string, std::string> NoSuchFolder(const JpegTestBed& bed) {
  return {bed.Image("in.dcm", testing::Grey8()), bed.Path("nowhere/out.dcm")};
}
std::pair<std::string, std::string> SameFile(const JpegTestBed& bed) {
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  return {input, input};
}
// tmp is a folder of the test bed (it serves as the output folder in OutputIsAFolder), so this
// path spells in.dcm another way.
std::pair<std::string, std::string> SameFileOtherSpelling(const JpegTestBed& bed) {
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  return {input, bed.Path("./tmp/../in.dcm")};
}
std::pair<std::string, std::string> OutputIsAFolder(const JpegTestBed& bed) {
  return {bed.Image("in.dcm", testing::Grey8()), bed.Path("tmp")};
}

// Only Compress is tried with a folder as output, and only Decompress with the other spelling.
const BadInputCase kBadInputs[] = {
    {"CompressMissingInput", Direction::Compress, MissingInput, "reading file: "},
    {"DecompressMissingInput", Direction::Decompress, MissingInput, "reading file: "},
    {"CompressNotDicom", Direction::Compress, NotDicom, "reading file: "},
    {"DecompressNotDicom", Direction::Decompress, NotDicom, "reading file: "},
    {"CompressNoSuchFolder", Direction::Compress, NoSuchFolder, "writing file: "},
    {"DecompressNoSuchFolder", Direction::Decompress, NoSuchFolder, "writing file: "},
    {"CompressOutputIsAFolder", Direction::Compress, OutputIsAFolder, "writing file: "},
    {"CompressSameFile", Direction::Compress, SameFile, "input and output are the same file: "},
    {"DecompressSameFile", Direction::Decompress, SameFile, "input and output are the same file: "},
    {"DecompressSameFileOtherSpelling", Direction::Decompress, SameFileOtherSpelling,
     "input and output are the same file: "},
};

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, FailsWithALogLine) {
  const BadInputCase& c = GetParam();
  JpegTestBed bed("");
  LoggedLibrary logged(bed);
  const auto [input, output] = c.paths(bed);
  // The input is read before the call, so a same-file case would show if the output had been
  // written over it.
  const std::string before = ReadBytes(input);

  const int result = c.direction == Direction::Compress ? Compress(logged.library, input, output)
                                                        : Decompress(logged.library, input, output);
  // Every bad input gives kFailed, with no other code for the cases.
  EXPECT_EQ(result, kFailed);
  EXPECT_NE(logged.LogText().find(c.logText), std::string::npos) << logged.LogText();
  EXPECT_EQ(ReadBytes(input), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The image size of JpegDecompressToArray.

struct SizeCase {
  const char* name;
  std::function<ImageSpec()> image;
  int result;
  std::int32_t rows, columns, size;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// Only the frame size changes; everything else of the spec is kept.
ImageSpec Sized(ImageSpec spec, uint16_t rows, uint16_t columns) {
  spec.rows = rows;
  spec.columns = columns;
  return spec;
}

// size is rows × columns × bytes per sample × samples: 7·5·2 = 70 for 16-bit words, 6·4·3 = 72 for
// RGB bytes, and 9·3·2 = 54 for JPEG coded once decoded.
const SizeCase kSizeCases[] = {
    {"Words", [] { return Sized(testing::SignedCt(16), 7, 5); }, kOk, 7, 5, 70},
    {"RgbBytes", [] { return Sized(testing::Rgb8(), 6, 4); }, kOk, 6, 4, 72},
    {"JpegCoded",
     [] {
       ImageSpec spec = Sized(testing::SignedCt(16), 9, 3);
       spec.transferSyntax = testing_fixtures::TransferSyntax::JpegLossless;
       return spec;
     },
     kOk, 9, 3, 54},
    {"OneBitAllocatedGivesZero",
     [] {
       // Bits Allocated (0028,0100) and Bits Stored (0028,0101) are 1 and High Bit (0028,0102) is
       // 0. The 8 raw bytes hold the 64 one-bit pixels, and the size comes out as 0 with kOk.
       ImageSpec spec = Sized(testing::Grey8(), 8, 8);
       spec.attributes = {testing_fixtures::Words({0x0028, 0x0100}, {1}), testing_fixtures::Words({0x0028, 0x0101}, {1}),
                          testing_fixtures::Words({0x0028, 0x0102}, {0})};
       spec.rawPixelData.assign(8, 0x5a);
       return spec;
     },
     kOk, 8, 8, 0},
    {"NoBitsAllocated",
     [] {
       // Removing Bits Allocated fails the call, yet rows, columns and size (4·6 = 24) are still
       // reported.
       ImageSpec spec = Sized(testing::Grey8(), 4, 6);
       spec.attributes = {testing_fixtures::Removed({0x0028, 0x0100})};
       return spec;
     },
     kFailed, 4, 6, 24},
};

class DecompressToArrayTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DecompressToArrayTest, ReportsTheFrameSize) {
  const SizeCase& c = GetParam();
  JpegTestBed bed("");
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", c.image());
  // Starting at -1 makes any output the call never writes show up.
  std::int32_t rows = -1, columns = -1, size = -1;

  EXPECT_EQ(ExportGuard([&] { logged.library.DecompressToArray(input.c_str(), &rows, &columns, &size); }), c.result)
      << logged.LogText();
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(columns, c.columns);
  EXPECT_EQ(size, c.size);
}

INSTANTIATE_TEST_SUITE_P(Images, DecompressToArrayTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The log.

TEST(JpegLogTest, LevelComesFromEachDirectionsReading) {
  // Empty settings, so the levels seen are each direction's defaults.
  JpegTestBed bed("");
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  ASSERT_EQ(Compress(logged.library, input, bed.Path("c.dcm")), kOk);
  // The level is taken from the settings as each direction reads them: 0 after compressing, 5
  // after decompressing.
  EXPECT_EQ(logged.library.Log().GetLogLevel(), 0);
  ASSERT_EQ(Decompress(logged.library, bed.Path("c.dcm"), bed.Path("d.dcm")), kOk);
  EXPECT_EQ(logged.library.Log().GetLogLevel(), 5);
}

TEST(JpegLogTest, WithoutAPathTheLogLivesInThePrivateFolder) {
  JpegTestBed bed("");
  JpegLibrary library;
  // An empty path puts the log in the private temp folder under the name dcmjpeg.log.
  library.SetLog("", 0);
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  ASSERT_EQ(Compress(library, input, bed.Path("out.dcm")), kOk);

  const std::string log = platform::PrivateTempFolder() + "dcmjpeg.log";
  // The rfind at 0 is a prefix test: the private folder must lie under the test bed's tmp.
  EXPECT_EQ(log.rfind(bed.Path("tmp"), 0), 0u) << log;
  EXPECT_NE(ReadBytes(log).find("successfully finished."), std::string::npos);
}

TEST(JpegLogTest, SettingsLogFileUnlessSetJpegLogNamedOne) {
  JpegTestBed bed("");
  // The settings name a log file through [Global] LogFile.
  bed.WriteSettings("[Global]\nLogFile=" + bed.Path("settings.log") + "\n");
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  {
    JpegLibrary library;
    ASSERT_EQ(Compress(library, input, bed.Path("a.dcm")), kOk);
  }
  {
    // A path given to SetLog takes the place of the settings' file.
    JpegLibrary library;
    library.SetLog(bed.Path("caller.log").c_str(), 0);
    ASSERT_EQ(Compress(library, input, bed.Path("b.dcm")), kOk);
  }
  EXPECT_NE(ReadBytes(bed.Path("settings.log")).find("a.dcm successfully"), std::string::npos);
  EXPECT_EQ(ReadBytes(bed.Path("settings.log")).find("b.dcm successfully"), std::string::npos);
  EXPECT_NE(ReadBytes(bed.Path("caller.log")).find("b.dcm successfully"), std::string::npos);
}

// The viewer sets an empty log path before every study it opens.
TEST(JpegLogTest, AnEmptyPathAfterAReadingKeepsTheLog) {
  // The empty path is set before both compressions.
  JpegTestBed bed("");
  bed.WriteSettings("[Global]\nLogFile=" + bed.Path("settings.log") + "\n");
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  JpegLibrary library;
  library.SetLog("", 0);
  ASSERT_EQ(Compress(library, input, bed.Path("a.dcm")), kOk);
  library.SetLog("", 0);
  ASSERT_EQ(Compress(library, input, bed.Path("b.dcm")), kOk);

  // After the second empty SetLog, the settings' file still gets the lines.
  EXPECT_NE(ReadBytes(bed.Path("settings.log")).find("b.dcm successfully"), std::string::npos);
}

struct VerboseCase {
  const char* name;
  bool verbose;
  Direction direction;
  const char* line;
  bool logged;
};

void PrintTo(const VerboseCase& c, std::ostream* os) { *os << c.name; }

// Compress always writes its final report, but its notes only when verbose. Decompress writes
// nothing checked here unless verbose.
const VerboseCase kVerboseCases[] = {
    {"CompressReportAlways", false, Direction::Compress, "successfully finished.", true},
    {"CompressNotesOnlyVerbose", false, Direction::Compress, "creating output file", false},
    {"CompressNotesVerbose", true, Direction::Compress, "Output transfer syntax", true},
    {"DecompressQuietWithoutVerbose", false, Direction::Decompress, "successfully finished.", false},
    {"DecompressReportVerbose", true, Direction::Decompress, "successfully finished.", true},
    {"DecompressNoteVerbose", true, Direction::Decompress, "decompressing file", true},
};

class VerboseTest : public ::testing::TestWithParam<VerboseCase> {};

TEST_P(VerboseTest, WritesItsLines) {
  const VerboseCase& c = GetParam();
  // Verbose comes from [Global] Verbose.
  JpegTestBed bed(c.verbose ? "[Global]\nVerbose=yes\n" : "");
  LoggedLibrary logged(bed);
  const std::string input = bed.Image("in.dcm", testing::Grey8());
  const int result = c.direction == Direction::Compress ? Compress(logged.library, input, bed.Path("out.dcm"))
                                                        : Decompress(logged.library, input, bed.Path("out.dcm"));
  ASSERT_EQ(result, kOk);
  EXPECT_EQ(logged.LogText().find(c.line) != std::string::npos, c.logged) << logged.LogText();
}

INSTANTIATE_TEST_SUITE_P(Cases, VerboseTest, ::testing::ValuesIn(kVerboseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegLogTest, DcmtkMessagesReachTheLogLineByLine) {
  JpegTestBed bed("");
  LoggedLibrary logged(bed);
  ASSERT_EQ(Decompress(logged.library, bed.Image("in.dcm", testing::Grey8()), bed.Path("out.dcm")), kOk);

  // A message from a DCMTK logger, sent outside any library call after a decompression.
  OFLogger logger = OFLog::getLogger("dcmtk.dcmdata");
  // The message holds two lines in one event.
  OFLOG_ERROR(logger, "first line\nsecond line");
  const std::string log = logged.LogText();
  // Each line of the message arrives on its own, with its own level prefix.
  EXPECT_NE(log.find("E: first line\n"), std::string::npos) << log;
  EXPECT_NE(log.find("E: second line\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace dcmtklib
