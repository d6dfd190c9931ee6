// Feeds arbitrary bytes to the readers of "dcmjpeg.inf" as a file, registers
// the codecs with what they read and encodes a small image with them, as the
// first compression of a process does.
#include "JpegCodecs.h"
#include "JpegSettings.h"

#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>
#include <dcmtk/oflog/oflog.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <testing/MemoryFile.h>

namespace {

// A 12 x 10 CT slice, 12 bits stored in 16.
void FillImage(DcmDataset& dataset) {
  dataset.putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
  dataset.putAndInsertString(DCM_SOPInstanceUID, "1.2.826.0.1.3680043.2.1143.1.1");
  dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  dataset.putAndInsertUint16(DCM_SamplesPerPixel, 1);
  dataset.putAndInsertUint16(DCM_Rows, 12);
  dataset.putAndInsertUint16(DCM_Columns, 10);
  dataset.putAndInsertUint16(DCM_BitsAllocated, 16);
  dataset.putAndInsertUint16(DCM_BitsStored, 12);
  dataset.putAndInsertUint16(DCM_HighBit, 11);
  dataset.putAndInsertUint16(DCM_PixelRepresentation, 0);
  std::vector<Uint16> pixels(120);
  // Each value is masked to 12 bits, the stored depth, so it stays in 0..4095; for example i = 13
  // gives 4381 & 4095 = 285.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<Uint16>((i * 337) & 0x0fff);
  dataset.putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The temporary file is kept for the whole process, and Fill rewrites it with each input.
  static testing_fixtures::MemoryFile input("dcmjpeg");
  // This runs once, on the first call, so debug output and DCMTK's logging are silenced before any
  // input is read.
  static const bool quiet = (orvane::SwitchDebugString(false), OFLog::configure(OFLogger::OFF_LOG_LEVEL), true);
  (void)quiet;
  // An input that cannot be written to the file is skipped.
  if (!input.Fill(data, size)) return 0;

  orvane::CConfigFile file(input.Path());
  file.EnableSave(false);
  dcmtklib::ReadGlobalSection(file, 0);
  dcmtklib::ReadDecompressSection(file);
  const dcmtklib::CompressSettings settings = dcmtklib::ReadCompressSection(file);
  // The codecs are registered with the settings just read, before any encoding.
  dcmtklib::JpegCodecs::RegisterDecoders(settings.decoder);
  dcmtklib::JpegCodecs::RegisterEncoders(settings.encoder);
  // Without an output transfer syntax there is nothing to encode.
  if (!settings.outputTransferSyntax) return 0;

  DcmDataset dataset;
  FillImage(dataset);
  const DJ_RPLossless lossless(settings.selectionValue, settings.pointTransform);
  const DJ_RPLossy lossy(settings.quality);
  const E_TransferSyntax target = *settings.outputTransferSyntax;
  // Lossless JPEG targets take the selection value and point transform; every other target takes
  // the quality.
  const DcmRepresentationParameter* parameters =
      dcmtklib::IsLosslessJpeg(target) ? static_cast<const DcmRepresentationParameter*>(&lossless) : &lossy;
  // Decoding back to uncompressed runs only after the encoding succeeded, so both directions are
  // exercised.
  if (dataset.chooseRepresentation(target, parameters).good() && dataset.canWriteXfer(target)) {
    dataset.chooseRepresentation(EXS_LittleEndianExplicit, nullptr);
  }
  return 0;
}
