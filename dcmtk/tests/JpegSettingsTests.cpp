/*
 * Checks how the JPEG settings readers turn a settings text into compress, decompress and global
 * settings. Each case writes its text as dcmjpeg.inf in a scratch folder, or writes nothing when
 * the text is null, and `Read` opens that file and runs all four section readers on it. The case's
 * `check` lambda then asserts on the fields it cares about. Defaults, case rules, fallbacks for
 * unknown words and which keys are ignored in which mode are each pinned down by one case.
 */
#include "JpegSettings.h"

#include "JpegTestBed.h"

#include <orvane/CConfigFile.h>
#include <testing/ScratchDir.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace dcmtklib {
namespace {

// Cases print as their names.
template <typename Case>
  requires requires(const Case& c) { c.name; }
// Lets GoogleTest print any case type with a `name` member as that name. For `SettingsCase`, the
// non-template overload below is chosen over this template because an exact non-template match
// wins.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Both global entries come from the same [Global] section. The missing-file case expects debug
// levels 0 and 5, which match the second arguments passed in `Read`. With DebugLevel=3, both read
// 3.
struct ReadSettings {
  GlobalSettings compressGlobal;
  GlobalSettings decompressGlobal;
  CompressSettings compress;
  DecompressSettings decompress;
};

// With a null text no file is written, so every reader sees an absent file and the missing-file
// case expects pure defaults.
ReadSettings Read(const char* text) {
  testing_fixtures::ScratchDir folder("dcmjpeg-settings");
  const std::string path = (folder / "dcmjpeg.inf").string();
  if (text != nullptr) testing::WriteBytes(path, text);
  orvane::CConfigFile file(path);
  file.EnableSave(false);
  // Braced list-initialisation runs the four readers left to right. All of them finish before
  // `folder` goes out of scope at the end of the function.
  return {ReadGlobalSection(file, 0), ReadGlobalSection(file, 5), ReadCompressSection(file),
          ReadDecompressSection(file)};
}

struct SettingsCase {
  const char* name;
  // Null and empty differ here: null writes no file at all.
  const char* text;  // null: no settings file
  std::function<void(const ReadSettings&)> check;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

// Each entry becomes one test, named by `name`. Names must be unique and contain only letters,
// digits or underscores.
const SettingsCase kSettingsCases[] = {
    {"MissingFileGivesDefaults", nullptr,
     [](const ReadSettings& r) {
       EXPECT_EQ(r.compressGlobal.debugLevel, 0);
       EXPECT_EQ(r.decompressGlobal.debugLevel, 5);
       EXPECT_FALSE(r.compressGlobal.verbose);
       EXPECT_TRUE(r.compressGlobal.logFile.empty());
       EXPECT_EQ(r.compress.readTransferSyntax, EXS_Unknown);
       EXPECT_EQ(r.compress.outputTransferSyntax, EXS_JPEGProcess14SV1);
       EXPECT_EQ(r.compress.selectionValue, 6);
       EXPECT_EQ(r.compress.pointTransform, 0);
       EXPECT_EQ(r.compress.quality, 0);
       EXPECT_EQ(r.compress.encoder, EncoderParameters{});
       EXPECT_TRUE(r.compress.encoder.optimizeHuffman);
       EXPECT_TRUE(r.compress.encoder.createOffsetTable);
       EXPECT_TRUE(r.compress.encoder.usePixelValues);
       EXPECT_EQ(r.compress.encoder.subsampling, ESS_444);
       EXPECT_FALSE(r.compress.encoder.writeYbr422);
       EXPECT_EQ(r.compress.decoder, DecoderParameters{});
       EXPECT_TRUE(r.compress.enableNewVr);
       EXPECT_EQ(r.compress.write.groupLength, EGL_recalcGL);
       EXPECT_EQ(r.compress.write.encoding, EET_UndefinedLength);
       EXPECT_EQ(r.compress.write.padding, EPD_noChange);
       EXPECT_FALSE(r.compress.write.writeDataset);
       EXPECT_EQ(r.decompress.outputTransferSyntax, EXS_LittleEndianExplicit);
       EXPECT_EQ(r.decompress.decoder, DecoderParameters{});
     }},
    {"BaselineAloneKeepsOtherDefaults", "[Compress]\nEncode=Baseline\n",
     [](const ReadSettings& r) {
       EXPECT_EQ(r.compress.outputTransferSyntax, EXS_JPEGProcess1);
       EXPECT_EQ(r.compress.quality, 0);
       EXPECT_EQ(r.compress.selectionValue, 6);
     }},
    {"EncodeWordsCompareWithCase", "[Compress]\nEncode=baseline\n",
     [](const ReadSettings& r) {
       // Encode words compare with case: "baseline" maps to no syntax, leaving the optional empty
       // and keeping the raw word in `encodeWord`.
       EXPECT_FALSE(r.compress.outputTransferSyntax.has_value());
       EXPECT_EQ(r.compress.encodeWord, "baseline");
     }},
    {"SectionsAndKeysIgnoreCase", "[compress]\nENCODE=Progressive\nquality=75\n",
     [](const ReadSettings& r) {
       // Section and key names ignore case, while the value "Progressive" is still matched
       // exactly.
       EXPECT_EQ(r.compress.outputTransferSyntax, EXS_JPEGProcess10_12);
       EXPECT_EQ(r.compress.quality, 75);
     }},
    {"UnknownSubsamplingIs444Full", "[Compress]\nSubsampling=nonstd-411\n",
     [](const ReadSettings& r) {
       // An unrecognised subsampling word falls back to 4:4:4 without the 4:2:2 photometric flag.
       EXPECT_EQ(r.compress.encoder.subsampling, ESS_444);
       EXPECT_FALSE(r.compress.encoder.writeYbr422);
     }},
    {"Subsampling41Is411With422Photometric", "[Compress]\nSubsampling=nonstd-41\n",
     [](const ReadSettings& r) {
       EXPECT_EQ(r.compress.encoder.subsampling, ESS_411);
       EXPECT_TRUE(r.compress.encoder.writeYbr422);
     }},
    {"SetWindowReadsCentreAndWidthNotIndex",
     "[Compress]\nVOI=set-window\nWindowCenter=40\nWindowWidth=400\nVOIIndex=3\n",
     [](const ReadSettings& r) {
       // set-window reads only WindowCenter and WindowWidth; VOIIndex=3 is ignored, so
       // `windowParameter` stays 0.
       EXPECT_EQ(r.compress.encoder.windowType, 5u);
       EXPECT_DOUBLE_EQ(r.compress.encoder.windowCenter, 40.0);
       EXPECT_DOUBLE_EQ(r.compress.encoder.windowWidth, 400.0);
       EXPECT_EQ(r.compress.encoder.windowParameter, 0u);
     }},
    {"UseWindowReadsIndex", "[Compress]\nVOI=use-window\nVOIIndex=2\nWindowCenter=40\n",
     [](const ReadSettings& r) {
       // use-window takes VOIIndex as `windowParameter` and ignores WindowCenter, leaving it 0.
       EXPECT_EQ(r.compress.encoder.windowType, 1u);
       EXPECT_EQ(r.compress.encoder.windowParameter, 2u);
       EXPECT_DOUBLE_EQ(r.compress.encoder.windowCenter, 0.0);
     }},
    {"HistogramWindowReadsHistogram", "[Compress]\nVOI=histogram-window\nHistogram=5\nVOIIndex=2\n",
     [](const ReadSettings& r) {
       // histogram-window takes its parameter from Histogram (5), not from VOIIndex (2).
       EXPECT_EQ(r.compress.encoder.windowType, 4u);
       EXPECT_EQ(r.compress.encoder.windowParameter, 5u);
     }},
    {"RoiWindowReadsRegion",
     "[Compress]\nVOI=roi-min-max-window\nROILeft=1\nROITop=2\nROIWidth=3\nROIHeight=4\n",
     [](const ReadSettings& r) {
       const EncoderParameters& e = r.compress.encoder;
       EXPECT_EQ(e.windowType, 7u);
       // The four ROI keys are read only for roi-min-max-window.
       EXPECT_EQ(std::vector<unsigned long>({e.roiLeft, e.roiTop, e.roiWidth, e.roiHeight}),
                 std::vector<unsigned long>({1, 2, 3, 4}));
     }},
    {"RegionIgnoredForOtherWindows", "[Compress]\nVOI=min-max-window\nROILeft=1\n",
     [](const ReadSettings& r) {
       EXPECT_EQ(r.compress.encoder.windowType, 3u);
       EXPECT_EQ(r.compress.encoder.roiLeft, 0u);
     }},
    {"UnknownWindowIsNone", "[Compress]\nVOI=window\n",
     [](const ReadSettings& r) { EXPECT_EQ(r.compress.encoder.windowType, 0u); }},
    {"UnknownReadSyntaxIsImplicit", "[Compress]\nTransferSyntax=Auto\n",
     [](const ReadSettings& r) { EXPECT_EQ(r.compress.readTransferSyntax, EXS_LittleEndianImplicit); }},
    {"UnknownDecompressSyntaxIsImplicit", "[Decompress]\nTransferSyntax=Unknown\n",
     [](const ReadSettings& r) { EXPECT_EQ(r.decompress.outputTransferSyntax, EXS_LittleEndianImplicit); }},
    {"DecompressBigEndian", "[Decompress]\nTransferSyntax=BigEndianExplicit\n",
     [](const ReadSettings& r) { EXPECT_EQ(r.decompress.outputTransferSyntax, EXS_BigEndianExplicit); }},
    {"DecoderSettingsPerDirection",
     "[Compress]\nDecompressionColorSpace=never\nUIDCreation=Always\n"
     "[Decompress]\nDecompressionColorSpace=lossy\nPlanar=Plane\nUIDCreation=Never\n",
     [](const ReadSettings& r) {
       // Each direction reads its own decoder keys. The [Compress] UIDCreation feeds both the
       // decoder and the encoder. Planar, set only under [Decompress], leaves the compress decoder
       // at its default.
       EXPECT_EQ(r.compress.decoder.colorSpace, EDC_never);
       EXPECT_EQ(r.compress.decoder.uidCreation, EUC_always);
       EXPECT_EQ(r.compress.encoder.uidCreation, EUC_always);
       EXPECT_EQ(r.compress.decoder.planar, EPC_default);
       EXPECT_EQ(r.decompress.decoder.colorSpace, EDC_lossyOnly);
       EXPECT_EQ(r.decompress.decoder.planar, EPC_colorByPlane);
       EXPECT_EQ(r.decompress.decoder.uidCreation, EUC_never);
     }},
    {"PaddingCreateReadsPads", "[Decompress]\nPadding=Create\nFilePad=256\nItemPad=16\n",
     [](const ReadSettings& r) {
       EXPECT_EQ(r.decompress.write.padding, EPD_withPadding);
       // FilePad and ItemPad are read only when Padding=Create; with Padding=Off, FilePad=256 is
       // dropped and stays 0.
       EXPECT_EQ(r.decompress.write.filePad, 256u);
       EXPECT_EQ(r.decompress.write.itemPad, 16u);
     }},
    {"PadsIgnoredWithoutCreate", "[Decompress]\nPadding=Off\nFilePad=256\n",
     [](const ReadSettings& r) {
       EXPECT_EQ(r.decompress.write.padding, EPD_withoutPadding);
       EXPECT_EQ(r.decompress.write.filePad, 0u);
     }},
    {"NegativeLengthsBecomeZero", "[Compress]\nPadding=Create\nFilePad=-2\nFragment=-1\n",
     [](const ReadSettings& r) {
       // Negative lengths clamp to 0 rather than wrapping to huge unsigned values.
       EXPECT_EQ(r.compress.write.filePad, 0u);
       EXPECT_EQ(r.compress.encoder.fragmentSize, 0u);
     }},
    {"WriteOptionWords", "[Compress]\nGroupLength=Remove\nLengthExplicit=yes\nWriteDataset=1\nEnableNewVR=no\n",
     [](const ReadSettings& r) {
       EXPECT_EQ(r.compress.write.groupLength, EGL_withoutGL);
       EXPECT_EQ(r.compress.write.encoding, EET_ExplicitLength);
       EXPECT_TRUE(r.compress.write.writeDataset);
       EXPECT_FALSE(r.compress.enableNewVr);
       // Write options given under [Compress] leave the decompress write options at their
       // defaults.
       EXPECT_EQ(r.decompress.write.groupLength, EGL_recalcGL);
     }},
    {"UnknownGroupLengthIsRecalc", "[Compress]\nGroupLength=recalc\n",
     [](const ReadSettings& r) { EXPECT_EQ(r.compress.write.groupLength, EGL_recalcGL); }},
    {"BadNumbersReadAsZero", "[Compress]\nQuality=high\nSelectionValue=\nSmooth=12abc\n",
     [](const ReadSettings& r) {
       // "high" reads as 0, while the empty SelectionValue keeps its default of 6. "12abc" reads
       // its leading digits, giving 12.
       EXPECT_EQ(r.compress.quality, 0);
       EXPECT_EQ(r.compress.selectionValue, 6);  // empty value: the default
       EXPECT_EQ(r.compress.encoder.smoothing, 12);
     }},
    {"GlobalLevelsAndVerbose", "[Global]\nDebugLevel=3\nVerbose=yes\nLogFile=/var/log/jpeg.log\n",
     [](const ReadSettings& r) {
       // A single [Global] section supplies both directions, whatever default each reader was
       // given.
       EXPECT_EQ(r.compressGlobal.debugLevel, 3);
       EXPECT_EQ(r.decompressGlobal.debugLevel, 3);
       EXPECT_TRUE(r.compressGlobal.verbose);
       EXPECT_EQ(r.compressGlobal.logFile, "/var/log/jpeg.log");
     }},
    {"FlagsOffAndColour",
     "[Compress]\nHuffmanOptimize=no\nOffsetTable=0\nScalling=false\nModalityRescale=yes\n"
     "SecondaryCapture=true\nCompressionColorSpace=monochrome\nBits=12\nSmooth=10\nFragment=1024\n",
     [](const ReadSettings& r) {
       const EncoderParameters& e = r.compress.encoder;
       EXPECT_FALSE(e.optimizeHuffman);
       EXPECT_FALSE(e.createOffsetTable);
       // The key spelled Scalling in the text is the one that drives `usePixelValues`.
       EXPECT_FALSE(e.usePixelValues);
       EXPECT_TRUE(e.useModalityRescale);
       EXPECT_TRUE(e.convertToSecondaryCapture);
       EXPECT_EQ(e.colorSpace, ECC_monochrome);
       EXPECT_EQ(e.forcedBitDepth, 12);
       EXPECT_EQ(e.smoothing, 10);
       EXPECT_EQ(e.fragmentSize, 1024u);
     }},
};

class JpegSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

// Reads the case's text and hands all four sections to the case's own assertions.
TEST_P(JpegSettingsTest, ReadsSections) { GetParam().check(Read(GetParam().text)); }

INSTANTIATE_TEST_SUITE_P(Cases, JpegSettingsTest, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dcmtklib
