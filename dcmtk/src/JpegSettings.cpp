/*
 * Turns the [Global], [Compress] and [Decompress] sections of the settings file into the plain
 * structs JpegLibrary uses to register DCMTK's codecs and to load and save files. A key with a
 * fixed set of values is read as text and matched exactly against a table of Word pairs. Text
 * found in no table yields the caller's fallback value, and for some keys that fallback differs
 * from what the default word gives. Sizes and counts are clamped at zero before they become
 * unsigned. ReadWriteOptions fills the save options both conversion sections share, and
 * IsLosslessJpeg tells Compress which representation parameter to build.
 */
#include "JpegSettings.h"

#include <orvane/CConfigFile.h>

#include <algorithm>
#include <utility>

namespace dcmtklib {
namespace {

constexpr const char* kGlobal = "Global";
constexpr const char* kCompress = "Compress";
constexpr const char* kDecompress = "Decompress";

template <typename T>
struct Word {
  const char* text;
  T value;
};

// The value of the word that equals the key's text (with regard to case), if any.
template <typename T, std::size_t N>
std::optional<T> LookupWord(orvane::CConfigFile& file, const char* key, const char* section,
                            const char* defaultWord, const Word<T> (&words)[N]) {
  // The default word is used only when the key is absent, so it goes through the same table as a
  // written word.
  const std::string text = file.GetString(key, section, defaultWord);
  for (const Word<T>& word : words) {
    if (text == word.text) return word.value;
  }
  return std::nullopt;
}

template <typename T, std::size_t N>
T WordOr(orvane::CConfigFile& file, const char* key, const char* section, const char* defaultWord,
         const Word<T> (&words)[N], T unmatched) {
  // For example, [Compress] "TransferSyntax" missing gives "Unknown", which maps to EXS_Unknown;
  // "TransferSyntax=Foo" matches nothing and gives the fallback EXS_LittleEndianImplicit.
  return LookupWord(file, key, section, defaultWord, words).value_or(unmatched);
}

// Sizes and pads cannot be negative; a negative number would turn into a
// length of gigabytes.
Uint32 Length(orvane::CConfigFile& file, const char* key, const char* section) {
  // A value of -1 becomes 0 here, not 4294967295.
  return static_cast<Uint32>(std::max(0, file.GetInt(key, section, 0)));
}

// This is the same clamp for the VOI index, histogram count and ROI fields, which are unsigned
// long in EncoderParameters.
unsigned long Count(orvane::CConfigFile& file, const char* key, const char* section) {
  return static_cast<unsigned long>(std::max(0, file.GetInt(key, section, 0)));
}

// EXS_Unknown, passed to loadFile, leaves the input's syntax to DCMTK's detection.
constexpr Word<E_TransferSyntax> kReadSyntaxes[] = {
    {"Unknown", EXS_Unknown},
    {"LittleEndianExplicit", EXS_LittleEndianExplicit},
    {"BigEndianExplicit", EXS_BigEndianExplicit},
    {"LittleEndianImplicit", EXS_LittleEndianImplicit},
};

// This table has no "Unknown" entry, because it names the syntax a file is written in, and that
// syntax must be definite.
constexpr Word<E_TransferSyntax> kUncompressedSyntaxes[] = {
    {"LittleEndianExplicit", EXS_LittleEndianExplicit},
    {"BigEndianExplicit", EXS_BigEndianExplicit},
    {"LittleEndianImplicit", EXS_LittleEndianImplicit},
};

// The match is exact, so "Lossless" and "LosslessSV1" never catch each other. Only the first two
// entries make IsLosslessJpeg true.
constexpr Word<E_TransferSyntax> kEncodings[] = {
    {"LosslessSV1", EXS_JPEGProcess14SV1},   {"Lossless", EXS_JPEGProcess14},
    {"Baseline", EXS_JPEGProcess1},          {"Extended", EXS_JPEGProcess2_4},
    {"Spectral", EXS_JPEGProcess6_8},        {"Progressive", EXS_JPEGProcess10_12},
};

constexpr Word<E_CompressionColorSpaceConversion> kCompressionColorSpaces[] = {
    {"ybr", ECC_lossyYCbCr},
    {"rgb", ECC_lossyRGB},
    {"monochrome", ECC_monochrome},
};

constexpr Word<E_DecompressionColorSpaceConversion> kDecompressionColorSpaces[] = {
    {"photometric", EDC_photometricInterpretation},
    {"lossy", EDC_lossyOnly},
    {"always", EDC_always},
    {"never", EDC_never},
};

// One "Subsampling" word sets two encoder fields, so the table value carries both.
struct Subsampling {
  E_SubSampling factors;
  bool writeYbr422;
};

// "sample-422" and "nonstd-422-full" share ESS_422 and differ only in whether the 4:2:2
// photometric form is written.
constexpr Word<Subsampling> kSubsamplings[] = {
    {"sample-444", {ESS_444, false}},       {"sample-422", {ESS_422, true}},
    {"nonstd-422-full", {ESS_422, false}},  {"nonstd-411-full", {ESS_411, false}},
    {"nonstd-41", {ESS_411, true}},
};

// Each number reaches encoder.windowType by a cast, so it is the value the encoder registration
// receives. Reordering or renumbering changes the windowing chosen.
enum class Window : unsigned long {
  None = 0,
  UseWindow = 1,
  UseVoiLut = 2,
  MinMax = 3,
  Histogram = 4,
  Set = 5,
  MinMaxN = 6,
  RoiMinMax = 7,
};

constexpr Word<Window> kWindows[] = {
    {"no-windowing", Window::None},       {"use-window", Window::UseWindow},
    {"use-voi-lut", Window::UseVoiLut},   {"min-max-window", Window::MinMax},
    {"histogram-window", Window::Histogram}, {"set-window", Window::Set},
    {"min-max-window-n", Window::MinMaxN}, {"roi-min-max-window", Window::RoiMinMax},
};

// This table is shared by both sections; in [Compress] one word sets both the encoder and the
// decoder.
constexpr Word<E_UIDCreation> kUidCreations[] = {
    {"Default", EUC_default},
    {"Always", EUC_always},
    {"Never", EUC_never},
};

constexpr Word<E_PlanarConfiguration> kPlanars[] = {
    {"Default", EPC_default},
    {"Pixel", EPC_colorByPixel},
    {"Plane", EPC_colorByPlane},
};

constexpr Word<E_GrpLenEncoding> kGroupLengths[] = {
    {"Recalc", EGL_recalcGL},
    {"Create", EGL_withGL},
    {"Remove", EGL_withoutGL},
};

// Padding gets its own enum rather than E_PaddingEncoding, because "Create" must also read the pad
// lengths.
enum class Padding { Retain, Off, Create };

constexpr Word<Padding> kPaddings[] = {
    {"Retain", Padding::Retain},
    {"Off", Padding::Off},
    {"Create", Padding::Create},
};

// The keys both directions share, from "GroupLength" on.
void ReadWriteOptions(orvane::CConfigFile& file, const char* section, WriteOptions& write) {
  write.groupLength = WordOr(file, "GroupLength", section, "Recalc", kGroupLengths, EGL_recalcGL);
  write.encoding = file.GetBool("LengthExplicit", section, false) ? EET_ExplicitLength : EET_UndefinedLength;
  // "FilePad" and "ItemPad" are read only under "Create". Otherwise they keep their default 0.
  switch (WordOr(file, "Padding", section, "Retain", kPaddings, Padding::Retain)) {
    case Padding::Retain:
      write.padding = EPD_noChange;
      break;
    case Padding::Off:
      write.padding = EPD_withoutPadding;
      break;
    case Padding::Create:
      write.padding = EPD_withPadding;
      write.filePad = Length(file, "FilePad", section);
      write.itemPad = Length(file, "ItemPad", section);
      break;
  }
}

}  // namespace

// Compress uses DJ_RPLossless, built from SelectionValue and PointTransform, for these two
// syntaxes, and DJ_RPLossy, built from Quality, for every other target.
bool IsLosslessJpeg(E_TransferSyntax syntax) {
  return syntax == EXS_JPEGProcess14 || syntax == EXS_JPEGProcess14SV1;
}

GlobalSettings ReadGlobalSection(orvane::CConfigFile& file, int defaultDebugLevel) {
  GlobalSettings settings;
  settings.logFile = file.GetString("LogFile", kGlobal, "");
  // The caller's default differs by direction: compression passes 0 and decompression passes 5.
  settings.debugLevel = file.GetInt("DebugLevel", kGlobal, defaultDebugLevel);
  settings.verbose = file.GetBool("Verbose", kGlobal, false);
  return settings;
}

CompressSettings ReadCompressSection(orvane::CConfigFile& file) {
  const char* s = kCompress;
  CompressSettings settings;
  // The default word "Unknown" lets DCMTK detect the syntax, but a misspelt word forces
  // little-endian implicit reading.
  settings.readTransferSyntax = WordOr(file, "TransferSyntax", s, "Unknown", kReadSyntaxes, EXS_LittleEndianImplicit);
  // "Encode" is read twice. The text is kept for Compress's error message, while the lookup gives
  // the syntax. "Encode=Foo" leaves outputTransferSyntax empty, and Compress then refuses to run.
  settings.encodeWord = file.GetString("Encode", s, "LosslessSV1");
  settings.outputTransferSyntax = LookupWord(file, "Encode", s, "LosslessSV1", kEncodings);
  settings.selectionValue = file.GetInt("SelectionValue", s, 6);
  settings.pointTransform = file.GetInt("PointTransform", s, 0);
  settings.quality = file.GetInt("Quality", s, 0);

  EncoderParameters& encoder = settings.encoder;
  encoder.optimizeHuffman = file.GetBool("HuffmanOptimize", s, true);
  encoder.smoothing = file.GetInt("Smooth", s, 0);
  encoder.forcedBitDepth = file.GetInt("Bits", s, 0);
  encoder.colorSpace = WordOr(file, "CompressionColorSpace", s, "ybr", kCompressionColorSpaces, ECC_lossyYCbCr);
  // The decoders are configured from [Compress] as well, because an already compressed input is
  // decoded before it is re-encoded.
  settings.decoder.colorSpace = WordOr(file, "DecompressionColorSpace", s, "photometric", kDecompressionColorSpaces,
                                       EDC_photometricInterpretation);
  const Subsampling subsampling =
      WordOr(file, "Subsampling", s, "sample-444", kSubsamplings, Subsampling{ESS_444, false});
  encoder.subsampling = subsampling.factors;
  encoder.writeYbr422 = subsampling.writeYbr422;
  encoder.fragmentSize = Length(file, "Fragment", s);
  encoder.createOffsetTable = file.GetBool("OffsetTable", s, true);

  // Only the keys the chosen VOI mode uses are read. The others keep their zero defaults; for
  // example, "set-window" reads only WindowCenter and WindowWidth.
  const Window window = WordOr(file, "VOI", s, "no-windowing", kWindows, Window::None);
  encoder.windowType = static_cast<unsigned long>(window);
  switch (window) {
    case Window::UseWindow:
    case Window::UseVoiLut:
      encoder.windowParameter = Count(file, "VOIIndex", s);
      break;
    case Window::RoiMinMax:
      encoder.roiLeft = Count(file, "ROILeft", s);
      encoder.roiWidth = Count(file, "ROIWidth", s);
      encoder.roiTop = Count(file, "ROITop", s);
      encoder.roiHeight = Count(file, "ROIHeight", s);
      break;
    case Window::Histogram:
      encoder.windowParameter = Count(file, "Histogram", s);
      break;
    case Window::Set:
      encoder.windowCenter = file.GetInt("WindowCenter", s, 0);
      encoder.windowWidth = file.GetInt("WindowWidth", s, 0);
      break;
    default:
      break;
  }
  encoder.usePixelValues = file.GetBool("Scalling", s, true);
  encoder.useModalityRescale = file.GetBool("ModalityRescale", s, false);
  encoder.convertToSecondaryCapture = file.GetBool("SecondaryCapture", s, false);

  // Copying one value to both keeps the two registrations made from this section consistent about
  // new UIDs.
  const E_UIDCreation uids = WordOr(file, "UIDCreation", s, "Default", kUidCreations, EUC_default);
  encoder.uidCreation = uids;
  settings.decoder.uidCreation = uids;
  // ApplyNewVr later sets DCMTK's two process-wide VR-generation flags from this value.
  settings.enableNewVr = file.GetBool("EnableNewVR", s, true);
  ReadWriteOptions(file, s, settings.write);
  // ReadWriteOptions does not touch writeDataset, so setting it afterwards loses nothing.
  settings.write.writeDataset = file.GetBool("WriteDataset", s, false);
  return settings;
}

DecompressSettings ReadDecompressSection(orvane::CConfigFile& file) {
  const char* s = kDecompress;
  DecompressSettings settings;
  settings.decoder.colorSpace = WordOr(file, "DecompressionColorSpace", s, "photometric", kDecompressionColorSpaces,
                                       EDC_photometricInterpretation);
  // Only [Decompress] reads "Planar"; the decoders registered for compression keep EPC_default.
  settings.decoder.planar = WordOr(file, "Planar", s, "Default", kPlanars, EPC_default);
  settings.decoder.uidCreation = WordOr(file, "UIDCreation", s, "Default", kUidCreations, EUC_default);
  settings.write.writeDataset = file.GetBool("WriteDataset", s, false);
  settings.outputTransferSyntax =
      WordOr(file, "TransferSyntax", s, "LittleEndianExplicit", kUncompressedSyntaxes, EXS_LittleEndianImplicit);
  settings.enableNewVr = file.GetBool("EnableNewVR", s, true);
  ReadWriteOptions(file, s, settings.write);
  return settings;
}

}  // namespace dcmtklib
