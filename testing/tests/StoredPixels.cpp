/*
 * Loads a DICOM file with DCMTK, converts its dataset to explicit little endian so that compressed
 * pixel data is decoded, and turns each pixel sample into a stored value. Each sample is masked to
 * Bits Stored and sign-extended when Pixel Representation is 1. The loaded file stays shared in
 * the result, so Text can read further tags from it afterwards.
 */
#include "StoredPixels.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djdecode.h>

#include <mutex>
#include <stdexcept>

namespace testing_fixtures {

std::string StoredPixels::Text(uint16_t group, uint16_t element) const {
  OFString value;
  if (file->getDataset()->findAndGetOFStringArray(DcmTagKey(group, element), value).bad()) return {};
  return value.c_str();
}

StoredPixels LoadStoredPixels(const std::filesystem::path& path) {
  static std::once_flag once;
  // Registered once for the whole process, and before any conversion, so JPEG-encoded files can be
  // decoded by chooseRepresentation.
  std::call_once(once, [] { DJDecoderRegistration::registerCodecs(); });
  StoredPixels result;
  result.file = std::make_shared<DcmFileFormat>();
  if (result.file->loadFile(OFFilename(path.c_str())).bad()) throw std::runtime_error("cannot load " + path.string());
  OFString xfer;
  // Read from the meta header before conversion, so it names the file's own encoding, not the
  // converted one.
  result.file->getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, xfer);
  result.transferSyntaxUid = xfer.c_str();
  DcmDataset& ds = *result.file->getDataset();
  if (ds.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad())
    throw std::runtime_error("cannot decompress " + path.string());
  Uint16 bitsAllocated = 0, bitsStored = 0, representation = 0;
  ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
  ds.findAndGetUint16(DCM_BitsStored, bitsStored);
  ds.findAndGetUint16(DCM_PixelRepresentation, representation);
  const uint32_t mask = (1u << bitsStored) - 1u;
  auto stored = [&](uint32_t raw) {
    raw &= mask;
    // Example: Bits Stored 12 gives mask 0xFFF, so raw 0xF800 keeps 0x800. Its bit 11 is set, so a
    // signed image gives 0xFFFFF800, that is -2048.
    if (representation == 1 && ((raw >> (bitsStored - 1)) & 1u)) return static_cast<int32_t>(raw | ~mask);
    return static_cast<int32_t>(raw);
  };
  unsigned long count = 0;
  if (bitsAllocated == 8) {
    const Uint8* data = nullptr;
    if (ds.findAndGetUint8Array(DCM_PixelData, data, &count).bad()) throw std::runtime_error("no pixels in " + path.string());
    for (unsigned long i = 0; i < count; ++i) result.values.push_back(stored(data[i]));
  } else {
    const Uint16* data = nullptr;
    if (ds.findAndGetUint16Array(DCM_PixelData, data, &count).bad()) throw std::runtime_error("no pixels in " + path.string());
    for (unsigned long i = 0; i < count; ++i) result.values.push_back(stored(data[i]));
  }
  return result;
}

}  // namespace testing_fixtures
