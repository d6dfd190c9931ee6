#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctypes.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djutils.h>

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {
class CConfigFile;
}

namespace dcmtklib {

// How a converted file is written (DcmFileFormat::saveFile).
struct WriteOptions {
  E_EncodingType encoding = EET_UndefinedLength;
  E_GrpLenEncoding groupLength = EGL_recalcGL;
  E_PaddingEncoding padding = EPD_noChange;
  Uint32 filePad = 0;
  Uint32 itemPad = 0;
  bool writeDataset = false;  // data set only, without file meta information
};

struct DecoderParameters {
  E_DecompressionColorSpaceConversion colorSpace = EDC_photometricInterpretation;
  E_UIDCreation uidCreation = EUC_default;
  E_PlanarConfiguration planar = EPC_default;

  bool operator==(const DecoderParameters&) const = default;
};

struct EncoderParameters {
  E_CompressionColorSpaceConversion colorSpace = ECC_lossyYCbCr;
  E_UIDCreation uidCreation = EUC_default;
  bool optimizeHuffman = true;
  int smoothing = 0;
  int forcedBitDepth = 0;
  Uint32 fragmentSize = 0;
  bool createOffsetTable = true;
  E_SubSampling subsampling = ESS_444;
  bool writeYbr422 = false;
  bool convertToSecondaryCapture = false;
  unsigned long windowType = 0;
  unsigned long windowParameter = 0;
  double windowCenter = 0.0;
  double windowWidth = 0.0;
  unsigned long roiLeft = 0;
  unsigned long roiTop = 0;
  unsigned long roiWidth = 0;
  unsigned long roiHeight = 0;
  bool usePixelValues = true;
  bool useModalityRescale = false;

  bool operator==(const EncoderParameters&) const = default;
};

// [Global]: the log and the verbose messages.
struct GlobalSettings {
  std::string logFile;  // empty: the private per-user folder's "dcmjpeg.log"
  int debugLevel = 0;
  bool verbose = false;
};

struct CompressSettings {
  E_TransferSyntax readTransferSyntax = EXS_Unknown;
  // Empty when "Encode" names no known process; encodeWord keeps the text.
  std::optional<E_TransferSyntax> outputTransferSyntax = EXS_JPEGProcess14SV1;
  std::string encodeWord = "LosslessSV1";
  int selectionValue = 6;
  int pointTransform = 0;
  int quality = 0;
  bool enableNewVr = true;
  WriteOptions write;
  DecoderParameters decoder;
  EncoderParameters encoder;
};

struct DecompressSettings {
  E_TransferSyntax outputTransferSyntax = EXS_LittleEndianExplicit;
  bool enableNewVr = true;
  WriteOptions write;
  DecoderParameters decoder;
};

// Readers of the sections of "dcmjpeg.inf". Word values compare with regard
// to case; a word that matches nothing keeps the setting from load.
GlobalSettings ReadGlobalSection(orvane::CConfigFile& file, int defaultDebugLevel);
CompressSettings ReadCompressSection(orvane::CConfigFile& file);
DecompressSettings ReadDecompressSection(orvane::CConfigFile& file);

// The JPEG transfer syntaxes whose encoders take the lossless parameters.
bool IsLosslessJpeg(E_TransferSyntax syntax);

}  // namespace dcmtklib
